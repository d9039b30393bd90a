/*
 * Keeps the open windows as an array of records beside an array of saved screen cells, with
 * top_index naming the current slot in both. Opening notes the cursor in the record below, pushes
 * the new record, saves the cells it will cover, and only then draws and makes the interior
 * current; drawing earlier would save the window itself. Closing runs the effect, restores the
 * cells, clears the record and returns to the window and cursor below. InitWindowStack has to run
 * first, since slot 0 is all zeros until it fills in the screen's size.
 */
#include "ui/window_stack.h"

#include <algorithm>
#include <array>

#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/screen_save.h"
#include "ui/screen_writer.h"
#include "ui/window_closing.h"

namespace zamp::ui {
namespace {

// Slot 0 belongs to the base, so 30 windows need 31 slots.
constexpr int kSlots = kMaxWindows + 1;
constexpr int kDoubleBoxFrameStyle = 3;

struct WindowStack {
  std::array<WindowRecord, kSlots> records{};
  std::array<SavedArea, kSlots> saved{};
  int top_index = 0;
};

// The stack is built on the first call, so it does not depend on the order in which other files'
// globals are initialised.
WindowStack& Stack() {
  static WindowStack stack;
  return stack;
}

WindowRecord& Top() { return Stack().records[static_cast<std::size_t>(Stack().top_index)]; }

// Out-of-range values are clamped, not wrapped: 300 becomes 255 and -3 becomes 0.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Step 1 of every opening: a full stack takes no more windows.
bool StackFull() {
  if (Stack().top_index < kMaxWindows) return false;
  platform::WriteTextLine("\x07\x07Too Many Windows!");
  return true;
}

// The cursor position of the current top record is kept there before a new
// window goes on top. It is stored as an absolute position, so that closing
// puts the cursor back where it was, whatever window it was relative to.
void PushRecord(const WindowRecord& record) {
  // The reference is taken before top_index moves, so it still names the old top. With the current
  // window's left edge at 10 and the cursor in column 5, the stored column is 10 + 5 - 1 = 14.
  WindowRecord& below = Top();
  below.saved_column = Byte(platform::WindowLeft + platform::CursorColumn() - 1);
  below.saved_row = Byte(platform::WindowTop + platform::CursorRow() - 1);
  ++Stack().top_index;
  Top() = record;
}

void SaveTopArea() {
  const CellRect r = SavedRectangle(Top(), platform::ScreenRows, platform::ScreenColumns);
  SaveArea(r.left, r.top, r.right, r.bottom, true, Stack().saved[static_cast<std::size_t>(Stack().top_index)]);
}

// The window that output goes to: the interior, or the whole box without a frame.
CellRect Interior(const WindowRecord& w) {
  if (w.style == kNoFrame) return {w.top, w.left, w.top + w.height - 1, w.left + w.width - 1};
  // A frame takes one cell on each side: top 5 with height 10 gives interior rows 6 to 13.
  return {w.top + 1, w.left + 1, w.top + w.height - 2, w.left + w.width - 2};
}

void MakeCurrent(const WindowRecord& w) {
  const CellRect r = Interior(w);
  platform::SetWindow(r.left, r.top, r.right, r.bottom);
}

// The cursor goes to row 1, column 1 of the new current window, so that text
// output starts inside the box (at the screen's corner it would land outside
// the window and outside every saved area).
void FinishOpening(std::uint16_t shape) {
  // MakeCurrent has to come first, because the next line reads the bounds of the new window.
  MakeCurrent(Top());
  platform::CursorToAbsolute(platform::WindowLeft, platform::WindowTop);
  SetCursorShape(shape);
}

void PopWindow(bool animate) {
  WindowStack& stack = Stack();
  if (stack.top_index == 0) return;
  WindowRecord& w = Top();
  // Overwriting the effect is enough to suppress the animation: RunClosingEffect does nothing for
  // kEffectNone.
  if (!animate) w.effect = kEffectNone;
  const std::uint16_t shape = SaveAndHideCursor();
  SavedArea& saved = stack.saved[static_cast<std::size_t>(stack.top_index)];
  // Style 11 marks a double box in the record; the shrinking box is drawn with style 3, the one
  // its frames were opened with.
  const int style = (w.style == kStyleDoubleBox || w.style == 12) ? 3 : w.style;
  // After a switch to a text mode with fewer rows the saved cells no longer
  // fit the screen: the new screen is left as it is, without an animation.
  if (!saved.empty() && !(saved.rect() == SavedRectangle(w, platform::ScreenRows,
                                                         platform::ScreenColumns))) {
    w.effect = kEffectNone;
  }
  if (w.effect == kEffectExplode) {
    ImplodeWindow(w, style, saved);
  } else {
    RunClosingEffect(w, saved);
  }
  // The default rectangle runs from row 1 to row 0 and so contains no cells.
  const CellRect r = saved.empty() ? CellRect{} : saved.rect();
  RestoreArea(r.left, r.top, r.right, r.bottom, true, saved);
  // w refers to the slot being popped, so it is cleared before top_index moves down; from then on
  // Top() is the window below.
  w = WindowRecord{};
  --stack.top_index;
  const WindowRecord& now = Top();
  MakeCurrent(now);
  // PushRecord stored these as absolute positions, so they need no conversion to the window below.
  platform::CursorToAbsolute(now.saved_column, now.saved_row);
  SetCursorShape(shape);
  platform::FlushScreen();
}

int TitleRow(int border, int shift) {
  const WindowRecord& w = Top();
  // Any border value other than kBorderBottom means the top. For top 5 and height 10 the bottom
  // border is row 14.
  int row = border == kBorderBottom ? w.top + w.height - 1 : w.top;
  if (shift == kShiftUp) --row;
  if (shift == kShiftDown) ++row;
  return row;
}

int TitleColumn(int align, int length) {
  const WindowRecord& w = Top();
  const int inset = w.style != kNoFrame ? 2 : 0;
  // Take a framed window at column 10, 20 wide, with a title of 5. Left alignment gives 12, right
  // gives 22 (ending at 26, before the border at 29), and centring gives 10 + 1 + (20 - 6) / 2 =
  // 18. A title of 30 would centre at column 6, so the final max moves it to 10.
  int col;
  if (align == kAlignLeft) {
    col = w.left + inset;
  } else if (align == kAlignRight) {
    col = w.left + w.width - inset - length - 1;
  } else {
    col = w.left + 1 + (w.width - (length + 1)) / 2;
  }
  return std::max(col, static_cast<int>(w.left));
}

}  // namespace

void InitWindowStack(Attr colour, bool clear) {
  platform::RefreshVideoState();
  if (platform::DisplayType == platform::kDisplayCga) {
    platform::SnowCheck = true;
    platform::BiosScroll = false;
  } else if (platform::DisplayType == platform::kDisplayMono) {
    platform::MapColoursToMono = true;
  }
  if (clear) platform::TextColour = colour;
  WindowStack& stack = Stack();
  // Windows still open are dropped here, not closed: their saved cells are released without going
  // back to the screen.
  for (int i = 0; i < kSlots; ++i) {
    stack.records[static_cast<std::size_t>(i)] = WindowRecord{};
    stack.saved[static_cast<std::size_t>(i)].Release();
  }
  stack.top_index = 0;
  WindowRecord& base = stack.records[0];
  base.top = 1;
  base.left = 1;
  base.height = Byte(platform::ScreenRows);
  base.outer_height = 0;
  base.width = Byte(platform::ScreenColumns);
  base.fill_colour = platform::TextColour;
  base.frame_colour = platform::TextColour;
  base.style = kNoFrame;
  base.shadow = kNoShadow;
  base.effect = kEffectNone;
  // Read before SetWindow below, because the cursor is still relative to the window that was
  // current on entry.
  base.saved_column = Byte(platform::WindowLeft + platform::CursorColumn() - 1);
  base.saved_row = Byte(platform::WindowTop + platform::CursorRow() - 1);
  platform::SetWindow(1, 1, platform::ScreenColumns, platform::ScreenRows);
  if (clear) platform::ClearWindow();
}

void StartWindowStack() { InitWindowStack(0x07, false); }

void OpenWindow(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
                int style, int shadow, int effect) {
  if (StackFull()) return;
  WindowRecord w;
  w.top = Byte(std::max(top, 1));
  w.left = Byte(std::max(left, 1));
  w.height = Byte(std::max(height, 1));
  w.outer_height = w.height;
  w.width = Byte(std::max(width, 1));
  w.fill_colour = fill_colour;
  w.frame_colour = frame_colour;
  w.style = Byte(style);
  w.shadow = Byte(shadow);
  w.effect = Byte(effect);
  PushRecord(w);
  const std::uint16_t shape = SaveAndHideCursor();
  // The order matters from here: the area is saved before the box and its shadow are drawn over
  // it.
  SaveTopArea();
  if (w.effect == kEffectExplode) {
    ExplodeBox(w.top, w.left, w.height, w.width, w.fill_colour, w.frame_colour, w.style);
  } else {
    DrawBox(w.top, w.left, w.height, w.width, w.fill_colour, w.frame_colour, w.style);
  }
  DrawShadow(w.top, w.left, w.height, w.width, kShadowColour, w.shadow);
  FinishOpening(shape);
  platform::FlushScreen();
}

void OpenRaisedWindow(int top, int left, int height, int width, Attr fill_colour,
                      Attr frame_colour, int style, int shadow, int effect, int edge) {
  if (style < 2 || style > 4) style = 3;
  // OpenWindow returns nothing, so an unchanged index is the sign that it refused.
  const int before = Stack().top_index;
  // Opened without a frame, so the effect plays on a plain box and the edged frame is drawn over
  // it.
  OpenWindow(top, left, height, width, fill_colour, frame_colour, kNoFrame, shadow, effect);
  if (Stack().top_index == before) return;  // the stack was full
  const WindowRecord& w = Top();
  DrawEdgedBox(w.top, w.left, w.height, w.width, fill_colour, style, kEffectNone, edge);
  // The real style is set only now, so MakeCurrent has to run again to shrink the current window
  // by the frame. Styles 0 and 2 to 4 give the same SavedRectangle, so the cells saved earlier
  // still match on closing.
  Top().style = Byte(style);
  MakeCurrent(Top());
  platform::CursorToAbsolute(platform::WindowLeft, platform::WindowTop);
  platform::FlushScreen();
}

void OpenDoubleBox(int top, int left, int height, int width, int outer_height, Attr colour,
                   int shadow, int effect) {
  if (StackFull()) return;
  // On a 25 by 80 screen, the arguments 1, 1, 25, 80, 25 become an inner box at row 2, column 3 of
  // 23 by 76, so the outer box fills the screen exactly.
  const DoubleBoxGeometry g = AdjustDoubleBox(top, left, height, width, outer_height,
                                              platform::ScreenRows, platform::ScreenColumns);
  WindowRecord w;
  w.top = Byte(g.top);
  w.left = Byte(g.left);
  w.height = Byte(g.height);
  w.outer_height = Byte(g.outer_height);
  w.width = Byte(g.width);
  w.fill_colour = colour;
  w.frame_colour = colour;
  w.style = kStyleDoubleBox;
  w.shadow = Byte(shadow);
  w.effect = Byte(effect);
  PushRecord(w);
  const std::uint16_t shape = SaveAndHideCursor();
  SaveTopArea();
  // The record holds the inner box, and the outer one is derived from it. Only the outer box gets
  // the effect; the inner is drawn second because it lies within the outer.
  DrawEdgedBox(g.top - 1, g.left - 2, g.outer_height, g.width + 4, colour, kDoubleBoxFrameStyle,
               w.effect, kEdgeRaised);
  DrawEdgedBox(g.top, g.left, g.height, g.width, colour, kDoubleBoxFrameStyle, kEffectNone,
               kEdgeSunken);
  DrawShadow(g.top - 1, g.left - 2, g.outer_height, g.width + 4, kShadowColour, w.shadow);
  FinishOpening(shape);
  platform::FlushScreen();
}

void CloseWindow() { PopWindow(true); }
void CloseWindowNow() { PopWindow(false); }

// Each pop lowers top_index by one, so the loop ends at the base, and every window plays its own
// effect.
void CloseAllWindows() {
  while (Stack().top_index > 0) CloseWindow();
}

void CloseAllWindowsNow() {
  while (Stack().top_index > 0) CloseWindowNow();
}

void WriteWindowTitle(int border, int align, Attr colour, std::string_view text) {
  WriteWindowTitleShifted(border, align, 0, colour, text);
}

void WriteWindowTitleShifted(int border, int align, int shift, Attr colour, std::string_view text) {
  // The byte count serves as the title's width, one column for each byte.
  WriteAt(TitleRow(border, shift), TitleColumn(align, static_cast<int>(text.size())), colour, text);
}

void ClearTopWindow() {
  const CellRect r = Interior(Top());
  FillRect(r.top, r.left, r.bottom, r.right, Top().fill_colour, kFillChar);
  platform::CursorToAbsolute(r.left, r.top);
}

// These four describe the record's own box, without its shadow and, for a double box, without the
// outer frame. Bottom and right are inclusive.
int TopWindowTop() { return Top().top; }
int TopWindowBottom() { return Top().top + Top().height - 1; }
int TopWindowLeft() { return Top().left; }
int TopWindowRight() { return Top().left + Top().width - 1; }

int TopIndex() { return Stack().top_index; }

// An index outside the range is clamped: -1 gives the base and 40 gives slot 30. The reference is
// to the slot itself, so its contents change when windows open or close.
const WindowRecord& WindowAt(int index) {
  return Stack().records[static_cast<std::size_t>(std::clamp(index, 0, kMaxWindows))];
}

bool WindowSaved(int index) {
  return !Stack().saved[static_cast<std::size_t>(std::clamp(index, 0, kMaxWindows))].empty();
}

}  // namespace zamp::ui
