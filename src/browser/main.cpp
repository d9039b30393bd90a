// korvel: the ZAMP collection browser. Reads the collection the update
// program fills: archives, snippets, find, extract, print.
#include <cstdio>
#include <cstring>

#include "browser/browser_run.h"
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "update/update_run.h"

namespace {

// The exit codes in the last line must match what main returns.
constexpr const char* kUsage =
    "Usage: korvel\n"
    "The full-screen browser of a ZAMP snippet collection (80x25 or larger terminal).\n"
    "\n"
    "The collection is ZAMPDIR of KORVEL.INI, else the directory $ZAMP names,\n"
    "else the first directory found holding *.ZMP files, else the one you type.\n"
    "KORVEL.INI is read at start and written at the end: the one of the current\n"
    "directory when there is one, else beside korvel where you may write there,\n"
    "else $XDG_CONFIG_HOME/korvel/KORVEL.INI (~/.config/korvel/).\n"
    "\n"
    "Archives: Enter open, D directory, F find, F1 help, Esc quit.\n"
    "Snippets: Enter view, S sort (number, from, subject, date), E extract to\n"
    "          EXTRACTDIR, P print to PRINTER, F find, F1 help, Esc back.\n"
    "\n"
    "Options: --help, --version. Exit code 0, 1 without a terminal, 2 for a wrong option.\n";

}  // namespace

int main(int argc, char** argv) {
  // Options are answered before the terminal starts, so they work with output sent to a pipe. Only
  // the first argument is looked at, and whatever it is, the browser does not start.
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      // The two strings are joined at compile time, so KORVEL_VERSION must be a string literal.
      std::puts("korvel " KORVEL_VERSION);
      return 0;
    }
    std::fprintf(stderr, "korvel: unknown option %s (try korvel --help)\n", argv[1]);
    return 2;
  }
  // Without a terminal the screen component says so on standard error.
  if (!zamp::platform::StartTerminal()) return 1;
  // This runs after the terminal has started and before the browser, so a failed terminal start
  // leaves the modules unstarted.
  zamp::update::StartModules();
  zamp::browser::BrowserRun();
  // The normal way out is Halt with code 0, not a return from main.
  zamp::platform::Halt(0);
}
