#pragma once
// Colour attributes and the colours derived from them.
//
// An attribute is one byte: foreground in bits 0-3, background in bits 4-6,
// bit 7 blink (or a bright background while blinking is off). 0x00, black on
// black, would make a text invisible; the helpers that could produce it give
// 0x07 (light grey on black) instead.
#include <cstdint>

namespace zamp::ui {

using Attr = std::uint8_t;

// attr with its foreground replaced by colour (0-15); 0x00 becomes 0x07.
Attr WithForeground(std::uint8_t colour, Attr attr);

// Background colour (0-15, times 16) with the foreground and bit 7 of attr
// kept; 0x00 becomes 0x07.
Attr WithBackground(std::uint8_t colour, Attr attr);

// Foreground and background swapped, bit 7 cleared.
Attr ReverseColour(Attr attr);

// fg + bg * 16 with bit 7 cleared.
Attr MakeColour(std::uint8_t fg, std::uint8_t bg);

// A colour that stands out against attr: other itself when its background
// differs from attr's, else a fixed choice by attr's background.
Attr ContrastColour(Attr attr, Attr other);

}  // namespace zamp::ui
