// libFuzzer target for standard text output, the plain and the ANSI device.
// The first five input bytes choose the window, the text colour and the
// device; the rest is written. The screen outside the window holds a pattern
// beforehand. What must hold:
// - no cell outside the window changes, and the cursor stays inside it after
//   every write;
// - the screen, cursor and colour do not depend on how the text was cut into
//   writes (the parser keeps its state between writes);
// - text without Esc comes out on both devices as a plain model of the
//   device says: glyphs at the cursor in the text colour, CR, LF, BS and BEL
//   acting, wrapping at the window's right edge and scrolling at its bottom.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/screen/screen_backend.h"
#include "platform/screen/video.h"

namespace {

namespace zp = zamp::platform;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::size_t kHeader = 5;

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("text_device_fuzz", what); }

struct Setup {
  int left = 1, top = 1, right = kColumns, bottom = kRows;
  std::uint8_t colour = 0x07;
  bool ansi = false;
};

Setup ReadSetup(const std::uint8_t* d) {
  Setup s;
  s.left = 1 + d[0] % kColumns;
  s.top = 1 + d[1] % kRows;
  s.right = s.left + d[2] % (kColumns - s.left + 1);
  s.bottom = s.top + (d[3] & 0x7F) % (kRows - s.top + 1);
  s.colour = d[4];
  s.ansi = (d[3] & 0x80) != 0;
  return s;
}

std::uint8_t PatternChar(int row, int col) { return static_cast<std::uint8_t>(row * 7 + col * 3); }
std::uint8_t PatternAttr(int row, int col) { return static_cast<std::uint8_t>(row + col * 16 + 1); }

// The pattern's bytes, laid out as video memory.
const std::string& PatternBytes() {
  static const std::string bytes = [] {
    std::string b;
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        b += static_cast<char>(PatternChar(r, c));
        b += static_cast<char>(PatternAttr(r, c));
      }
    }
    return b;
  }();
  return bytes;
}

// A screen filled with the pattern, the window set, the device chosen.
void Prepare(const Setup& s) {
  zp::StartHeadless();
  std::memcpy(zp::VideoMemory(), PatternBytes().data(), PatternBytes().size());
  zp::SetWindow(s.left, s.top, s.right, s.bottom);
  zp::TextColour = s.colour;
  if (zp::WindowLeft != s.left || zp::WindowTop != s.top || zp::WindowRight != s.right ||
      zp::WindowBottom != s.bottom) {
    Fail("a window on the screen was not taken");
  }
  if (zp::ToggleTextDevice() != s.ansi) zp::ToggleTextDevice();
}

void CheckInvariants(const Setup& s) {
  const int col = zp::CursorColumn();
  const int row = zp::CursorRow();
  if (col < 1 || row < 1 || col > s.right - s.left + 1 || row > s.bottom - s.top + 1) {
    Fail("cursor left the window");
  }
  if (zp::WindowLeft != s.left || zp::WindowTop != s.top || zp::WindowRight != s.right ||
      zp::WindowBottom != s.bottom) {
    Fail("the window changed");
  }
  // Row by row: the cells left of, right of, above and below the window.
  const auto* screen = reinterpret_cast<const char*>(zp::VideoMemory());
  const std::string& pattern = PatternBytes();
  const auto same = [&](int row_from, int col_from, int cells) {
    const std::size_t at = static_cast<std::size_t>(((row_from - 1) * kColumns + col_from - 1) * 2);
    return cells <= 0 || std::memcmp(screen + at, pattern.data() + at, static_cast<std::size_t>(cells) * 2) == 0;
  };
  bool outside_same = same(1, 1, (s.top - 1) * kColumns) && same(s.bottom + 1, 1, (kRows - s.bottom) * kColumns);
  for (int r = s.top; outside_same && r <= s.bottom; ++r) {
    outside_same = same(r, 1, s.left - 1) && same(r, s.right + 1, kColumns - s.right);
  }
  if (!outside_same) Fail("a cell outside the window changed");
}

struct Result {
  std::string cells;
  int col = 0, row = 0;
  std::uint8_t colour = 0;
  bool operator==(const Result&) const = default;
};

Result Snapshot() {
  Result r;
  r.cells.assign(reinterpret_cast<const char*>(zp::VideoMemory()), zp::VideoBytes());
  r.col = zp::CursorColumn();
  r.row = zp::CursorRow();
  r.colour = zp::TextColour;
  return r;
}

// Writes text at once or in pieces of 1 to 16 bytes (each length taken from
// the byte the piece starts with), checking the invariants after every write.
Result Run(const Setup& s, std::string_view text, bool in_pieces) {
  Prepare(s);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = in_pieces ? (static_cast<std::uint8_t>(text[i]) & 15u) + 1 : text.size();
    zp::WriteText(text.substr(i, n));
    i += n;
    CheckInvariants(s);
  }
  CheckInvariants(s);
  return Snapshot();
}

// The plain device as a model: the screen's bytes and the cursor.
struct Model {
  Setup s;
  std::string cells;  // laid out as video memory
  int col, row;       // absolute

  explicit Model(const Setup& setup) : s(setup), cells(PatternBytes()), col(setup.left), row(setup.top) {}
  char* At(int r, int c) { return &cells[static_cast<std::size_t>(((r - 1) * kColumns + c - 1) * 2)]; }

  void LineFeed() {
    if (row < s.bottom) {
      ++row;
      return;
    }
    const std::size_t width = static_cast<std::size_t>(s.right - s.left + 1) * 2;
    for (int r = s.top; r < s.bottom; ++r) std::memcpy(At(r, s.left), At(r + 1, s.left), width);
    for (int c = s.left; c <= s.right; ++c) {
      At(s.bottom, c)[0] = ' ';
      At(s.bottom, c)[1] = static_cast<char>(s.colour);
    }
  }
  void Put(std::uint8_t ch) {
    switch (ch) {
      case '\r': col = s.left; return;
      case '\n': LineFeed(); return;
      case '\b': if (col > s.left) --col; return;
      case '\a': return;
      default: break;
    }
    At(row, col)[0] = static_cast<char>(ch);
    At(row, col)[1] = static_cast<char>(s.colour);
    if (col < s.right) {
      ++col;
    } else {
      col = s.left;
      LineFeed();
    }
  }
  Result Snapshot() const { return {cells, col - s.left + 1, row - s.top + 1, s.colour}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const Setup s = ReadSetup(data);
  const std::string_view text(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  const Result whole = Run(s, text, false);
  if (!(Run(s, text, true) == whole)) Fail("the result depends on how the text was cut into writes");

  std::string plain;
  for (char c : text) {
    if (c != '\x1b' || !s.ansi) plain += c;
  }
  Model model(s);
  for (char c : plain) model.Put(static_cast<std::uint8_t>(c));
  const Result expected = model.Snapshot();
  if (!s.ansi && !(whole == expected)) Fail("the plain device differs from its model");
  if (s.ansi && !(Run(s, plain, false) == expected)) Fail("text without Esc differs from the plain model");
  return 0;
}
