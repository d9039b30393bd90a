/*
 * Turns an error into a text record and puts it at the end of a log file. AppendErrorLog opens or
 * creates the file, has ErrorLogRecord build the text, writes it in one call and closes the file
 * again, so no handle is held between errors.
 */
#include "errors/error_log.h"

#include "platform/files/dos_files.h"
#include "util/dates.h"
#include "util/file_checks.h"
#include "util/number_text.h"

namespace zamp::errors {

std::string ErrorLogRecord(std::string_view source, std::uint16_t code,
                           std::string_view address_text) {
  constexpr std::string_view kEnd = "\r\n";
  std::string r;
  r += "Date   : " + util::LongDateText() + " " + util::ClockText();
  r += kEnd;
  r += "Prog   : " + platform::ProgramPath();
  r += kEnd;
  r += "Source : ";
  r += source;
  r += kEnd;
  // Four hex digits are enough for the whole range of a 16-bit code.
  r += "Error  : " + util::NumberText(code) + " ,$" + util::HexDigits(code, 4);
  r += kEnd;
  r += "Addr   : ";
  r += address_text;
  r += kEnd;
  r += kEnd;
  return r;
}

void AppendErrorLog(std::string_view log_name, std::string_view source, std::uint16_t code,
                    std::string_view address_text) {
  platform::FileHandle handle = platform::kNoHandle;
  std::uint16_t status = 0;
  // CreateFile empties a file that exists, so an existing log must take the open branch to keep
  // its records.
  if (util::IsPlainFile(log_name)) {
    status = platform::OpenFile(log_name, platform::OpenMode::kReadWrite,
                                platform::ShareMode::kCompatibility, handle);
    std::uint32_t position = 0;
    if (status == 0) status = platform::SeekFile(handle, 0, platform::SeekOrigin::kEnd, position);
  } else {
    status = platform::CreateFile(log_name, handle);
  }
  if (status == 0) {
    const std::string record = ErrorLogRecord(source, code, address_text);
    std::uint32_t done = 0;
    platform::WriteFile(handle, record.data(), static_cast<std::uint32_t>(record.size()), done);
  }
  // After a failed seek the status is set but the file is open, so the handle decides here.
  if (handle != platform::kNoHandle) platform::CloseFile(handle);
}

}  // namespace zamp::errors
