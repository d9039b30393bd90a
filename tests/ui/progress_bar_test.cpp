/*
 * Draws the bar on a simulated screen and reads the cells back, so percentage, filled cells and
 * scale row are checked as they appear. The percentage comes back through the last argument, while
 * the scale text is also read from ProgressScaleLine(), which holds the text of the latest scale
 * drawn.
 */
#include "ui/progress_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "widget_fixture.h"

namespace zamp::ui {
namespace {

using testing::CellsText;
using testing::WidgetTest;

class ProgressTest : public WidgetTest {};

constexpr int kRow = 17, kCol = 7, kWidth = 64;
constexpr Attr kColour = 0x1E;

TEST_F(ProgressTest, PercentRoundsHalvesToEvenAndFillsItsShareOfCells) {
  struct Row {
    std::int32_t current, total;
    int percent;
    int cells;
  };
  const Row rows[] = {
      {1, 8, 12, 7},     // 12.5 -> 12
      {3, 8, 38, 24},    // 37.5 -> 38
      {5, 8, 62, 39},    // 62.5 -> 62
      {1, 3, 33, 21},
      {8, 8, 100, 64},
      {9, 8, 100, 64},   // above the total: full
      {0, 8, 12, 7},     // current below 1 counts as 1
      {5, 0, 100, 64},   // a total of 0 counts as 1
      {1, 200, 0, 0},    // 0.5 -> 0
      {3, 200, 2, 1},    // 1.5 -> 2
  };
  // The bar isn't cleared between rows, so a short bar after a full one must repaint the whole
  // width. Filled cells are percent * 64 / 100 rounded down: 38 gives 24.32, so 24.
  for (const Row& r : rows) {
    int percent = -1;
    DrawProgress(kRow, kCol, kWidth, kColour, r.current, r.total, percent);
    EXPECT_EQ(percent, r.percent) << r.current << " of " << r.total;
    const std::string bar = CellsText(kRow, kCol, kWidth);
    EXPECT_EQ(bar, std::string(static_cast<std::size_t>(r.cells), '\xB1') +
                       std::string(static_cast<std::size_t>(kWidth - r.cells), '\xDB'))
        << r.current << " of " << r.total;
    if (r.cells > 0) {
      EXPECT_EQ(platform::CellAttr(kRow, kCol), kColour);
    }
    if (r.cells < kWidth) {
      EXPECT_EQ(platform::CellAttr(kRow, kCol + kWidth - 1), 0x1F);
    }
    EXPECT_EQ(platform::CellChar(kRow, kCol + kWidth), ' ');  // nothing past the bar
  }
}

TEST_F(ProgressTest, ScaleLineOnlyWhileCurrentIsBelowTwo) {
  int percent = 0;
  DrawProgress(kRow, kCol, kWidth, kColour, 1, 8, percent);
  const std::string scale = "0%" + std::string(29, '.') + "50%" + std::string(26, '.') + "100%";
  EXPECT_EQ(CellsText(kRow + 1, kCol, kWidth), scale);
  EXPECT_EQ(ProgressScaleLine(), scale);
  EXPECT_EQ(platform::CellAttr(kRow + 1, kCol), kColour);
  // Marks the scale row, so the draw with current 2 proves that it leaves that row alone.
  WriteAt(kRow + 1, kCol, 0x07, std::string(kWidth, 'x'));
  DrawProgress(kRow, kCol, kWidth, kColour, 2, 8, percent);
  EXPECT_EQ(CellsText(kRow + 1, kCol, kWidth), std::string(kWidth, 'x'));
  EXPECT_EQ(percent, 25);
}

TEST_F(ProgressTest, ScaleOfOtherWidths) {
  int percent = 0;
  DrawProgress(3, 1, 10, kColour, 0, 1, percent);
  // "50%" starts at position width div 2 and overwrites part of "100%", which ends at the last
  // position: here it covers the 1.
  EXPECT_EQ(ProgressScaleLine(), "0%..50%00%");  // "50%" over positions 5-7
  DrawProgress(3, 1, 6, kColour, 0, 1, percent);
  EXPECT_EQ(ProgressScaleLine(), "0%50%%");
}

}  // namespace
}  // namespace zamp::ui
