/*
 * Holds the text screen as character and attribute bytes in process memory, together with the
 * mode, window and cursor state that describe it. Writers turn a row and column into a byte offset
 * and change cells there; the backend is asked to show them only on a flush, which the waiting
 * functions also do first. Mode changes take colour support and row count from the backend, and
 * the resulting ScreenRows bounds later cell writes. Scrolling is the one drawing step that also
 * notifies the backend directly.
 */
#include "platform/screen/video.h"

#include <algorithm>
#include <cstring>

#include "platform/screen/screen_internal.h"

namespace zamp::platform {

std::uint8_t TextColour = 0x07;
bool SnowCheck = false;
bool BiosScroll = true;
bool MapColoursToMono = false;
bool BreakCheck = true;
int ScreenColumns = 80;
int ScreenRows = 25;
std::uint8_t DisplayType = kDisplayVga;
std::uint16_t VideoMode = kModeColour80;
std::uint16_t VideoSegment = 0xB800;
int WindowLeft = 1, WindowTop = 1, WindowRight = 80, WindowBottom = 25;

namespace {

std::uint8_t g_video[kVideoBytesMax];
// Kept absolute, so changing the window edges alone changes what CursorColumn and CursorRow
// return.
int g_cursor_row = 1;  // absolute
int g_cursor_col = 1;
std::uint16_t g_cursor_shape = kCursorNormalColour;
bool g_blink = true;

bool Mono() { return (VideoMode & 0xFF) == kModeMono80; }

// Byte offset of (row, col); may lie outside video memory.
long Offset(int row, int col) {
  // Signed, so a position before the first cell goes negative and can be rejected: with 80
  // columns, row 2, column 1 gives 160, and row 1, column 0 gives -2.
  return (static_cast<long>(row - 1) * ScreenColumns + (col - 1)) * 2;
}

bool OnScreen(int row, int col) {
  return row >= 1 && row <= ScreenRows && col >= 1 && col <= ScreenColumns;
}

// Stores one cell at a byte offset when it lies inside video memory.
void PutCell(long offset, std::uint8_t ch, std::uint8_t attr) {
  // The limit follows the rows in use, not the buffer size: with 25 rows VideoBytes is 4000 and
  // the last accepted offset is 3998.
  if (offset < 0 || offset + 1 >= static_cast<long>(VideoBytes())) return;
  g_video[offset] = ch;
  g_video[offset + 1] = attr;
}

void FillCells(int row, int col, int count, std::uint8_t ch, std::uint8_t attr) {
  long offset = Offset(row, col);
  for (int i = 0; i < count; ++i, offset += 2) PutCell(offset, ch, attr);
}

int RowsForMode(std::uint16_t mode) {
  if (!(mode & kFont8x8)) return 25;
  // Rounds down to a supported height: a terminal of 48 rows gives 43, one of 30 gives 25.
  const int rows = detail::Backend().TerminalRows();
  if (rows >= 50) return 50;
  if (rows >= 43) return 43;
  return 25;
}

void ApplyMode(std::uint16_t mode) {
  std::uint16_t base = mode & 0xFF;
  if (base != kModeColour80 && base != kModeMono80) base = kModeColour80;
  if (!detail::Backend().Colour()) base = kModeMono80;
  const int rows = RowsForMode(mode);
  // The font flag records what was granted, not what was asked: 0x103 on a 30-row colour terminal
  // is stored as 3. RefreshVideoState passes this word back in, so a dropped flag returns only
  // through a new SetTextMode.
  VideoMode = static_cast<std::uint16_t>(base | (rows > 25 ? kFont8x8 : 0));
  ScreenColumns = kScreenColumnsMax;
  ScreenRows = rows;
  VideoSegment = base == kModeMono80 ? 0xB000 : 0xB800;
  DisplayType = detail::Backend().Colour() ? kDisplayVga : kDisplayMono;
}

// Moves rows of the rectangle by lines (positive: up) and blanks the rest.
void ScrollRect(int top, int left, int bottom, int right, int lines, std::uint8_t attr, bool up) {
  // The edges must be cut before anything moves, because the row copies below bypass the range
  // check in PutCell.
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, ScreenRows);
  right = std::min(right, ScreenColumns);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  if (lines <= 0 || lines >= height) {
    for (int r = top; r <= bottom; ++r) FillCells(r, left, width, ' ', attr);
    return;
  }
  const std::size_t bytes = static_cast<std::size_t>(width) * 2;
  if (up) {
    // Copies from the top so each source row is read before it is overwritten: for rows 1 to 5 and
    // 2 lines, rows 3, 4, 5 go to 1, 2, 3, then 4 and 5 are blanked.
    for (int r = top; r <= bottom - lines; ++r)
      std::memmove(g_video + Offset(r, left), g_video + Offset(r + lines, left), bytes);
    for (int r = bottom - lines + 1; r <= bottom; ++r) FillCells(r, left, width, ' ', attr);
  } else {
    // Downward the order is reversed for the same reason.
    for (int r = bottom; r >= top + lines; --r)
      std::memmove(g_video + Offset(r, left), g_video + Offset(r - lines, left), bytes);
    for (int r = top; r < top + lines; ++r) FillCells(r, left, width, ' ', attr);
  }
  // Reported only when whole screen rows moved; a narrower scroll or a full blanking just changes
  // cells.
  if (left == 1 && right == ScreenColumns) detail::Backend().Scrolled(top, bottom, lines, up);
}

// A mode switch: `bytes` of video memory blanked in light grey, the window
// the whole screen, the cursor home in its normal shape.
void StartMode(std::uint16_t mode, std::size_t bytes) {
  // Must come first: the window size and Mono() below depend on the new mode.
  ApplyMode(mode);
  for (std::size_t i = 0; i < bytes; i += 2) {
    g_video[i] = ' ';
    g_video[i + 1] = 0x07;
  }
  WindowLeft = 1;
  WindowTop = 1;
  WindowRight = ScreenColumns;
  WindowBottom = ScreenRows;
  g_cursor_row = 1;
  g_cursor_col = 1;
  g_cursor_shape = Mono() ? kCursorNormalMono : kCursorNormalColour;
}

}  // namespace

