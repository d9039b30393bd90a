// The error dialog on the headless screen: golden screens, the rows, the
// keys, the sounds, the extended error, long texts and the log.
#include <gtest/gtest.h>

#include <string>

#include "dialog_fixture.h"
#include "errors/error_log.h"
#include "platform/files/dos_files.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/video.h"
#include "platform/files/temp_drive.h"
#include "ui/golden_screen.h"
#include "ui/window_stack.h"

namespace zamp::errors {
namespace {

using ui::testing::KeyScript;
using ui::testing::Snapshot;

// Drives the error dialog with scripted keys on a headless screen and checks what it draws,
// returns, sounds and logs. A KeyScript lives around a call of RunErrorDialog; its callback and
// snapshots catch the screen while the dialog is open, and the checks after the call see what is
// left behind. Tests that need a system error call FailOnDisk first, because the dialog asks the
// system for the last failure. The base fixture resets the global error state before each test,
// but not the program path, which the log test clears itself.
class ErrorDialogTest : public testing::DialogTest {
 protected:
  // A failed call on the disk, as the extended-error query then reports it.
  static void FailOnDisk() {
    platform::FileHandle handle = platform::kNoHandle;
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_EQ(platform::OpenFile("NOSUCH.FIL", platform::OpenMode::kRead,
                                 platform::ShareMode::kCompatibility, handle),
              2);
  }
  // Every cell different from its neighbours, so that a misplaced restore shows.
  static void FillWithPattern() {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // Characters differ by 1 from column to column and by 7 from row to row, modulo 43. The
        // background stays within 1 to 6 and the text colour within 1 to 15, so the attribute
        // never reaches the blink bit 0x80. Row 1, column 1 gets '8' with 0x32.
        platform::WriteCells(std::string(1, static_cast<char>('0' + (row * 7 + col) % 43)), row, col,
                             static_cast<std::uint8_t>(0x10 * (1 + (row + col) % 6) + row % 15 + 1));
      }
    }
  }
  // The screen dump without its cursor line.
  static std::string ScreenCells() {
    const std::string dump = platform::ScreenDump();
    return dump.substr(dump.find('\n') + 1);
  }
  // Being a member, the drive exists before SetUp runs and lasts through the whole test, so the
  // missing file is looked for and the log is written on it.
  zamp::testing::TempDrive drive_;
};

TEST_F(ErrorDialogTest, CodeTwoTakesTitleAndCodeFromTheSystem) {
  FailOnDisk();
  FillWithPattern();
  const std::string before = ScreenCells();
  DialogOutcome outcome{};
  {
    // The golden comparison has to run in the callback: once RunErrorDialog returns, the window is
    // gone and the old cells are back.
    KeyScript keys({'x'}, [](std::size_t) { EXPECT_SCREEN_GOLDEN("error_code_2"); });
    outcome = RunErrorDialog(ErrorRecord{"", "", false, 2});
  }
  EXPECT_EQ(outcome, DialogOutcome::kEnd);
  EXPECT_EQ(ScreenCells(), before) << "the screen below is back";
  EXPECT_EQ(ui::TopIndex(), 0);
  EXPECT_EQ(platform::BlinkBit(), 0x80) << "blinking is on again";
  EXPECT_EQ(PendingErrorCode, 0);
  // Three error sounds: a low and a high tone each.
  int low = 0, high = 0;
  for (const auto& e : platform::TakeSpeakerEvents()) {
    // A comparison adds 1 or 0, so each counter holds the number of tones at its frequency.
    low += e.hz == 150;
    high += e.hz == 400;
  }
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 3);
}

TEST_F(ErrorDialogTest, UnknownCodeWithAdviceAndRetry) {
  Snapshot seen;
  DialogOutcome outcome{};
  {
    KeyScript keys({'r'}, [](std::size_t) { EXPECT_SCREEN_GOLDEN("error_code_300_retry"); });
    outcome = RunErrorDialog(ErrorRecord{"C:\\ZAMP\\CRC.ZMP", "Check the disk", true, 300});
    // Copied out before the script goes out of scope, so that the rows can be checked afterwards.
    seen = keys.snapshots().at(0);
  }
  EXPECT_EQ(outcome, DialogOutcome::kRetry);
  EXPECT_NE(seen.Text(10, 1, 80).find(" Catastrophic Error "), std::string::npos);
  EXPECT_NE(seen.Text(14, 1, 80).find("Error Description :  Unknown error #300 "), std::string::npos);
  EXPECT_NE(seen.Text(16, 1, 80).find("Action To Take    :  Check the disk"), std::string::npos);
}

TEST_F(ErrorDialogTest, NineRowsWithoutAdviceElevenWithIt) {
  for (const bool with_advice : {false, true}) {
    int bottom = 0;
    {
      // The bottom edge is read while the window is open. The title is in row 10, so a bottom of
      // 18 makes nine rows and one of 20 makes eleven.
      KeyScript keys({'r'}, [&bottom](std::size_t) { bottom = ui::TopWindowBottom(); });
      RunErrorDialog(ErrorRecord{"here", with_advice ? "do this" : "", true, 201});
    }
    EXPECT_EQ(bottom, with_advice ? 20 : 18);
  }
}

