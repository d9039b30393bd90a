#pragma once
// The percentage bar of a long run, over a scale marked 0%, 50% and 100%.
//
// Row `row` holds the bar: done cells as 0xB1 in colour, the rest as 0xDB in
// bright white on colour's background. Row `row`+1 holds the scale; it is
// drawn only by the calls with current below 2, so a caller that counts from
// 1 draws it once and later calls leave that row alone. For width 64:
//
//   ▒▒▒▒▒▒▒█████...█
//   0%.............................50%..........................100%
#include <cstdint>
#include <string>

#include "ui/colours.h"

namespace zamp::ui {

// Draws the bar for current of total at (row, col), width cells wide, and
// gives its percentage: current / total * 100 rounded to the nearest whole
// number, halves to the even neighbour (1 of 8 is 12). current above total
// counts as total; current and total below 1 count as 1. Never fails.
void DrawProgress(int row, int col, int width, Attr colour, std::int32_t current,
                  std::int32_t total, int& percent);

// The scale line the calls with current below 2 build (kept between calls).
const std::string& ProgressScaleLine();

}  // namespace zamp::ui
