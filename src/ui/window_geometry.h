#pragma once
// The window record and the arithmetic of window rectangles: what a window
// saves, how an explosion grows a box frame by frame, and how the double box
// adjusts its arguments. No screen access here.
#include <cstddef>
#include <cstdint>

namespace zamp::ui {

// Frame styles (see FrameStyles in boxes.h).
inline constexpr std::uint8_t kNoFrame = 0;
inline constexpr std::uint8_t kStyleDoubleBox = 11;
// Shadow kinds; other values draw no shadow.
inline constexpr std::uint8_t kShadowFirst = 12;
inline constexpr std::uint8_t kShadowLast = 19;
inline constexpr std::uint8_t kNoShadow = 11;
// Opening and closing effects.
inline constexpr std::uint8_t kEffectExplode = 20;  // explode on opening, implode on closing
inline constexpr std::uint8_t kEffectNone = 21;
inline constexpr std::uint8_t kEffectWipeFromCentre = 22;  // 22-26: on closing only
inline constexpr std::uint8_t kEffectSlideRight = 23;
inline constexpr std::uint8_t kEffectSlideLeft = 24;
inline constexpr std::uint8_t kEffectSlideUp = 25;
inline constexpr std::uint8_t kEffectSlideDown = 26;

// One level of the window stack. Coordinates are absolute, from 1; sizes
// include the frame.
struct WindowRecord {
  std::uint8_t top = 0;
  std::uint8_t left = 0;
  std::uint8_t height = 0;
  std::uint8_t outer_height = 0;  // double box: rows of the outer box; else = height
  std::uint8_t width = 0;
  std::uint8_t fill_colour = 0;
  std::uint8_t frame_colour = 0;
  std::uint8_t style = 0;   // 0 no frame, 11 double box
  std::uint8_t shadow = 0;  // 12-19, else none
  std::uint8_t effect = 0;  // 20-26
  // Cursor position, relative to this window, when the window above was opened.
  std::uint8_t saved_column = 0;
  std::uint8_t saved_row = 0;
};

// An inclusive rectangle of screen cells.
struct CellRect {
  int top = 1;
  int left = 1;
  int bottom = 0;
  int right = 0;
  int rows() const { return bottom - top + 1; }
  int columns() const { return right - left + 1; }
  bool empty() const { return rows() <= 0 || columns() <= 0; }
  std::size_t bytes() const {
    return empty() ? 0 : static_cast<std::size_t>(rows()) * static_cast<std::size_t>(columns()) * 2;
  }
  friend bool operator==(const CellRect&, const CellRect&) = default;
};

// The cells a window covers, its shadow included, cut at the screen's edges.
CellRect SavedRectangle(const WindowRecord& w, int screen_rows, int screen_columns);

// The edges of an explosion frame: rows upper..lower-1, columns left..right-1
// (height lower-upper, width right-left).
struct BoxEdges {
  int upper = 0;
  int lower = 0;
  int left = 0;
  int right = 0;
  friend bool operator==(const BoxEdges&, const BoxEdges&) = default;
};

// Columns an explosion frame grows per side: width div height + 1, at most 4.
int ExplosionStep(int height, int width);
// The full box, as edges.
BoxEdges FullBoxEdges(int top, int left, int height, int width);
// The centre the explosion starts from, before its first growth step.
BoxEdges ExplosionCentre(int top, int left, int height, int width);
// Moves each edge one growth step toward `target` (rows by one, columns by
// step), never past it. True when an edge moved.
bool StepEdgesToward(BoxEdges& edges, const BoxEdges& target, int step);

// The double box's arguments after their adjustment to the screen.
struct DoubleBoxGeometry {
  int top, left, height, width, outer_height;
};
DoubleBoxGeometry AdjustDoubleBox(int top, int left, int height, int width, int outer_height,
                                  int screen_rows, int screen_columns);

}  // namespace zamp::ui
