/*
 * Turns a file into text lines and byte positions using one buffer that the caller owns. After
 * OpenBlocks nothing is loaded yet; the first read or seek brings a block in through FillBlock.
 * ReadTextLine scans, appends and refills until a line end, and ReadTextLineView falls back on it
 * when a line runs out of the buffer. SeekBlocks and TellBlocks convert between a file position
 * and the pair BlocksRead and ReadPos, so these must agree with the file's own read position.
 */
#include "viewer/block_source.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zamp::viewer {
namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCtrlZ = 0x1A;

std::int16_t AsStatus(std::uint16_t dos_code) { return static_cast<std::int16_t>(dos_code); }

// Appends a chunk of a line by the line rules: in a DOS text an LF first in
// the chunk is dropped; the line keeps at most kMaxLineText characters.
void AppendChunk(std::string& line, const std::uint8_t* chunk, std::size_t n, std::uint8_t line_end) {
  if (n > 0 && chunk[0] == kLf && line_end == kLineEndCr) {
    ++chunk;
    --n;
  }
  // Cannot wrap below zero, since ReadTextLine starts with an empty line and each append stops at
  // 255. With 250 characters held, a chunk of 20 adds 5.
  const std::size_t room = kMaxLineText - line.size();
  if (n > room) n = room;
  if (n > 0) line.append(reinterpret_cast<const char*>(chunk), n);
}

}  // namespace

void OpenBlocks(BlockSource& source, std::string_view name, std::uint8_t* buffer, std::uint32_t size) {
  // Cleared before the checks, so a refused or failed open leaves BlockSize 0, which CloseBlocks
  // and SeekBlocks take as not open.
  source = BlockSource{};
  // The name is used whole: cut to a length it could name another file.
  if (size == 0) {
    source.Status = kBlocksOpenWithoutSize;
    return;
  }
  platform::FileHandle handle = platform::kNoHandle;
  const std::uint16_t rc =
      platform::OpenFile(name, platform::OpenMode::kRead, platform::ShareMode::kCompatibility, handle);
  if (rc != platform::kDosOk) {
    source.Status = AsStatus(rc);
    return;
  }
  source.Handle = handle;
  source.BlockSize = size;
  source.BlockBuffer = buffer;
}

void CloseBlocks(BlockSource& source) {
  if (source.BlockSize == 0) return;
  const platform::FileHandle handle = source.Handle;
  source = BlockSource{};
  if (handle != platform::kNoHandle) platform::CloseFile(handle);
}

std::int16_t FillBlock(BlockSource& source) {
  std::uint32_t done = 0;
  // Reads on from wherever the file stands. A failed or empty read returns before any field
  // changes, so TellBlocks still answers for the previous block.
  const std::uint16_t rc = platform::ReadFile(source.Handle, source.BlockBuffer, source.BlockSize, done);
  if (rc != platform::kDosOk) return AsStatus(rc);
  if (done == 0) return kBlocksEndOfFile;
  ++source.BlocksRead;
  // Positions count in BlockSize, not Valid: a full block of 8192 bytes losing its Ctrl-Z has
  // Valid 8191, yet the next block still starts at 8192.
  if (source.BlockBuffer[done - 1] == kCtrlZ) --done;
  source.Valid = done;
  source.ReadPos = 0;
  source.Remaining = done;
  return done == 0 ? kBlocksEndOfFile : kBlocksOk;
}

void ReadTextLine(BlockSource& source, std::string& line) {
  line.clear();
  for (;;) {
    if (source.Remaining > 0) {
      const std::uint8_t* start = source.BlockBuffer + source.ReadPos;
      const auto* cr = static_cast<const std::uint8_t*>(std::memchr(start, source.LineEnd, source.Remaining));
      const std::size_t n = cr != nullptr ? static_cast<std::size_t>(cr - start) : source.Remaining;
      AppendChunk(line, start, n, source.LineEnd);
      if (cr != nullptr) {
        // The extra 1 steps over the line end: with ReadPos 10 and the CR at offset 14, n is 4 and
        // ReadPos becomes 15.
        source.ReadPos += static_cast<std::uint32_t>(n + 1);
        source.Remaining -= static_cast<std::uint32_t>(n + 1);
        source.Status = kBlocksOk;
        return;
      }
      // The line goes on in the next block, so the rest of this one is used up before the refill.
      source.ReadPos += source.Remaining;
      source.Remaining = 0;
    }
    const std::int16_t rc = FillBlock(source);
    if (rc == kBlocksEndOfFile) {
      source.Remaining = 0;
      // A last line without CR counts when it has a character (a line cut
      // at 255 has them all).
      source.Status = line.empty() ? kBlocksEndOfFile : kBlocksOk;
      return;
    }
    if (rc != kBlocksOk) {
      source.Status = rc;
      return;
    }
  }
}

