// How the program ends after a run-time error, with the dialog on the
// headless screen: each case ends its process, so each runs as a death test.
// When the dialog waits, the idle hook writes its title and description rows
// to standard error and presses a key; the exit procedures write their letter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/run_time/run_time_traps.h"
#include "errors/error_catalogue.h"
#include "errors/error_dialog.h"
#include "errors/interception.h"
#include "platform/screen/bios_keyboard.h"
#include "platform/files/dos_files_error.h"
#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "ui/keyboard.h"
#include "ui/screen_writer.h"
#include "ui/window_stack.h"

namespace zamp::errors {
namespace {

using zamp::testing::Divide;

void Say(const std::string& text) { (void)!::write(STDERR_FILENO, text.data(), text.size()); }
void ExitA() { Say("A"); }
void ExitB() { Say("B"); }
void ExitC() { Say("C"); }

// The text of s with frame characters as blanks and the outer blanks dropped.
std::string Trimmed(std::string s) {
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) c = ' ';
  }
  const auto first = s.find_first_not_of(' ');
  const auto last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The dialog waits: report what it shows, then press x.
void PressWhenShown() {
  const std::string title = platform::ScreenRowBytes(10);
  const std::string description = platform::ScreenRowBytes(14);
  Say("[" + Trimmed(title) + "|" + Trimmed(description.substr(description.find(':') + 1)) + "]");
  platform::InjectKey('x');
}

// The modules in start-up order, then the three exit procedures.
void StartProgram() {
  platform::StartHeadless();
  ui::StartScreenWriter();
  ui::StartWindowStack();
  ui::StartKeyboard();
  StartErrorCatalogue();
  InstallInterception();
  StartErrorDialog();
  platform::InsertExitProcedure(ExitA);
  platform::InsertExitProcedure(ExitB);
  platform::InsertExitProcedure(ExitC);
  platform::SetIdleHook(PressWhenShown);
}

volatile int g_zero = 0;

TEST(ErrorEndingDeathTest, DivisionByZeroShowsTheDialogThenEndsWithZero) {
  EXPECT_EXIT(
      {
        StartProgram();
        std::printf("%d", Divide(7, g_zero));
      },
      ::testing::ExitedWithCode(0),
      "^\\[Catastrophic Error\\|Division by zero\\]CBA$");
}

TEST(ErrorEndingDeathTest, IntercepedErrorsEndInTheDialogWithoutTheLibraryLine) {
  EXPECT_EXIT(
      {
        StartProgram();
        platform::RunError(platform::kErrorRangeCheck);
      },
      ::testing::ExitedWithCode(0), "^\\[Memory Error\\|Range check error\\]CBA$");
  // A failed input/output check shows the system's own error.
  EXPECT_EXIT(
      {
        StartProgram();
        platform::RecordError(2);
        platform::IoCheck(2);
      },
      ::testing::ExitedWithCode(0), "^\\[Disk Error\\|File not found\\]CBA$");
}

TEST(ErrorEndingDeathTest, HeapOverflowNeverReachesTheDialog) {
  EXPECT_EXIT(
      {
        StartProgram();
        platform::RunError(platform::kErrorHeapOverflow);
      },
      ::testing::ExitedWithCode(203), "^CBARuntime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
}

TEST(ErrorEndingDeathTest, NothingToShowLetsTheLibraryEnd) {
  // An input/output error whose system call left no extended error: the
  // dialog has nothing to report, so the library's line ends the program.
  EXPECT_EXIT(
      {
        StartProgram();
        DosMajorVersion = 2;
        platform::IoCheck(5);
      },
      ::testing::ExitedWithCode(5), "^CBARuntime error 5 at ");
}

TEST(ErrorEndingDeathTest, PlainEndsPassThrough) {
  EXPECT_EXIT(
      {
        StartProgram();
        platform::Halt(0);
      },
      ::testing::ExitedWithCode(0), "^CBA$");
  EXPECT_EXIT(
      {
        StartProgram();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^CBA$");
}

TEST(ErrorEndingDeathTest, InterceptErrorsOffLeavesErrorsToTheLibrary) {
  EXPECT_EXIT(
      {
        InterceptErrors = false;
        StartProgram();
        platform::RunError(platform::kErrorRangeCheck);
      },
      ::testing::ExitedWithCode(201), "^CBARuntime error 201 at ");
}

TEST(ErrorEndingDeathTest, ShowErrorEndsTheProgramWithZeroAndClosesEveryWindow) {
  EXPECT_EXIT(
      {
        StartProgram();
        platform::InsertExitProcedure([] { Say(ui::TopIndex() == 0 ? "closed " : "open "); });
        ui::OpenWindow(3, 3, 5, 20, 0x1F, 0x1F, 1, 0, 0);
        ShowError(ErrorRecord{"here", "", false, 204});
      },
      ::testing::ExitedWithCode(0), "^\\[Memory Error\\|Invalid pointer operation\\]closed CBA$");
}

}  // namespace
}  // namespace zamp::errors
