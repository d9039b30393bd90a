#pragma once
// Code page 437 and Unicode: the glyph of every byte (control codes included,
// as the PC shows them in video memory) and the way back for typed text.
#include <cstdint>
#include <string>

namespace zamp::platform {

// The Unicode code point the PC shows for byte ch (NUL shows as a blank).
char32_t Cp437ToUnicode(std::uint8_t ch);
// A printable ASCII stand-in for byte ch, for terminals without UTF-8.
char Cp437ToAscii(std::uint8_t ch);
// Appends code point u as UTF-8.
void AppendUtf8(std::string& out, char32_t u);
// The code page 437 byte showing code point u; false when there is none.
// Code points below 0x80 are themselves.
bool UnicodeToCp437(char32_t u, std::uint8_t& ch);

}  // namespace zamp::platform
