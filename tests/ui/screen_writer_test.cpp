/*
 * Checks text writing, text animation and screen saving by drawing on a headless screen and
 * reading the characters and attributes back. The RevealFrames tests need no screen, because
 * frames are computed as plain data; RevealText is then checked for the waits it makes and the
 * text it leaves. The saving tests share one path: put something on the screen, save it, overwrite
 * it, restore it and compare. Text colour, cursor and SkipScreenSaving are global state, so a test
 * must set them before the call that reads them.
 */
#include "ui/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "headless_screen.h"
#include "platform/run_time/memory.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/screen_save.h"

namespace zamp::ui {
namespace {

using testing::HeadlessScreen;

class ScreenWriterTest : public HeadlessScreen {
 protected:
  // Cells of row 1 from column 1: characters, and for each one 'h' (highColour),
  // 'n' (normalColour) or '.' (untouched).
  static std::string Shown(int columns) { return Text(1, 1, columns); }
  // Only 0x4E and 0x1F are recognised, so a test that uses this helper must write with those two
  // colours. A cell in some third colour comes out as '.', the same as one never written.
  static std::string Colours(int columns) {
    std::string s;
    for (int col = 1; col <= columns; ++col) {
      const Attr a = CellColour(1, col);
      s += a == 0x4E ? 'h' : a == 0x1F ? 'n' : '.';
    }
    return s;
  }
};

TEST_F(ScreenWriterTest, TildesToggleTheColourAndTakeNoColumn) {
  struct Row {
    const char* text;
    const char* shown;
    const char* colours;
  };
  // In "~L~eft" the first tilde switches to 0x4E for the L and the second back to 0x1F, which
  // gives "hnnn" over four columns. In "~~x" the two switches cancel out. The last text has seven
  // visible characters, so its backslash falls in column 7, beyond the six compared.
  const Row rows[] = {
      {"", "      ", "......"},
      {"~", "      ", "......"},
      {"~~", "      ", "......"},
      {"a~b~c", "abc   ", "nhn..."},
      {"~L~eft", "Left  ", "hnnn.."},
      {"~~x", "x     ", "n....."},
      {"ab~", "ab    ", "nn...."},
      {"P : ~C:\\", "P : C:", "nnnnhh"},
  };
  for (const Row& r : rows) {
    Start({});
    WriteMarked(1, 1, 0x4E, 0x1F, r.text);
    EXPECT_EQ(Shown(6), r.shown) << "text \"" << r.text << "\"";
    EXPECT_EQ(Colours(6), r.colours) << "text \"" << r.text << "\"";
  }
}

TEST_F(ScreenWriterTest, SwitchedWritingUsesTheColourOfEachSwitch) {
  // The literal is in pieces because a hex escape takes in every hex digit after it: "\x01b" would
  // be the single character 0x1B. Code 1 switches between the first two colours, so b gets 0x4E
  // and c is back to 0x1F; code 2 selects the third.
  WriteSwitchedAt(1, 1, 0x1F, 0x4E, 0x2A, "a\x01" "b\x01" "c\x02" "d");
  EXPECT_EQ(Text(1, 1, 4), "abcd");
  EXPECT_EQ(CellColour(1, 1), 0x1F);
  EXPECT_EQ(CellColour(1, 2), 0x4E);
  EXPECT_EQ(CellColour(1, 3), 0x1F);
  EXPECT_EQ(CellColour(1, 4), 0x2A);
}

TEST(RevealFrames, GrowingShowsTheEndsFirstAroundOneMiddle) {
  // A frame of n characters joins the first n / 2 to the last n - n / 2 and starts at column 10 +
  // (5 - n) / 2. For n = 3 that is "H" + "LO" at column 11.
  const std::vector<RevealFrame> expected = {
      {12, "O", true}, {11, "HO", true}, {11, "HLO", true}, {10, "HELO", true}, {10, "HELLO", true}};
  EXPECT_EQ(RevealFrames(10, kRevealGrow, "HELLO"), expected);
}

TEST(RevealFrames, ShrinkingLosesTheMiddleCentredInTheTextsFieldThenBlanks) {
  // Every frame is five wide and starts at column 10, so its blanks wipe what the frame before
  // left at the ends. Of n characters the one at position n / 2 goes next: E from HELLO, then an L
  // from HLLO. The closing blank frame carries false, meaning no wait after it.
  const std::vector<RevealFrame> expected = {{10, "HLLO ", true},
                                             {10, " HLO ", true},
                                             {10, " LO  ", true},
                                             {10, "  O  ", true},
                                             {10, "     ", false}};
  EXPECT_EQ(RevealFrames(10, kRevealShrink, "HELLO"), expected);
  EXPECT_TRUE(RevealFrames(10, 2, "HELLO").empty());
}

TEST_F(ScreenWriterTest, RevealTextWaitsAfterEachStep) {
  // The delay counter is a running total, so only differences from this reading mean anything.
  const std::uint64_t before = platform::DelayedMilliseconds();
  RevealText(3, 10, 0x1F, 7, kRevealGrow, "HELLO");
  EXPECT_EQ(platform::DelayedMilliseconds() - before, 5u * 7u);
  // Columns 9 to 15 take in one cell on either side of the text's field, 10 to 14, which shows
  // that nothing spilled over.
  EXPECT_EQ(Text(3, 9, 15), " HELLO ");
  RevealText(3, 10, 0x1F, 7, kRevealShrink, "HELLO");
  EXPECT_EQ(platform::DelayedMilliseconds() - before, 5u * 7u + 4u * 7u);
  EXPECT_EQ(Text(3, 9, 15), std::string(7, ' '));
}

TEST_F(ScreenWriterTest, SavedAreaHoldsExactlyItsRectangle) {
  FillWithPattern();
  const auto before = Cells();
  SavedArea area;
  // The arguments are left, top, right, bottom, while the cell readers take the row first. This
  // covers columns 5 to 14 of rows 3 to 6.
  SaveArea(5, 3, 14, 6, true, area);
  ASSERT_FALSE(area.empty());
  EXPECT_EQ(area.bytes(), 10u * 4u * 2u);
  // The block is the rectangle's cells row after row.
  EXPECT_EQ(area.data()[0], platform::CellChar(3, 5));
  EXPECT_EQ(area.data()[1], platform::CellAttr(3, 5));
  // Ten cells of two bytes make 20 bytes a row, so byte 20 begins the rectangle's second row.
  EXPECT_EQ(area.data()[20], platform::CellChar(4, 5));
  FillRect(1, 1, 25, 80, 0x07, ' ');
  RestoreArea(5, 3, 14, 6, true, area);
  EXPECT_TRUE(area.empty());
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const bool inside = row >= 3 && row <= 6 && col >= 5 && col <= 14;
      const std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + col - 1) * 2);
      const std::uint8_t want_char = inside ? before[at] : ' ';
      const std::uint8_t want_attr = inside ? before[at + 1] : 0x07;
      ASSERT_EQ(platform::CellChar(row, col), want_char) << row << "," << col;
      ASSERT_EQ(platform::CellAttr(row, col), want_attr) << row << "," << col;
    }
  }
  // A block made for another rectangle is not copied into.
  SaveArea(1, 1, 2, 2, true, area);
  // The block holds 2 x 2 cells, 8 bytes, where this rectangle needs 12. The blanks read at the
  // end show that restoring it brings nothing back either.
  SaveArea(1, 1, 3, 2, false, area);
  FillRect(1, 1, 25, 80, 0x07, ' ');
  RestoreArea(1, 1, 3, 2, false, area);
  EXPECT_EQ(Text(1, 1, 3), "   ");
}