void detail::ResetVideo() {
  // Blanks the whole buffer, including rows beyond the 25 in use.
  StartMode(kModeColour80, kVideoBytesMax);
  TextColour = 0x07;
  g_blink = true;
}

std::uint8_t* VideoMemory() { return g_video; }

std::size_t VideoBytes() { return static_cast<std::size_t>(ScreenRows) * ScreenColumns * 2; }

std::uint8_t* CellAddress(int row, int col) {
  return OnScreen(row, col) ? g_video + Offset(row, col) : nullptr;
}

std::uint8_t CellChar(int row, int col) {
  return OnScreen(row, col) ? g_video[Offset(row, col)] : 0;
}

std::uint8_t CellAttr(int row, int col) {
  return OnScreen(row, col) ? g_video[Offset(row, col) + 1] : 0;
}

void WriteCells(std::string_view text, int row, int col, std::uint8_t attr) {
  long offset = Offset(row, col);
  for (char c : text) {
    PutCell(offset, static_cast<std::uint8_t>(c), attr);
    offset += 2;
  }
}

void WriteCellsSwitched(std::string_view text, int row, int col,
                        const std::array<std::uint8_t, 4>& attrs) {
  long offset = Offset(row, col);
  int current = 0;
  for (char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch >= 1 && ch <= 3) {
      // Switches do not nest: after 1, another 1 returns to attrs[0], while a 2 goes straight to
      // attrs[2].
      current = current == ch ? 0 : ch;
      continue;
    }
    PutCell(offset, ch, attrs[current]);
    offset += 2;
  }
}

void SetCellColours(int count, int row, int col, std::uint8_t attr) {
  long offset = Offset(row, col);
  for (int i = 0; i < count; ++i, offset += 2) {
    if (offset >= 0 && offset + 1 < static_cast<long>(VideoBytes())) g_video[offset + 1] = attr;
  }
}

