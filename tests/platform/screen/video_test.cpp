/*
 * Checks an in-memory text screen and the code page 437 tables by writing through the drawing
 * calls and reading cells, attributes, cursor and dumps back. Every VideoTest case starts on a
 * fresh headless screen, and cases about other terminals start it again with their own size and
 * colour options. Rows and columns count from 1. Window, cursor, colour and mode are shared global
 * state, so the order of calls inside a case matters.
 */
#include "platform/screen/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen/screen_backend.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen_dump.h"

namespace zamp::platform {
namespace {

class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadless(); }
};

TEST_F(VideoTest, CellsReadBackAsWrittenAndWritesRunOnIntoTheNextRow) {
  // Column 80 is the last of row 1, so A lands there and B goes on at row 2, column 1.
  WriteCells("AB", 1, 80, 0x1F);
  EXPECT_EQ(CellChar(1, 80), 'A');
  EXPECT_EQ(CellChar(2, 1), 'B');
  EXPECT_EQ(CellAttr(2, 1), 0x1F);
  const std::uint8_t* cell = CellAddress(2, 1);
  ASSERT_NE(cell, nullptr);
  // One full row of 80 cells, each a character byte and an attribute byte, lies before row 2: 80 *
  // 2 = 160.
  EXPECT_EQ(cell - VideoMemory(), 160);
  WriteCells("XYZ", 25, 79, 0x70);  // the last two cells, and nothing beyond
  EXPECT_EQ(ScreenRowBytes(25).substr(78), "XY");
  EXPECT_EQ(CellChar(26, 1), 0);
  EXPECT_EQ(CellAddress(0, 1), nullptr);
}

TEST_F(VideoTest, SwitchedWritesTakeNoColumnForTheSwitches) {
  // Bytes 1 to 3 choose an entry of the attribute list, and repeating the active one returns to
  // entry 0. O is thus 0x0F, K and the blank 0x07; byte 3 then switches straight from 0x70 to
  // 0x1E.
  WriteCellsSwitched("\x01O\x01K \x02x\x03y", 3, 1, {0x07, 0x0F, 0x70, 0x1E});
  EXPECT_EQ(ScreenRowBytes(3).substr(0, 5), "OK xy");
  const std::uint8_t want[] = {0x0F, 0x07, 0x07, 0x70, 0x1E};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(CellAttr(3, 1 + i), want[i]) << "cell " << i;
}

TEST_F(VideoTest, SetCellColoursKeepsTheCharacters) {
  WriteCells("abc", 4, 4, 0x07);
  // The count comes first: 2 cells from row 4, column 5, so columns 4 and 7 are the untouched
  // neighbours.
  SetCellColours(2, 4, 5, 0x4E);
  EXPECT_EQ(ScreenRowBytes(4).substr(3, 3), "abc");
  EXPECT_EQ(CellAttr(4, 4), 0x07);
  EXPECT_EQ(CellAttr(4, 5), 0x4E);
  EXPECT_EQ(CellAttr(4, 6), 0x4E);
  EXPECT_EQ(CellAttr(4, 7), 0x07);
}

TEST_F(VideoTest, MoveCellsIsOverlapSafeBothWays) {
  WriteCells("0123456789", 1, 1, 0x07);
  // Source and target share columns 3 to 5. Copying upwards cell by cell would read cells already
  // overwritten and give 0101010789.
  MoveCells(CellAddress(1, 1), CellAddress(1, 3), 5);
  EXPECT_EQ(ScreenRowBytes(1).substr(0, 10), "0101234789");
  MoveCells(CellAddress(1, 3), CellAddress(1, 1), 5);
  EXPECT_EQ(ScreenRowBytes(1).substr(0, 10), "0123434789");
  std::uint8_t saved[6];
  MoveCells(CellAddress(1, 1), saved, 3);
  // Three cells are six bytes. The literal is split because a digit directly after \x07 would be
  // read as part of the hex escape.
  EXPECT_EQ(std::memcmp(saved, "0\x07" "1\x07" "2\x07", 6), 0);
}