TEST_F(ScreenWriterTest, SaveAreaWithoutMemoryTellsTheUserAndCarriesOn) {
  FillWithPattern();
  platform::TakeSpeakerEvents();
  const std::uint64_t before = platform::DelayedMilliseconds();
  SavedArea area;
  {
    // The area needs 80 * 25 * 2 = 4000 bytes and 10 are allowed. The limit ends with this scope.
    platform::ScopedMemoryBudget budget(10);
    SaveArea(1, 1, 80, 25, true, area);
  }
  EXPECT_TRUE(area.empty());
  EXPECT_EQ(Text(25, 1, 18), " Out Of Memory !! ");
  EXPECT_EQ(CellColour(25, 1), platform::TextColour);
  EXPECT_EQ(platform::DelayedMilliseconds() - before, 5200u);
  const auto events = platform::TakeSpeakerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (platform::SpeakerEvent{220, 200, false}));
  // Taken after the message was written: restoring an empty area must leave the screen as it is,
  // message included.
  const auto shown = Cells();
  RestoreArea(1, 1, 80, 25, true, area);
  EXPECT_EQ(Cells(), shown);
}

TEST_F(ScreenWriterTest, SkipScreenSavingSavesAndRestoresNothing) {
  FillWithPattern();
  SkipScreenSaving = true;
  SavedArea area;
  SaveArea(1, 1, 10, 10, true, area);
  EXPECT_TRUE(area.empty());
  ScreenSave save;
  SaveScreen(save);
  EXPECT_TRUE(save.buffer.empty());
  // The flag is global and would turn off saving in tests that run later in the same process. The
  // checks above are EXPECTs, which carry on after a failure, so this line is still reached.
  SkipScreenSaving = false;
}

