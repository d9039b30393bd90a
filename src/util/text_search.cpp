/*
 * Compares and searches texts without regard to case, and searches raw buffers for exact bytes.
 * CompareNoCase folds through FoldAscii and ContainsNoCase through UpperText, so a change to one
 * fold does not reach the other.
 */
#include "util/text_search.h"

#include <algorithm>
#include <cstring>

#include "util/case_tables.h"

namespace zamp::util {
namespace {

// Only a-z fold here; accented letters compare by their codes.
unsigned char FoldAscii(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAscii(a[i]);
    const unsigned char y = FoldAscii(b[i]);
    if (x != y) return x < y ? kSortsBefore : kSortsAfter;
  }
  // The common part is equal here, so the length decides: AB sorts before ABC.
  if (a.size() == b.size()) return kSortsEqual;
  return a.size() < b.size() ? kSortsBefore : kSortsAfter;
}

bool ContainsNoCase(std::string_view needle, std::string_view hay) {
  if (needle.empty()) return false;
  return UpperText(hay).find(UpperText(needle)) != std::string::npos;
}

std::uint16_t FindBytes(const void* buffer, std::uint16_t length, const void* pattern,
                        std::uint16_t pattern_length) {
  if (pattern_length == 0 || pattern_length > length) return kBytesNotFound;
  const auto* hay = static_cast<const unsigned char*>(buffer);
  const auto* pat = static_cast<const unsigned char*>(pattern);
  // The last offset at which the whole pattern still fits. It is at most 65534, so a match can
  // never be mistaken for kBytesNotFound.
  const std::size_t last = static_cast<std::size_t>(length) - pattern_length;
  for (std::size_t at = 0; at <= last; ++at) {
    // Jump to the next place the first byte occurs, then compare the rest.
    const void* next = std::memchr(hay + at, pat[0], last - at + 1);
    // memchr looked only at offsets up to last, so no later start can match, and the memcmp below
    // stays inside the buffer.
    if (!next) break;
    at = static_cast<std::size_t>(static_cast<const unsigned char*>(next) - hay);
    if (std::memcmp(hay + at, pat, pattern_length) == 0) return static_cast<std::uint16_t>(at);
  }
  return kBytesNotFound;
}

}  // namespace zamp::util
