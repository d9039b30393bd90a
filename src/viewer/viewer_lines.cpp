/*
 * Turns a line as read from the file into the text the viewer shows and searches. ShownLine fixes
 * the order of the steps: bells go first, so that they take up no column when the tabs are
 * expanded, and the hexadecimal form therefore shows a tab as blanks (20).
 */
#include "viewer/viewer_lines.h"

#include <algorithm>
#include <cstdint>

#include "util/strings.h"

namespace zamp::viewer {
namespace {

constexpr std::size_t kMaxLine = 255;
constexpr std::size_t kTabStop = 8;
constexpr std::size_t kHexGroup = 16;
constexpr char kVerticalLine = '\xB3';

}  // namespace

// Most lines hold no bell: one fast scan decides.
void RemoveBells(std::string& line) {
  if (line.find('\x07') != std::string::npos) std::erase(line, '\x07');
}

void ExpandTabs(std::string& line) {
  for (std::size_t p = line.find('\t'); p != std::string::npos; p = line.find('\t', p)) {
    line[p] = ' ';
    const std::size_t column = p + 1;
    // The TAB itself has become one blank. In "A", TAB, "B" p is 1 and column 2, so 6 more go in
    // and B lands in column 9.
    if (column % kTabStop != 0) line.insert(p, kTabStop - column % kTabStop, ' ');
    if (line.size() > kMaxLine) line.resize(kMaxLine);
  }
}

std::string HexForm(std::string_view line, int columns) {
  const std::string fitted = util::FitLeft(line, columns);
  // Digits from a table and one allocation: the search builds this form of
  // every line of the file.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // A group adds up to 50 characters to at most 254, so 305 are enough and the string never grows
  // in the loop.
  out.reserve(kMaxLine + 3 * kHexGroup + 2);
  for (std::size_t at = 0; at < fitted.size() && out.size() < kMaxLine; at += kHexGroup) {
    const std::string_view group = std::string_view(fitted).substr(at, kHexGroup);
    out += group;
    out += kVerticalLine;
    for (const char c : group) {
      const auto b = static_cast<std::uint8_t>(c);
      out += kDigits[b >> 4];
      out += kDigits[b & 0x0F];
    }
    out += kVerticalLine;
  }
  if (out.size() > kMaxLine) out.resize(kMaxLine);
  return out;
}

void StripLine(std::string& line) { std::erase_if(line, InStripSet); }

std::string ShownLine(std::string line, bool hex_mode, bool strip_mode, int columns) {
  RemoveBells(line);
  ExpandTabs(line);
  // Hexadecimal mode wins when both modes are on; nothing is stripped then.
  if (hex_mode) return HexForm(line, columns);
  if (strip_mode) StripLine(line);
  return line;
}

}  // namespace zamp::viewer
