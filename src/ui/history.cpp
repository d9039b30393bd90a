/*
 * Stores earlier answers in one fixed memory block, newest first, with the histories of different
 * questions mixed together and told apart by an id byte. Walks go from entry to entry by adding
 * the size computed from the length byte, so that byte must match the stored text. While there is
 * no block, additions are ignored and lookups come back empty.
 */
#include "ui/history.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/run_time/memory.h"
#include "util/short_string.h"

namespace zamp::ui {
namespace {

// Entry field offsets from the entry's start.
constexpr std::size_t kIdOffset = 1;
constexpr std::size_t kLengthOffset = 2;
constexpr std::size_t kTextOffset = 3;

std::uint8_t* block = nullptr;
// Offset just past the last entry. Byte 0 belongs to no entry, so an empty block has used at 1; 0
// means there is no block.
std::size_t used = 0;  // HistoryUsed

std::size_t EntrySize(std::size_t at) { return kHistoryEntryOverhead + block[at + kLengthOffset]; }

std::string_view EntryText(std::size_t at) {
  return {reinterpret_cast<const char*>(block + at + kTextOffset), block[at + kLengthOffset]};
}

// Removes the entry at `at`; the entries behind it close up.
void RemoveEntry(std::size_t at) {
  const std::size_t size = EntrySize(at);
  std::memmove(block + at, block + at + size, used - at - size);
  used -= size;
}

// Offset of the last (oldest) entry; the block must hold one.
std::size_t LastEntry() {
  std::size_t at = 1;
  while (at + EntrySize(at) < used) at += EntrySize(at);
  return at;
}

bool ValidId(int id) { return id >= 1 && id <= 255; }

}  // namespace

void InitHistory() {
  if (block == nullptr) block = static_cast<std::uint8_t*>(platform::SoftAllocate(kHistoryBlockSize));
  if (block == nullptr) {
    used = 0;
    return;
  }
  std::memset(block, 0, kHistoryBlockSize);
  used = 1;
}

void ReleaseHistory() {
  if (block != nullptr) platform::SoftRelease(block, kHistoryBlockSize);
  block = nullptr;
  used = 0;
}

void HistoryAdd(int id, std::string_view text) {
  text = text.substr(0, std::min(text.size(), util::kMaxText));
  if (block == nullptr || text.empty() || !ValidId(id)) return;
  for (std::size_t at = 1; at < used;) {
    // A removal pulls the next entry to the same offset, so at advances only when nothing was
    // removed. The same text under another id stays.
    if (block[at + kIdOffset] == id && EntryText(at) == text) {
      RemoveEntry(at);
    } else {
      at += EntrySize(at);
    }
  }
  // The oldest entries give way, whatever their id, until the new one fits with used still below
  // the block size.
  const std::size_t size = kHistoryEntryOverhead + text.size();
  while (used + size >= kHistoryBlockSize) RemoveEntry(LastEntry());
  std::memmove(block + 1 + size, block + 1, used - 1);
  block[1] = 0;
  block[1 + kIdOffset] = static_cast<std::uint8_t>(id);
  block[1 + kLengthOffset] = static_cast<std::uint8_t>(text.size());
  std::memcpy(block + 1 + kTextOffset, text.data(), text.size());
  used += size;
}

int HistoryCount(int id) {
  int count = 0;
  if (block == nullptr || !ValidId(id)) return 0;
  for (std::size_t at = 1; at < used; at += EntrySize(at)) {
    if (block[at + kIdOffset] == id) ++count;
  }
  return count;
}

std::string HistoryText(int id, int index) {
  if (block == nullptr || !ValidId(id) || index < 0) return {};
  // With entries of ids 5, 7 and 5 in the block, index 1 of id 5 passes the first two and returns
  // the third.
  for (std::size_t at = 1; at < used; at += EntrySize(at)) {
    if (block[at + kIdOffset] != id) continue;
    if (index == 0) return std::string(EntryText(at));
    --index;
  }
  return {};
}

std::size_t HistoryUsed() { return used; }

}  // namespace zamp::ui
