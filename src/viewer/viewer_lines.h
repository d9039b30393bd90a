#pragma once
// What the file viewer does to a line before it is shown, searched or
// played: bells removed, tabs expanded, then the hexadecimal form or the
// stripped form when those modes are on. Lines stay within 255 characters.
#include <string>
#include <string_view>

namespace zamp::viewer {

// Every BEL (7) removed.
void RemoveBells(std::string& line);

// Each TAB, first to last, becomes blanks up to the next column of the form
// 8k + 1: a TAB at column 1 becomes 8 blanks, one at column 8 a single blank.
void ExpandTabs(std::string& line);

// The line cut or filled with blanks to `columns` characters and taken 16 at
// a time; each group gives its characters, a vertical line (B3), two
// upper-case hexadecimal digits per character and another B3. Cut to 255:
// on an 80-column screen five groups of 50, 250 characters.
//
//   "AB" (columns 16) -> "AB" + 14 blanks + B3 "4142" + "20" x 14 + B3
std::string HexForm(std::string_view line, int columns);

// True for the characters strip mode removes: 0-8, 11, 12, 14-31 and
// 127-255 (TAB, LF, CR and the printable ASCII characters stay).
inline bool InStripSet(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b <= 8 || b == 11 || b == 12 || (b >= 14 && b <= 31) || b >= 127;
}
void StripLine(std::string& line);

// A line of the file as the viewer shows, searches and plays it: bells
// removed, tabs expanded, then the hexadecimal form (of `columns`) or the
// stripped form when that mode is on.
std::string ShownLine(std::string line, bool hex_mode, bool strip_mode, int columns);

}  // namespace zamp::viewer
