// Standard text output: the plain device and the ANSI device.
//
// Both write into the current window at the cursor in TextColour, wrap at the
// window's right edge and scroll the window when a line feed passes its
// bottom. The ANSI device also carries out ESC [ sequences as the DOS ANSI
// driver does; its parser state lives here, so a sequence split over two
// writes works. Positions in sequences count from the window's top left.
#include <algorithm>
#include <array>

#include "platform/screen/speaker.h"
#include "platform/screen/video.h"
#include "platform/screen/screen_internal.h"

namespace zamp::platform {
namespace {

enum class AnsiState { kText, kEscape, kCsi };

struct TextDevice {
  bool ansi = false;
  AnsiState state = AnsiState::kText;
  std::array<int, 16> params{};
  int count = 0;       // parameters started
  bool digits = false; // the current parameter has digits
  bool private_marker = false;
  bool reversed = false;
  int saved_col = 1, saved_row = 1;  // window-relative
};

TextDevice g_device;

int AbsCol() { return WindowLeft + CursorColumn() - 1; }
int AbsRow() { return WindowTop + CursorRow() - 1; }

void LineFeed() {
  if (AbsRow() < WindowBottom) {
    CursorToAbsolute(AbsCol(), AbsRow() + 1);
  } else {
    ScrollWindowUp(WindowTop, WindowLeft, WindowBottom, WindowRight, 1, TextColour);
  }
}

void PutChar(std::uint8_t ch) {
  switch (ch) {
    case 13:
      CursorToAbsolute(WindowLeft, AbsRow());
      return;
    case 10:
      LineFeed();
      return;
    case 8:
      if (AbsCol() > WindowLeft) CursorToAbsolute(AbsCol() - 1, AbsRow());
      return;
    case 7:
      RingBell();
      return;
    default:
      break;
  }
  const int col = AbsCol();
  const int row = AbsRow();
  WriteCells(std::string_view(reinterpret_cast<const char*>(&ch), 1), row, col, TextColour);
  if (col < WindowRight) {
    CursorToAbsolute(col + 1, row);
  } else {
    CursorToAbsolute(WindowLeft, row);
    LineFeed();
  }
}

// ANSI colour numbers run black, red, green, yellow, blue, magenta, cyan,
// white; the PC's run black, blue, green, cyan, red, ...: bits 0 and 2 swap.
std::uint8_t SwapRedBlue(int c) {
  return static_cast<std::uint8_t>((c & 2) | ((c & 1) << 2) | ((c & 4) >> 2));
}

std::uint8_t Reverse(std::uint8_t a) {
  return static_cast<std::uint8_t>((a & 0x88) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
}

void SelectRendition(int p) {
  std::uint8_t a = TextColour;
  if (p == 0) {
    a = 0x07;
    g_device.reversed = false;
  } else if (p == 1) {
    a |= 0x08;
  } else if (p == 22) {
    a &= ~0x08;
  } else if (p == 5 || p == 6) {
    a |= 0x80;
  } else if (p == 25) {
    a &= 0x7F;
  } else if (p == 7 || p == 27) {
    if ((p == 7) != g_device.reversed) {
      a = Reverse(a);
      g_device.reversed = p == 7;
    }
  } else if (p == 8) {
    a = static_cast<std::uint8_t>((a & 0xF0) | ((a >> 4) & 0x07));
  } else if (p >= 30 && p <= 37) {
    a = static_cast<std::uint8_t>((a & 0xF8) | SwapRedBlue(p - 30));
  } else if (p == 39) {
    a = static_cast<std::uint8_t>((a & 0xF8) | 0x07);
  } else if (p >= 40 && p <= 47) {
    a = static_cast<std::uint8_t>((a & 0x8F) | (SwapRedBlue(p - 40) << 4));
  } else if (p == 49) {
    a &= 0x8F;
  } else if (p >= 90 && p <= 97) {
    a = static_cast<std::uint8_t>((a & 0xF0) | 0x08 | SwapRedBlue(p - 90));
  }
  TextColour = a;
}

void EraseCells(int row, int from_col, int to_col) {
  if (from_col > to_col) return;
  std::string blanks(static_cast<std::size_t>(to_col - from_col + 1), ' ');
  WriteCells(blanks, row, from_col, TextColour);
}

int Param(int i, int fallback) {
  return i < g_device.count && g_device.params[static_cast<std::size_t>(i)] > 0
             ? g_device.params[static_cast<std::size_t>(i)]
             : fallback;
}

void MoveWithin(int col, int row) {  // window-relative, clamped to the window
  const int width = WindowRight - WindowLeft + 1;
  const int height = WindowBottom - WindowTop + 1;
  CursorToAbsolute(WindowLeft + std::clamp(col, 1, width) - 1, WindowTop + std::clamp(row, 1, height) - 1);
}

void CarryOut(std::uint8_t final_byte) {
  const int col = CursorColumn();
  const int row = CursorRow();
  if (g_device.private_marker) return;  // "ESC [ ? 7 h" and the like: modes not kept here
  switch (final_byte) {
    case 'A': MoveWithin(col, row - Param(0, 1)); break;
    case 'B': MoveWithin(col, row + Param(0, 1)); break;
    case 'C': MoveWithin(col + Param(0, 1), row); break;
    case 'D': MoveWithin(col - Param(0, 1), row); break;
    case 'H':
    case 'f': MoveWithin(Param(1, 1), Param(0, 1)); break;
    case 'J': {
      const int mode = g_device.count > 0 ? g_device.params[0] : 0;
      if (mode == 2) {
        ClearWindow();
      } else if (mode == 0) {
        EraseCells(AbsRow(), AbsCol(), WindowRight);
        for (int r = AbsRow() + 1; r <= WindowBottom; ++r) EraseCells(r, WindowLeft, WindowRight);
      } else if (mode == 1) {
        for (int r = WindowTop; r < AbsRow(); ++r) EraseCells(r, WindowLeft, WindowRight);
        EraseCells(AbsRow(), WindowLeft, AbsCol());
      }
      break;
    }
    case 'K': {
      const int mode = g_device.count > 0 ? g_device.params[0] : 0;
      if (mode == 0) EraseCells(AbsRow(), AbsCol(), WindowRight);
      if (mode == 1) EraseCells(AbsRow(), WindowLeft, AbsCol());
      if (mode == 2) EraseCells(AbsRow(), WindowLeft, WindowRight);
      break;
    }
    case 'm':
      if (g_device.count == 0) SelectRendition(0);
      for (int i = 0; i < g_device.count; ++i) SelectRendition(g_device.params[static_cast<std::size_t>(i)]);
      break;
    case 's':
      g_device.saved_col = col;
      g_device.saved_row = row;
      break;
    case 'u': MoveWithin(g_device.saved_col, g_device.saved_row); break;
    default: break;  // unknown sequences are swallowed
  }
}

void AnsiByte(std::uint8_t b) {
  switch (g_device.state) {
    case AnsiState::kText:
      if (b == 0x1B) {
        g_device.state = AnsiState::kEscape;
      } else {
        PutChar(b);
      }
      return;
    case AnsiState::kEscape:
      if (b == '[') {
        g_device.state = AnsiState::kCsi;
        g_device.count = 0;
        g_device.digits = false;
        g_device.private_marker = false;
        g_device.params.fill(0);
      } else {
        g_device.state = AnsiState::kText;  // ESC with anything else: ESC is dropped
        if (b != 0x1B) PutChar(b); else g_device.state = AnsiState::kEscape;
      }
      return;
    case AnsiState::kCsi:
      if (b >= '0' && b <= '9') {
        if (g_device.count == 0) g_device.count = 1;
        int& p = g_device.params[static_cast<std::size_t>(g_device.count - 1)];
        if (p < 10000) p = p * 10 + (b - '0');
        g_device.digits = true;
      } else if (b == ';') {
        if (g_device.count == 0) g_device.count = 1;
        if (g_device.count < static_cast<int>(g_device.params.size())) ++g_device.count;
      } else if (b >= 0x3C && b <= 0x3F) {
        g_device.private_marker = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        g_device.state = AnsiState::kText;
        CarryOut(b);
      } else if (b < 0x20 || b > 0x7E) {
        g_device.state = AnsiState::kText;  // a broken sequence ends; the byte counts
        PutChar(b);
      }
      return;
  }
}

}  // namespace

void detail::ResetTextDevice() { g_device = TextDevice{}; }

void WriteText(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (g_device.ansi) {
      AnsiByte(b);
    } else {
      PutChar(b);
    }
  }
}

void WriteTextLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

bool ToggleTextDevice() {
  g_device.ansi = !g_device.ansi;
  g_device.state = AnsiState::kText;
  return g_device.ansi;
}

bool AnsiDeviceActive() { return g_device.ansi; }

}  // namespace zamp::platform
