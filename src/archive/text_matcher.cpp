/*
 * Searches blocks of text for one folded needle and remembers whether it occurred. The constructor
 * folds the needle and builds the shift table once; each Feed appends its folded block to the tail
 * carried from the last one, scans the window and keeps a new tail. Reset drops the tail and both
 * flags but keeps the needle, so one matcher serves many texts in turn.
 */
#include "archive/text_matcher.h"

#include <array>
#include <cstring>

#include "util/case_tables.h"

namespace zamp::archive {

namespace {

constexpr std::uint8_t kCtrlZ = 0x1A;

const std::array<std::uint8_t, 256>& FoldTable() {
  static const std::array<std::uint8_t, 256> table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(util::UpperChar(static_cast<char>(i)));
    }
    return t;
  }();
  return table;
}

}  // namespace

TextMatcher::TextMatcher(std::string_view needle) {
  const auto& fold = FoldTable();
  for (const char c : needle) needle_.push_back(static_cast<char>(fold[static_cast<std::uint8_t>(c)]));
  const std::size_t m = needle_.size();
  for (std::size_t& s : skip_) s = m;
  // The last needle byte is left out, or its shift would be 0 and the scan would stand still. A
  // repeated byte keeps its rightmost, smallest shift: ABCA gives A 3, B 2, C 1 and other bytes 4.
  for (std::size_t i = 0; i + 1 < m; ++i) skip_[static_cast<std::uint8_t>(needle_[i])] = m - 1 - i;
}

void TextMatcher::Reset() {
  window_.clear();
  found_ = false;
  ended_ = false;
}

void TextMatcher::Feed(const std::uint8_t* block, std::size_t size) {
  if (found_ || ended_ || needle_.empty()) return;
  if (const void* z = std::memchr(block, kCtrlZ, size)) {
    size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - block);
    // The bytes before the Ctrl-Z are still scanned below; later blocks are ignored.
    ended_ = true;
  }
  const auto& fold = FoldTable();
  const std::size_t carried = window_.size();
  window_.resize(carried + size);
  for (std::size_t i = 0; i < size; ++i) window_[carried + i] = static_cast<char>(fold[block[i]]);
  // Horspool over the folded window: compare from the needle's end, shift
  // by the window byte under the needle's last position.
  const std::size_t m = needle_.size();
  const char* w = window_.data();
  const std::size_t n = window_.size();
  const char last = needle_[m - 1];
  for (std::size_t at = 0; at + m <= n;) {
    const char c = w[at + m - 1];
    if (c == last && std::memcmp(w + at, needle_.data(), m - 1) == 0) {
      found_ = true;
      return;
    }
    at += skip_[static_cast<std::uint8_t>(c)];
  }
  // An occurrence may start in the last m - 1 bytes and end in the next block.
  const std::size_t keep = std::min(n, m - 1);
  window_.erase(0, n - keep);
}

}  // namespace zamp::archive
