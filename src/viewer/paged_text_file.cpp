#include "viewer/paged_text_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/files/dos_path.h"
#include "platform/run_time/memory.h"
#include "util/short_string.h"

namespace zamp::viewer {

std::uint32_t MaxFileLines = kMaxFileLines;

namespace {

constexpr std::size_t kEntryBytes = sizeof(LineIndexEntry);
constexpr std::uint8_t kLf = 0x0A;

// Index slots grown to at least `needed` (the first time exactly that many,
// then doubling); false when memory is short (the old index stays).
bool GrowIndex(PagedTextFile& file, std::uint64_t needed) {
  std::uint64_t slots = file.IndexEntries == 0 ? needed : file.IndexEntries;
  while (slots < needed) slots *= 2;
  if (slots > UINT32_MAX) return false;
  auto* grown = static_cast<LineIndexEntry*>(platform::SoftAllocate(slots * kEntryBytes));
  if (grown == nullptr) return false;
  std::copy(file.Index, file.Index + file.IndexRecorded, grown);
  platform::SoftRelease(file.Index, file.IndexEntries * kEntryBytes);
  file.Index = grown;
  file.IndexEntries = static_cast<std::uint32_t>(slots);
  return true;
}

// True when a chunk (the part of a line from one block) holds a character:
// in a DOS text an LF first in it is dropped.
bool ChunkHasCharacter(const std::uint8_t* from, const std::uint8_t* to, std::uint8_t line_end) {
  return to - from > 1 || (to - from == 1 && (*from != kLf || line_end != kLineEndCr));
}

// Counts n more lines; false with Status kTooManyLines past MaxFileLines.
bool CountLines(PagedTextFile& file, std::uint32_t n) {
  if (n > MaxFileLines - file.FileLines) {
    file.Status = kTooManyLines;
    return false;
  }
  file.FileLines += n;
  return true;
}

// Reads the whole file once, block by block, counting its lines and
// recording the line index: after a line that ends in block b while fewer
// than b entries are recorded, the start of the line after it. Equivalent
// to reading every line with ReadTextLine, but a line's text is not needed
// here: the lines ending in a block are its CRs, and only the last line's
// text matters (a last line without CR counts when it has a character).
// False when the index cannot grow. A file of more than MaxFileLines lines
// ends the reading with Status kTooManyLines.
bool IndexLines(PagedTextFile& file) {
  const std::uint8_t line_end = file.LineEnd;
  file.Index[0] = LineIndexEntry{1, 0};
  file.IndexRecorded = 1;
  bool tail_has_character = false;  // of the bytes after the last CR so far
  for (;;) {
    const std::uint8_t* const block = file.BlockBuffer;
    const std::uint8_t* p = block + file.ReadPos;
    const std::uint8_t* const end = p + file.Remaining;
    const std::uint8_t* after_cr = nullptr;  // just past the last CR met in this block
    while (file.BlocksRead > file.IndexRecorded) {
      const auto* cr = static_cast<const std::uint8_t*>(std::memchr(p, line_end, static_cast<std::size_t>(end - p)));
      if (cr == nullptr) break;
      if (!CountLines(file, 1)) return true;
      p = after_cr = cr + 1;
      if (file.IndexRecorded == file.IndexEntries && !GrowIndex(file, file.IndexEntries + 1ull)) {
        return false;
      }
      // A line start just past the block's valid bytes is the next block's
      // start: after a dropped final Ctrl-Z it could not be sought otherwise.
      const std::uint64_t offset =
          p == block + file.Valid ? file.BlockSize : static_cast<std::uint64_t>(p - block);
      file.Index[file.IndexRecorded++] = LineIndexEntry{
          file.FileLines + 1, static_cast<std::uint64_t>(file.BlocksRead - 1) * file.BlockSize + offset};
    }
    const std::uint32_t more = CountByte(p, end, line_end);
    if (more > 0) {
      if (!CountLines(file, more)) return true;
      after_cr = static_cast<const std::uint8_t*>(memrchr(p, line_end, static_cast<std::size_t>(end - p))) + 1;
    }
    tail_has_character = after_cr != nullptr ? ChunkHasCharacter(after_cr, end, line_end)
                                             : tail_has_character || ChunkHasCharacter(p, end, line_end);
    file.ReadPos = file.Valid;
    file.Remaining = 0;
    const std::int16_t rc = FillBlock(file);
    if (rc == kBlocksEndOfFile) {
      if (tail_has_character && !CountLines(file, 1)) return true;
      file.Status = kBlocksEndOfFile;
      return true;
    }
    if (rc != kBlocksOk) {
      file.Status = rc;
      return true;
    }
  }
}

// A Unix text: the first block (in the buffer after the size was taken)
// holds an LF and no CR.
bool LooksLikeUnixText(const PagedTextFile& file) {
  const std::size_t n = file.Valid;
  return std::memchr(file.BlockBuffer, kLineEndCr, n) == nullptr &&
         std::memchr(file.BlockBuffer, kLineEndLf, n) != nullptr;
}

}  // namespace

PagedTextFile::~PagedTextFile() { ClosePagedFile(*this); }

std::unique_ptr<PagedTextFile> OpenPagedFile(std::string_view name, std::uint32_t wanted, TextKind kind) {
  const std::uint32_t largest = platform::LargestFreeBlock();
  const std::uint32_t size = wanted < largest ? wanted : largest;
  if (size < kMinPagedBuffer) return nullptr;
  std::unique_ptr<PagedTextFile> file(new (std::nothrow) PagedTextFile);
  if (!file) return nullptr;
  file->Buffer = static_cast<std::uint8_t*>(platform::SoftAllocate(size));
  if (file->Buffer == nullptr) return nullptr;
  file->BufferSize = size;
  file->FileName = util::Cut(platform::ExpandPath(name), kMaxFileName);

  OpenBlocks(*file, name, file->Buffer, size);
  std::uint64_t file_size = 0;
  if (file->Status == kBlocksOk) file_size = PagedFileSize(*file);
  if (file->Status != kBlocksOk) return file;
  if (kind == TextKind::kDosOrUnix && LooksLikeUnixText(*file)) file->LineEnd = kLineEndLf;

  // One entry per block; more slots are added if the file grows meanwhile.
  if (!GrowIndex(*file, file_size / size + 1)) return nullptr;
  if (!IndexLines(*file)) return nullptr;
  file->LineText.clear();
  if (file->Status == kBlocksEndOfFile) SeekBlocks(*file, 0);
  file->InStep = file->Status == kBlocksOk;
  return file;
}

void ClosePagedFile(PagedTextFile& file) {
  platform::SoftRelease(file.Index, file.IndexEntries * kEntryBytes);
  file.Index = nullptr;
  file.IndexEntries = 0;
  file.IndexRecorded = 0;
  platform::SoftRelease(file.Buffer, file.BufferSize);
  file.Buffer = nullptr;
  file.BufferSize = 0;
  CloseBlocks(file);
}

void MoveToLine(PagedTextFile& file, std::uint32_t n) {
  if (n == 0 || n > file.FileLines) {
    file.Status = kBlocksReadPastEnd;
    return;
  }
  if (file.InStep && n == file.CurrentLine) {  // already in LineText
    file.Status = kBlocksOk;
    return;
  }
  if (!file.InStep || n != file.CurrentLine + 1) {
    // The last recorded line start at or before n.
    const LineIndexEntry* begin = file.Index;
    const LineIndexEntry* end = begin + file.IndexRecorded;
    const LineIndexEntry* after = std::upper_bound(
        begin, end, n, [](std::uint32_t line, const LineIndexEntry& e) { return line < e.Line; });
    const LineIndexEntry& from = *(after - 1);
    SeekBlocks(file, from.Position);
    if (file.Status == kBlocksOk) {
      ReadTextLine(file, file.LineText);
      file.CurrentLine = from.Line;
    }
  } else {
    file.Status = kBlocksOk;  // a refused move before this one moved nothing
  }
  while (file.Status == kBlocksOk && file.CurrentLine < n) {
    ReadTextLine(file, file.LineText);
    ++file.CurrentLine;
  }
  file.InStep = file.Status == kBlocksOk;
}

std::string StatusText(std::int16_t status) {
  switch (status) {
    case 0: return "Success";
    case 2: return "File not found.";
    case 3: return "Path not found.";
    case 4: return "Too many files opened.";
    case 5: return "File access denied.";
    case 6: return "Invalid file handle.";
    case 100: return "Attempted to read past End Of File.";
    case 101: return "Disk write error.";
    case 102: return "File not assigned.";
    case 103: return "File not opened.";
    case 104: return "File not open for input.";
    case 200: return "Divide by zero.  Buffersize = 0?";
    case -1: return "End Of File.";
    case kTooManyLines: return "Too many lines: at most " + std::to_string(MaxFileLines) + " are shown.";
    default: return "IOerror " + std::to_string(status);
  }
}

}  // namespace zamp::viewer
