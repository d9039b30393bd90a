#pragma once
// One archive of a collection search, read start to end by one thread: the
// headers, and the text of the members the header selectors pass. Not for
// use outside the archive subsystem (collection_search.h is the interface).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/collection_search.h"
#include "archive/lzhuf.h"
#include "archive/member_header.h"
#include "archive/text_matcher.h"
#include "platform/files/read_only_file.h"

namespace zamp::archive {

// What a scan found, in file order.
struct ScanEvent {
  bool damage = false;
  bool whole_archive = false;  // damage not tied to a member that can be named
  Status status = kOk;
  std::uint32_t data_pos = 0;
  MemberHeader header;
};

// Takes the events of one scan; false stops it (the search was cancelled).
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  virtual bool Emit(ScanEvent&& event) = 0;
};

struct ScanCounts {
  std::size_t members = 0;
  std::size_t decoded = 0;
};

// A worker's memory, kept from one archive to the next: the read window and
// the decoder's blocks (its own, outside the soft-allocation budget, which
// belongs to the program's thread).
class ArchiveScanner {
 public:
  static constexpr std::size_t kWindowSize = 256 * 1024;  // bytes read at a time

  explicit ArchiveScanner(const SearchQuery& query);

  // Scans the archive at `host_path`; `open_status` non-zero when the name
  // could not be resolved (reported as the archive's damage).
  ScanCounts Scan(const std::string& host_path, Status open_status, ScanSink& sink,
                  const std::atomic<bool>* cancel);

 private:
  // Points `bytes` at the file's bytes from `pos` on: `want` of them, or as
  // many as the file still holds (`got`).
  Status Fetch(std::uint64_t pos, std::size_t want, const std::uint8_t*& bytes, std::size_t& got);
  bool HeaderPasses(const MemberHeader& header) const;
  // Decodes the member whose data starts at `data_pos`; its status (0, or
  // what damage showed), `found` whether its text holds the query's text.
  Status SearchText(const MemberHeader& header, std::uint32_t data_pos, bool& found);

  const SearchQuery& query_;
  std::string subject_, from_;  // folded
  std::unique_ptr<TextMatcher> matcher_;

  platform::ReadOnlyFile file_;
  std::vector<std::uint8_t> window_;
  std::uint64_t base_ = 0;  // file offset of window_[0]
  std::size_t held_ = 0;    // bytes of the window that hold the file's

  std::vector<std::uint8_t> input_, output_;
  std::unique_ptr<HuffmanTree> huffman_;
};

}  // namespace zamp::archive
