#pragma once
// The cell screen as text, for golden screen files and test messages.
//
// ScreenDump gives, for the rows top..bottom (all rows by default):
//
//   screen 80x25 cursor 1,1 hidden
//   ╔══════ ... (one line per row: the characters as UTF-8 through the
//   ...          code page 437 table, NUL shown as a blank)
//   attributes
//   AAAAAAABBB ... (one line per row: one symbol per cell)
//   A=1F B=70 ... (the legend: symbol = attribute in hexadecimal)
//
// Symbols are given in order of first appearance (row after row) from
// "ABC..Zabc..z0..9" and then other printable ASCII characters, so the two
// grids line up column for column; beyond 89 different attributes in one dump
// the rest show as "~" (no screen of the program comes near that). The cursor line gives row,column (absolute) and
// "hidden" or the shape word in hexadecimal.
#include <cstdint>
#include <string>

namespace zamp::platform {

std::string ScreenDump(int top = 1, int bottom = 0);  // bottom 0: ScreenRows
// One row's characters as UTF-8 (trailing blanks kept).
std::string ScreenRowText(int row);
// One row's characters as code page 437 bytes.
std::string ScreenRowBytes(int row);

// Code page 437 byte to its UTF-8 form (the table the renderer uses).
std::string Cp437ToUtf8(std::uint8_t ch);

}  // namespace zamp::platform