TEST_F(VideoTest, WindowIsIgnoredOffScreenAndCursorIsRelativeToIt) {
  SetWindow(3, 4, 20, 10);
  // This call and the next two are refused whole: left edge 0, right edge 81 on 80 columns, and
  // left beyond right. The window stays at columns 3 to 20, rows 4 to 10.
  SetWindow(0, 4, 20, 10);
  SetWindow(3, 4, 81, 10);
  SetWindow(20, 4, 3, 10);
  EXPECT_EQ(WindowLeft, 3);
  EXPECT_EQ(WindowRight, 20);
  CursorToAbsolute(5, 6);
  // Absolute column 5 in a window starting at 3 is 5 - 3 + 1 = 3; row 6 from top 4 is also 3.
  // GetCursor ignores the window and counts from 0: row 5 in the high byte, column 4 in the low
  // one.
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 3);
  std::uint16_t position = 0, shape = 0;
  GetCursor(position, shape);
  EXPECT_EQ(position, 0x0504);
  TextColour = 0x30;
  ClearWindow();
  EXPECT_EQ(CellAttr(4, 3), 0x30);
  EXPECT_EQ(CellAttr(10, 20), 0x30);
  EXPECT_EQ(CellAttr(11, 20), 0x07);
  EXPECT_EQ(CursorColumn(), 1);
  RestoreCursor(0x0000, kCursorHidden);
  EXPECT_EQ(CursorShape(), kCursorHidden);
  NormalCursor();
  EXPECT_EQ(CursorShape(), kCursorNormalColour);
}

TEST_F(VideoTest, ScrollServiceMovesOnlyTheRectangle) {
  for (int r = 1; r <= 5; ++r) WriteCells(std::string(10, static_cast<char>('0' + r)), r, 1, 0x07);
  // The arguments are top, left, bottom, right, lines, attribute. Only columns 3 to 5 of rows 2 to
  // 4 move, so row 2 keeps its outer 2s around 333, and the freed row 4 is blanked in 0x1F.
  ScrollWindowUp(2, 3, 4, 5, 1, 0x1F);
  EXPECT_EQ(ScreenRowBytes(2).substr(0, 6), "223332");
  EXPECT_EQ(ScreenRowBytes(3).substr(0, 6), "334443");
  EXPECT_EQ(ScreenRowBytes(4).substr(0, 6), "44   4");
  EXPECT_EQ(CellAttr(4, 3), 0x1F);
  ScrollWindowDown(1, 1, 5, 80, 2, 0x07);
  EXPECT_EQ(ScreenRowBytes(3).substr(0, 6), "111111");
  EXPECT_EQ(ScreenRowBytes(2), std::string(80, ' '));
  ScrollWindowUp(1, 1, 25, 80, 0, 0x4F);  // lines 0 blanks all
  EXPECT_EQ(CellAttr(25, 80), 0x4F);
  EXPECT_EQ(CellChar(3, 1), ' ');
}

TEST_F(VideoTest, Font8x8NeedsTheRowsOnTheTerminal) {
  struct Row {
    int terminal_rows;
    int screen_rows;
    bool font;
  };
  // Too few rows for 43 lines leaves 25 and no font; 49 rows still give 43 lines, and 60 give 50.
  for (Row row : {Row{25, 25, false}, Row{42, 25, false}, Row{43, 43, true}, Row{49, 43, true}, Row{60, 50, true}}) {
    StartHeadless({80, row.terminal_rows, true, false});
    SetTextMode(kModeColour80 | kFont8x8);
    EXPECT_EQ(ScreenRows, row.screen_rows) << row.terminal_rows;
    EXPECT_EQ(Font8x8Active(), row.font) << row.terminal_rows;
    EXPECT_EQ(WindowBottom, row.screen_rows);
    SetTextMode(kModeColour80);
    EXPECT_EQ(ScreenRows, 25);
  }
}

