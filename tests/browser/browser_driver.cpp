// Runs the whole collection browser on a headless screen with scripted keys,
// for the tests that check it from start to end in a child process.
//
//   browser_driver [--root HOSTDIR] [--program DOSPATH] [--keys LIST]
//                  [--screens FILE] [--rows N]
//
// --root maps drive C: to HOSTDIR (the working directory must lie inside);
// --program is the path the program reports as its own (C:\BIN\KORVEL by
// default, so that it runs in browser mode). --keys and --screens as
// tests/scripted_keys.h describes them. --rows gives the pretend terminal
// that many rows (for 43/50 lines).
#include <cstdio>
#include <string>
#include <vector>

#include "browser/browser_run.h"
#include "platform/files/dos_files_drive.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "scripted_keys.h"
#include "update/update_run.h"

int main(int argc, char** argv) {
  using zamp::testing::ScriptState;
  std::vector<std::string> args(argv + 1, argv + argc);
  zamp::platform::HeadlessOptions options;
  std::string program = "C:\\BIN\\KORVEL";
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& flag = args[i];
    const std::string& value = args[i + 1];
    if (zamp::testing::TakeScriptOption(flag, value)) {
      continue;
    } else if (flag == "--program") {
      program = value;
    } else if (flag == "--rows") {
      options.terminal_rows = std::stoi(value);
    } else {
      std::fprintf(stderr, "browser_driver: unknown option %s\n", flag.c_str());
      return 2;
    }
  }
  zamp::platform::SetProgramPath(program);
  ScriptState().driver = "browser_driver";
  zamp::platform::StartHeadless(options);
  zamp::platform::SetIdleHook(&zamp::testing::HandOutKey);
  zamp::update::StartModules();
  zamp::browser::BrowserRun();
  zamp::platform::Halt(0);
}