TEST_F(ScreenWriterTest, WholeScreenComesBackWithCursorAndColour) {
  FillWithPattern();
  const auto before = Cells();
  platform::CursorToAbsolute(33, 12);
  platform::SetCursorShape(0x0507);
  platform::TextColour = 0x3E;
  ScreenSave save;
  SaveScreen(save);
  ASSERT_FALSE(save.buffer.empty());
  EXPECT_EQ(save.buffer.bytes(), 25u * kLineBytes);
  FillRect(1, 1, 25, 80, 0x07, ' ');
  platform::CursorToAbsolute(1, 1);
  platform::SetCursorShape(platform::kCursorHidden);
  platform::TextColour = 0x07;
  RestoreScreen(save);
  EXPECT_TRUE(save.buffer.empty());
  EXPECT_EQ(Cells(), before);
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  // The row is in the high byte and the column in the low one, both from zero: column 33, row 12
  // gives 0x0B20.
  EXPECT_EQ(position, (12 - 1) << 8 | (33 - 1));
  EXPECT_EQ(shape, 0x0507);
  EXPECT_EQ(platform::TextColour, 0x3E);
  RestoreScreen(save);  // an empty record does nothing
  EXPECT_EQ(Cells(), before);
}

TEST_F(ScreenWriterTest, LinesComeBackWhole) {
  FillWithPattern();
  const std::string row7 = platform::ScreenRowBytes(7);
  std::uint8_t line[kLineBytes] = {};
  SaveLine(7, line);
  WriteAt(7, 1, 0x07, std::string(80, 'x'));
  RestoreLine(7, line);
  EXPECT_EQ(platform::ScreenRowBytes(7), row7);
  SaveLine(26, line);  // off the screen: nothing
  RestoreLine(0, line);
}

TEST_F(ScreenWriterTest, CursorShapeAndAdapterFollowTheTerminalsClass) {
  EXPECT_EQ(AdapterType(), kAdapterVgaColour);
  SetCursorShape(0x0607);
  EXPECT_EQ(GetCursorShape(), 0x0607);
  EXPECT_EQ(SaveAndHideCursor(), 0x0607);
  // Only the hidden bits are compared, so the rest of the shape may take any value.
  EXPECT_EQ(platform::CursorShape() & platform::kCursorHidden, platform::kCursorHidden);

  Start({.colour = false});
  EXPECT_EQ(AdapterType(), kAdapterVgaMono);
  SetCursorShape(0x0607);
  EXPECT_EQ(GetCursorShape(), 0x0C0D);
}

TEST_F(ScreenWriterTest, StartUpKeepsTheCursorOfThatMoment) {
  platform::CursorToAbsolute(5, 9);
  platform::SetCursorShape(0x0407);
  // The cursor must be placed before this call, which records its position and shape. Half of 25
  // rows is rounded down to 12.
  StartScreenWriter();
  EXPECT_EQ(StartupCursorPosition(), (9 - 1) << 8 | (5 - 1));
  EXPECT_EQ(StartupCursorShape(), 0x0407);
  EXPECT_EQ(HalfRows(), 12);
  EXPECT_EQ(HalfColumns(), 40);
}

}  // namespace
}  // namespace zamp::ui
