/*
 * Converts numbers to texts and back. Requested widths are limited to kMaxText before formatting.
 * Both public parsers go through ParseLongInt, which accepts or rejects the text as a whole, and
 * then keep the low bits of its result. A value that fits 32 bits but not the target therefore
 * still succeeds: ParseByte turns 300 into 44 and returns true.
 */
#include "util/number_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::util {
namespace {

int LimitWidth(int width) { return std::clamp(width, 0, static_cast<int>(kMaxText)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The run-time library's integer conversion into a 32-bit value. Decimal
// numbers outside the 32-bit signed range are an error; hexadecimal ones may
// use all 32 bits ("$FFFFFFFF" is -1).
bool ParseLongInt(std::string_view s, std::int32_t& out) {
  // Set before any check, so that every failure leaves 0 for the callers to pass on.
  out = 0;
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') {
    negative = s[i] == '-';
    ++i;
  }
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  if (i == s.size()) return false;  // no digits
  // The negative decimal limit is one higher, so that -2147483648 is accepted.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; i < s.size(); ++i) {
    const int digit = hex ? HexValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps magnitude within 32 bits before the next multiplication, so
    // the 64-bit value cannot overflow however long the text is.
    if (magnitude > limit) return false;
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // The sign is applied in unsigned arithmetic, where negating 0x80000000 is well defined.
  out = static_cast<std::int32_t>(negative ? 0u - bits : bits);
  return true;
}

}  // namespace

std::string FormatNumber(std::int32_t value, int width, bool zero_fill) {
  const int w = LimitWidth(width);
  const std::string digits = NumberText(value);
  std::string out = static_cast<int>(digits.size()) >= w ? digits : FitRight(digits, w);
  if (!zero_fill) return StripLeading(out);
  // Every blank among the first width characters; for a negative number
  // this puts the zeros before the sign (-42 in width 6 is 000-42).
  for (int i = 0; i < w && i < static_cast<int>(out.size()); ++i) {
    if (out[static_cast<std::size_t>(i)] == ' ') out[static_cast<std::size_t>(i)] = '0';
  }
  return out;
}

std::string NumberText(std::int32_t value) { return std::to_string(value); }

std::string RealText(double value, int width, int decimals) {
  const int w = LimitWidth(width);
  const int d = std::clamp(decimals, 0, 30);
  // The first call only measures. Its result leaves out the terminating zero, hence the extra byte
  // in the buffer, and can exceed w when the number is wider.
  const int n = std::snprintf(nullptr, 0, "%*.*f", w, d, value);
  if (n <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::snprintf(buffer.data(), buffer.size(), "%*.*f", w, d, value);
  return Cut(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
}

std::string HexDigits(std::uint16_t value, int count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "0000";
  // Takes four bits at a time from the top: 0x1A3 makes 000001A3, from which the last n characters
  // are returned.
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  const auto n = static_cast<std::size_t>(std::clamp(count, 0, 8));
  return text.substr(text.size() - n);
}

bool ParseByte(std::string_view s, std::uint8_t& out) {
  std::int32_t value = 0;
  const bool ok = ParseLongInt(s, value);
  out = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
  return ok;
}

bool ParseInteger(std::string_view s, std::int16_t& out) {
  std::int32_t value = 0;
  const bool ok = ParseLongInt(s, value);
  // The low 16 bits are read as a signed number: 40000 becomes -25536.
  out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
  return ok;
}

}  // namespace zamp::util
