/*
 * Words the tool's messages and sends them to standard error, away from what commands print on
 * standard output. Error and Warning both go through Say, which builds the whole line first and
 * writes it with one call. StatusText turns an archive status into text that callers pass on as
 * the message.
 */
#include "zmp/reporting.h"

#include <cstdio>

namespace zamp::zmp {
namespace {

const char* StatusWords(archive::Status status) {
  switch (status) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 6: return "invalid file handle";
    case 8: return "not enough memory";
    case 15: return "invalid drive";
    case 80: return "the file exists";
    case 100: return "the file ends early";
    case 101: return "disk full";
    case archive::kArchiveExists: return "a file of that name exists";
    case archive::kBadFormat: return "damaged member header";
    case archive::kNotAnArchive: return "not a ZAMP archive";
    case archive::kNoMembers: return "the archive holds no member";
    case archive::kUnknownMethod: return "unknown compression method";
    case archive::kBadCrc: return "bad CRC, the member is damaged";
    case archive::kNameTooLong: return "member name longer than 68 characters";
    default: return "failure";
  }
}

void Say(const char* kind, std::string_view about, std::string_view message) {
  std::string line = "zmp: ";
  line += kind;
  // With an empty subject the colon goes too: Error("", "disk full") prints "zmp: disk full",
  // Error("a.zmp", "disk full") prints "zmp: a.zmp: disk full".
  if (!about.empty()) line.append(about).append(": ");
  line.append(message).append("\n");
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// The number follows the words, as in "access denied (5)", so statuses that share the default
// "failure" can still be told apart.
std::string StatusText(archive::Status status) {
  return std::string(StatusWords(status)) + " (" + std::to_string(status) + ")";
}

void Error(std::string_view about, std::string_view message) { Say("", about, message); }
void Warning(std::string_view about, std::string_view message) { Say("warning: ", about, message); }

}  // namespace zamp::zmp
