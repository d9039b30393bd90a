#pragma once
// Random access by line number to a text file far larger than memory.
//
// Opening reads the whole file once, line by line, to count its lines and
// to record a line index with about one entry per block: the number and the
// byte position of the first line that starts in that block. Any line is
// then reached by one seek to an indexed line start and at most about one
// block of lines read in sequence; the next line costs one line read.
//
// The index grows with the file: a file of any size opens. Opening fails
// (returns nothing) only when the buffer or the index cannot be allocated.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "viewer/block_source.h"

namespace zamp::viewer {

inline constexpr std::uint32_t kMinPagedBuffer = 256;  // bytes; below this opening fails

// A file of more lines than this opens with Status kTooManyLines: the
// viewer's line numbers are 32-bit signed. Tests lower it.
extern std::uint32_t MaxFileLines;
inline constexpr std::uint32_t kMaxFileLines = 2147483647;
inline constexpr std::int16_t kTooManyLines = 300;

// How line ends are found. The update program's texts are DOS texts (a line
// ends at CR); kDosOrUnix reads a file whose first block holds an LF and no
// CR as a Unix text, whose lines end at LF (BlockSource::LineEnd).
enum class TextKind : std::uint8_t { kDos, kDosOrUnix };

// One line index entry: a line and the byte position where it starts.
struct LineIndexEntry {
  std::uint32_t Line = 0;
  std::uint64_t Position = 0;
};

struct PagedTextFile : BlockSource {
  PagedTextFile() = default;
  ~PagedTextFile();
  PagedTextFile(const PagedTextFile&) = delete;
  PagedTextFile& operator=(const PagedTextFile&) = delete;

  std::string FileName;               // full path of the file, at most 80 characters
  std::uint8_t* Buffer = nullptr;     // the block buffer, owned
  std::uint32_t BufferSize = 0;
  std::uint32_t CurrentLine = 0;      // line last read into LineText; 0 after opening
  std::string LineText;               // text of CurrentLine, at most 255 characters
  std::uint32_t FileLines = 0;        // lines in the file
  LineIndexEntry* Index = nullptr;    // owned; entry 0 is line 1 at position 0
  std::uint32_t IndexEntries = 0;     // slots of Index
  std::uint32_t IndexRecorded = 0;    // entries recorded; slots beyond are unused
  // True while the read position is the start of line CurrentLine + 1, so
  // the next line needs no seek; false after any failure.
  bool InStep = false;
};

// Opens and indexes a file with a block buffer of `wanted` bytes (less when
// memory is short). Nothing when the buffer (below 256 bytes) or the index
// cannot be had. A returned file may carry an error in Status (2 for a
// missing file, ...), which the caller must check; a file read to its end is
// rewound with Status 0, an empty one keeps -1.
std::unique_ptr<PagedTextFile> OpenPagedFile(std::string_view name, std::uint32_t wanted,
                                             TextKind kind = TextKind::kDos);
// Releases the index and the buffer and closes the file (also done when the
// object is destroyed).
void ClosePagedFile(PagedTextFile& file);
// Makes line n (from 1) the CurrentLine with its text in LineText: Status 0,
// 100 when n is 0 or beyond FileLines (LineText unchanged), else the error met.
void MoveToLine(PagedTextFile& file, std::uint32_t n);
// The message for a status value, at most 80 characters.
std::string StatusText(std::int16_t status);

}  // namespace zamp::viewer
