#pragma once
// The answers given to earlier questions, kept per question in one block.
//
// Layout of the 1024-byte block (module state, taken from the heap at
// start-up and returned at program end):
//
//   byte 0       0, an empty text that starts every scan
//   from byte 1  the entries, newest first, each:
//                  +0  1 byte   0 (start of an entry)
//                  +1  1 byte   history id, 1-255
//                  +2  1 byte   text length, 1-255
//                  +3  n bytes  the text
//   HistoryUsed  offset of the first free byte (1 when empty)
//
// Each question that keeps a history has its own id (the viewer's value
// prompt uses 1). When a new entry does not fit, the oldest entries of the
// block are pushed out, whatever their id; nothing is reported.
#include <cstddef>
#include <string>
#include <string_view>

namespace zamp::ui {

inline constexpr std::size_t kHistoryBlockSize = 1024;  // bytes
inline constexpr std::size_t kHistoryEntryOverhead = 3;  // bytes before the text

// Start-up: takes the block from the heap and empties it. Without memory the
// store stays absent: adding does nothing and every count is 0.
void InitHistory();
// Program end: returns the block to the heap.
void ReleaseHistory();

// Puts text first among the entries of id. An equal text of the same id
// moves to the front instead of being kept twice. An empty text, or an id
// outside 1-255, adds nothing. Texts are cut to 255 characters.
void HistoryAdd(int id, std::string_view text);
// The number of entries of id.
int HistoryCount(int id);
// Entry index of id, 0 the newest; empty when index is not below the count.
std::string HistoryText(int id, int index);
// Offset of the first free byte of the block (1 when empty, 0 when absent).
std::size_t HistoryUsed();

}  // namespace zamp::ui
