// The LZHUF decoder, stored-data copy, and the codec memory.
#include <algorithm>
#include <cstring>

#include "archive/crc16.h"
#include "archive/lzhuf.h"
#include "archive/position_code.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {
namespace {

// Once the packed data has ended, this many zero bits are fed in before the
// decoder gives up: plenty for any stream that merely lost its tail, while an
// absurd UnpackedSize cannot keep it spinning on nothing.
constexpr std::uint32_t kZeroBitLimit = 8 * kBlockSize;

// The output block: bytes are appended at data[fill]; Flush hands them on,
// keeping the CRC and the running total.
struct OutputBlock {
  void Flush() {
    if (fill == 0) return;
    result.crc = Crc16Update(result.crc, data, fill);
    result.produced += static_cast<std::uint32_t>(fill);
    const Status s = sink.Write(data, fill);
    if (s != kOk && result.status == kOk) result.status = s;
    fill = 0;
  }

  std::uint8_t* data;
  BlockSink& sink;
  DecodeResult& result;
  std::size_t fill = 0;
};

// Bits most significant first from the packed blocks; zero bits after the end.
class BitInput {
 public:
  BitInput(std::uint8_t* block, BlockSource& source, DecodeResult& result)
      : block_(block), source_(source), result_(result) {}

  // At least 48 bits buffered: one symbol's code and its position, as the
  // tree's depth stays far below 34 (a root frequency of at most 0x8000
  // allows about 22 levels). Bit() still checks, for safety's sake.
  void Reserve() {
    if (count_ < 48) Refill();
  }

  unsigned Bit() {
    if (count_ == 0) [[unlikely]] Refill();
    --count_;
    return static_cast<unsigned>(buffer_ >> count_) & 1u;
  }

  // The next `n` bits (n <= 16) as a number.
  unsigned Bits(unsigned n) {
    if (count_ < n) [[unlikely]] Refill();
    count_ -= n;
    return static_cast<unsigned>(buffer_ >> count_) & ((1u << n) - 1u);
  }

  // True when zero bits have been fed for longer than any real stream needs.
  bool Exhausted() const { return zero_bits_ > kZeroBitLimit; }

 private:
  // Tops the buffer up to at least 57 bits: whole bytes at once while the
  // block holds eight more, else byte by byte (block ends, zero bits).
  [[gnu::noinline]] void Refill() {
    if (fill_ - pos_ >= 8 && count_ > 0 && count_ <= 56) {
      const unsigned take = (64 - count_) / 8;  // 1 to 7 bytes
      std::uint64_t word = 0;
      for (unsigned i = 0; i < 8; ++i) word = (word << 8) | block_[pos_ + i];
      buffer_ = (buffer_ << (8 * take)) | (word >> (64 - 8 * take));
      count_ += 8 * take;
      pos_ += take;
    }
    while (count_ <= 56) {
      if (pos_ == fill_ && !ended_) {
        std::size_t got = 0;
        const Status s = source_.Read(block_, kBlockSize, got);
        if (s != kOk && result_.status == kOk) result_.status = s;
        if (s != kOk || got == 0) ended_ = true;
        fill_ = ended_ ? 0 : got;
        pos_ = 0;
      }
      std::uint8_t byte = 0;
      if (pos_ < fill_) {
        byte = block_[pos_++];
      } else {
        zero_bits_ += 8;
      }
      buffer_ = (buffer_ << 8) | byte;
      count_ += 8;
    }
  }

  std::uint8_t* block_;
  BlockSource& source_;
  DecodeResult& result_;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
  std::size_t fill_ = 0;
  std::size_t pos_ = 0;
  bool ended_ = false;
  std::uint32_t zero_bits_ = 0;
};

// The decoder's output buffer is also its window: the 4096 bytes before the
// output block hold the bytes produced before it (at first the window's
// initial contents), so a match copies from behind its own position without
// a ring index, and a flush moves the last 4096 bytes to the front.
constexpr std::size_t kHistory = kWindowSize;

// The window's initial contents, as the encoder's ring starts: blanks, then
// zeros where its look-ahead started (a damaged stream may refer to those).
// Output byte k stands at ring position (N - F + k) mod N, so the 4096 bytes
// before output byte 0 are ring positions N - F .. N - 1 (zeros), then 0 ..
// N - F - 1 (blanks).
void FillInitialWindow(std::uint8_t* window) {
  std::memset(window, 0, kMaxMatch);
  std::memset(window + kMaxMatch, ' ', kWindowSize - kMaxMatch);
}

// Copies a match of `length` bytes from `distance` bytes back; the regions
// overlap when distance < length, which repeats the last `distance` bytes,
// as the ring copy does. Up to 15 bytes past the end may be written (the
// buffer has room for them).
inline void CopyMatch(std::uint8_t* dst, unsigned distance, unsigned length) {
  const std::uint8_t* src = dst - distance;
  if (distance >= 16) {
    for (unsigned k = 0; k < length; k += 16) std::memcpy(dst + k, src + k, 16);
  } else {
    for (unsigned k = 0; k < length; ++k) dst[k] = src[k];
  }
}

}  // namespace