// count is in cells and nothing is range-checked, so the caller must keep both blocks inside their
// buffers.
void MoveCells(const std::uint8_t* source, std::uint8_t* dest, std::size_t count) {
  if (count == 0 || source == dest) return;
  std::memmove(dest, source, count * 2);
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
  WindowLeft = x1;
  WindowTop = y1;
  WindowRight = x2;
  WindowBottom = y2;
  g_cursor_col = x1;
  g_cursor_row = y1;
}

void ClearWindow() {
  for (int r = WindowTop; r <= WindowBottom; ++r)
    FillCells(r, WindowLeft, WindowRight - WindowLeft + 1, ' ', TextColour);
  g_cursor_col = WindowLeft;
  g_cursor_row = WindowTop;
}

int CursorColumn() { return g_cursor_col - WindowLeft + 1; }
int CursorRow() { return g_cursor_row - WindowTop + 1; }

void CursorToAbsolute(int col, int row) {
  // Clamped to the screen, not to the window; callers that need the window's limits apply them
  // first.
  g_cursor_col = std::clamp(col, 1, ScreenColumns);
  g_cursor_row = std::clamp(row, 1, ScreenRows);
}

void GetCursor(std::uint16_t& position, std::uint16_t& shape) {
  // Row 3, column 10 gives 0x0209.
  position = static_cast<std::uint16_t>(((g_cursor_row - 1) << 8) | (g_cursor_col - 1));
  shape = g_cursor_shape;
}

void RestoreCursor(std::uint16_t position, std::uint16_t shape) {
  CursorToAbsolute((position & 0xFF) + 1, (position >> 8) + 1);
  g_cursor_shape = shape;
}

std::uint16_t CursorShape() { return g_cursor_shape; }
void SetCursorShape(std::uint16_t shape) { g_cursor_shape = shape; }
void NormalCursor() { g_cursor_shape = Mono() ? kCursorNormalMono : kCursorNormalColour; }
void HiddenCursor() { g_cursor_shape = kCursorHidden; }

void SetBlink(bool on) { g_blink = on; }
std::uint8_t BlinkBit() { return g_blink ? 0x80 : 0; }

// Unlike ResetVideo, leaves TextColour and the blink switch as they are.
void SetTextMode(std::uint16_t mode) {
  ApplyMode(mode);  // the new mode's size decides how much is blanked
  StartMode(mode, VideoBytes());
}

bool Font8x8Active() { return (VideoMode & kFont8x8) != 0; }

void RefreshVideoState() {
  const int old_rows = ScreenRows;
  ApplyMode(VideoMode);
  if (ScreenRows != old_rows) {
    // Fewer rows than before: the window and cursor must stay on the screen.
    WindowBottom = std::min(WindowBottom, ScreenRows);
    // Needs the bottom already cut: a window on rows 30 to 40 shrinks to row 25 alone on a 25-row
    // screen.
    WindowTop = std::min(WindowTop, WindowBottom);
    CursorToAbsolute(g_cursor_col, g_cursor_row);
  }
}

void ScrollWindowUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  ScrollRect(top, left, bottom, right, lines, attr, true);
}

void ScrollWindowDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  ScrollRect(top, left, bottom, right, lines, attr, false);
}

std::uint8_t DisplayCombinationCode() { return detail::Backend().Colour() ? 8 : 7; }

std::uint16_t EquipmentWord() {
  const std::uint16_t printers = 3u << 14;
  const std::uint16_t video = (detail::Backend().Colour() ? 2u : 3u) << 4;
  // Gives 0xC020 with colour and 0xC030 without.
  return printers | video;
}

void Delay(std::uint32_t ms) {
  // Flushing before the sleep makes finished drawing visible during the wait.
  detail::Backend().Flush();
  detail::CountDelay(ms);
  detail::Backend().Sleep(ms);
}

void IdleSlice() {
  detail::Backend().Flush();
  detail::Backend().Idle();
}

void IdleUntilKey(int timeout_ms) {
  detail::Backend().Flush();
  detail::Backend().IdleUntilKey(timeout_ms);
}

void FlushScreen() { detail::Backend().Flush(); }

}  // namespace zamp::platform
