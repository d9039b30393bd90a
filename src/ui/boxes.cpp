/*
 * Draws boxes, fills and shadows into screen cells, clipping as it goes. Text and fills pass
 * through PutCut and recolouring through ColourCut, which share one column clipper; block shadows
 * test the address of each cell instead. A growing box is a series of DrawBox calls, and an edged
 * box is a plain or growing one whose sides are recoloured afterwards. FrameStyles is shared,
 * changeable state, since DrawBox draws from its entry 0. A shadow takes account of cells already
 * on screen, so the background must be drawn before it.
 */
#include "ui/boxes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/screen/video.h"
#include "ui/window_geometry.h"

namespace zamp::ui {

std::array<FrameChars, kFrameStyleCount> FrameStyles = {{
    {0, 0, 0, 0, 0, 0, 0, 0},                           // 0: working copy
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},   // 1
    {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},   // 2
    {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},   // 3
    {0xC9, 0xC8, 0xBB, 0xBC, 0xCD, 0xCD, 0xBA, 0xBA},   // 4
    {0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3},   // 5
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},   // 6
    {0xC9, 0xC8, 0xBB, 0xBC, 0xCC, 0xCD, 0xB7, 0xBA},   // 7
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},   // 8
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},   // 9
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},   // 10
    {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},   // 11
    {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3},   // 12
}};

namespace {

// Indexes into a FrameChars row, so the order must match the columns of FrameStyles: kBottomLeft
// is 1 and picks 0xC8 in style 4.
enum FramePart { kTopLeft, kBottomLeft, kTopRight, kBottomRight, kTopLine, kBottomLine,
                 kLeftSide, kRightSide };

constexpr std::uint32_t kStepDelayMs = 10;
constexpr std::uint32_t kStepDelayCgaMs = 20;
constexpr std::uint8_t kLightShade = 0xB0;
constexpr std::uint8_t kMediumShade = 0xB1;
constexpr std::uint8_t kSolidBlock = 0xDB;
constexpr std::uint8_t kUpperHalf = 0xDF;
constexpr std::uint8_t kLowerHalf = 0xDC;

bool OnScreenRow(int row) { return row >= 1 && row <= platform::ScreenRows; }

// The part of columns first..last that lies on the screen, as a start column
// and a count (count <= 0: nothing).
std::pair<int, int> CutColumns(int first, int last) {
  // Columns -1..3 give start 1 and count 3. On an 80-column screen 79..84 give start 79 and count
  // 2, and 82..85 give a count of -1.
  first = std::max(first, 1);
  last = std::min(last, platform::ScreenColumns);
  return {first, last - first + 1};
}

// Writes text from col on, cut at the screen's right edge.
void PutCut(int row, int col, std::string_view text, Attr attr) {
  if (!OnScreenRow(row) || text.empty()) return;
  const int last = col + static_cast<int>(text.size()) - 1;
  const auto [start, count] = CutColumns(col, last);
  if (count <= 0) return;
  // Text is cut on the left too: "abcde" at column -1 starts on screen at column 1, so the first
  // two characters are skipped and "cde" is written.
  platform::WriteCells(text.substr(static_cast<std::size_t>(start - col),
                                   static_cast<std::size_t>(count)),
                       row, start, attr);
}

void ColourCut(int row, int first, int last, Attr attr) {
  if (!OnScreenRow(row)) return;
  const auto [start, count] = CutColumns(first, last);
  if (count > 0) platform::SetCellColours(count, row, start, attr);
}

void FillCut(int row, int first, int last, std::uint8_t ch, Attr attr) {
  if (first > last) return;
  PutCut(row, first, std::string(static_cast<std::size_t>(last - first + 1), static_cast<char>(ch)),
         attr);
}

// Cells of a shadow: one column band beside the box and a row below it.
struct ShadowCells {
  int band_first, band_last;    // columns of the band, rows top+1..top+height-1
  int bottom_first, bottom_last;  // columns of row top+height
};

// Draws the shadow cells with ch (0: attribute only).
void DrawShadowCells(int top, int height, const ShadowCells& cells, std::uint8_t ch, Attr attr) {
  // The band starts one row below the box's top, which offsets the shadow. A box of height 3 at
  // row 5 gets band rows 6 and 7 and the bottom strip in row 8.
  for (int row = top + 1; row <= top + height - 1; ++row) {
    if (ch == 0) {
      ColourCut(row, cells.band_first, cells.band_last, attr);
    } else {
      FillCut(row, cells.band_first, cells.band_last, ch, attr);
    }
  }
  if (ch == 0) {
    ColourCut(top + height, cells.bottom_first, cells.bottom_last, attr);
  } else {
    FillCut(top + height, cells.bottom_first, cells.bottom_last, ch, attr);
  }
}

// One character in black on the background of the cell it covers.
void PutBlackOnCell(int row, int col, std::uint8_t ch) {
  if (platform::CellAddress(row, col) == nullptr) return;
  // Keeps the background and bit 7 and makes the foreground black, 0x17 becoming 0x10, so the open
  // half of a half block still shows the covered background.
  const Attr attr = static_cast<Attr>(platform::CellAttr(row, col) & 0xF0u);
  platform::WriteCells(std::string(1, static_cast<char>(ch)), row, col, attr);
}

// Kinds 18 and 19: half blocks below and a full block beside the box, on
// column side (left-1 or left+width), the bottom row from bottom_first.
void DrawBlockShadow(int top, int height, int side, int bottom_first, int bottom_last) {
  // Upper halves below the box and a lower half at the top of the side make the shadow begin and
  // end half a row lower than the box.
  for (int col = bottom_first; col <= bottom_last; ++col) PutBlackOnCell(top + height, col, kUpperHalf);
  for (int row = top + 1; row <= top + height - 1; ++row) PutBlackOnCell(row, side, kSolidBlock);
  PutBlackOnCell(top, side, kLowerHalf);
}

}  // namespace

