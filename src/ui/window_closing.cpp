/*
 * Animates a window's disappearance from the cells saved under it. A frame puts saved cells back
 * on the screen, draws what is left of the window over them where the effect needs it, and ends in
 * EndStep. ImplodeWindow redraws a shrinking box, while RunClosingEffect chooses between a wipe
 * and a slide. An implosion and a slide stop with a remnant still showing, so the caller must
 * restore the whole area afterwards.
 */
#include "ui/window_closing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/screen/video.h"
#include "ui/boxes.h"

namespace zamp::ui {
namespace {

constexpr int kWipeColumnsPerStep = 2;
constexpr int kSlideColumnsPerStep = 2;
constexpr int kSlideRowsPerStep = 1;

void EndStep() {
  // The flush comes before the delay so that the finished frame is what shows while waiting.
  platform::FlushScreen();
  platform::Delay(AnimationStepDelay());
}

// Columns left..right of the saved rectangle uncovered, the rest left as is;
// widening from the centre until the whole width is back.
void WipeFromCentre(const SavedArea& saved) {
  const CellRect& r = saved.rect();
  // With columns 10 to 19, mid is 14 and the steps uncover 14-15, 12-17 and 10-19. Both ends are
  // clamped, so a side that arrives first waits for the other.
  const int mid = (r.left + r.right) / 2;
  for (int reach = 0;; reach += kWipeColumnsPerStep) {
    const int left = std::max(mid - reach, r.left);
    const int right = std::min(mid + 1 + reach, r.right);
    saved.RestorePart(r.top, r.bottom, left, right);
    EndStep();
    if (left == r.left && right == r.right) break;
  }
}

// The rectangle's current image moved by (d_rows, d_cols) steps at a time
// until it has left the rectangle; the saved cells show wherever it was.
void Slide(const SavedArea& saved, int d_rows, int d_cols) {
  const CellRect& r = saved.rect();
  const std::size_t row_cells = static_cast<std::size_t>(r.columns());
  // The image is read from the screen before the first frame, because CopyToScreen overwrites the
  // window there. A cell takes two bytes.
  std::vector<std::uint8_t> image(saved.bytes());
  for (int row = r.top; row <= r.bottom; ++row) {
    platform::MoveCells(platform::CellAddress(row, r.left),
                        image.data() + static_cast<std::size_t>(row - r.top) * row_cells * 2,
                        row_cells);
  }
  for (int offset = 1;; ++offset) {
    const int shift_rows = d_rows * offset;
    const int shift_cols = d_cols * offset;
    // With 10 columns and steps of 2, offsets 1 to 4 are drawn and offset 5 ends the loop before
    // anything is copied.
    if (std::abs(shift_rows) >= r.rows() || std::abs(shift_cols) >= r.columns()) break;
    saved.CopyToScreen();
    // The part of the image that is still inside the rectangle.
    const int first_col = std::max(r.left, r.left + shift_cols);
    const int last_col = std::min(r.right, r.right + shift_cols);
    const std::size_t count = static_cast<std::size_t>(last_col - first_col + 1);
    for (int row = std::max(r.top, r.top + shift_rows); row <= std::min(r.bottom, r.bottom + shift_rows);
         ++row) {
      // The shift is undone to find the source cell: two columns to the right starts at image
      // column 0, two to the left at image column 2.
      const int image_row = row - shift_rows - r.top;
      const int image_col = first_col - shift_cols - r.left;
      platform::MoveCells(image.data() + (static_cast<std::size_t>(image_row) * row_cells +
                                          static_cast<std::size_t>(image_col)) * 2,
                          platform::CellAddress(row, first_col), count);
    }
    EndStep();
  }
}

}  // namespace

void ImplodeWindow(const WindowRecord& w, int style, const SavedArea& saved) {
  const int step = ExplosionStep(w.height, w.width);
  const BoxEdges full = FullBoxEdges(w.top, w.left, w.height, w.width);
  BoxEdges target = ExplosionCentre(w.top, w.left, w.height, w.width);
  // For a box at row 5, column 10 of 10 rows by 20 columns, step is 3 and the centre is row 10,
  // column 20. This call widens it to rows 9-11 and columns 17-23, a last frame of 2 by 6 cells.
  StepEdgesToward(target, full, step);  // the explosion's first frame
  BoxEdges edges = full;
  while (StepEdgesToward(edges, target, step)) {
    saved.CopyToScreen();
    DrawBox(edges.upper, edges.left, edges.lower - edges.upper, edges.right - edges.left,
            w.fill_colour, w.frame_colour, style);
    EndStep();
  }
}

void RunClosingEffect(const WindowRecord& w, const SavedArea& saved) {
  if (saved.empty()) return;
  switch (w.effect) {
    case kEffectWipeFromCentre: WipeFromCentre(saved); break;
    case kEffectSlideRight: Slide(saved, 0, kSlideColumnsPerStep); break;
    case kEffectSlideLeft: Slide(saved, 0, -kSlideColumnsPerStep); break;
    case kEffectSlideUp: Slide(saved, -kSlideRowsPerStep, 0); break;
    case kEffectSlideDown: Slide(saved, kSlideRowsPerStep, 0); break;
    default: break;
  }
}

}  // namespace zamp::ui
