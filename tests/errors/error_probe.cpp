// A small program that ends in one of the ways the error module handles, for
// the tests in a real terminal (tmux/endings.sh):
//
//   error_probe MODE CHAIN_FILE
//
// It inserts an exit procedure that appends "Z" to CHAIN_FILE, and "+" while
// the terminal is still active when it runs (the chain runs before the
// terminal's restore, even for procedures inserted before the terminal
// started). Then it starts the terminal and the modules the error dialog
// needs in start-up order, inserts three exit procedures that append "A",
// "B" and "C", shows "error_probe MODE" and then ends by MODE:
//   divide  an integer division by zero (the dialog, then exit code 0)
//   heap    run-time error 203 (never intercepted)
//   crash   a store through a null pointer (error 216)
//   plain   waits for a key, then returns from main
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "errors/error_catalogue.h"
#include "errors/error_dialog.h"
#include "errors/interception.h"
#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/speaker.h"
#include "ui/window_stack.h"

#include "platform/run_time/run_time_traps.h"

namespace {

using zamp::testing::Divide;

int g_chain_fd = -1;
void Mark(const char* text) { (void)!::write(g_chain_fd, text, std::strlen(text)); }
void ExitA() { Mark("A"); }
void ExitB() { Mark("B"); }
void ExitC() { Mark("C"); }
void ExitZ() { Mark(zamp::platform::TerminalActive() ? "Z+" : "Z-"); }

volatile int g_zero = 0;
int* volatile g_nowhere = nullptr;
__attribute__((noinline, no_sanitize("undefined"))) void StoreNowhere() { *g_nowhere = 1; }

}  // namespace

int main(int argc, char** argv) {
  using namespace zamp;
  if (argc != 3) {
    std::fputs("usage: error_probe divide|heap|crash|plain CHAIN_FILE\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  g_chain_fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (g_chain_fd < 0) return 2;

  platform::InstallRunTimeTraps();
  platform::InsertExitProcedure(ExitZ);
  if (!platform::StartTerminal()) return 1;
  ui::CalibrateDelay();
  ui::StartScreenWriter();
  ui::StartWindowStack();
  ui::StartKeyboard();
  errors::StartErrorCatalogue();
  errors::InstallInterception();
  errors::StartErrorDialog();
  platform::InsertExitProcedure(ExitA);
  platform::InsertExitProcedure(ExitB);
  platform::InsertExitProcedure(ExitC);

  ui::WriteAt(1, 1, 0x1F, "error_probe " + mode);
  platform::Delay(0);  // shows it
  if (mode == "divide") {
    std::printf("%d", Divide(7, g_zero));
  } else if (mode == "heap") {
    platform::RunError(platform::kErrorHeapOverflow);
  } else if (mode == "crash") {
    StoreNowhere();
  } else if (mode == "plain") {
    ui::WriteAt(2, 1, 0x1F, "press a key");
    ui::GetKey();
  }
  return 0;
}
