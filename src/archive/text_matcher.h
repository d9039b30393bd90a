#pragma once
// A case-insensitive substring search over text that arrives in blocks (the
// decoder's output), for the collection search. Case is folded as UpperChar
// folds it. The text ends at its first Ctrl-Z, as a loaded member does:
// nothing after it is looked at. Not for use outside the archive subsystem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::archive {

class TextMatcher {
 public:
  // `needle` is not empty.
  explicit TextMatcher(std::string_view needle);

  // Starts a new text.
  void Reset();
  // The next block of the text.
  void Feed(const std::uint8_t* block, std::size_t size);
  // The needle occurred in the text fed since Reset.
  bool Found() const { return found_; }

 private:
  std::string needle_;   // folded
  std::size_t skip_[256];  // Horspool shifts, by folded byte
  std::string window_;   // folded: the carried tail of the last block, then the new block
  bool found_ = false;
  bool ended_ = false;   // a Ctrl-Z was seen
};

}  // namespace zamp::archive
