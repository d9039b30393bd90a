/*
 * Opens and closes windows on a headless screen and checks the stack's records, the current text
 * window, the cells and the time spent in delays. Opening pushes a record, saves the cells under
 * the window and its shadow, and draws; closing pops the record and puts the cells back, so many
 * tests compare the whole screen before and after. Records count from 1, and a TopIndex of 0 means
 * that no window is open. Looks are compared with golden screens. The WindowGeometry tests call
 * the rectangle calculations directly, with the screen size as arguments.
 */
#include "ui/window_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "golden_screen.h"
#include "headless_screen.h"
#include "platform/run_time/memory.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/screen_writer.h"

namespace zamp::ui {
namespace {

using testing::HeadlessScreen;

class WindowStackTest : public HeadlessScreen {};

TEST_F(WindowStackTest, EveryFrameStyle) {
  FillRect(1, 1, 25, 80, 0x07, 0x20);
  for (int style = 0; style < kFrameStyleCount; ++style) {
    // Five boxes to a line, in steps of 8 rows and 16 columns. A box is 7 by 15, so one blank row
    // and column separate neighbours; style 7 goes to row 9, column 33.
    const int top = 1 + (style / 5) * 8;
    const int left = 1 + (style % 5) * 16;
    DrawBox(top, left, 7, 15, 0x1F, 0x1E, style);
    WriteAt(top + 3, left + 5, 0x1F, "style " + std::to_string(style));
  }
  EXPECT_SCREEN_GOLDEN("frame_styles");
}

// Each kind beside the left edge (one-column left shadow), the right edge
// (one-column right shadow), the bottom edge (no row below) and in the middle.
TEST_F(WindowStackTest, EveryShadowKindAtTheScreensEdges) {
  for (int kind = 12; kind <= 19; ++kind) {
    // The four windows of a kind are left open, so the next kind begins on a new screen.
    Start({});
    FillRect(1, 1, 25, 80, 0x1E, 0xFA);
    // Left column 2 leaves only column 1 for a shadow, 60 + 20 - 1 = 79 leaves only column 80, and
    // 19 + 7 - 1 = 25 is already the last row.
    OpenWindow(3, 2, 6, 20, 0x70, 0x7F, 2, kind, kEffectNone);
    OpenWindow(3, 60, 6, 20, 0x70, 0x7F, 2, kind, kEffectNone);
    OpenWindow(19, 30, 7, 20, 0x70, 0x7F, 2, kind, kEffectNone);
    OpenWindow(10, 30, 6, 20, 0x70, 0x7F, 2, kind, kEffectNone);
    SCOPED_TRACE("shadow kind " + std::to_string(kind));
    EXPECT_SCREEN_GOLDEN("shadow_" + std::to_string(kind));
  }
}

TEST_F(WindowStackTest, ShadowOnACellOfItsOwnColourIsDrawnInAnother) {
  struct Row {
    Attr colour, reference, expected;
  };
  // A shadow in the colour already on the screen would not be seen, so another is used: 0x07 in
  // place of 0x08 or 0x1F, and 0x08 in place of 0x05. The second row has different colours and
  // keeps its own.
  const Row rows[] = {
      {0x08, 0x08, 0x07},  // the window stack's shadow on a shadow
      {0x08, 0x1E, 0x08},
      {0x1F, 0x1F, 0x07},
      {0x05, 0x05, 0x08},
  };
  for (const Row& r : rows) {
    FillRect(1, 1, 25, 80, r.reference, ' ');
    DrawShadow(5, 10, 5, 20, r.colour, 12);
    // The box covers columns 10 to 29 from row 5 on. A kind 12 shadow lies to its right and starts
    // one row lower, so this is its first cell.
    EXPECT_EQ(CellColour(6, 30), r.expected)
        << "colour " << int{r.colour} << " over " << int{r.reference};
  }
}

TEST_F(WindowStackTest, MainDoubleBoxOfAnEightyByTwentyFiveScreen) {
  OpenDoubleBox(1, 1, platform::ScreenRows, platform::ScreenColumns, platform::ScreenRows, 0x1F,
                kNoShadow, kEffectExplode);
  WriteWindowTitleShifted(kBorderTop, kAlignCentre, kShiftUp, 0x1E, " ZAMP Disk Update Program ");
  // The record describes the inner box, one row and two columns inside the outer one: 80 - 2 * 2 =
  // 76 wide and 25 - 2 = 23 high. The outer box survives only as outer_height and the style.
  const WindowRecord& w = WindowAt(1);
  EXPECT_EQ(w.top, 2);
  EXPECT_EQ(w.left, 3);
  EXPECT_EQ(w.height, 23);
  EXPECT_EQ(w.width, 76);
  EXPECT_EQ(w.outer_height, 25);
  EXPECT_EQ(w.style, kStyleDoubleBox);
  // The inner box's interior is the current window.
  EXPECT_EQ(platform::WindowLeft, 4);
  EXPECT_EQ(platform::WindowTop, 3);
  EXPECT_EQ(platform::WindowRight, 77);
  EXPECT_EQ(platform::WindowBottom, 23);
  EXPECT_SCREEN_GOLDEN("main_double_box");
}

TEST_F(WindowStackTest, TitlesInEachAlignmentAndShifted) {
  // The patterned background shows in the golden screen which cells the titles outside the frame
  // have covered.
  FillRect(1, 1, 25, 80, 0x07, 0xB0);
  OpenWindow(3, 5, 8, 30, 0x1F, 0x1E, 4, kNoShadow, kEffectNone);
  WriteWindowTitle(kBorderTop, kAlignLeft, 0x4F, "Left");
  WriteWindowTitle(kBorderTop, kAlignRight, 0x4F, "Right");
  WriteWindowTitle(kBorderBottom, kAlignCentre, 0x4F, "Centre");
  WriteWindowTitleShifted(kBorderTop, kAlignCentre, kShiftUp, 0x4F, "Above");
  WriteWindowTitleShifted(kBorderBottom, kAlignLeft, kShiftDown, 0x4F, "Below");
  // Without a frame there is no inset.
  OpenWindow(14, 5, 6, 30, 0x2F, 0x2F, kNoFrame, kNoShadow, kEffectNone);
  WriteWindowTitle(kBorderTop, kAlignLeft, 0x4F, "L");
  WriteWindowTitle(kBorderTop, kAlignRight, 0x4F, "R");
  WriteWindowTitle(kBorderBottom, 9, 0x4F, "any other align centres");
  // A title wider than its window starts at the window's left column.
  OpenWindow(14, 45, 6, 10, 0x3F, 0x3F, 2, kNoShadow, kEffectNone);
  // The title has 26 characters and the window 10 columns. Plain centring would start it at 45 +
  // (10 - 26) / 2 = 37, left of the window; it starts at column 45 instead.
  WriteWindowTitle(kBorderTop, kAlignCentre, 0x4F, "a title wider than the box");
  EXPECT_SCREEN_GOLDEN("titles");
}

TEST_F(WindowStackTest, ExplodeEndsAsThePlainBoxAfterOneStepDelayPerFrame) {
  OpenWindow(5, 10, 10, 40, 0x1F, 0x1E, 4, 12, kEffectNone);
  const auto plain = Cells();
  // The first box must go before the second is drawn. Otherwise the new shadow would fall on the
  // old one and, as a shadow over its own colour, come out different from the plain picture.
  CloseWindow();
  const std::uint64_t before = platform::DelayedMilliseconds();
  OpenWindow(5, 10, 10, 40, 0x1F, 0x1E, 4, 12, kEffectExplode);
  // Rows grow by one a step (5 each way), columns by 40 div 10 + 1 = 4 (also 5 steps).
  EXPECT_EQ(platform::DelayedMilliseconds() - before, 5u * 10u);
  EXPECT_EQ(Cells(), plain);
  EXPECT_SCREEN_GOLDEN("explode_final");
}

TEST_F(WindowStackTest, ExplodeStepsAreCappedAtFourColumnsAndTwiceAsLongOnCga) {
  // The arguments are height and width, and the result is width / height + 1 with a limit of 4.
  // For 3 by 60 that is 21, cut to 4; for 10 by 20 it is 3; for 20 by 10 the division gives 0 and
  // the step is 1.
  EXPECT_EQ(ExplosionStep(3, 60), 4);
  EXPECT_EQ(ExplosionStep(10, 40), 4);
  EXPECT_EQ(ExplosionStep(10, 20), 3);
  EXPECT_EQ(ExplosionStep(20, 10), 1);
  EXPECT_EQ(AnimationStepDelay(), 10u);
}

TEST_F(WindowStackTest, ImplodeShrinksToTheExplosionsFirstFrame) {
  FillWithPattern();
  const auto before = Cells();
  OpenWindow(5, 10, 10, 40, 0x1F, 0x1E, 4, kNoShadow, kEffectExplode);
  // Read after opening, so that the explosion's own five delays are not counted. Closing takes one
  // step fewer, because it stops at the first frame and does not step past it: 16 columns from 10
  // to 26 at 4 a step.
  const std::uint64_t opened = platform::DelayedMilliseconds();
  CloseWindow();
  // From the full box to the first frame (edges rows 9 and 11, columns 26 and
  // 34): 4 steps of rows and of columns.
  EXPECT_EQ(platform::DelayedMilliseconds() - opened, 4u * 10u);
  EXPECT_EQ(Cells(), before);
}

// Every closing effect ends with every saved cell back, byte for byte,
// whatever was written into the window meanwhile.
TEST_F(WindowStackTest, ClosingRestoresEverySavedCell) {
  struct Place {
    int top, left, height, width;
  };
  // The last two cross the screen's right and bottom edges: drawing and
  // saving are cut there.
  const Place places[] = {{6, 20, 8, 30}, {2, 1, 5, 12}, {3, 2, 6, 10}, {10, 69, 6, 12},
                          {20, 60, 6, 21}, {1, 1, 25, 80}, {5, 70, 6, 20}, {22, 10, 8, 20}};
  // Combined with the places, shadows and styles below, this makes 8 * 8 * 10 * 2 = 1280 openings,
  // each followed by a close.
  const int effects[] = {20, 21, 22, 23, 24, 25, 26, 27};
  const int shadows[] = {0, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  for (const Place& p : places) {
    for (const int effect : effects) {
      for (const int shadow : shadows) {
        for (const int style : {4, int{kStyleDoubleBox}}) {
        FillWithPattern();
        const auto before = Cells();
        OpenWindow(p.top, p.left, p.height, p.width, 0x1F, 0x1E, style, shadow, effect);
        // The window at column 70 with width 20 would end at column 89, so it counts as off the
        // screen and gets no wrapped text, only the line of '#' below.
        const bool on_screen = p.left + p.width - 1 <= 80 && p.top + p.height - 1 <= 25;
        if (on_screen) {
          platform::WriteText("text written into the window meanwhile, long enough to wrap");
        }
        // Writes over the frame itself, not just the interior. The length stops at column 80: from
        // column 70 it is min(20, 81 - 70) = 11 characters.
        WriteAt(p.top, p.left, 0x4F,
                std::string(static_cast<std::size_t>(std::min(p.width, 81 - p.left)), '#'));
        CloseWindow();
        ASSERT_EQ(FirstDifference(before, Cells()), "same") << "window at " << p.top << "," << p.left << " size "
                                   << p.height << "x" << p.width << " effect " << effect
                                   << " shadow " << shadow << " style " << style;
        // A record left behind would pile up over the rounds until the stack was full and further
        // openings were refused.
        ASSERT_EQ(TopIndex(), 0);
        }
      }
    }
  }
}

// A window opened on a 50-row screen and closed after a switch to 25 rows
// (which blanked the screen): whatever its closing effect, the new screen is
// left alone.
TEST_F(WindowStackTest, ClosingAfterASwitchToFewerRowsLeavesTheNewScreen) {
  for (const int effect : {20, 21, 22, 23, 24, 25, 26}) {
    platform::HeadlessOptions tall;
    tall.terminal_rows = 50;
    Start(tall);
    platform::SetTextMode(platform::kModeColour80 | platform::kFont8x8);
    ASSERT_EQ(platform::ScreenRows, 50);
    InitWindowStack(0x07, false);
    // The window takes rows 20 to 39, so most of what was saved has no place on a 25-row screen.
    OpenWindow(20, 10, 20, 40, 0x1F, 0x1E, 4, 12, effect);
    platform::SetTextMode(platform::kModeColour80);
    ASSERT_EQ(platform::ScreenRows, 25);
    // Taken after the mode switch, since the switch itself changes the cells. The record must
    // still be popped when the window closes, even though nothing is drawn.
    const auto blank = Cells();
    CloseWindow();
    EXPECT_EQ(TopIndex(), 0) << "effect " << effect;
    EXPECT_EQ(FirstDifference(blank, Cells()), "same") << "effect " << effect;
  }
}

TEST_F(WindowStackTest, ClosingTheDoubleAndRaisedBoxesRestoresEverySavedCell) {
  const int shadows[] = {11, 12, 13, 18, 19};
  for (const int shadow : shadows) {
    FillWithPattern();
    const auto before = Cells();
    OpenDoubleBox(4, 10, 10, 40, 14, 0x1F, shadow, kEffectExplode);
    OpenRaisedWindow(8, 20, 6, 20, 0x70, 0x7F, 4, shadow, kEffectExplode, kEdgeSunken);
    platform::WriteText("inside");
    // The raised window lies inside the double box, so its saved cells are a piece of that box.
    // The background returns only if the newest window is closed first.
    CloseAllWindows();
    ASSERT_EQ(FirstDifference(before, Cells()), "same") << "shadow " << shadow;
  }
}

TEST_F(WindowStackTest, RaisedWindowsWithBothEdges) {
  FillRect(1, 1, 25, 80, 0x07, 0xB0);
  OpenRaisedWindow(3, 5, 8, 30, 0x70, 0x7F, 4, 12, kEffectNone, kEdgeRaised);
  OpenRaisedWindow(3, 40, 8, 30, 0x30, 0x3F, 9, 13, kEffectNone, kEdgeSunken);
  EXPECT_EQ(WindowAt(2).style, 3) << "style 9 is not a 3-D style and becomes 3";
  // The framed interior is current.
  EXPECT_EQ(platform::WindowLeft, 41);
  EXPECT_EQ(platform::WindowTop, 4);
  EXPECT_EQ(platform::WindowRight, 68);
  EXPECT_EQ(platform::WindowBottom, 9);
  // Cursor positions here count from the current window's corner, so 1, 1 is column 41, row 4 of
  // the screen.
  EXPECT_EQ(platform::CursorColumn(), 1);
  EXPECT_EQ(platform::CursorRow(), 1);
  EXPECT_SCREEN_GOLDEN("raised_windows");
}

TEST_F(WindowStackTest, AWindowWithoutFrameMakesTheWholeBoxCurrent) {
  OpenWindow(5, 10, 6, 20, 0x1F, 0x1F, kNoFrame, kNoShadow, kEffectNone);
  // With no frame to leave out, the text window is the full box: columns 10 to 10 + 20 - 1 = 29
  // and rows 5 to 5 + 6 - 1 = 10.
  EXPECT_EQ(platform::WindowLeft, 10);
  EXPECT_EQ(platform::WindowTop, 5);
  EXPECT_EQ(platform::WindowRight, 29);
  EXPECT_EQ(platform::WindowBottom, 10);
  EXPECT_EQ(TopWindowBottom(), 10);
  EXPECT_EQ(TopWindowRight(), 29);
}

TEST_F(WindowStackTest, ABoxOfHeightOrWidthOneDrawsNothingButIsPushedSavedAndRestored) {
  struct Size {
    int height, width;
  };
  for (const Size s : {Size{1, 10}, Size{10, 1}, Size{1, 1}, Size{0, 0}}) {
    FillWithPattern();
    const auto before = Cells();
    OpenWindow(5, 5, s.height, s.width, 0x1F, 0x1E, 4, kNoShadow, kEffectExplode);
    EXPECT_EQ(Cells(), before) << s.height << "x" << s.width << " drew something";
    EXPECT_EQ(TopIndex(), 1);
    EXPECT_TRUE(WindowSaved(1));
    // Changes the box's corner cell, so that the comparison after closing proves a real restore.
    // This holds for size 0 by 0 too: cell 5, 5 must have been saved even then.
    WriteAt(5, 5, 0x4F, "X");
    CloseWindow();
    EXPECT_EQ(Cells(), before) << s.height << "x" << s.width << " not restored";
  }
}

TEST_F(WindowStackTest, ThirtyWindowsOpenAndTheThirtyFirstIsRefused) {
  FillWithPattern();
  const auto before = Cells();
  for (int i = 0; i < kMaxWindows; ++i) {
    // Each window starts two columns further right, and the rows start over after 15, so the last
    // one, at row 15, column 59, still fits with its shadow. The colours run from 0x1F to 0x7F and
    // repeat after seven.
    OpenWindow(1 + i % 15, 1 + 2 * i, 8, 20, static_cast<Attr>(0x10 * (1 + i % 7) + 15), 0x0E, 2,
               12, kEffectNone);
  }
  ASSERT_EQ(TopIndex(), kMaxWindows);
  // A copy, not a reference, so that it keeps the values from before the refused opening.
  const WindowRecord top = WindowAt(kMaxWindows);
  platform::TakeSpeakerEvents();
  OpenWindow(10, 10, 5, 5, 0x4F, 0x4F, 2, 12, kEffectNone);
  EXPECT_EQ(TopIndex(), kMaxWindows);
  const platform::SpeakerEvent bell{0, 0, true};
  // A refused opening rings the bell twice and leaves the top record alone. The double and raised
  // boxes opened next must be refused in the same way, without a push.
  EXPECT_EQ(platform::TakeSpeakerEvents(), (std::vector<platform::SpeakerEvent>{bell, bell}));
  EXPECT_EQ(WindowAt(kMaxWindows).top, top.top);
  EXPECT_EQ(WindowAt(kMaxWindows).left, top.left);
  OpenDoubleBox(1, 1, 25, 80, 25, 0x1F, kNoShadow, kEffectNone);
  OpenRaisedWindow(10, 10, 5, 5, 0x4F, 0x4F, 2, 12, kEffectNone, kEdgeRaised);
  EXPECT_EQ(TopIndex(), kMaxWindows);
  EXPECT_SCREEN_GOLDEN("too_many_windows");
  CloseAllWindows();
  EXPECT_EQ(TopIndex(), 0);
  // The windows overlap, so the pattern is whole again only if all thirty gave back their cells in
  // reverse order.
  EXPECT_EQ(Cells(), before);
}

TEST_F(WindowStackTest, ClosingWithNoWindowOpenDoesNothing) {
  FillWithPattern();
  const auto before = Cells();
  CloseWindow();
  CloseAllWindows();
  CloseAllWindowsNow();
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(Cells(), before);
}

TEST_F(WindowStackTest, ClosingPutsTheCursorBackWhereItWas) {
  OpenWindow(3, 3, 15, 60, 0x1F, 0x1E, 2, kNoShadow, kEffectNone);
  // The column comes first here: column 12, row 7, which GetCursor reports as 0x060B. The place is
  // inside the first window and outside the second, so opening the second has to move the cursor.
  platform::CursorToAbsolute(12, 7);
  OpenWindow(8, 20, 6, 20, 0x70, 0x7F, 2, 12, kEffectNone);
  CloseWindow();
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  EXPECT_EQ(position, (7 - 1) << 8 | (12 - 1));
  EXPECT_EQ(platform::WindowLeft, 4);
  EXPECT_EQ(platform::WindowTop, 4);
}

TEST_F(WindowStackTest, WithoutMemoryTheWindowIsDrawnButNothingIsRestored) {
  FillWithPattern();
  // Saving this window takes 10 * 40 * 2 = 800 bytes, so 100 are too few. The limit lasts until
  // the test ends.
  platform::ScopedMemoryBudget budget(100);
  platform::TakeSpeakerEvents();
  const std::uint64_t before = platform::DelayedMilliseconds();
  OpenWindow(5, 10, 10, 40, 0x1F, 0x1E, 4, kNoShadow, kEffectNone);
  EXPECT_EQ(TopIndex(), 1);
  EXPECT_FALSE(WindowSaved(1));
  EXPECT_EQ(Text(25, 1, 18), " Out Of Memory !! ");
  EXPECT_EQ(platform::DelayedMilliseconds() - before, 200u + 5000u);
  const auto events = platform::TakeSpeakerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], (platform::SpeakerEvent{220, 200, false}));
  // Includes the box and the message. Closing must still pop the record, though it has no cells to
  // put back.
  const auto drawn = Cells();
  CloseWindow();
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(Cells(), drawn) << "nothing was saved, so the box stays";
}

TEST_F(WindowStackTest, ClearTopWindowFillsTheInteriorOnly) {
  FillWithPattern();
  OpenWindow(5, 10, 6, 20, 0x1F, 0x1E, 2, kNoShadow, kEffectNone);
  platform::WriteText("xyz");
  ClearTopWindow();
  // Reads the window's whole row: the frame's vertical line, 20 - 2 = 18 blanks where "xyz" stood,
  // and the other line. The cursor ends at the interior's first cell, row 6, column 11.
  EXPECT_EQ(Text(6, 10, 29), "\xB3" + std::string(18, ' ') + "\xB3");
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  EXPECT_EQ(position, (6 - 1) << 8 | (11 - 1));
}

// FillRect leaves the cursor at the screen's row 1, column 1, whatever window
// is current (the cursor is then outside it, as the BIOS cursor was).
TEST_F(WindowStackTest, FillRectLeavesTheCursorAtTheScreensTopLeft) {
  OpenWindow(5, 10, 6, 20, 0x1F, 0x1E, 2, kNoShadow, kEffectNone);
  platform::WriteText("xyz");
  FillRect(7, 12, 8, 20, 0x4E, 0xB1);
  std::uint16_t position = 0, shape = 0;
  platform::GetCursor(position, shape);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(platform::WindowLeft, 11);  // the window stays current
}

TEST(WindowGeometry, SavedRectangleByShadowKindCutAtTheEdges) {
  struct Row {
    WindowRecord w;
    CellRect expected;
  };
  // Sets outer_height equal to height, which suits single windows; the main double box gets its
  // own value afterwards. The casts are needed because the record's fields are bytes.
  auto window = [](int top, int left, int height, int width, int style, int shadow) {
    WindowRecord w;
    w.top = static_cast<std::uint8_t>(top);
    w.left = static_cast<std::uint8_t>(left);
    w.height = static_cast<std::uint8_t>(height);
    w.outer_height = static_cast<std::uint8_t>(height);
    w.width = static_cast<std::uint8_t>(width);
    w.style = static_cast<std::uint8_t>(style);
    w.shadow = static_cast<std::uint8_t>(shadow);
    return w;
  };
  WindowRecord dbl = window(2, 3, 23, 76, kStyleDoubleBox, kNoShadow);
  dbl.outer_height = 25;
  // The expected values are top, left, bottom, right. A shadow adds one row below and two columns
  // at its side: kind 12 takes 10, 29 to 11, 31, and kind 13 moves left from 10 to 8. Kind 11 adds
  // nothing.
  const Row rows[] = {
      {window(5, 10, 6, 20, 2, 11), {5, 10, 10, 29}},
      {window(5, 10, 6, 20, 2, 12), {5, 10, 11, 31}},
      {window(5, 10, 6, 20, 2, 19), {5, 10, 11, 31}},
      {window(5, 10, 6, 20, 2, 13), {5, 8, 11, 29}},
      {window(5, 10, 6, 20, 2, 18), {5, 8, 11, 29}},
      {window(5, 2, 6, 20, 2, 15), {5, 1, 11, 21}},     // left cut at column 1
      {window(20, 70, 6, 11, 2, 14), {20, 70, 25, 80}},  // cut at the bottom and right
      {dbl, {1, 1, 25, 80}},
      // Frame style 11 through OpenWindow: the outer rectangle of the double
      // box with a shadow beside it, and the window's own shadow, the row below
      // the box included.
      {window(5, 10, 6, 20, kStyleDoubleBox, 12), {4, 8, 11, 33}},
      {window(5, 10, 6, 20, kStyleDoubleBox, 13), {4, 6, 11, 31}},
      {window(5, 10, 6, 20, kStyleDoubleBox, 11), {4, 8, 10, 31}},
  };
  for (const Row& r : rows) {
    const CellRect got = SavedRectangle(r.w, 25, 80);
    // The int{} conversions make the byte fields print as numbers; a std::uint8_t would go to the
    // stream as a character.
    EXPECT_EQ(got, r.expected) << "window " << int{r.w.top} << "," << int{r.w.left} << " "
                               << int{r.w.height} << "x" << int{r.w.width} << " style "
                               << int{r.w.style} << " shadow " << int{r.w.shadow} << ": got "
                               << got.top << "," << got.left << "-" << got.bottom << ","
                               << got.right;
  }
}

TEST(WindowGeometry, DoubleBoxArgumentsAreAdjustedInOrder) {
  struct Row {
    int top, left, height, width, outer;
    DoubleBoxGeometry expected;
  };
  // In the first row, the outer border needs one row and two columns around the box, so 1, 1 moves
  // to 2, 3. In the last, the outer box starts at row 19, where only 25 - 19 + 1 = 7 rows remain,
  // and the inner height becomes 7 - 2 = 5.
  const Row rows[] = {
      {1, 1, 25, 80, 25, {2, 3, 23, 76, 25}},  // the main screen
      {4, 10, 10, 40, 10, {4, 10, 10, 40, 12}},  // height >= outer: outer = height + 2
      {20, 10, 10, 40, 14, {20, 10, 5, 40, 7}},  // outer cut to the screen, height follows
  };
  for (const Row& r : rows) {
    const DoubleBoxGeometry g = AdjustDoubleBox(r.top, r.left, r.height, r.width, r.outer, 25, 80);
    EXPECT_TRUE(g.top == r.expected.top && g.left == r.expected.left &&
                g.height == r.expected.height && g.width == r.expected.width &&
                g.outer_height == r.expected.outer_height)
        << "(" << r.top << "," << r.left << "," << r.height << "," << r.width << "," << r.outer
        << ") gave " << g.top << "," << g.left << "," << g.height << "," << g.width << ","
        << g.outer_height;
  }
}

}  // namespace
}  // namespace zamp::ui
