/*
 * Cells travel between video memory and heap blocks as character and attribute pairs, two bytes
 * each. A SavedArea owns one block and remembers its rectangle; the free functions cut the
 * caller's rectangle to the present screen and copy only when it equals the remembered one. A
 * restore therefore needs the coordinates of its save and a screen that cuts them alike.
 * SkipScreenSaving turns the area and whole-screen functions into no-ops, while the line functions
 * work on the caller's own buffer and ignore it.
 */
#include "ui/screen_save.h"

#include <algorithm>
#include <utility>

#include "platform/run_time/memory.h"
#include "platform/screen/video.h"
#include "ui/screen_writer.h"

namespace zamp::ui {

bool SkipScreenSaving = false;

namespace {

constexpr std::uint32_t kOutOfMemoryHz = 220;
constexpr std::uint32_t kOutOfMemoryToneMs = 200;
constexpr std::uint32_t kOutOfMemoryShowMs = 5000;

CellRect CutToScreen(int left, int top, int right, int bottom) {
  return {std::max(top, 1), std::max(left, 1), std::min(bottom, platform::ScreenRows),
          std::min(right, platform::ScreenColumns)};
}

// Blocks the program for the tone and the display time, 5.2 seconds in all, and leaves the message
// on the bottom row.
void TellOutOfMemory() {
  platform::SoundOn(kOutOfMemoryHz);
  platform::Delay(kOutOfMemoryToneMs);
  platform::SoundOff();
  WriteAt(platform::ScreenRows, 1, platform::TextColour, " Out Of Memory !! ");
  platform::Delay(kOutOfMemoryShowMs);
}

bool SameRect(const SavedArea& area, const CellRect& rect) {
  return !area.empty() && area.rect() == rect && area.bytes() == rect.bytes();
}

}  // namespace

// Rows are packed without gaps: a block 10 columns wide takes 20 bytes a row, so the third row
// starts at byte 40. RestorePart relies on this layout.
void SavedArea::CopyFromScreen() {
  if (empty()) return;
  const std::size_t cells = static_cast<std::size_t>(rect_.columns());
  std::uint8_t* block = block_;
  for (int row = rect_.top; row <= rect_.bottom; ++row, block += cells * 2) {
    platform::MoveCells(platform::CellAddress(row, rect_.left), block, cells);
  }
}

void SavedArea::CopyToScreen() const { RestorePart(rect_.top, rect_.bottom, rect_.left, rect_.right); }

SavedArea::SavedArea(SavedArea&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      bytes_(std::exchange(other.bytes_, 0)),
      rect_(other.rect_) {}

SavedArea& SavedArea::operator=(SavedArea&& other) noexcept {
  // Without this test a self-move would release the block and lose its cells.
  if (this != &other) {
    Release();
    block_ = std::exchange(other.block_, nullptr);
    bytes_ = std::exchange(other.bytes_, 0);
    rect_ = other.rect_;
  }
  return *this;
}

bool SavedArea::Allocate(const CellRect& rect) {
  // The old block goes back before the new one is asked for, so a failure leaves the area empty,
  // not holding its former cells.
  Release();
  if (rect.empty()) return false;
  block_ = static_cast<std::uint8_t*>(platform::SoftAllocate(rect.bytes()));
  if (block_ == nullptr) return false;
  bytes_ = rect.bytes();
  rect_ = rect;
  return true;
}

void SavedArea::Release() {
  // The allocator is given the size the block was allocated with, so bytes_ must change only
  // together with block_.
  if (block_ != nullptr) platform::SoftRelease(block_, bytes_);
  block_ = nullptr;
  bytes_ = 0;
}

void SavedArea::RestorePart(int first_row, int last_row, int left, int right) const {
  if (empty()) return;
  // A text mode with fewer rows may have come since the block was made: only
  // cells that are still on the screen are written.
  first_row = std::max(first_row, rect_.top);
  last_row = std::min({last_row, rect_.bottom, platform::ScreenRows});
  left = std::max(left, rect_.left);
  right = std::min({right, rect_.right, platform::ScreenColumns});
  if (first_row > last_row || left > right) return;
  const std::size_t row_bytes = static_cast<std::size_t>(rect_.columns()) * 2;
  for (int row = first_row; row <= last_row; ++row) {
    // The offset counts from the block's own corner, not from the clipped one. For a block of rows
    // 5 to 10 and columns 10 to 29, row 7 from column 12 starts at 2 * 40 + 2 * 2 = byte 84.
    const std::uint8_t* source = block_ + static_cast<std::size_t>(row - rect_.top) * row_bytes +
                                 static_cast<std::size_t>(left - rect_.left) * 2;
    platform::MoveCells(source, platform::CellAddress(row, left),
                        static_cast<std::size_t>(right - left + 1));
  }
}

void SaveArea(int left, int top, int right, int bottom, bool allocate, SavedArea& area) {
  if (SkipScreenSaving) return;
  const CellRect rect = CutToScreen(left, top, right, bottom);
  if (rect.empty()) return;
  if (allocate) {
    if (!area.Allocate(rect)) {
      TellOutOfMemory();
      return;
    }
  } else if (!SameRect(area, rect)) {
    return;  // no block, or one made for another rectangle: nothing is copied
  }
  area.CopyFromScreen();
}

void RestoreArea(int left, int top, int right, int bottom, bool release, SavedArea& area) {
  if (SkipScreenSaving) return;
  const CellRect rect = CutToScreen(left, top, right, bottom);
  // The cut uses the screen size of now. An area saved down to row 50 is cut to row 25 on a 25-row
  // screen, no longer matches and is not copied, yet it is still released below.
  if (!rect.empty() && SameRect(area, rect)) area.CopyToScreen();
  if (release) area.Release();
}

void SaveScreen(ScreenSave& save) {
  if (SkipScreenSaving) return;
  const CellRect whole{1, 1, platform::ScreenRows, platform::ScreenColumns};
  if (!save.buffer.Allocate(whole)) {
    TellOutOfMemory();
    return;
  }
  // Cursor and colour are recorded only once a block exists; RestoreScreen uses them only when the
  // buffer matches the whole screen.
  platform::GetCursor(save.cursor_position, save.cursor_shape);
  save.buffer.CopyFromScreen();
  save.colour = platform::TextColour;
}

void RestoreScreen(ScreenSave& save) {
  if (SkipScreenSaving) return;
  const CellRect whole{1, 1, platform::ScreenRows, platform::ScreenColumns};
  if (SameRect(save.buffer, whole)) {
    save.buffer.CopyToScreen();
    platform::RestoreCursor(save.cursor_position, save.cursor_shape);
    platform::TextColour = save.colour;
  }
  save.buffer.Release();
}

void SaveLine(int row, std::uint8_t* buffer) {
  if (row < 1 || row > platform::ScreenRows) return;
  // MoveCells counts cells, hence half of kLineBytes. Row 3 starts at byte 320.
  platform::MoveCells(platform::VideoMemory() + static_cast<std::size_t>(row - 1) * kLineBytes,
                      buffer, kLineBytes / 2);
}

void RestoreLine(int row, const std::uint8_t* buffer) {
  if (row < 1 || row > platform::ScreenRows) return;
  platform::MoveCells(buffer, platform::VideoMemory() + static_cast<std::size_t>(row - 1) * kLineBytes,
                      kLineBytes / 2);
}

}  // namespace zamp::ui
