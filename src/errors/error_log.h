#pragma once
// The error log: one record of six CR LF lines per shown error, appended to
// ErrorLogName (created when it is not a plain file yet), the file closed
// after each record:
//
//   Date   : Tuesday  March 7, 1995 2:05 pm
//   Prog   : C:\ZAMP\ZAMP9502.EXE
//   Source : 0000:0000
//   Error  : 2 ,$0002
//   Addr   : 0000:0000
//   (an empty line)
//
// A failure to open or write is not reported; once an operation has failed
// the rest of the record is left out.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::errors {

// The six lines of one record, CR LF after each.
std::string ErrorLogRecord(std::string_view source, std::uint16_t code,
                           std::string_view address_text);

// Appends one record to the file log_name.
void AppendErrorLog(std::string_view log_name, std::string_view source, std::uint16_t code,
                    std::string_view address_text);

}  // namespace zamp::errors