DecodeResult DecodeStream(CodecMemory& memory, BlockSource& packed, std::uint32_t unpacked_size,
                          BlockSink& sink) {
  DecodeResult result;
  HuffmanTree& huff = *memory.huffman;
  const PositionCode& pc = ThePositionCode();
  huff.Reset();
  std::uint8_t* const window = memory.output;
  FillInitialWindow(window);
  OutputBlock out{window + kHistory, sink, result};
  BitInput in(memory.input, packed, result);

  std::uint32_t remaining = unpacked_size;
  while (remaining > 0 && result.status == kOk) {
    in.Reserve();
    // The nodes passed below the root, for the update (a path never holds
    // more nodes than the tree has internal ones).
    std::uint16_t path[kSymbolCount];
    unsigned depth = 0;
    unsigned c = huff.son[kRoot];
    do {
      const unsigned node = c + in.Bit();
      path[depth++] = static_cast<std::uint16_t>(node);
      c = huff.son[node];
    } while (c < static_cast<unsigned>(kTreeSize));
    c -= kTreeSize;
    huff.UpdateAlong(c, path, depth);
    if (c < 256) {
      out.data[out.fill++] = static_cast<std::uint8_t>(c);
      --remaining;
    } else {
      const unsigned first = in.Bits(8);
      const unsigned extra = pc.decode_length[first] - 2u;
      const unsigned low = ((first << extra) | in.Bits(extra)) & 0x3Fu;
      const unsigned position = (static_cast<unsigned>(pc.decode_value[first]) << 6) | low;
      // A damaged stream may ask for more than is left; never produce more
      // than the member's size.
      const unsigned length = std::min<std::uint32_t>(c - 253u, remaining);
      CopyMatch(out.data + out.fill, position + 1, length);
      out.fill += length;
      remaining -= length;
    }
    if (out.fill >= kBlockSize) {
      const std::size_t fill = out.fill;
      out.Flush();
      std::memcpy(window, window + fill, kHistory);  // fill >= 4096: no overlap
    }
    if (in.Exhausted()) break;
  }
  out.Flush();
  return result;
}

DecodeResult CopyStored(CodecMemory& memory, BlockSource& packed, std::uint32_t size, BlockSink& sink) {
  DecodeResult result;
  OutputBlock out{memory.output, sink, result};
  std::uint32_t remaining = size;
  while (remaining > 0 && result.status == kOk) {
    const std::size_t want = std::min<std::uint32_t>(remaining, kBlockSize);
    std::size_t got = 0;
    const Status s = packed.Read(out.data, want, got);
    if (s != kOk) {
      result.status = s;
      break;
    }
    out.fill = got;
    out.Flush();
    remaining -= static_cast<std::uint32_t>(got);
    if (got < want) {
      if (result.status == kOk) result.status = kShortRead;
      break;
    }
  }
  return result;
}

namespace {

template <typename T>
bool Take(T*& slot, std::size_t bytes) {
  slot = static_cast<T*>(platform::SoftAllocate(bytes));
  return slot != nullptr;
}

}  // namespace

bool AllocateCodecMemory(CodecMemory& memory, bool for_encoding) {
  memory = CodecMemory{};
  // The decoder keeps its window in the output buffer; only the encoder
  // needs the ring and the match trees.
  const bool ok = Take(memory.output, kOutputSize) &&
                  (!for_encoding || Take(memory.ring, kRingSize + kRingPadding)) &&
                  Take(memory.huffman, sizeof(HuffmanTree)) &&
                  (!for_encoding || Take(memory.trees, sizeof(MatchTrees))) &&
                  Take(memory.input, kBlockSize);
  if (!ok) ReleaseCodecMemory(memory);
  return ok;
}

void ReleaseCodecMemory(CodecMemory& memory) {
  platform::SoftRelease(memory.input, kBlockSize);
  platform::SoftRelease(memory.trees, memory.trees ? sizeof(MatchTrees) : 0);
  platform::SoftRelease(memory.huffman, sizeof(HuffmanTree));
  platform::SoftRelease(memory.ring, memory.ring ? kRingSize + kRingPadding : 0);
  platform::SoftRelease(memory.output, kOutputSize);
  memory = CodecMemory{};
}

}  // namespace zamp::archive
