// libFuzzer target for the paged text file under the viewer. The input's
// bytes are the file; its first byte also picks the block size and its last
// bytes (up to kMaxOps) a sequence of moves and searches. The file is read
// plainly beside it, block by block with the same line rules, and what must
// hold is checked against that plain reading:
// - the file opens with the plain reading's line count, rewound;
// - every line read in order, then every move (next, previous, first, last,
//   anywhere, a long jump back) gives the plain line with status 0;
// - a move to line 0 or past the last line gives status 100 and leaves the
//   current line and its text as they were; the next move still works;
// - a forward search from the window's first line, exact or without case,
//   lands on the first later line that holds the text (or leaves the window
//   where it was), through a scrolling window over the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "plain_lines.h"
#include "platform/screen/screen_backend.h"
#include "util/case_tables.h"
#include "viewer/paged_text_file.h"
#include "viewer/text_scroller.h"
#include "viewer/viewer_search.h"

namespace {

namespace zv = zamp::viewer;
using zamp::fuzzing::PlainLines;

constexpr std::size_t kMaxOps = 24;
constexpr std::uint32_t kBlockSizes[] = {256, 257, 300, 511, 512, 1000, 4096, 8192};

[[noreturn]] void Fail(std::string_view what) { zamp::fuzzing::Fail("paged_text_file_fuzz", what); }

struct Check {
  zv::PagedTextFile& file;
  const std::vector<std::string>& lines;

  void MoveAndCompare(std::uint32_t n) const {
    const std::uint32_t count = static_cast<std::uint32_t>(lines.size());
    const std::uint32_t before_line = file.CurrentLine;
    const std::string before_text = file.LineText;
    zv::MoveToLine(file, n);
    if (n == 0 || n > count) {
      if (file.Status != zv::kBlocksReadPastEnd) Fail("a move off the file did not give status 100");
      if (file.CurrentLine != before_line || file.LineText != before_text) {
        Fail("a move off the file changed the current line");
      }
      return;
    }
    if (file.Status != zv::kBlocksOk) Fail("a move to a line of the file failed");
    if (file.CurrentLine != n) Fail("the current line is not the one moved to");
    if (file.LineText != lines[n - 1]) Fail("a line differs from the plain reading");
  }
};

// A window over the file, as the viewer has one, for the search.
class FileWindow : public zv::TextScroller {
 public:
  explicit FileWindow(const Check& check) : check_(check) {}
  std::string GetLine(std::int32_t n) override {
    if (n < 1 || n > static_cast<std::int32_t>(check_.lines.size())) return std::string();
    check_.MoveAndCompare(static_cast<std::uint32_t>(n));
    return check_.file.LineText;
  }
  int alerts = 0;
  void StatusMessage(std::string_view, bool alert) override { alerts += alert ? 1 : 0; }

 private:
  const Check& check_;
};

// Searches for a piece of one of the lines (or of the input's bytes when the
// file has no lines) from a first line the parameter picks.
void Search(const Check& check, std::string_view bytes, std::uint8_t param, std::uint32_t salt) {
  const auto& lines = check.lines;
  const auto count = static_cast<std::int32_t>(lines.size());
  FileWindow window(check);
  window.InitScroller(1, 1, 80, 4, 0x07, count);
  window.KeyProc = [] { return zamp::ui::KeyCode{13}; };
  window.FirstLine = count > 0 ? 1 + static_cast<std::int32_t>(salt % static_cast<std::uint32_t>(count)) : 1;

  std::string_view source = count > 0 ? std::string_view(lines[(salt / 7) % lines.size()]) : bytes;
  const std::size_t from = source.empty() ? 0 : (salt / 3) % source.size();
  std::string pattern(source.substr(from, 1 + (param & 7)));
  if (pattern.size() > zv::kSearchTextCapacity) pattern.resize(zv::kSearchTextCapacity);
  window.CaseSensitive = (param & 8) != 0;
  if (!window.CaseSensitive) pattern = zamp::util::UpperText(pattern);
  window.SearchText = pattern;

  const std::int32_t first = window.FirstLine;
  std::int32_t expected = 0;
  for (std::int32_t n = first + 1; !pattern.empty() && n <= count && expected == 0; ++n) {
    const std::string& s = lines[static_cast<std::size_t>(n - 1)];
    const bool match = window.CaseSensitive ? s.find(pattern) != std::string::npos : zv::MatchNoCase(pattern, s);
    if (match) expected = n;
  }
  window.FindNext();
  if (expected != 0) {
    if (window.FirstLine != expected) Fail("the search did not land on the first matching line");
    if (window.alerts != 0) Fail("a search that found its line reported it not found");
  } else {
    if (window.FirstLine != first) Fail("a search without a match moved the window");
    if (!pattern.empty() && window.alerts != 1) Fail("a search without a match did not say so");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zamp::platform::StartHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = zamp::fuzzing::DriveFolder("paged");
  if (!zamp::fuzzing::WriteHostFile(folder + "/PAGED.TXT", data, size)) return 0;

  const std::uint32_t block = kBlockSizes[size == 0 ? 0 : data[0] % 8];
  // Every other input also as zmp v reads it: a Unix text when its first
  // block holds an LF and no CR.
  const bool either = size > 0 && (data[0] & 8) != 0;
  const std::string_view first = bytes.substr(0, block);
  const bool unix_text = either && first.find('\r') == first.npos && first.find('\n') != first.npos;
  const std::vector<std::string> lines = PlainLines(bytes, block, unix_text ? '\n' : '\r');
  const auto count = static_cast<std::uint32_t>(lines.size());

  std::unique_ptr<zv::PagedTextFile> file = zv::OpenPagedFile(
      "C:\\PAGED.TXT", block, either ? zv::TextKind::kDosOrUnix : zv::TextKind::kDos);
  if (!file) Fail("the file did not open");
  if (file->BufferSize != block) Fail("the block size asked for was not taken");
  if (file->FileLines != count) Fail("the line count differs from the plain reading");
  if (file->CurrentLine != 0) Fail("the file did not open before its first line");
  if (count > 0 ? file->Status != zv::kBlocksOk
                : file->Status != zv::kBlocksOk && file->Status != zv::kBlocksEndOfFile) {
    Fail("the file did not open rewound");
  }
  const Check check{*file, lines};
  for (std::uint32_t n = 1; n <= count; ++n) check.MoveAndCompare(n);
  check.MoveAndCompare(count + 1);

  const std::size_t ops = size < kMaxOps ? size : kMaxOps;
  for (std::size_t i = 0; i < ops; ++i) {
    const std::uint8_t b = data[size - ops + i];
    const std::uint8_t param = static_cast<std::uint8_t>(b >> 3);
    const std::uint32_t here = file->CurrentLine;
    switch (b & 7) {
      case 0: check.MoveAndCompare(here + 1); break;
      case 1: check.MoveAndCompare(here - 1); break;  // from line 0 or 1: off the file
      case 2: check.MoveAndCompare(param & 1 ? count : 1); break;
      case 3: check.MoveAndCompare(param % 2 ? 0 : count + 1 + param); break;
      case 4: check.MoveAndCompare(static_cast<std::uint32_t>((std::uint64_t{param} * (count + 1)) / 31)); break;
      case 5: check.MoveAndCompare(here > param ? here - param : 1); break;
      case 6: check.MoveAndCompare(here + param); break;
      case 7: Search(check, bytes, param, static_cast<std::uint32_t>(i * 2654435761u) ^ here); break;
    }
  }
  zv::ClosePagedFile(*file);
  return 0;
}
