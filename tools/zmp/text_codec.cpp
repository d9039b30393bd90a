/*
 * Converts text between UTF-8 and code page 437 in both directions, and reads from the environment
 * whether the locale uses UTF-8. Towards code page 437, input is decoded one sequence at a time,
 * and a byte that starts no valid sequence is copied unchanged.
 */
#include "zmp/text_codec.h"

#include <cstdint>
#include <cstdlib>

#include "platform/screen/cp437.h"

namespace zamp::zmp {
namespace {

// Decodes one UTF-8 sequence at text[i]; its length, or 0 when it is not a
// well-formed, shortest-form sequence.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& u) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t b0 = byte(i);
  std::size_t n = 0;
  char32_t min = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass 0x10FFFF, so neither
  // range is accepted as a lead byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, u = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, u = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, u = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must precede the loop, which reads the following bytes without a bounds check.
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: C3 A9 starts with u = 3 and ends as 0xE9.
    u = (u << 6) | (byte(i + k) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a
  // surrogate.
  if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

bool HostTextToCp437(std::string_view text, std::string& out, std::string& unmapped) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    char32_t u = 0;
    // Zero covers both ASCII and malformed input; either way one byte is copied and decoding
    // resumes at the next.
    const std::size_t n = b < 0x80 ? 0 : DecodeUtf8(text, i, u);
    if (n == 0) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::uint8_t ch = 0;
    if (!platform::UnicodeToCp437(u, ch)) {
      unmapped = std::string(text.substr(i, n));
      // `out` keeps the part converted so far.
      return false;
    }
    out.push_back(static_cast<char>(ch));
    i += n;
  }
  return true;
}

std::string TerminalText(std::string_view cp437, bool utf8) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      out.push_back(c);
    } else if (utf8) {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(b));
    } else {
      out.push_back(platform::Cp437ToAscii(b));
    }
  }
  return out;
}

bool LocaleIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with a value decides alone: LC_ALL=C gives
    // false even if LANG names UTF-8.
    if (value == nullptr || *value == '\0') continue;
    const std::string_view v(value);
    return v.find("UTF-8") != std::string_view::npos || v.find("utf8") != std::string_view::npos ||
           v.find("utf-8") != std::string_view::npos || v.find("UTF8") != std::string_view::npos;
  }
  return false;
}

}  // namespace zamp::zmp
