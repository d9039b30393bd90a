#pragma once
// Texts kept on the heap as short strings: a length byte and the characters.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::util {

// A block of exactly length(s) + 1 bytes holding s (s cut to 255 first), or
// nullptr, with nothing allocated, when the largest free block is smaller.
std::uint8_t* HeapCopy(std::string_view s);

// Releases a HeapCopy block; nullptr is ignored.
void HeapFree(std::uint8_t* block);

// The text a HeapCopy block holds; empty for nullptr.
std::string HeapText(const std::uint8_t* block);

}  // namespace zamp::util