std::string_view ReadTextLineView(BlockSource& source, std::string& spill) {
  if (source.Remaining > 0) {
    const std::uint8_t* start = source.BlockBuffer + source.ReadPos;
    const auto* cr = static_cast<const std::uint8_t*>(std::memchr(start, source.LineEnd, source.Remaining));
    if (cr != nullptr) {
      const auto n = static_cast<std::uint32_t>(cr - start);
      // Advances by the uncut length, so the next read starts after the line end even when the
      // view is trimmed.
      source.ReadPos += n + 1;
      source.Remaining -= n + 1;
      source.Status = kBlocksOk;
      // The chunk by the line rules: an LF first dropped, at most 255 kept.
      const std::size_t lf = n > 0 && start[0] == kLf && source.LineEnd == kLineEndCr ? 1 : 0;
      const std::size_t kept = std::min<std::size_t>(n - lf, kMaxLineText);
      return {reinterpret_cast<const char*>(start + lf), kept};
    }
  }
  // Nothing has been consumed on this path, so the line is scanned again from its start.
  ReadTextLine(source, spill);
  return spill;
}

// 64 bytes at a time where the processor has the instructions: four
// independent byte counters per lane for up to 255 rounds, then summed.
std::uint32_t CountByte(const std::uint8_t* from, const std::uint8_t* to, std::uint8_t byte) {
  std::uint32_t n = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(static_cast<char>(byte));
  const __m128i zero = _mm_setzero_si128();
  const auto hits = [cr](const std::uint8_t* p) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), cr);
  };
  while (to - from >= 64) {
    // A byte counter gains at most 1 per round; a 256th round could wrap it to 0.
    std::size_t rounds = std::min<std::size_t>(static_cast<std::size_t>(to - from) / 64, 255);
    __m128i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
    for (; rounds > 0; --rounds, from += 64) {
      // A match is a byte of all ones, which is -1, so subtracting it adds 1.
      c0 = _mm_sub_epi8(c0, hits(from));
      c1 = _mm_sub_epi8(c1, hits(from + 16));
      c2 = _mm_sub_epi8(c2, hits(from + 32));
      c3 = _mm_sub_epi8(c3, hits(from + 48));
    }
    const __m128i sums = _mm_add_epi64(_mm_add_epi64(_mm_sad_epu8(c0, zero), _mm_sad_epu8(c1, zero)),
                                       _mm_add_epi64(_mm_sad_epu8(c2, zero), _mm_sad_epu8(c3, zero)));
    // Each 64-bit half sums at most 4 x 8 x 255 = 8160, so the 16-bit extract gets the upper half
    // whole.
    n += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
#endif
  for (; from < to; ++from) n += *from == byte;
  return n;
}

void SeekBlocks(BlockSource& source, std::uint64_t position) {
  if (source.BlockSize == 0) {
    source.Status = kBlocksNoBlockSize;
    return;
  }
  // With blocks of 8192, position 20000 is block 3, offset 3616.
  const std::uint64_t block = position / source.BlockSize + 1;
  const auto offset = static_cast<std::uint32_t>(position % source.BlockSize);
  if (block != source.BlocksRead || source.Valid == 0) {
    // Until the block is in, the buffer holds no block: a failed load must
    // not leave the old bytes standing for another block.
    source.Valid = 0;
    source.Remaining = 0;
    std::uint32_t at = 0;
    const std::uint16_t rc = platform::SeekFile(
        source.Handle, static_cast<std::int64_t>((block - 1) * source.BlockSize),
        platform::SeekOrigin::kStart, at);
    if (rc != platform::kDosOk) {
      source.Status = AsStatus(rc);
      return;
    }
    // FillBlock counts the block it loads, so the number is set one lower first.
    source.BlocksRead = static_cast<std::uint32_t>(block - 1);
    const std::int16_t filled = FillBlock(source);
    if (filled != kBlocksOk) {
      source.Status = filled;
      return;
    }
  }
  if (source.Valid <= offset) {
    source.Status = kBlocksReadPastEnd;
    return;
  }
  source.Remaining = source.Valid - offset;
  source.ReadPos = offset;
  source.Status = kBlocksOk;
}

std::uint64_t TellBlocks(const BlockSource& source) {
  if (source.BlocksRead == 0) return 0;
  // Widened before multiplying, or the product would wrap at 4 GB.
  return static_cast<std::uint64_t>(source.BlocksRead - 1) * source.BlockSize + source.ReadPos;
}

std::uint64_t PagedFileSize(BlockSource& source) {
  const std::uint64_t here = TellBlocks(source);
  std::uint32_t size = 0;
  const std::uint16_t rc = platform::FileSize(source.Handle, size);
  if (rc != platform::kDosOk) {
    source.Status = AsStatus(rc);
    return 0;
  }
  // Forces SeekBlocks to seek and reload even when it is asked for the block already buffered. On
  // a source just opened, this loads the first block.
  source.Valid = 0;
  SeekBlocks(source, here);
  return size;
}

}  // namespace zamp::viewer
