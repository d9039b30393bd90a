/*
 * Checks the text device in its two modes by writing strings and reading back characters,
 * attributes and the cursor. The ANSI tests run a table of inputs in a small window set away from
 * the screen's edges, so that clamping, wrapping and scrolling at the window's bounds show up.
 * Each input is then repeated in two writes, which requires the device to keep a half-read
 * sequence between calls. The plain-mode tests check that escape bytes appear as characters and
 * that line output scrolls only the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/screen_backend.h"
#include "platform/screen/screen_dump.h"
#include "platform/screen/video.h"
#include "platform/screen/screen_test_util.h"

namespace zamp::platform {
namespace {

// A 10x4 window at column 11, row 3, text colour 0x07, on the ANSI device.
void AnsiWindow() {
  StartHeadless();
  SetWindow(11, 3, 20, 6);
  TextColour = 0x07;
  ClearWindow();
  // The call flips the mode, so it selects ANSI only because StartHeadless leaves the plain device
  // active.
  ToggleTextDevice();
}

std::string WindowText() {
  std::string out;
  // Row strings count from 0 and screen columns from 1, so offset 10 is column 11, the window's
  // left edge. The bar keeps trailing blanks and row ends visible in a failure message.
  for (int r = 3; r <= 6; ++r) out += ScreenRowBytes(r).substr(10, 10) + "|";
  return out;
}

struct AnsiCase {
  const char* what;
  std::string input;
  std::string text;               // the window's rows, each followed by "|"
  std::vector<std::uint8_t> attrs;  // attributes of the first row's cells, when given
  // Both count from 1 and give the place of the next character: after "ab" the cursor is at column
  // 3, row 1.
  int cursor_col, cursor_row;       // window-relative
};

TEST(AnsiDeviceTest, SequencesAreCarriedOutInsideTheWindow) {
  const std::string blank = "          |";
  // ANSI and PC colours swap the red and blue bits: codes 31;44 are red 1 on blue 4 in ANSI but 4
  // on 1 in an attribute, hence 0x14. Bold adds 8 to the text colour, giving 0x1C, and blink sets
  // bit 7, turning 0x07 into 0x87. Erasing a line leaves the cursor where it was, while erasing
  // the display sends it home, so the x after it lands in the first cell.
  const std::vector<AnsiCase> cases = {
      {"plain text", "ab", "ab        |" + blank + blank + blank, {}, 3, 1},
      {"position row;col", "\x1b[2;3Hx", blank + "  x       |" + blank + blank, {}, 4, 2},
      {"position defaults to home", "abc\x1b[Hx", "xbc       |" + blank + blank + blank, {}, 2, 1},
      // The last cell of the window wraps and scrolls at once, as on the PC.
      {"position is clamped to the window", "\x1b[99;99Hx", blank + blank + "         x|" + blank, {}, 1, 4},
      {"forward and back", "\x1b[5Cx\x1b[3Dy", "   y x    |" + blank + blank + blank, {}, 5, 1},
      {"down and up", "\x1b[3Bx\x1b[2Ay", blank + " y        |" + blank + "x         |", {}, 3, 2},
      {"save and restore", "ab\x1b[s\x1b[3;1Hq\x1b[uc", "abc       |" + blank + "q         |" + blank, {}, 4, 1},
      {"erase to end of line", "abcdef\x1b[1;3H\x1b[K", "ab        |" + blank + blank + blank, {}, 3, 1},
      {"erase line start to cursor", "abcdef\x1b[1;3H\x1b[1K", "   def    |" + blank + blank + blank, {}, 3, 1},
      {"erase display", "ab\r\ncd\x1b[2Jx", "x         |" + blank + blank + blank, {}, 2, 1},
      {"colours in ANSI order", "\x1b[31;44mR\x1b[1mB\x1b[0mN", "RBN       |" + blank + blank + blank,
       {0x14, 0x1C, 0x07}, 4, 1},
      {"blink and reverse", "\x1b[5mb\x1b[25;7mr\x1b[27mn", "brn       |" + blank + blank + blank,
       {0x87, 0x70, 0x07}, 4, 1},
      {"empty SGR resets", "\x1b[32mg\x1b[mn", "gn        |" + blank + blank + blank, {0x02, 0x07}, 3, 1},
      {"unknown and private sequences vanish", "a\x1b[?7lb\x1b[5nc", "abc       |" + blank + blank + blank, {}, 4, 1},
      {"wrap at the right edge", "0123456789AB", "0123456789|AB        |" + blank + blank, {}, 3, 2},
      {"scroll at the bottom", "1\r\n2\r\n3\r\n4\r\n5", "2         |3         |4         |5         |", {}, 2,
       4},
      {"backspace stops at the left edge", "ab\b\b\bX", "Xb        |" + blank + blank + blank, {}, 2, 1},
  };
  for (const AnsiCase& c : cases) {
    AnsiWindow();
    WriteText(c.input);
    EXPECT_EQ(Visible(WindowText()), Visible(c.text)) << c.what;
    for (std::size_t i = 0; i < c.attrs.size(); ++i)
      EXPECT_EQ(CellAttr(3, 11 + static_cast<int>(i)), c.attrs[i]) << c.what << " cell " << i;
    EXPECT_EQ(CursorColumn(), c.cursor_col) << c.what;
    EXPECT_EQ(CursorRow(), c.cursor_row) << c.what;

    // The same input cut in two at every point gives the same screen.
    for (std::size_t cut = 1; cut < c.input.size(); ++cut) {
      // The window is set up anew for each cut, so that no text, colour or cursor position from
      // the previous round remains.
      AnsiWindow();
      WriteText(c.input.substr(0, cut));
      WriteText(c.input.substr(cut));
      EXPECT_EQ(Visible(WindowText()), Visible(c.text)) << c.what << " cut at " << cut;
    }
  }
  // Nothing outside the window was touched.
  EXPECT_EQ(ScreenRowBytes(2), std::string(80, ' '));
  // Row 2 lies just above the window, and these ten columns lie just left of its first row.
  EXPECT_EQ(ScreenRowBytes(3).substr(0, 10), std::string(10, ' '));
}

TEST(PlainDeviceTest, ShowsEscapeSequencesInsteadOfCarryingThemOut) {
  StartHeadless();
  SetWindow(1, 1, 80, 25);
  ASSERT_FALSE(AnsiDeviceActive());
  WriteText("\x1b[2J!");
  EXPECT_EQ(ScreenRowBytes(1).substr(0, 5), "\x1b[2J!");
  // The result tells whether ANSI mode is now on, so the two calls give true, then false.
  EXPECT_TRUE(ToggleTextDevice());
  EXPECT_FALSE(ToggleTextDevice());
}

TEST(PlainDeviceTest, WriteLineScrollsTheWindowInTextColour) {
  StartHeadless();
  SetWindow(5, 10, 14, 11);
  TextColour = 0x1E;
  WriteTextLine("one");
  WriteTextLine("two");
  WriteText("three");
  // The line end after "two" scrolls the two-row window: "one" leaves, "two" moves up to row 10
  // and row 11 becomes blank. "three" is written without a line end, so it stays on row 11.
  EXPECT_EQ(ScreenRowBytes(10).substr(4, 10), "two       ");
  EXPECT_EQ(ScreenRowBytes(11).substr(4, 10), "three     ");
  // "three" fills columns 5 to 9, so column 10 still shows the colour that the scroll gave the new
  // row.
  EXPECT_EQ(CellAttr(11, 10), 0x1E);  // the blank row scrolled in
  EXPECT_EQ(CellAttr(11, 15), 0x07);  // beside the window: untouched
}

}  // namespace
}  // namespace zamp::platform
