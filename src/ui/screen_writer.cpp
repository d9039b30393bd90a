/*
 * Text goes from here to the platform layer's cell writer, either whole, split at its highlight
 * marks, or as a series of animation frames. RevealFrames only computes the frames, and RevealText
 * plays them with the delays. The cursor functions pass shapes through, with one correction for
 * the monochrome mode. StartScreenWriter must run before the start-up cursor values mean anything;
 * until then they hold fixed defaults.
 */
#include "ui/screen_writer.h"

#include <string>

#include "platform/screen/video.h"

namespace zamp::ui {
namespace {

std::uint16_t g_startup_position = 0;
std::uint16_t g_startup_shape = platform::kCursorNormalColour;

bool MonochromeMode() { return (platform::VideoMode & 0xFFu) == platform::kModeMono80; }

// text centred in a field of width blanks; a text at least width long as it is.
std::string CentredInField(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text);
  std::string field(width, ' ');
  // An odd blank falls on the right: 3 characters in a field of 8 get 2 blanks before and 3 after.
  field.replace((width - text.size()) / 2, text.size(), text);
  return field;
}

}  // namespace

void StartScreenWriter() {
  platform::RefreshVideoState();
  platform::GetCursor(g_startup_position, g_startup_shape);
}

std::uint16_t StartupCursorPosition() { return g_startup_position; }
std::uint16_t StartupCursorShape() { return g_startup_shape; }

void WriteAt(int row, int col, Attr colour, std::string_view text) {
  platform::WriteCells(text, row, col, colour);
}

void WriteSwitchedAt(int row, int col, Attr colour0, Attr colour1, Attr colour2,
                     std::string_view text) {
  // Character 3 has no colour of its own here: it switches to colour0, which
  // shows as no change.
  platform::WriteCellsSwitched(text, row, col, {colour0, colour1, colour2, colour0});
}

// For "~L~eft" the piece before the first mark is empty and writes nothing, "L" goes to col in the
// high colour and "eft" to col + 1 in the normal one. A mark without a partner leaves the rest of
// the text highlighted.
void WriteMarked(int row, int col, Attr high_colour, Attr normal_colour, std::string_view text) {
  bool high = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tilde = text.find('~', start);
    const std::string_view piece =
        text.substr(start, tilde == std::string_view::npos ? std::string_view::npos : tilde - start);
    if (!piece.empty()) {
      WriteAt(row, col, high ? high_colour : normal_colour, piece);
      col += static_cast<int>(piece.size());
    }
    if (tilde == std::string_view::npos) break;
    high = !high;
    // After a closing mark at the very end, start equals the text's size; substr accepts that and
    // gives an empty last piece.
    start = tilde + 1;
  }
}

std::vector<RevealFrame> RevealFrames(int col, int mode, std::string_view text) {
  std::vector<RevealFrame> frames;
  if (mode == kRevealGrow) {
    const int mid = col + static_cast<int>(text.size() / 2);
    std::string shown;
    // The body runs once even for an empty text, giving one empty frame. Each later frame covers
    // the cells of the one before, so nothing needs erasing.
    do {
      if (shown.size() < text.size()) {
        // One more character, taken alternately from the text's two ends.
        const std::size_t n = (shown.size() + 1) / 2;
        const std::size_t m = shown.size() - n + 1;
        shown = std::string(text.substr(0, n)) + std::string(text.substr(text.size() - m));
      }
      frames.push_back({mid - static_cast<int>(shown.size() / 2), shown, true});
    } while (shown != text);
  } else if (mode == kRevealShrink) {
    std::string shown(text);
    // "HELLO" passes through "HLLO", "HLO", "LO" and "O". Each is centred in the full width, so
    // its blanks wipe what the longer text left. Stopping at one character keeps the erase index
    // from going below 0.
    while (shown.size() > 1) {
      shown.erase(shown.size() / 2 - 1, 1);  // position length div 2, counted from 1
      frames.push_back({col, CentredInField(shown, text.size()), true});
    }
    frames.push_back({col, std::string(text.size(), ' '), false});
  }
  return frames;
}

void RevealText(int row, int col, Attr colour, std::uint32_t delay_ms, int mode,
                std::string_view text) {
  // A mode other than the two known ones yields no frames, so nothing is written.
  for (const RevealFrame& frame : RevealFrames(col, mode, text)) {
    WriteAt(row, frame.col, colour, frame.text);
    if (frame.wait) platform::Delay(delay_ms);
  }
}

int HalfRows() { return platform::ScreenRows / 2; }
int HalfColumns() { return platform::ScreenColumns / 2; }

Attr CellColour(int row, int col) { return platform::CellAttr(row, col); }

void SetCursorPosition(int row, int col) { platform::CursorToAbsolute(col, row); }

std::uint16_t GetCursorShape() {
  const std::uint16_t shape = platform::CursorShape();
  // Only the colour mode's normal shape is translated; other shapes are returned as read.
  if (MonochromeMode() && shape == platform::kCursorNormalColour) return platform::kCursorNormalMono;
  return shape;
}

void SetCursorShape(std::uint16_t shape) { platform::SetCursorShape(shape); }
void ShowCursor() { platform::NormalCursor(); }
void HideCursor() { platform::HiddenCursor(); }

// The shape is read before hiding, so the caller can hand the result to SetCursorShape to bring
// the cursor back.
std::uint16_t SaveAndHideCursor() {
  const std::uint16_t shape = GetCursorShape();
  HideCursor();
  return shape;
}

std::uint8_t AdapterType() {
  switch (platform::DisplayCombinationCode()) {
    case 0: return kAdapterNone;
    case 1: return kAdapterMda;
    case 4: return kAdapterEgaColour;
    case 5: return kAdapterEgaMono;
    case 7: return kAdapterVgaMono;
    case 8: return kAdapterVgaColour;
    case 10:
    case 12: return kAdapterMcgaColour;
    case 11: return kAdapterMcgaMono;
    // Codes without a case of their own, 2 among them, count as CGA.
    default: return kAdapterCga;
  }
}

}  // namespace zamp::ui
