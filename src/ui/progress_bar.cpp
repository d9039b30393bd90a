/*
 * Draws a progress bar and, on calls with a low count, the scale beneath it. DrawProgress limits
 * its inputs, rounds the fraction to a percentage and derives the bar's length from that
 * percentage.
 */
#include "ui/progress_bar.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

#include "ui/screen_writer.h"

namespace zamp::ui {
namespace {

constexpr char kDoneCell = '\xB1';
constexpr char kToDoCell = '\xDB';
constexpr std::uint8_t kBrightWhite = 15;

std::string scale_line;

// "0%", dots, "100%" in width characters, with "50%" written over the three
// characters from position width div 2 (from 1).
std::string BuildScale(int width) {
  std::string line = "0%" + std::string(static_cast<std::size_t>(std::max(width - 6, 0)), '.') + "100%";
  // For width 64 the index is 31: three dots go and "50%" takes their place, so the length stays
  // 64.
  const std::size_t at = static_cast<std::size_t>(std::max(width / 2, 1) - 1);
  if (at < line.size()) line.erase(at, 3);
  line.insert(std::min(at, line.size()), "50%");
  return line;
}

}  // namespace

const std::string& ProgressScaleLine() { return scale_line; }

void DrawProgress(int row, int col, int width, Attr colour, std::int32_t current,
                  std::int32_t total, int& percent) {
  width = std::clamp(width, 0, 255);
  if (current < 2) {
    scale_line = BuildScale(width);
    WriteAt(row + 1, col, colour, scale_line);
  }
  current = std::min(current, total);
  const double fraction = static_cast<double>(std::max<std::int32_t>(1, current)) /
                          static_cast<double>(std::max<std::int32_t>(1, total));
  // nearbyint rounds in the current mode, which is to nearest with halves to even.
  const int saved_mode = std::fegetround();
  // The caller's rounding mode is saved and put back, so the result does not depend on it.
  std::fesetround(FE_TONEAREST);
  percent = static_cast<int>(std::nearbyint(fraction * 100.0));
  std::fesetround(saved_mode);
  // The division cuts: 12 percent of 64 is 768 / 100, so 7 done cells and 57 to do.
  const int done = std::clamp(percent * width / 100, 0, width);
  WriteAt(row, col, colour, std::string(static_cast<std::size_t>(done), kDoneCell));
  WriteAt(row, col + done, WithForeground(kBrightWhite, colour),
          std::string(static_cast<std::size_t>(width - done), kToDoCell));
}

}  // namespace zamp::ui
