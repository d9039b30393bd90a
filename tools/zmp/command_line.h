#pragma once
// The zmp command line: a command word, then its operands and options in any
// order ("--" ends the options). Options take their value as the next word
// or after "=" (--key=1A2B3C4D).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zamp::zmp {

// Exit codes of every command.
enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,  // a damaged archive, a failed member or file, an I/O failure
  kExitUsage = 2,   // a wrong command line or manifest
};

enum class Command : std::uint8_t { kHelp, kVersion, kList, kTest, kExtract, kPrint, kAdd, kDelete, kPack, kView, kFind };

struct CommandLine {
  Command command = Command::kHelp;
  std::vector<std::string> operands;  // archives, files, masks or the manifest
  std::string dir;                    // x -d DIR; empty: the current directory
  bool force = false;                 // x -f: replace existing files
  bool crlf = false;                  // a --crlf: store the files as DOS texts
  std::optional<std::uint32_t> key;   // a --key, find --key
  std::optional<std::string> category, subject, from, title;  // a (subject, from: also find)
  std::optional<std::string> as;                              // a --as: the member's DOS name
  std::optional<std::string> text;                            // find --text
  std::optional<std::string> output, program;                 // pack -o, --program
};

// Parses argv[1..]. False with a message for a wrong command line.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

// A snippet key: 1 to 8 hexadecimal digits, optionally after "0x" or "$".
bool ParseKey(const std::string& text, std::uint32_t& key);

// The --help text.
const char* UsageText();

}  // namespace zamp::zmp
