#pragma once
// Boxes, fills and shadows, drawn straight into the cells a row at a time.
// Nothing here touches the window stack. Everything is cut at the screen's
// edges: no cell off the screen is written.
#include <array>
#include <cstdint>

#include "ui/colours.h"

namespace zamp::ui {

// Eight frame characters (code page 437): top-left, bottom-left, top-right,
// bottom-right, top line, bottom line, left side, right side.
using FrameChars = std::array<std::uint8_t, 8>;
inline constexpr int kFrameStyleCount = 13;
// Style 0 means no frame; its entry is the working copy a style is copied
// into before a frame is drawn from it. 1 blanks, 2 and 3 single line,
// 4 double line, 5 double top and bottom with single sides, 6 solid block,
// 7 double with a tee on the bottom-left, 8-10 light, medium and dark shade,
// 11 (the double box) and 12 single line.
extern std::array<FrameChars, kFrameStyleCount> FrameStyles;

// The blank that fills interiors.
inline constexpr std::uint8_t kFillChar = 0x20;
// Attribute of window shadows.
inline constexpr Attr kShadowColour = 0x08;

// The pause between two frames of an explosion, implosion or closing effect:
// 10 ms, 20 ms on a CGA display.
std::uint32_t AnimationStepDelay();

// Draws nothing when height or width is below 2. Style 0 fills the whole
// rectangle with blanks in fill_colour; another style draws its frame in
// frame_colour and fills the interior. A style above 12 draws as style 0.
void DrawBox(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
             int style);
// The box growing from its centre to its full size, one DrawBox per step with
// a flush and the step delay after each.
void ExplodeBox(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
                int style);

// Edges for DrawEdgedBox: a raised or sunken 3-D look.
inline constexpr int kEdgeRaised = 7;
inline constexpr int kEdgeSunken = 8;
// A box in black on colour's background, drawn at once (effect 21) or
// exploding (any other effect), then lit in white on the top and left side
// (edge 7) or the bottom and right side (edge 8).
void DrawEdgedBox(int top, int left, int height, int width, Attr colour, int style, int effect,
                  int edge);

// Fill or recolour the rectangle top..bottom, left..right (inclusive). Fill
// leaves the cursor at screen row 1, column 1 (absolute, even while a smaller
// window is current).
void FillRect(int top, int left, int bottom, int right, Attr colour, std::uint8_t ch);
void ColourRect(int top, int left, int bottom, int right, Attr colour);

// The shadow of the box (top, left, height, width) of kind 12 to 19 in colour
// (other kinds draw nothing). When the cell below the box's bottom-left corner
// (row top+height+1, column left) already has colour, the shadow is drawn in
// 0x07 (colour above 7) or 0x08 instead, so it still shows.
void DrawShadow(int top, int left, int height, int width, Attr colour, int kind);

}  // namespace zamp::ui
