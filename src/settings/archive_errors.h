#pragma once
// The texts of the archive module's status codes, and the fatal messages
// that end the program.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::settings {

// The text of an archive status, chosen by its remainder modulo 10000
// ("Ok" for 0, "file already exists" for 9911, ...). An unknown code gives
// "Unknown error code " and the whole status, zero-filled to 4 digits.
std::string ArchiveErrorText(std::uint16_t status);

// The fatal message of a status (by its remainder modulo 10000), or "" when
// the remainder is 0: "ERROR : out of memory" for 8, "ERROR : BAD ZAMP file
// format" for 9964 and 9965, else "ERROR : ZAMP file. " + ArchiveErrorText.
std::string ArchiveFatalText(std::uint16_t status);

// Returns at once when status modulo 10000 is 0; otherwise ends the program
// with ArchiveFatalText through FatalMessage.
void ReportArchiveStatus(std::uint16_t status);

// The error sound, then text centred on the middle row in colour 8 (AskKey),
// waiting for one key. With stop set the program then ends with exit code 1
// through the exit chain (windows closed, video mode and start directory
// restored, the terminal put back); without it ArchiveStatus becomes 0.
void FatalMessage(std::string_view text, bool stop);
// FatalMessage with stop set, for callers that rely on it not returning.
[[noreturn]] void Fatal(std::string_view text);

// Where fatal messages go instead of the screen (the update program's batch
// mode: standard error), or null for the screen, the default. With an
// output set, FatalMessage hands it the text and waits for no key.
using FatalMessageOutput = void (*)(std::string_view text);
void SetFatalMessageOutput(FatalMessageOutput output);

}  // namespace zamp::settings
