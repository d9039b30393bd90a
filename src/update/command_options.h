#pragma once
// The update program's command line. With no arguments it runs as it always
// has; the options give the collection directory in advance, run without a
// screen (--batch) or without changing anything (--dry-run).
#include <string>
#include <vector>

#include "update/run_mode.h"

namespace zamp::update {

enum class CommandAction {
  kRun,      // go on with the run in `mode`
  kHelp,     // print UsageText, exit 0
  kVersion,  // print VersionText, exit 0
  kRefuse,   // print the error and the hint on standard error, exit 2
};

inline constexpr int kUsageExitCode = 2;

// Parses argv[1..]. Nothing is touched: the caller acts on the result
// before anything else happens.
CommandAction ParseCommandOptions(const std::vector<std::string>& args, RunMode& mode, std::string& error);

const char* UsageText();
std::string VersionText();

}  // namespace zamp::update
