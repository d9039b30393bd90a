// The archive status texts, the fatal message of each status, and the
// fatal message itself: its box, its sound, and the end with exit code 1.
#include "settings/archive_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "archive/archive.h"
#include "platform/screen/speaker.h"
#include "settings/colour_sets.h"
#include "settings_fixture.h"
#include "ui/keyboard.h"
#include "ui/widget_fixture.h"

namespace zamp::settings {
namespace {

using testing::SettingsTest;

// Covers three kinds of code: those with a text of their own, those that reach a text through the
// remainder, and those without one.
TEST(ArchiveErrorTextTest, EveryCodeHasItsText) {
  struct Row {
    std::uint16_t code;
    const char* text;
  };
  // For 19907 the remainder 9907 has no text, so the number printed is the full 19907, not 9907.
  // 65535 is the largest value the 16-bit code can hold.
  const Row rows[] = {
      {0, "Ok"},
      {2, "File not found"},
      {3, "Path not found"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {8, "Insufficient memory"},
      {15, "Invalid drive"},
      {18, "No more files"},
      {100, "Attempt to read beyond end of file"},
      {101, "Disk is full"},
      {102, "File not Assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid format for packed window"},
      {150, "Disk is write-protected"},
      {151, "Unknown disk unit"},
      {152, "Drive is not ready"},
      {153, "Unknown command"},
      {154, "Data error"},
      {155, "Bad request structure length"},
      {156, "Seek error"},
      {157, "Unknown media type"},
      {158, "Disk sector not found"},
      {159, "Printer is out of paper"},
      {160, "Device write error"},
      {161, "Device read error"},
      {162, "General failure"},
      {9902, "Cancel requested"},
      {9905, "Directory not found"},
      {9906, "No files in ZAMP file"},
      {9908, "End of file found"},
      {9910, "File was renamed"},
      {9911, "file already exists"},
      {9912, "ZAMP Header has bad file size"},
      {9913, "ZAMP Header has bad date/time"},
      {9915, "Incorrect CRC or checksum detected"},
      {9916, "No search mask specified"},
      {9917, "No filename specified"},
      {9960, "Unknown compression method"},
      {9961, "Cannot extract, file is encrypted"},
      {9962, "Bad CRC, file is probably corrupted"},
      {9963, "Unable to create output file"},
      {9964, "Bad archive file format"},
      {9965, "Not an LZH file"},
      {9966, "Not a ZIP file"},
      // The remainder modulo 10000 chooses the text.
      {10000, "Ok"},
      {19906, "No files in ZAMP file"},
      {19962, "Bad CRC, file is probably corrupted"},
      {20002, "File not found"},
      // Unknown codes show the whole status, at least four digits.
      {1, "Unknown error code 0001"},
      {7, "Unknown error code 0007"},
      {99, "Unknown error code 0099"},
      {9901, "Unknown error code 9901"},
      {19907, "Unknown error code 19907"},
      {65535, "Unknown error code 65535"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ArchiveErrorText(row.code), row.text) << "status " << row.code;
  }
}

// Checks only the wording, without showing a box or ending the program.
TEST(ArchiveErrorTextTest, EachStatusHasItsFatalMessage) {
  struct Row {
    std::uint16_t status;
    const char* message;
  };
  // A remainder of 0 gives an empty message. Remainder 8 and the format errors 9964 and 9965 have
  // fixed wordings that replace their status text; the other rows put a prefix before what
  // ArchiveErrorText returns, as 19906 shows.
  const Row rows[] = {
      {0, ""},
      {10000, ""},
      {20000, ""},
      {8, "ERROR : out of memory"},
      {10008, "ERROR : out of memory"},
      {9964, "ERROR : BAD ZAMP file format"},
      {9965, "ERROR : BAD ZAMP file format"},
      {19965, "ERROR : BAD ZAMP file format"},
      {19906, "ERROR : ZAMP file. No files in ZAMP file"},
      {2, "ERROR : ZAMP file. File not found"},
      {7, "ERROR : ZAMP file. Unknown error code 0007"},
      {19907, "ERROR : ZAMP file. Unknown error code 19907"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ArchiveFatalText(row.status), row.message) << "status " << row.status;
  }
}

class FatalMessageTest : public SettingsTest {};

TEST_F(FatalMessageTest, ReportReturnsForARemainderOfZero) {
  // The key source acts as a trap: a message box would ask it for a key and so record the failure.
  // Returning Enter lets such a box close, so the test fails instead of hanging.
  ui::SetKeySource([]() -> ui::KeyCode {
    ADD_FAILURE() << "a message waited for a key";
    return ui::kKeyEnter;
  });
  const std::string before = platform::ScreenDump();
  ReportArchiveStatus(0);
  // 10000 modulo 10000 is 0, so this counts as success just like plain 0.
  ReportArchiveStatus(10000);
  EXPECT_EQ(platform::ScreenDump(), before);
}

// Without stop the message is shown the same way and the program goes on.
TEST_F(FatalMessageTest, TheMessageStandsCentredInColour8WithTheErrorSound) {
  Settings.ColourSet = kBlueSet;  // colour 8 is 38h
  const std::string text = "ERROR : out of memory";  // 21 characters
  // Static because the key source is a lambda without captures, which can reach this variable but
  // not a local one.
  static ui::testing::Snapshot shown;
  ui::SetKeySource([]() -> ui::KeyCode {
    // The box is on the screen only while the message waits for its key, so the picture has to be
    // taken here; after FatalMessage returns it is gone.
    shown = ui::testing::TakeSnapshot();
    return ui::kKeyEnter;
  });
  platform::StartSpeakerRecording();
  // A status other than 0 is set beforehand so that the 0 found afterwards proves that
  // FatalMessage clears it. The text shown is the argument, not one derived from this status.
  archive::ArchiveStatus = 19906;
  const std::string before = platform::ScreenDump();
  FatalMessage(text, false);
  const auto tones = platform::TakeSpeakerEvents();
  platform::StopSpeakerRecording();
  EXPECT_EQ(archive::ArchiveStatus, 0);
  EXPECT_EQ(platform::ScreenDump(), before);  // the box is gone again

  // The box at row 12, column 40 - 21 / 2 = 30, on colour 8's background;
  // the text inside it one row lower in 38h (and the blink bit while
  // blinking is on).
  EXPECT_EQ(shown.Text(13, 32, static_cast<int>(text.size())), text);
  // The mask drops bit 7, the blink bit, so 0x38 and 0xB8 both pass.
  EXPECT_EQ(shown.Attr(13, 32) & 0x7F, 0x38);
  EXPECT_EQ(shown.Attr(12, 31) & 0x70, 0x30);  // the box's top edge
  std::vector<std::pair<std::uint32_t, std::uint32_t>> heard;
  for (const auto& t : tones) {
    // Entries with frequency 0 are silence and are left out, so pauses between the tones do not
    // shift the indexes below.
    if (t.hz != 0) heard.emplace_back(t.hz, t.ms);
  }
  // An assertion that stops the test, since the next lines index the first two tones. Further
  // tones are allowed and not compared.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0], std::make_pair(150u, 100u));
  EXPECT_EQ(heard[1], std::make_pair(400u, 100u));
}

using FatalMessageDeathTest = FatalMessageTest;

// The suite name ends in DeathTest, which makes GoogleTest run it ahead of the ordinary suites.
TEST_F(FatalMessageDeathTest, AFatalStatusEndsTheProgramWithExitCode1) {
  // In this style the child process starts the test program anew and runs this test from its
  // beginning up to the statement under test, so set-up must work the same in parent and child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    std::uint16_t status;
    // The pattern may match any part of the child's standard error, and a literal dot needs its
    // backslash.
    const char* shown;  // a regular expression for the message's row
  };
  const Row rows[] = {
      {19906, "ERROR : ZAMP file\\. No files in ZAMP file"},
      {9965, "ERROR : BAD ZAMP file format"},
      {7, "ERROR : ZAMP file\\. Unknown error code 0007"},
      {8, "ERROR : out of memory"},
  };
  for (const Row& row : rows) {
    // The block runs in the child, so its key source never reaches the parent. Exit code and
    // pattern must both fit; a ReportArchiveStatus that returned would fail the check.
    EXPECT_EXIT(
        {
          ui::SetKeySource(testing::ReportMessageRow);
          ReportArchiveStatus(row.status);
        },
        ::testing::ExitedWithCode(1), row.shown)
        << "status " << row.status;
  }
  // The direct call with stop set, the counterpart of the false used above: the same kind of
  // message, but the program ends after it.
  EXPECT_EXIT(
      {
        ui::SetKeySource(testing::ReportMessageRow);
        FatalMessage("ERROR : ZAMP9502.DDD file not found !!", true);
      },
      ::testing::ExitedWithCode(1), "ZAMP9502\\.DDD file not found");
}

}  // namespace
}  // namespace zamp::settings
