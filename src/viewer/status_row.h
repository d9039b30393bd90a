#pragma once
// Texts of the viewer's status row, never written beyond the last screen
// column: a longer text is cut there instead of running on into the next row.
#include <cstdint>
#include <string_view>

namespace zamp::viewer {

// WriteAt, cut at the last column.
void WriteStatusText(int row, int col, std::uint8_t colour, std::string_view text);
// WriteMarked ("~" toggles to the highlight colour and takes no column), cut
// at the last column.
void WriteStatusMarked(int row, int col, std::uint8_t high_colour, std::uint8_t normal_colour,
                       std::string_view text);

}  // namespace zamp::viewer
