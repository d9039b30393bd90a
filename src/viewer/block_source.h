#pragma once
// Block-buffered file input for reading text line by line, written for speed:
// the file is read one block per system call and line ends are found by
// scanning the buffer (memchr), each line's bytes copied in one move per
// block they lie in.
//
// Line rules: a line ends at CR, which is not part of it. An LF that is the
// first byte of a chunk (the part of a line taken from one block) is dropped,
// so the LF of CR LF never shows, while an LF elsewhere stays in the line.
// Characters beyond the 255th are skipped up to the CR. A block whose last
// byte is Ctrl-Z loses that byte; a block left empty, or a read of 0 bytes,
// is the end of the file. A last line without CR counts when it has at least
// one character.
//
// Unix texts: with LineEnd set to LF, a line ends at LF instead, which is not
// part of it, and no byte is dropped (a CR stays in its line); the other
// rules are the same.
//
// Positions are 64-bit so that a file of any size can be read and sought.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/dos_files.h"

namespace zamp::viewer {

// Status values of a BlockSource (others are operating-system error codes).
inline constexpr std::int16_t kBlocksOk = 0;
inline constexpr std::int16_t kBlocksEndOfFile = -1;
inline constexpr std::int16_t kBlocksReadPastEnd = 100;  // read or seek beyond the data
inline constexpr std::int16_t kBlocksNoBlockSize = 200;  // seek with block size 0
inline constexpr std::int16_t kBlocksOpenWithoutSize = 12;

inline constexpr std::size_t kMaxLineText = 255;  // characters kept of a line
inline constexpr std::size_t kMaxFileName = 80;   // characters of a file name

inline constexpr std::uint8_t kLineEndCr = 0x0D;  // DOS texts (the LF of CR LF dropped)
inline constexpr std::uint8_t kLineEndLf = 0x0A;  // Unix texts

struct BlockSource {
  platform::FileHandle Handle = platform::kNoHandle;
  std::uint8_t* BlockBuffer = nullptr;  // not owned
  std::uint32_t ReadPos = 0;     // offset of the next unread byte in the buffer
  std::uint32_t BlockSize = 0;   // bytes per block; 0 means not open
  std::uint32_t Remaining = 0;   // unread valid bytes left in the buffer
  std::uint32_t BlocksRead = 0;  // 1-based number of the block in the buffer; 0 before the first
  std::uint32_t Valid = 0;       // valid bytes of the buffered block
  std::int16_t Status = kBlocksOk;
  std::uint8_t LineEnd = kLineEndCr;  // the byte that ends a line: CR, or LF for a Unix text
};

// Clears the source (LineEnd CR) and opens the file (the whole name) for reading into
// `buffer` of `size` bytes. Size 0 gives status 12 without opening; a failed
// open leaves the system's error code in Status.
void OpenBlocks(BlockSource& source, std::string_view name, std::uint8_t* buffer, std::uint32_t size);
// Closes an open source and clears it (Status 0).
void CloseBlocks(BlockSource& source);
// Loads the next block into the buffer. Returns 0, -1 at the end of the file
// or the system's error code; does not set Status.
std::int16_t FillBlock(BlockSource& source);
// Reads the next line into `line` by the line rules. Status 0 with a line,
// -1 at the end of the file, or the error met.
void ReadTextLine(BlockSource& source, std::string& line);
// The same line as ReadTextLine, without a copy when it lies whole in the
// buffered block (its CR there): the view then points into the block buffer
// and stays valid until the next read. Otherwise the line is read into
// `spill` and the view shows that.
std::string_view ReadTextLineView(BlockSource& source, std::string& spill);
// The bytes equal to `byte` (a line end) from `from` up to `to`.
std::uint32_t CountByte(const std::uint8_t* from, const std::uint8_t* to, std::uint8_t byte);
// Positions the source at a byte of the file: Status 0, 100 beyond the data,
// 200 when not open, or the error met.
void SeekBlocks(BlockSource& source, std::uint64_t position);
// The file position of the next unread byte; 0 before the first block.
std::uint64_t TellBlocks(const BlockSource& source);
// The file's size in bytes; the read position is kept (its block reloaded).
std::uint64_t PagedFileSize(BlockSource& source);

}  // namespace zamp::viewer
