#pragma once
// Case-insensitive comparison and search, and the search for bytes in a buffer.
#include <cstdint>
#include <string_view>

namespace zamp::util {

// Results of CompareNoCase.
inline constexpr int kSortsBefore = 0;
inline constexpr int kSortsEqual = 1;
inline constexpr int kSortsAfter = 2;

// Orders a and b with the letters a-z folded to capitals and every other byte
// (accented letters included) by its code; a prefix sorts before the longer
// text. Returns kSortsBefore, kSortsEqual or kSortsAfter.
int CompareNoCase(std::string_view a, std::string_view b);

// True when the UpperText of needle occurs in the UpperText of hay. An empty
// needle never occurs.
bool ContainsNoCase(std::string_view needle, std::string_view hay);

// What FindBytes answers when the pattern is absent.
inline constexpr std::uint16_t kBytesNotFound = 0xFFFF;

// Offset from 0 of the first occurrence of the pattern_length bytes of
// pattern in the first length bytes of buffer; kBytesNotFound when absent or
// when pattern_length is 0.
std::uint16_t FindBytes(const void* buffer, std::uint16_t length, const void* pattern,
                        std::uint16_t pattern_length);

}  // namespace zamp::util
