#include "viewer/status_row.h"

#include <cstddef>

#include "platform/screen/video.h"
#include "ui/screen_writer.h"

namespace zamp::viewer {
namespace {

// Columns from col to the last one, or 0 when col is off the screen.
std::size_t ColumnsLeft(int col) {
  return col >= 1 && col <= platform::ScreenColumns
             ? static_cast<std::size_t>(platform::ScreenColumns - col + 1)
             : 0;
}

}  // namespace

void WriteStatusText(int row, int col, std::uint8_t colour, std::string_view text) {
  const std::size_t room = ColumnsLeft(col);
  if (room == 0) return;
  ui::WriteAt(row, col, colour, text.substr(0, room));
}

void WriteStatusMarked(int row, int col, std::uint8_t high_colour, std::uint8_t normal_colour,
                       std::string_view text) {
  const std::size_t room = ColumnsLeft(col);
  if (room == 0) return;
  // Keep characters up to the one that would stand in column room + 1; the
  // markers take no column.
  std::size_t shown = 0, end = 0;
  while (end < text.size() && (text[end] == '~' || shown < room)) {
    if (text[end] != '~') ++shown;
    ++end;
  }
  ui::WriteMarked(row, col, high_colour, normal_colour, text.substr(0, end));
}

}  // namespace zamp::viewer