TEST_F(VideoTest, TerminalWithoutColoursIsAMonochromeAdapter) {
  StartHeadless({80, 25, false, false});
  EXPECT_EQ(DisplayType, kDisplayMono);
  EXPECT_EQ(VideoMode, kModeMono80);
  EXPECT_EQ(VideoSegment, 0xB000);
  EXPECT_EQ(DisplayCombinationCode(), 7);
  EXPECT_EQ(EquipmentWord() & 0x30, 0x30);
  NormalCursor();
  EXPECT_EQ(CursorShape(), kCursorNormalMono);
  // Starting again without options must bring the colour adapter back, with nothing left of the
  // monochrome one.
  StartHeadless();
  EXPECT_EQ(DisplayType, kDisplayVga);
  EXPECT_EQ(DisplayCombinationCode(), 8);
  EXPECT_EQ(EquipmentWord(), 0xC020);
}

TEST_F(VideoTest, BlinkSwitch) {
  EXPECT_EQ(BlinkBit(), 0x80);
  SetBlink(false);
  EXPECT_EQ(BlinkBit(), 0);
}

TEST_F(VideoTest, DelaysAreCountedHeadless) {
  Delay(10);
  Delay(20);
  EXPECT_EQ(DelayedMilliseconds(), 30u);
}

TEST_F(VideoTest, DumpShowsGlyphsAndAttributesSideBySide) {
  WriteCells("\xC9\xCD\xBB", 1, 1, 0x1F);
  // The explicit length is needed: a view made from the bare literal would end at the zero byte
  // and be empty.
  WriteCells(std::string_view("\0", 1), 1, 4, 0x70);
  CursorToAbsolute(2, 1);
  const std::string dump = ScreenDump(1, 1);
  // The heading gives row before column, the reverse of CursorToAbsolute. Attribute letters follow
  // first appearance, not value, and the zero byte shows as a blank.
  const std::string want = "screen 80x25 cursor 1,2 0607\n"
                           "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 " + std::string(76, ' ') + "\n"
                           "attributes\n"
                           "AAAB" + std::string(76, 'C') + "\n"
                           "A=1F B=70 C=07\n";
  EXPECT_EQ(dump, want);
}

TEST(Cp437Test, GlyphsOfTheControlCodesAndTheWayBack) {
  struct Glyph {
    std::uint8_t ch;
    char32_t unicode;
    char ascii;
  };
  const Glyph glyphs[] = {{0x00, U' ', ' '},     {0x18, U'\u2191', '^'}, {0x19, U'\u2193', 'v'},
                          {0x1A, U'\u2192', '>'}, {0x1B, U'\u2190', '<'}, {0x7F, U'\u2302', '^'},
                          {0xC9, U'\u2554', '+'}, {0xCD, U'\u2550', '='}, {0xB3, U'\u2502', '|'},
                          {0xB0, U'\u2591', '#'}, {0x82, U'\u00E9', 'e'}, {0xE1, U'\u00DF', 's'}};
  for (const Glyph& g : glyphs) {
    EXPECT_EQ(Cp437ToUnicode(g.ch), g.unicode) << int(g.ch);
    EXPECT_EQ(Cp437ToAscii(g.ch), g.ascii) << int(g.ch);
  }
  // No byte may turn into a control character, which a terminal would obey instead of showing.
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<std::uint8_t>(b);
    EXPECT_GE(Cp437ToUnicode(ch), 0x20u) << b;
    EXPECT_NE(Cp437ToUnicode(ch), 0x7Fu) << b;
    EXPECT_TRUE(Cp437ToAscii(ch) >= 0x20 && Cp437ToAscii(ch) < 0x7F) << b;
    std::uint8_t back = 0;
    if (b >= 0x80) {  // typed characters beyond ASCII find their byte again
      EXPECT_TRUE(UnicodeToCp437(Cp437ToUnicode(ch), back)) << b;
      EXPECT_EQ(back, ch);
    }
  }
}

}  // namespace
}  // namespace zamp::platform
