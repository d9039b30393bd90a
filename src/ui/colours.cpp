/*
 * Builds and recolours one-byte attributes with plain bit arithmetic and no shared state;
 * WithForeground and WithBackground pass their result through NotBlack.
 */
#include "ui/colours.h"

#include <array>

namespace zamp::ui {
namespace {

constexpr Attr kVisibleFallback = 0x07;

Attr NotBlack(unsigned value) {
  const Attr a = static_cast<Attr>(value);
  return a == 0 ? kVisibleFallback : a;
}

}  // namespace

Attr WithForeground(std::uint8_t colour, Attr attr) {
  return NotBlack((attr & 0xF0u) | (colour & 0x0Fu));
}

Attr WithBackground(std::uint8_t colour, Attr attr) {
  // Bit 7 of attr is OR-ed in, so a blinking text stays blinking: colour 1 on 0x8E gives 0x9E.
  return NotBlack(((colour * 16u) | (attr & 0x0Fu) | (attr & 0x80u)) & 0xFFu);
}

Attr ReverseColour(Attr attr) {
  return static_cast<Attr>(((attr << 4) | (attr >> 4)) & 0x7Fu);
}

Attr MakeColour(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<Attr>((fg + bg * 16u) & 0x7Fu);
}

Attr ContrastColour(Attr attr, Attr other) {
  if ((attr & 0xF0u) != (other & 0xF0u)) return other;
  // Indexed by attr's upper nibble (background plus bit 7).
  static constexpr std::array<Attr, 16> kContrast = {
      0x70, 0x70, 0x70, 0x2F, 0x70, 0x3F, 0x7E, 0x3F,
      0xF0, 0xF0, 0xF0, 0xAF, 0xF0, 0xC0, 0xF0, 0x8F};
  // Reached when both upper nibbles match: 0x1E against 0x1F picks entry 1, 0x70.
  return kContrast[attr >> 4];
}

}  // namespace zamp::ui
