/*
 * Stores texts in platform memory blocks whose length byte gives both the text's extent and the
 * block's size.
 */
#include "util/heap_text.h"

#include <algorithm>

#include "platform/run_time/memory.h"
#include "util/short_string.h"

namespace zamp::util {

std::uint8_t* HeapCopy(std::string_view s) {
  const std::size_t length = std::min(s.size(), kMaxText);
  const std::size_t bytes = length + 1;
  if (platform::LargestFreeBlock() < bytes) return nullptr;
  auto* block = static_cast<std::uint8_t*>(platform::SoftAllocate(bytes));
  if (!block) return nullptr;
  block[0] = static_cast<std::uint8_t>(length);
  std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(length), block + 1);
  return block;
}

void HeapFree(std::uint8_t* block) {
  if (!block) return;
  // The size is worked out from the length byte, so that byte must stay unchanged while the block
  // lives: a text of 5 characters releases 6 bytes.
  platform::SoftRelease(block, static_cast<std::size_t>(block[0]) + 1);
}

std::string HeapText(const std::uint8_t* block) {
  if (!block) return std::string();
  return std::string(reinterpret_cast<const char*>(block + 1), block[0]);
}

}  // namespace zamp::util
