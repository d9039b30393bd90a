/*
 * Turns video memory into text that can be compared, reading cells through CellChar and CellAttr
 * and changing nothing. ScreenDump joins a header line, the character rows and an attribute grid
 * with its legend. It walks the rows twice, once for characters and once for attributes, and
 * builds grid and legend side by side in the second walk.
 */
#include "platform/screen/screen_dump.h"

#include <array>
#include <cstdio>

#include "platform/screen/video.h"

namespace zamp::platform {
namespace {

// '~' is left out because the grid uses it for attributes that got no symbol.
constexpr std::string_view kSymbols =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    "!#$%&()*+,-./:;<=>?@[]^_{|}";

// The mask lets a caller pass a whole word: for shape 0x0607, Hex2(shape >> 8) + Hex2(shape) gives
// "0607".
std::string Hex2(unsigned v) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02X", v & 0xFFu);
  return buffer;
}

}  // namespace

std::string ScreenRowBytes(int row) {
  std::string out;
  for (int c = 1; c <= ScreenColumns; ++c) out += static_cast<char>(CellChar(row, c));
  return out;
}

std::string ScreenRowText(int row) {
  std::string out;
  for (int c = 1; c <= ScreenColumns; ++c) out += Cp437ToUtf8(CellChar(row, c));
  return out;
}

std::string ScreenDump(int top, int bottom) {
  if (bottom <= 0 || bottom > ScreenRows) bottom = ScreenRows;
  if (top < 1) top = 1;
  std::uint16_t position = 0, shape = 0;
  GetCursor(position, shape);
  // The position word holds row and column counted from 0, so 0x0A04 prints as "11,5".
  std::string out = "screen " + std::to_string(ScreenColumns) + "x" + std::to_string(ScreenRows) +
                    " cursor " + std::to_string((position >> 8) + 1) + "," +
                    std::to_string((position & 0xFF) + 1) + " " +
                    ((shape & kCursorHidden) ? std::string("hidden") : Hex2(shape >> 8) + Hex2(shape)) + "\n";
  for (int r = top; r <= bottom; ++r) out += ScreenRowText(r) + "\n";

  std::array<int, 256> symbol_of{};
  symbol_of.fill(-1);
  std::string legend;
  int next = 0;
  std::string grid;
  for (int r = top; r <= bottom; ++r) {
    for (int c = 1; c <= ScreenColumns; ++c) {
      const std::uint8_t a = CellAttr(r, c);
      // Once the symbols run out, further attributes stay at -1 and get no legend entry.
      if (symbol_of[a] < 0 && next < static_cast<int>(kSymbols.size())) {
        symbol_of[a] = next++;
        legend += (legend.empty() ? "" : " ") + std::string(1, kSymbols[static_cast<std::size_t>(symbol_of[a])]) +
                  "=" + Hex2(a);
      }
      grid += symbol_of[a] < 0 ? '~' : kSymbols[static_cast<std::size_t>(symbol_of[a])];
    }
    grid += "\n";
  }
  out += "attributes\n" + grid + legend + "\n";
  return out;
}

}  // namespace zamp::platform