TEST_F(ErrorDialogTest, RetryAllowedReturnsForEveryKeyButA) {
  const struct {
    ui::KeyCode key;
    bool retry_allowed;
    DialogOutcome outcome;
  } rows[] = {{'r', true, DialogOutcome::kRetry},  {'R', true, DialogOutcome::kRetry},
              {ui::kKeyEsc, true, DialogOutcome::kRetry}, {ui::kKeyEnter, true, DialogOutcome::kRetry},
              {'a', true, DialogOutcome::kEnd},    {'A', true, DialogOutcome::kEnd},
              {'r', false, DialogOutcome::kEnd},   {'x', false, DialogOutcome::kEnd}};
  // With retry allowed, Esc and Enter also count as retry and only A in either case ends; without
  // it even R ends. A fresh script per row keeps a key from carrying over to the next.
  for (const auto& row : rows) {
    KeyScript keys({row.key});
    EXPECT_EQ(RunErrorDialog(ErrorRecord{"", "", row.retry_allowed, 204}), row.outcome)
        << "key " << int(row.key) << " retry " << row.retry_allowed;
  }
}

TEST_F(ErrorDialogTest, RetryAndAbortButtonsShowTheirHotKeys) {
  Snapshot s;
  {
    KeyScript keys({'r'});
    RunErrorDialog(ErrorRecord{"", "", true, 204});
    s = keys.snapshots().at(0);
  }
  EXPECT_EQ(s.Text(18, 30, 5), "Retry");
  EXPECT_EQ(s.Text(18, 40, 5), "Abort");
  // Both attributes have background 7; the hot letter has text colour 15 and the rest of the word
  // 14.
  EXPECT_EQ(s.Attr(18, 30), 0x7F) << "R in the key colour";
  EXPECT_EQ(s.Attr(18, 31), 0x7E);
  EXPECT_EQ(s.Attr(18, 40), 0x7F) << "A in the key colour";
}

TEST_F(ErrorDialogTest, ACodeBelow98ShowsTheSystemsCodeAndNothingWithoutOne) {
  FailOnDisk();
  Snapshot s;
  {
    KeyScript keys({'x'});
    // The library reported 5; the system's last failure was "file not found".
    RunErrorDialog(ErrorRecord{"", "", false, 5});
    s = keys.snapshots().at(0);
  }
  EXPECT_NE(s.Text(13, 1, 80).find(":  2 - $0002"), std::string::npos);
  EXPECT_NE(s.Text(14, 1, 80).find(":  File not found "), std::string::npos);

  // A system without the extended-error query: the code becomes 0, so the
  // dialog shows nothing at all.
  DosMajorVersion = 2;
  const std::string screen = platform::ScreenDump();
  // Throws away the sounds of the first dialog, so that the check below hears only the second
  // call.
  platform::TakeSpeakerEvents();
  // No KeyScript is active here, as the dialog must return before it waits for a key.
  EXPECT_EQ(RunErrorDialog(ErrorRecord{"", "", false, 5}), DialogOutcome::kNothingShown);
  EXPECT_EQ(platform::ScreenDump(), screen);
  EXPECT_TRUE(platform::TakeSpeakerEvents().empty());
}

TEST_F(ErrorDialogTest, CodeZeroTakesThePendingCodeFromTheExitCode) {
  // The record below carries code 0, so the dialog falls back on the exit code: 201, which is $C9
  // (12*16 + 9) and has locus 5, hence the memory title.
  platform::SetExitCode(201);
  Snapshot s;
  {
    KeyScript keys({'x'});
    RunErrorDialog(ErrorRecord{});
    s = keys.snapshots().at(0);
  }
  EXPECT_NE(s.Text(10, 1, 80).find(" Memory Error "), std::string::npos);
  EXPECT_NE(s.Text(13, 1, 80).find(":  201 - $00C9"), std::string::npos);
  EXPECT_NE(s.Text(14, 1, 80).find(":  Range check error "), std::string::npos);
  EXPECT_EQ(PendingErrorCode, 0) << "cleared after the key";
  platform::SetExitCode(0);
}

