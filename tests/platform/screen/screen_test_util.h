#pragma once
// Helpers of the screen tests (the platform tests link the platform alone).
#include <cstdio>
#include <string>
#include <string_view>

namespace zamp::platform {

// Printable ASCII as it is, other bytes as \xNN, for failure messages.
inline std::string Visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", b);
      out += buffer;
    }
  }
  return out;
}

}  // namespace zamp::platform
