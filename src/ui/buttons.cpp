/*
 * Draws text labels with half-block shadows or 3-D boxes and animates a press. MakeButton fills a
 * ButtonLabel, and DrawButton and PressButton both compute their cells from it, so the label must
 * stay unchanged between the two calls. A press saves the screen lines it touches, draws the
 * pressed look, waits and puts the lines back. AskKey joins these steps into a prompt, inside a
 * save of the screen and the cursor shape.
 */
#include "ui/buttons.h"

#include <algorithm>
#include <array>

#include "platform/screen/video.h"
#include "ui/boxes.h"
#include "ui/keyboard.h"
#include "ui/screen_save.h"
#include "ui/screen_writer.h"

namespace zamp::ui {
namespace {

constexpr char kUpperHalf = '\xDF';
constexpr char kLowerHalf = '\xDC';
constexpr std::uint32_t kPressedMs = 250;
constexpr int kAskKeyLastColumn = 76;

// Writes count copies of ch from (row, col), cut at the screen's edges.
void WriteRun(int row, int col, int count, char ch, Attr colour) {
  if (row < 1 || row > platform::ScreenRows) return;
  const int first = std::max(col, 1);
  const int last = std::min(col + count - 1, platform::ScreenColumns);
  if (last < first) return;
  WriteAt(row, first, colour, std::string(static_cast<std::size_t>(last - first + 1), ch));
}

std::uint8_t VisibleLength(std::string_view text) {
  return static_cast<std::uint8_t>(text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '~')));
}

// The lines first..last of the screen, kept to be put back.
class SavedLines {
 public:
  // lines_ has room for three lines, so last is limited to first + 2; a boxed button needs exactly
  // those three.
  SavedLines(int first, int last) : first_(first), last_(std::min(last, first + 2)) {
    for (int r = first_; r <= last_; ++r) SaveLine(r, lines_[static_cast<std::size_t>(r - first_)].data());
  }
  void Restore() const {
    for (int r = first_; r <= last_; ++r) RestoreLine(r, lines_[static_cast<std::size_t>(r - first_)].data());
  }

 private:
  int first_;
  int last_;
  std::array<std::array<std::uint8_t, kLineBytes>, 3> lines_{};
};

}  // namespace

void MakeButton(ButtonLabel& label, int row, int col, Attr colour1, Attr colour2, int kind,
                std::string_view text, int side, bool draw) {
  label.row = static_cast<std::uint8_t>(row);
  label.column = static_cast<std::uint8_t>(col);
  label.colour1 = colour1;
  label.colour2 = colour2;
  // Cut to 255 before counting, so that visible_length fits its byte; "~O~K" counts as 2.
  label.text = std::string(text.substr(0, std::min<std::size_t>(text.size(), 255)));
  label.visible_length = VisibleLength(label.text);
  label.side = static_cast<std::uint8_t>(side);
  label.kind = static_cast<std::uint8_t>(kind);
  if (draw) DrawButton(label);
}

void DrawButton(const ButtonLabel& label) {
  const int row = label.row;
  const int col = label.column;
  const int length = label.visible_length;
  if (label.kind == kButtonFlat) {
    // The cell's background becomes the half blocks' foreground on black: 0x17 turns into 0x10,
    // then 0x01. The coloured half blends with the surroundings and the black half is the shadow.
    const Attr shadow = ReverseColour(WithForeground(0, CellColour(row + 1, col)));
    WriteMarked(row, col, label.colour1, label.colour2, label.text);
    if (label.side == kShadowOnLeft) {
      WriteRun(row, col - 1, 1, kUpperHalf, shadow);
      WriteRun(row + 1, col - 1, length, kLowerHalf, shadow);
    } else {
      // For column 10 and length 4 the shadow takes column 14 beside the label and columns 11 to
      // 14 below it.
      WriteRun(row, col + length, 1, kUpperHalf, shadow);
      WriteRun(row + 1, col + 1, length, kLowerHalf, shadow);
    }
  } else if (label.kind == kButtonBoxed) {
    // Border, blank, text, blank, border: hence length + 4 columns, with the text starting at col
    // + 2.
    DrawEdgedBox(row, col, 3, length + 4, label.colour2, 3, 21, kEdgeRaised);
    WriteMarked(row + 1, col + 2, label.colour2, label.colour1, label.text);
  }
}

void PressButton(const ButtonLabel& label) {
  const int row = label.row;
  const int col = label.column;
  const int length = label.visible_length;
  if (label.kind == kButtonFlat) {
    const SavedLines saved(row, row + 1);
    const bool left = label.side == kShadowOnLeft;
    // The colour of the cell under the label that the shadow leaves free.
    const Attr blank = CellColour(row + 1, left ? col + length : col);
    if (left) {
      WriteRun(row, col - 1, length + 1, ' ', blank);
      WriteRun(row + 1, col - 1, length, ' ', blank);
    } else {
      // Clears label and shadow together, since the text moves one column right and would
      // otherwise leave its first character behind.
      WriteRun(row, col, length + 1, ' ', blank);
      WriteRun(row + 1, col + 1, length, ' ', blank);
    }
    WriteMarked(row, left ? col - 1 : col + 1, label.colour1, label.colour2, label.text);
    platform::Delay(kPressedMs);
    saved.Restore();
  } else if (label.kind == kButtonBoxed) {
    const SavedLines saved(row, row + 2);
    DrawEdgedBox(row, col, 3, length + 4, label.colour2, 3, 21, kEdgeSunken);
    WriteMarked(row + 1, col + 2, label.colour2, label.colour1, label.text);
    platform::Delay(kPressedMs);
    saved.Restore();
  }
}

void DrawShadowedLabel(int row, int col, Attr colour, Attr shadow_base, Attr key_colour,
                       std::string_view text) {
  WriteSwitchedAt(row, col, colour, key_colour, key_colour, text);
  // The switch characters 1 and 2 take no column, so counting codes from 32 up gives the shadow
  // its width.
  const int visible = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 32; }));
  const Attr shadow = MakeColour(static_cast<std::uint8_t>(shadow_base >> 4), 0);
  WriteRun(row, col + visible, 1, kUpperHalf, shadow);
  WriteRun(row + 1, col + 1, visible, kLowerHalf, shadow);
}

// Restoring runs in the reverse order of saving: PressButton ends with the unpressed label back on
// screen, and RestoreScreen then removes it. The shift to the left uses the raw length including
// "~", so 20 characters at column 70 move to column 56.
void AskKey(int row, int col, Attr colour, std::string_view text, std::uint8_t& key) {
  const std::uint16_t shape = SaveAndHideCursor();
  ScreenSave screen;
  SaveScreen(screen);
  // The label keeps left of column 76, but never leaves the screen.
  while (static_cast<int>(text.size()) + col > kAskKeyLastColumn && col > 1) --col;
  ButtonLabel label;
  // The blink bit goes into colour1, which a boxed label uses for the text outside "~"; the box is
  // drawn in colour as passed.
  MakeButton(label, row, col, static_cast<Attr>(colour | platform::BlinkBit()), colour, kButtonBoxed,
             text, 8, true);
  key = ReadKey();
  PressButton(label);
  RestoreScreen(screen);
  SetCursorShape(shape);
}

}  // namespace zamp::ui