TEST_F(ErrorDialogTest, LongTextsAreCutSoTheWindowFitsTheScreen) {
  // 79 characters is what SetErrorSource would keep. The records below are built directly, so the
  // cut to 49 is the dialog's own work.
  const std::string source(79, 'S');
  const std::string advice(79, 'A');
  FillWithPattern();
  const std::string below = ScreenCells();
  // The descriptions differ in length: 10323 has 64 characters and 300 has 19, so the window is
  // tried with a text wider than the 49 shown of the source and with a short one.
  for (const std::uint16_t code : {10020, 10323, 300}) {
    int left = 0, right = 0;
    Snapshot s;
    {
      KeyScript keys({'r'}, [&](std::size_t) {
        left = ui::TopWindowLeft();
        right = ui::TopWindowRight();
      });
      RunErrorDialog(ErrorRecord{source, advice, true, code});
      s = keys.snapshots().at(0);
    }
    EXPECT_GE(left - 2, 1) << code << ": the shadow on the left stays on the screen too";
    EXPECT_LE(right, 80) << code;
    EXPECT_EQ(s.Text(12, left + 23, 49), std::string(49, 'S'));
    // The source fills left+23 to left+71; an S in left+72 would mean that a fiftieth character
    // was drawn.
    EXPECT_NE(s.Text(12, left + 23 + 49, 1), "S") << "the source is cut to 49 characters";
    EXPECT_EQ(s.Text(16, left + 23, 49), std::string(49, 'A'));
    // Compared after each code against the same picture, so cells left over from one dialog are
    // not taken for the background of the next.
    EXPECT_EQ(ScreenCells(), below) << code << ": every cell the dialog covered is back";
  }
}

TEST_F(ErrorDialogTest, SetErrorSourceCutsAndClearsTheCode) {
  // A code set beforehand shows that SetErrorSource really clears it rather than finding it 0.
  GlobalErrorRecord.code = 12;
  SetErrorSource(std::string(100, 's'), std::string(90, 'a'), true);
  EXPECT_EQ(GlobalErrorRecord.source, std::string(79, 's'));
  EXPECT_EQ(GlobalErrorRecord.action, std::string(79, 'a'));
  EXPECT_TRUE(GlobalErrorRecord.retry_allowed);
  EXPECT_EQ(GlobalErrorRecord.code, 0);
}

TEST_F(ErrorDialogTest, TitlesByLocus) {
  const struct {
    std::uint8_t locus;
    const char* title;
  } rows[] = {{0, " Catastrophic Error "},  {1, " Disk Error "},       {2, " Disk Error "},
              {3, " Network Error  "},      {4, " Serial Device Error "}, {5, " Memory Error "},
              {10, " Network Problem "},    {50, " Filer Problem "},    {100, " Catastrophic Error "},
              {6, " Catastrophic Error "}};
  // Loci 1 and 2 share the disk title; 6 has no title of its own and gets the same one as 0 and
  // 100.
  for (const auto& row : rows) EXPECT_EQ(ErrorTitle(row.locus), row.title) << int(row.locus);
}

TEST_F(ErrorDialogTest, LogHoldsSixLinesPerShownErrorWhenSwitchedOn) {
  platform::SetProgramPath("C:\\ZAMP\\ZAMP9502.EXE");
  platform::SetErrorAddress(platform::ErrorAddress{0x01A3, 0x02F0});
  {
    // Two keys, one for each of the two dialogs in this scope.
    KeyScript keys({'r', 'r'});
    RunErrorDialog(ErrorRecord{"first", "", true, 201});
    EXPECT_FALSE(drive_.Exists("LAST.ERR")) << "off by default";
    LogErrors = true;
    RunErrorDialog(ErrorRecord{"second", "", true, 201});
  }
  // The pinned clock gives the first line: day of week 2 is Tuesday, and 14:05 is written as 2:05
  // pm. The blank line at the end belongs to the entry and parts it from the next.
  const std::string one =
      "Date   : Tuesday  March 7, 1995 2:05 pm\r\n"
      "Prog   : C:\\ZAMP\\ZAMP9502.EXE\r\n"
      "Source : second\r\n"
      "Error  : 201 ,$00C9\r\n"
      "Addr   : 01A3:02F0\r\n"
      "\r\n";
  EXPECT_EQ(drive_.Read("LAST.ERR"), one);
  {
    KeyScript keys({'r'});
    // The record says 3, but the last failed call left 2, and the log must hold the code that the
    // dialog showed.
    FailOnDisk();
    RunErrorDialog(ErrorRecord{"third", "", true, 3});
  }
  EXPECT_EQ(drive_.Read("LAST.ERR"),
            one + "Date   : Tuesday  March 7, 1995 2:05 pm\r\nProg   : C:\\ZAMP\\ZAMP9502.EXE\r\n"
                  "Source : third\r\nError  : 2 ,$0002\r\nAddr   : 01A3:02F0\r\n\r\n")
      << "appended, with the system's code";
  // A log that cannot be written changes nothing else.
  ErrorLogName = "NODIR\\LAST.ERR";
  {
    KeyScript keys({'r'});
    // The failed write must not reach the caller: the key still decides the outcome, and the
    // folder is not created.
    EXPECT_EQ(RunErrorDialog(ErrorRecord{"fourth", "", true, 201}), DialogOutcome::kRetry);
  }
  EXPECT_FALSE(drive_.Exists("NODIR"));
  // The program path outlives the test and SetUp does not reset it, so it is cleared here.
  platform::SetProgramPath(std::nullopt);
  platform::SetErrorAddress(std::nullopt);
}

}  // namespace
}  // namespace zamp::errors