std::uint32_t AnimationStepDelay() {
  return platform::DisplayType == platform::kDisplayCga ? kStepDelayCgaMs : kStepDelayMs;
}

void DrawBox(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
             int style) {
  // The corners are the first and last characters of a line, so a smaller width would make them
  // overwrite each other.
  if (height < 2 || width < 2) return;
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  if (style <= kNoFrame || style >= kFrameStyleCount) {
    for (int row = top; row <= bottom; ++row) FillCut(row, left, right, kFillChar, fill_colour);
    return;
  }
  // f refers to entry 0 and not to the style's own row, so this copy must come before any part is
  // drawn.
  FrameStyles[0] = FrameStyles[static_cast<std::size_t>(style)];
  const FrameChars& f = FrameStyles[0];
  const auto line = [&](std::uint8_t first, std::uint8_t middle, std::uint8_t last) {
    std::string s(static_cast<std::size_t>(width), static_cast<char>(middle));
    s.front() = static_cast<char>(first);
    s.back() = static_cast<char>(last);
    return s;
  };
  PutCut(top, left, line(f[kTopLeft], f[kTopLine], f[kTopRight]), frame_colour);
  const std::string left_side(1, static_cast<char>(f[kLeftSide]));
  const std::string right_side(1, static_cast<char>(f[kRightSide]));
  for (int row = top + 1; row < bottom; ++row) {
    PutCut(row, left, left_side, frame_colour);
    PutCut(row, right, right_side, frame_colour);
  }
  PutCut(bottom, left, line(f[kBottomLeft], f[kBottomLine], f[kBottomRight]), frame_colour);
  for (int row = top + 1; row < bottom; ++row) FillCut(row, left + 1, right - 1, kFillChar, fill_colour);
}

void ExplodeBox(int top, int left, int height, int width, Attr fill_colour, Attr frame_colour,
                int style) {
  const BoxEdges target = FullBoxEdges(top, left, height, width);
  const int step = ExplosionStep(height, width);
  BoxEdges edges = ExplosionCentre(top, left, height, width);
  do {
    // The loop ends when the edges equal the target, so the steps have to land on it exactly. The
    // lower and right edges lie one past the box, because DrawBox gets the differences as its
    // size. A step below 2 rows or columns draws nothing but still waits.
    StepEdgesToward(edges, target, step);
    DrawBox(edges.upper, edges.left, edges.lower - edges.upper, edges.right - edges.left,
            fill_colour, frame_colour, style);
    platform::FlushScreen();
    platform::Delay(AnimationStepDelay());
  } while (!(edges == target));
}

