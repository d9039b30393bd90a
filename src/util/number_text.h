#pragma once
// Numbers as texts and texts as numbers.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::util {

// The decimal text of value right-aligned in width (a wider number is not
// cut). With zero_fill every blank among the first width characters becomes
// "0" (42 in width 4 is 0042); without it the leading blanks are stripped, so
// the width has no effect.
std::string FormatNumber(std::int32_t value, int width, bool zero_fill);

// The plain decimal text of value.
std::string NumberText(std::int32_t value);

// value in fixed point with `decimals` decimals (0..30), right-aligned in width.
std::string RealText(double value, int width, int decimals);

// The last count characters of "0000" followed by the four upper-case
// hexadecimal digits of value: HexDigits (0x1A3, 4) is 01A3, a count above 8
// gives all eight characters, 0 gives an empty text.
std::string HexDigits(std::uint16_t value, int count);

// Converts s as the run-time library converts integers: leading blanks
// skipped, an optional sign, then decimal digits or "$" and hexadecimal
// digits, and nothing after them (a trailing blank is an error too). The low
// 8 or 16 bits of the value are kept. On failure out is 0 and the result false.
bool ParseByte(std::string_view s, std::uint8_t& out);
bool ParseInteger(std::string_view s, std::int16_t& out);

}  // namespace zamp::util
