// The LZHUF decoder, stored-data copy, and the codec memory.
#include <algorithm>
#include <cstring>

#include "archive/crc16.h"
#include "archive/lzhuf.h"
#include "archive/position_code.h"
#include "platform/memory.h"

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

  unsigned Bit() {
    if (count_ == 0) Refill();
    --count_;
    return static_cast<unsigned>(buffer_ >> count_) & 1u;
  }

  // The next `n` bits (n <= 16) as a number.
  unsigned Bits(unsigned n) {
    if (count_ < n) Refill();
    count_ -= n;
    return static_cast<unsigned>(buffer_ >> count_) & ((1u << n) - 1u);
  }

  // True when zero bits have been fed for longer than any real stream needs.
  bool Exhausted() const { return zero_bits_ > kZeroBitLimit; }

 private:
  // Tops the buffer up to at least 32 bits.
  void Refill() {
    while (count_ <= 32) {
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

}  // namespace

DecodeResult DecodeStream(CodecMemory& memory, BlockSource& packed, std::uint32_t unpacked_size,
                          BlockSink& sink) {
  DecodeResult result;
  HuffmanTree& huff = *memory.huffman;
  std::uint8_t* const ring = memory.ring;
  const PositionCode& pc = ThePositionCode();
  huff.Reset();
  // Blanks, then zeros where the encoder's look-ahead started; a damaged
  // stream may refer to those bytes, so they are set as well.
  std::memset(ring, 0, kWindowSize);
  std::memset(ring, ' ', kWindowSize - kMaxMatch);
  unsigned r = kWindowSize - kMaxMatch;
  OutputBlock out{memory.output, sink, result};
  BitInput in(memory.input, packed, result);

  std::uint32_t remaining = unpacked_size;
  while (remaining > 0 && result.status == kOk) {
    unsigned c = huff.son[kRoot];
    while (c < static_cast<unsigned>(kTreeSize)) c = huff.son[c + in.Bit()];
    c -= kTreeSize;
    huff.Update(c);
    if (c < 256) {
      out.data[out.fill++] = static_cast<std::uint8_t>(c);
      ring[r] = static_cast<std::uint8_t>(c);
      r = (r + 1) & (kWindowSize - 1);
      --remaining;
    } else {
      const unsigned first = in.Bits(8);
      const unsigned extra = pc.decode_length[first] - 2u;
      const unsigned low = ((first << extra) | in.Bits(extra)) & 0x3Fu;
      const unsigned position = (static_cast<unsigned>(pc.decode_value[first]) << 6) | low;
      // A damaged stream may ask for more than is left; never produce more
      // than the member's size.
      const unsigned length = std::min<std::uint32_t>(c - 253u, remaining);
      unsigned from = r - position - 1;
      std::uint8_t* dst = out.data + out.fill;
      for (unsigned k = 0; k < length; ++k) {
        const std::uint8_t b = ring[(from + k) & (kWindowSize - 1)];
        dst[k] = b;
        ring[r] = b;
        r = (r + 1) & (kWindowSize - 1);
      }
      out.fill += length;
      remaining -= length;
    }
    if (out.fill >= kBlockSize) out.Flush();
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
  const bool ok = Take(memory.output, kOutputRoom) && Take(memory.ring, kRingSize + kRingPadding) &&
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
  platform::SoftRelease(memory.ring, kRingSize + kRingPadding);
  platform::SoftRelease(memory.output, kOutputRoom);
  memory = CodecMemory{};
}

}  // namespace zamp::archive
