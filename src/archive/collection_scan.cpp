/*
 * Reads one archive from front to back and emits an event for each matching or damaged member.
 * Scan walks the headers, HeaderPasses drops members by key, subject and author, and SearchText
 * decodes what remains when the query has text, with WindowSource feeding the decoder and
 * MatcherSink taking its output. Header reads and packed data both go through Fetch and share one
 * window, so a pointer it returns is good only until the next call.
 */
#include "archive/collection_scan.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "archive/archive_module.h"
#include "archive/header_reader.h"
#include "archive/trailer.h"
#include "util/case_tables.h"

namespace zamp::archive {

namespace {

// Folds only `hay`; the needle must come folded already, as the constructor does once for all
// members. An empty needle passes everything.
bool ContainsFolded(std::string_view folded_needle, std::string_view hay) {
  if (folded_needle.empty()) return true;
  const std::string folded = util::UpperText(hay);
  return folded.find(folded_needle) != std::string::npos;
}

// The member's packed bytes, read through the scanner's window.
class WindowSource : public BlockSource {
 public:
  WindowSource(std::uint64_t pos, std::uint32_t size,
               std::function<Status(std::uint64_t, std::size_t, const std::uint8_t*&, std::size_t&)> fetch)
      : pos_(pos), left_(size), fetch_(std::move(fetch)) {}

  Status Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    // Capped at the member's own packed bytes, so the decoder cannot run into the next header:
    // with 100 left, a request for 4096 gets at most 100, and then 0 as the end of the data.
    const std::size_t want = std::min<std::uint64_t>(size, left_);
    if (want == 0) return kOk;
    const std::uint8_t* bytes = nullptr;
    if (const Status s = fetch_(pos_, want, bytes, got); s != kOk) return s;
    std::memcpy(buffer, bytes, got);
    pos_ += got;
    left_ -= got;
    return kOk;
  }

 private:
  std::uint64_t pos_;
  std::uint64_t left_;
  std::function<Status(std::uint64_t, std::size_t, const std::uint8_t*&, std::size_t&)> fetch_;
};

class MatcherSink : public BlockSink {
 public:
  explicit MatcherSink(TextMatcher& matcher) : matcher_(matcher) {}
  Status Write(const std::uint8_t* block, std::size_t size) override {
    // Success is returned even after a match, so decoding runs to the member's end and the CRC
    // covers all of it.
    matcher_.Feed(block, size);
    return kOk;
  }

 private:
  TextMatcher& matcher_;
};

}  // namespace

ArchiveScanner::ArchiveScanner(const SearchQuery& query)
    : query_(query), subject_(util::UpperText(query.subject)), from_(util::UpperText(query.from)) {
  // Without text no decoder memory is taken, and the null `matcher_` later tells Scan to skip
  // decoding.
  if (query.ReadsText()) {
    matcher_ = std::make_unique<TextMatcher>(query.text);
    input_.resize(kBlockSize);
    output_.resize(kOutputSize);
    huffman_ = std::make_unique<HuffmanTree>();
  }
  window_.resize(kWindowSize);
}

Status ArchiveScanner::Fetch(std::uint64_t pos, std::size_t want, const std::uint8_t*& bytes, std::size_t& got) {
  const std::uint64_t size = file_.Size();
  const std::uint64_t available = pos < size ? size - pos : 0;
  want = static_cast<std::size_t>(std::min<std::uint64_t>(want, available));
  // Refills unless the window holds the whole range. With 262144 bytes held from offset 0, 200
  // bytes at 262000 would end at 262200, so the window is reread starting at 262000.
  if (pos < base_ || pos + want > base_ + held_) {
    std::uint32_t done = 0;
    const Status s = file_.ReadAt(pos, window_.data(), static_cast<std::uint32_t>(window_.size()), done);
    if (s != kOk) return s;
    base_ = pos;
    held_ = done;
    want = std::min<std::size_t>(want, done);  // the file shrank since it was opened
  }
  bytes = window_.data() + (pos - base_);
  got = want;
  return kOk;
}

bool ArchiveScanner::HeaderPasses(const MemberHeader& header) const {
  if (query_.key && header.Key() != *query_.key) return false;
  return ContainsFolded(subject_, header.Subject().view()) && ContainsFolded(from_, header.From().view());
}

Status ArchiveScanner::SearchText(const MemberHeader& header, std::uint32_t data_pos, bool& found) {
  found = false;
  matcher_->Reset();
  CodecMemory memory;
  memory.input = input_.data();
  memory.output = output_.data();
  memory.huffman = huffman_.get();
  WindowSource packed(data_pos, header.PackedSize(),
                      [this](std::uint64_t pos, std::size_t want, const std::uint8_t*& bytes, std::size_t& got) {
                        return Fetch(pos, want, bytes, got);
                      });
  MatcherSink sink(*matcher_);
  // On failure `found` stays false, even if the text was seen before the damage showed.
  if (const Status s = DecodeMember(memory, header, packed, sink); s != kOk) return s;
  found = matcher_->Found();
  return kOk;
}

ScanCounts ArchiveScanner::Scan(const std::string& host_path, Status open_status, ScanSink& sink,
                                const std::atomic<bool>* cancel) {
  ScanCounts counts;
  auto whole = [&sink](Status s) {
    ScanEvent e;
    e.damage = e.whole_archive = true;
    e.status = s;
    sink.Emit(std::move(e));
  };
  // Forgets the previous archive's window; otherwise Fetch could serve its bytes for this file.
  base_ = 0;
  held_ = 0;
  Status s = open_status != kOk ? open_status : file_.Open(host_path);
  if (s != kOk) {
    whole(s);
    return counts;
  }
  const std::uint8_t* bytes = nullptr;
  std::size_t got = 0;
  std::uint32_t first = 0;
  s = Fetch(0, kFirstHeaderSearch, bytes, got);
  if (s == kOk) s = FindFirstHeaderIn(bytes, got, first);
  if (s != kOk) {
    // An archive whose members were all deleted: the EndMarker and its trailer.
    const bool empty = s == kNotAnArchive && got == 1 + trailer_layout::kSize && bytes[0] == kEndMarker;
    if (!empty) whole(s);
    file_.Close();
    return counts;
  }
  // `pos` is 64-bit so that a huge packed size cannot wrap it back into the file; past 4 GB the
  // walk just ends.
  for (std::uint64_t pos = first; pos <= 0xFFFFFFFFu;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) break;
    if ((s = Fetch(pos, kLongestHeader, bytes, got)) != kOk) {
      whole(s);
      break;
    }
    ScanEvent e;
    const HeaderAt at = ParseHeader(bytes, got, static_cast<std::uint32_t>(pos), e.header);
    if (at.result == HeaderRead::kEnd) break;
    if (at.result == HeaderRead::kFailed) {
      whole(at.status);
      break;
    }
    ++counts.members;
    // Advanced before any `continue`, and taken from the header alone, so damaged data doesn't
    // block the members after it.
    pos = at.next;
    if (!HeaderPasses(e.header)) continue;
    e.data_pos = at.data_pos;
    if (matcher_) {
      ++counts.decoded;
      bool found = false;
      e.status = SearchText(e.header, at.data_pos, found);
      e.damage = e.status != kOk;
      // A damaged member is emitted although no match is known.
      if (!found && !e.damage) continue;
    }
    if (!sink.Emit(std::move(e))) break;
  }
  file_.Close();
  return counts;
}

}  // namespace zamp::archive
