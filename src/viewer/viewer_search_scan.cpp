#include "viewer/viewer_search_scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/screen/video.h"
#include "viewer/file_viewer.h"
#include "viewer/viewer_lines.h"
#include "viewer/viewer_search.h"

namespace zamp::viewer {
namespace {


// The bytes a line must hold to be worth comparing, each with the place of
// its next occurrence in the buffered block (kept while the block stays, so
// that the block is scanned for each byte once).
class StartBytes {
 public:
  explicit StartBytes(const SearchTerms& terms) {
    if (terms.hex_mode || terms.pattern.empty()) return;  // every line may match
    const auto first = static_cast<std::uint8_t>(terms.pattern[0]);
    Add(first);
    if (!terms.case_sensitive) Add(static_cast<std::uint8_t>(first + 32));
    if (Has(' ')) Add('\t');
    active_ = true;
  }

  bool active() const { return active_; }

  // The first of the bytes from p on (end when none), for the block `block`.
  const std::uint8_t* Next(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t block) {
    if (block != block_) {
      block_ = block;
      next_.fill(nullptr);
    }
    const std::uint8_t* first = end;
    for (std::size_t i = 0; i < count_; ++i) {
      if (next_[i] == nullptr || (next_[i] < p && next_[i] != end) || next_[i] > end) {
        const auto* hit = static_cast<const std::uint8_t*>(
            std::memchr(p, bytes_[i], static_cast<std::size_t>(end - p)));
        next_[i] = hit == nullptr ? end : hit;
      }
      first = std::min(first, next_[i]);
    }
    return first;
  }

 private:
  void Add(std::uint8_t b) {
    if (!Has(b)) bytes_[count_++] = b;
  }
  bool Has(std::uint8_t b) const {
    return std::find(bytes_.begin(), bytes_.begin() + count_, b) != bytes_.begin() + count_;
  }

  std::array<std::uint8_t, 3> bytes_{};
  std::array<const std::uint8_t*, 3> next_{};
  std::size_t count_ = 0;
  std::uint32_t block_ = 0;
  bool active_ = false;
};

// True when the shown line is the line as read: no bell to remove, no TAB to
// expand, nothing to strip.
bool ShownAsRead(std::string_view line, bool strip_mode) {
  if (line.find('\x07') != std::string_view::npos || line.find('\t') != std::string_view::npos) {
    return false;
  }
  return !strip_mode || std::none_of(line.begin(), line.end(), InStripSet);
}

// Places the file at the start of line n (from 1): status 0 when it is there.
void StartOfLine(PagedTextFile& file, std::uint32_t n) {
  if (n == 1) {
    SeekBlocks(file, 0);
  } else {
    MoveToLine(file, n - 1);
  }
}

}  // namespace

std::uint32_t ScanForMatch(PagedTextFile& file, std::uint32_t from, std::uint32_t last,
                           const SearchTerms& terms, std::uint32_t& resume) {
  resume = 0;
  if (from == 0) from = 1;
  if (from > last) return 0;
  StartOfLine(file, from);
  file.InStep = false;  // lines are passed over without LineText
  if (file.Status != kBlocksOk) {
    file.Status = kBlocksOk;
    resume = from;
    return 0;
  }
  StartBytes starts(terms);
  std::string spill;
  std::uint32_t n = from;
  while (n <= last) {
    if (file.Remaining == 0) {
      const std::int16_t rc = FillBlock(file);
      if (rc != kBlocksOk) {
        resume = n;
        return 0;
      }
    }
    if (starts.active()) {
      // Whole lines before the one holding the next start byte hold none.
      const std::uint8_t* p = file.BlockBuffer + file.ReadPos;
      const std::uint8_t* end = p + file.Remaining;
      const std::uint8_t* hit = starts.Next(p, end, file.BlocksRead);
      const auto* cr = static_cast<const std::uint8_t*>(
          memrchr(p, file.LineEnd, static_cast<std::size_t>(hit - p)));
      if (cr != nullptr) {
        const std::uint32_t passed = CountByte(p, cr + 1, file.LineEnd);
        if (passed > last - n) return 0;  // the rest of the range is passed over
        n += passed;
        const auto used = static_cast<std::uint32_t>(cr + 1 - p);
        file.ReadPos += used;
        file.Remaining -= used;
        continue;
      }
    }
    const std::string_view line = ReadTextLineView(file, spill);
    if (file.Status != kBlocksOk) {
      file.Status = kBlocksOk;
      resume = n;
      return 0;
    }
    const bool match =
        !terms.hex_mode && ShownAsRead(line, terms.strip_mode)
            ? LineMatches(terms.pattern, terms.case_sensitive, line)
            : LineMatches(terms.pattern, terms.case_sensitive,
                          ShownLine(std::string(line), terms.hex_mode, terms.strip_mode,
                                    terms.columns));
    if (match) return n;
    ++n;
  }
  return 0;
}

std::int32_t FileViewer::FindMatch(std::int32_t from) {
  if (!Lines || from > TotalLines) return 0;
  const SearchTerms terms{SearchText, CaseSensitive, HexMode, StripMode, platform::ScreenColumns};
  std::uint32_t resume = 0;
  const std::uint32_t found =
      ScanForMatch(*Lines, static_cast<std::uint32_t>(std::max(from, 1)),
                   static_cast<std::uint32_t>(TotalLines), terms, resume);
  if (found != 0) return static_cast<std::int32_t>(found);
  // Where the blocks failed, line by line as GetLine gives them.
  return resume == 0 ? 0 : TextScroller::FindMatch(static_cast<std::int32_t>(resume));
}

}  // namespace zamp::viewer
