#include "ui/window_geometry.h"

#include <algorithm>

namespace zamp::ui {
namespace {

bool ShadowOnTheRight(std::uint8_t kind) {
  return kind == 12 || kind == 14 || kind == 16 || kind == 19;
}
bool ShadowOnTheLeft(std::uint8_t kind) {
  return kind == 13 || kind == 15 || kind == 17 || kind == 18;
}

// Moves value toward target by at most step.
int Approach(int value, int target, int step) {
  if (value < target) return std::min(value + step, target);
  if (value > target) return std::max(value - step, target);
  return value;
}

// A shadow takes one row below and two columns on its side.
CellRect WithShadow(CellRect r, std::uint8_t shadow) {
  if (ShadowOnTheRight(shadow)) {
    r.bottom += 1;
    r.right += 2;
  } else if (ShadowOnTheLeft(shadow)) {
    r.bottom += 1;
    r.left -= 2;
  }
  return r;
}

}  // namespace

CellRect SavedRectangle(const WindowRecord& w, int screen_rows, int screen_columns) {
  // The box itself with its shadow.
  CellRect r = WithShadow({w.top, w.left, w.top + w.height - 1, w.left + w.width - 1}, w.shadow);
  if (w.style == kStyleDoubleBox) {
    // The outer box: one row above the inner box, two columns on each side,
    // and the row below it in any case (a shadow takes that row too). A
    // window opened with frame style 11 draws its shadow under its own box,
    // which the outer box need not cover: both rectangles are saved.
    CellRect outer{w.top - 1, w.left - 2, w.top - 1 + w.outer_height - 1, w.left - 2 + w.width + 4 - 1};
    outer = WithShadow(outer, w.shadow);
    if (!ShadowOnTheRight(w.shadow) && !ShadowOnTheLeft(w.shadow)) outer.bottom += 1;
    r = {std::min(r.top, outer.top), std::min(r.left, outer.left), std::max(r.bottom, outer.bottom),
         std::max(r.right, outer.right)};
  }
  r.top = std::max(r.top, 1);
  r.left = std::max(r.left, 1);
  r.bottom = std::min(r.bottom, screen_rows);
  r.right = std::min(r.right, screen_columns);
  return r;
}

int ExplosionStep(int height, int width) {
  return std::min(width / std::max(height, 1) + 1, 4);
}

BoxEdges FullBoxEdges(int top, int left, int height, int width) {
  return {top, top + height, left, left + width};
}

BoxEdges ExplosionCentre(int top, int left, int height, int width) {
  return {top + height / 2, top + height - height / 2, left + width / 2, left + width - width / 2};
}

bool StepEdgesToward(BoxEdges& edges, const BoxEdges& target, int step) {
  const BoxEdges before = edges;
  edges.upper = Approach(edges.upper, target.upper, 1);
  edges.lower = Approach(edges.lower, target.lower, 1);
  edges.left = Approach(edges.left, target.left, step);
  edges.right = Approach(edges.right, target.right, step);
  return !(edges == before);
}

DoubleBoxGeometry AdjustDoubleBox(int top, int left, int height, int width, int outer_height,
                                  int screen_rows, int screen_columns) {
  top = std::max(top, 2);
  left = std::max(left, 3);
  height = std::min(height, screen_rows - 2);
  width = std::min(width, screen_columns - 4);
  if (height >= outer_height) outer_height = height + 2;
  while (top + outer_height - 2 > screen_rows) --outer_height;
  if (height >= outer_height) height = outer_height - 2;
  return {top, left, height, width, outer_height};
}

}  // namespace zamp::ui
