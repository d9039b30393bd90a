#pragma once
// Saving and restoring screen cells: rectangles for the window stack and for
// modal prompts, the whole screen with its cursor and colour, single lines.
//
// Blocks come from the soft allocator (platform/memory.h), so a memory budget
// reaches them. When a block cannot be had the user is told on the bottom
// line (" Out Of Memory !! " with a 220 Hz tone, shown for 5 seconds), the
// reference stays empty, and a later restore of it does nothing.
#include <cstddef>
#include <cstdint>

#include "ui/window_geometry.h"

namespace zamp::ui {

// Bytes of one screen line: 80 cells of character and attribute.
inline constexpr std::size_t kLineBytes = 160;

// While set, no area or screen is saved or restored anywhere. Initially false.
extern bool SkipScreenSaving;

// A heap block holding the cells of one rectangle, row after row, or nothing.
// It holds exactly the rectangle it was made for. The owner releases it by
// RestoreArea with release set, or by destroying it.
class SavedArea {
 public:
  SavedArea() = default;
  ~SavedArea() { Release(); }
  SavedArea(SavedArea&& other) noexcept;
  SavedArea& operator=(SavedArea&& other) noexcept;
  SavedArea(const SavedArea&) = delete;
  SavedArea& operator=(const SavedArea&) = delete;

  bool empty() const { return block_ == nullptr; }
  std::size_t bytes() const { return bytes_; }
  const std::uint8_t* data() const { return block_; }
  // The rectangle the block was made for (meaningless while empty).
  const CellRect& rect() const { return rect_; }

  // Asks the soft allocator for a block of rect's size; false when none.
  bool Allocate(const CellRect& rect);
  void Release();

  // Copy the whole rectangle between the screen and the block.
  void CopyFromScreen();
  void CopyToScreen() const;
  // Copies the cells of rows first..last (absolute) of the block's rectangle,
  // columns left..right, back to the screen; cells no longer on the screen
  // (after a switch to fewer rows) are skipped. Used by closing animations.
  void RestorePart(int first_row, int last_row, int left, int right) const;

 private:
  std::uint8_t* block_ = nullptr;
  std::size_t bytes_ = 0;
  CellRect rect_;
};

// Copies the rectangle (absolute, inclusive; cut at the screen's edges) into
// a new block (allocate true; an old block in area is released first) or
// into the block area holds, which must have been made for the same rectangle.
void SaveArea(int left, int top, int right, int bottom, bool allocate, SavedArea& area);
// Copies the block back to the same rectangle; with release set, the block is
// returned to the heap and area becomes empty.
void RestoreArea(int left, int top, int right, int bottom, bool release, SavedArea& area);

// The whole screen with its cursor and text colour.
struct ScreenSave {
  SavedArea buffer;                // ScreenRows * 160 bytes, or empty
  std::uint16_t cursor_position = 0;  // as platform GetCursor gives it
  std::uint8_t colour = 0;            // TextColour at saving time
  std::uint16_t cursor_shape = 0;
};
void SaveScreen(ScreenSave& save);
// Puts screen, cursor and TextColour back when the record holds a block;
// always leaves the record's buffer empty.
void RestoreScreen(ScreenSave& save);

// One screen line (row from 1) to or from a 160-byte buffer. A row off the
// screen is left alone.
void SaveLine(int row, std::uint8_t* buffer);
void RestoreLine(int row, const std::uint8_t* buffer);

}  // namespace zamp::ui
