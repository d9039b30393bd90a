/*
 * Turns bytes into printable ASCII; the backslash is escaped too, as \x5C, so a backslash in the
 * output can only begin an escape.
 */
#include "util/short_string.h"

namespace zamp::util {

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so codes from 0x80 up still give table indexes 0 to 15.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace zamp::util
