#pragma once
// The update program without a screen: the screen component runs headless
// (no terminal is needed: a pipe, cron), every change is one line on
// standard output as it is made, fatal messages go to standard error, and a
// run-time error ends in the run-time library's own line there instead of
// the error dialog. The collection is changed exactly as on the screen, with
// the same crash safety and the same handling of signals.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::update {

// Before the modules' start-up (instead of StartTerminal).
void StartBatchMode();

// The change lines (code page 437 texts shown as UTF-8, no control byte
// passes).
std::string DeletedLine(std::string_view archive, std::string_view member, std::uint32_t key);
std::string AddedLine(std::string_view archive, std::string_view member, std::uint32_t key,
                      std::string_view subject);
std::string PresentLine(std::string_view archive, std::string_view member, std::uint32_t key,
                        std::string_view subject);
std::string NotAnArchiveLine(std::string_view archive);

}  // namespace zamp::update
