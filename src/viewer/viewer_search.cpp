#include "viewer/viewer_search.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/screen/video.h"
#include "util/strings.h"
#include "viewer/text_scroller.h"

namespace zamp::viewer {

bool MatchNoCase(std::string_view pattern, std::string_view line) {
  if (pattern.empty()) return false;
  const char first = pattern[0];
  const char small = static_cast<char>((static_cast<std::uint8_t>(first) + 32) % 256);
  // Positions from 1; 0 when the character is absent.
  const auto position = [line](char c) {
    const std::size_t p = line.find(c);
    return p == std::string_view::npos ? std::size_t{0} : p + 1;
  };
  const std::size_t i = position(first);
  const std::size_t j = position(small);
  if (i == 0 && j == 0) return false;
  const std::size_t start = (i != 0 && (i < j || j == 0)) ? i : j;
  // The last position where the whole pattern still fits.
  const auto last = static_cast<std::ptrdiff_t>(line.size()) - static_cast<std::ptrdiff_t>(pattern.size()) + 1;
  if (static_cast<std::ptrdiff_t>(start) > last) return false;
  // UpperChar as a table here: the loop runs over every character of most
  // lines a search reads.
  static const std::array<char, 256> upper = [] {
    std::array<char, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = util::UpperChar(static_cast<char>(c));
    return t;
  }();
  const auto up = [](char c) { return upper[static_cast<std::uint8_t>(c)]; };
  for (auto q = static_cast<std::size_t>(start); q <= static_cast<std::size_t>(last); ++q) {
    if (up(line[q - 1]) != first) continue;
    std::size_t k = 1;
    while (k < pattern.size() && up(line[q - 1 + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

bool LineMatches(std::string_view pattern, bool case_sensitive, std::string_view line) {
  return case_sensitive ? line.find(pattern) != std::string_view::npos
                        : MatchNoCase(pattern, line);
}

// Lines come through GetLine, so the search sees what the window shows: the
// viewer's tab expansion and its hexadecimal or stripped form.
std::int32_t TextScroller::FindMatch(std::int32_t from) {
  for (std::int32_t n = from; n <= TotalLines; ++n) {
    if (LineMatches(SearchText, CaseSensitive, GetLine(n))) return n;
  }
  return 0;
}

void TextScroller::FindNext() {
  if (SearchText.empty()) return;
  StatusMessage("Searching forward for \"" + SearchText + "\"", false);
  // On the terminal before the search starts: a long one shows what it does.
  platform::FlushScreen();
  if (const std::int32_t n = FindMatch(FirstLine + 1); n != 0) {
    GoToLine(n);
    return;
  }
  StatusMessage("\"" + SearchText + "\" Not Found.  Press any key", true);
  while (KeyProc() == 0) {
  }
}

}  // namespace zamp::viewer
