// zamp9502: the ZAMP Disk Update Program. The package it installs is
// appended to ZAMP9502.EXE in the current directory. Without arguments it
// runs full screen as it always has; the options (command_options.h) give
// the collection in advance, run without a screen or change nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/standard_streams.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "update/batch_mode.h"
#include "update/command_options.h"
#include "update/update_run.h"

namespace {

// Standard output that takes the text whole is exit code 0; 1 otherwise (a
// full disk, a closed descriptor), with the reason on standard error.
int PrintAndExit(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("zamp9502: standard output failed\n", stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp::update;
  // A closed standard output must not lend its number to an archive the
  // run opens: the batch lines would be written into it.
  zamp::platform::ReserveStandardStreams();
  std::string error;
  // Nothing is touched before the command line is known to be right.
  switch (ParseCommandOptions(std::vector<std::string>(argv + 1, argv + argc), Mode, error)) {
    case CommandAction::kHelp: return PrintAndExit(UsageText());
    case CommandAction::kVersion: return PrintAndExit(VersionText());
    case CommandAction::kRefuse:
      std::fprintf(stderr, "zamp9502: %s (zamp9502 --help tells how to use it)\n", error.c_str());
      return kUsageExitCode;
    case CommandAction::kRun: break;
  }
  if (Mode.batch) {
    StartBatchMode();
  } else if (!zamp::platform::StartTerminal()) {
    // Without a terminal the screen component says so on standard error.
    return 1;
  }
  StartModules();
  UpdateRun();
  zamp::platform::Halt(0);
}