void DrawEdgedBox(int top, int left, int height, int width, Attr colour, int style, int effect,
                  int edge) {
  // Colour 0x1E gives a frame of 0x10 and a lit edge of 0x1F. On a black background the frame
  // would be 0x00, so WithForeground makes it 0x07.
  const Attr frame = WithForeground(0, colour);
  if (effect == kEffectNone) {
    DrawBox(top, left, height, width, colour, frame, style);
  } else {
    ExplodeBox(top, left, height, width, colour, frame, style);
  }
  const Attr light = WithForeground(15, colour);
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  if (edge == kEdgeRaised) {
    // A raised box leaves its top-right corner dark and lights the bottom-left one; the sunken
    // branch does the reverse. Just the attributes change, so the frame has to be drawn already.
    ColourCut(top, left, left + width - 2, light);
    for (int row = top; row <= bottom; ++row) ColourCut(row, left, left, light);
  } else if (edge == kEdgeSunken) {
    ColourCut(bottom, left + 1, left + width - 1, light);
    for (int row = top; row <= bottom; ++row) ColourCut(row, right, right, light);
  }
}

void FillRect(int top, int left, int bottom, int right, Attr colour, std::uint8_t ch) {
  for (int row = top; row <= bottom; ++row) FillCut(row, left, right, ch, colour);
  platform::CursorToAbsolute(1, 1);
}

void ColourRect(int top, int left, int bottom, int right, Attr colour) {
  for (int row = top; row <= bottom; ++row) ColourCut(row, left, right, colour);
}

void DrawShadow(int top, int left, int height, int width, Attr colour, int kind) {
  if (kind < kShadowFirst || kind > kShadowLast) return;
  const int reference_row = top + height + 1;
  // A cell without an address leaves colour as passed. Otherwise 0x08 over a cell of 0x08 becomes
  // 0x07, and 0x07 over 0x07 becomes 0x08.
  if (platform::CellAddress(reference_row, left) != nullptr &&
      platform::CellAttr(reference_row, left) == colour) {
    colour = colour > 7 ? 0x07 : 0x08;
  }
  // Left 4 shadows columns 2 and 3, but left 3 has room for column 2 alone if column 1 is to stay
  // free.
  const int s = left - 2 > 1 ? 2 : 1;                                 // left shadow columns
  // On 80 columns, a box ending at column 77 is shadowed in 78 and 79, one ending at 78 in column
  // 79 alone.
  const int r = left + width < platform::ScreenColumns - 1 ? 1 : 0;  // second right column
  // For left 10 and width 20 the right shadow covers columns 30 and 31 with a bottom strip from 12
  // to 31; the left one covers 8 and 9 with a strip from 8 to 28.
  const ShadowCells right_cells{left + width, left + width + r, left + 2, left + width + r};
  const ShadowCells left_cells{left - s, left - 1, left - s, left + width - 2};
  switch (kind) {
    case 12: DrawShadowCells(top, height, right_cells, 0, colour); break;
    case 13: DrawShadowCells(top, height, left_cells, 0, colour); break;
    case 14: DrawShadowCells(top, height, right_cells, kLightShade, colour); break;
    case 16: DrawShadowCells(top, height, right_cells, kMediumShade, colour); break;
    case 15: DrawShadowCells(top, height, left_cells, kLightShade, colour); break;
    case 17: DrawShadowCells(top, height, left_cells, kMediumShade, colour); break;
    // Kinds 18 and 19 do not use colour: they draw in black on whatever background they cover.
    case 18: DrawBlockShadow(top, height, left - 1, left - 1, left + width - 2); break;
    case 19: DrawBlockShadow(top, height, left + width, left + 1, left + width); break;
    default: break;
  }
}

}  // namespace zamp::ui
