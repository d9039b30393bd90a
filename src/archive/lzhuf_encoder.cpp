// The LZHUF encoder.
//
// The look-ahead (up to 60 bytes at ring position r) is matched against the
// window through 256 binary search trees of 60-byte strings, one per first
// byte. The longest match wins; among equally long ones the nearest. The
// ring's last 59 bytes mirror its first 59, so a 60-byte comparison never
// wraps.
#include <algorithm>
#include <bit>
#include <cstring>

#include "archive/crc16.h"
#include "archive/lzhuf.h"
#include "archive/position_code.h"

namespace zamp::archive {
namespace {

constexpr std::uint16_t kNilLink = static_cast<std::uint16_t>(kNil);

// How many leading bytes of the two 60-byte strings are equal (1 to 60),
// given that the first are. Compares eight bytes at a time; the ring has
// kRingPadding bytes of room so the last word never reads past it.
inline int EqualPrefix(const std::uint8_t* a, const std::uint8_t* b) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int i = 1; i < kMaxMatch; i += 8) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (const std::uint64_t d = x ^ y; d != 0) {
        return std::min(kMaxMatch, i + std::countr_zero(d) / 8);
      }
    }
    return kMaxMatch;
  } else {
    int i = 1;
    while (i < kMaxMatch && a[i] == b[i]) ++i;
    return i;
  }
}

class Encoder {
 public:
  Encoder(CodecMemory& memory, BlockSource& source, BlockSink& packed)
      : ring_(memory.ring),
        input_(memory.input),
        output_(memory.output),
        huff_(*memory.huffman),
        trees_(*memory.trees),
        source_(source),
        packed_(packed) {}

  EncodeResult Run();

 private:
  int NextByte();
  void InsertNode(int r);
  void DeleteNode(int p);
  void PutBits(unsigned count, std::uint64_t bits);
  void EncodeSymbol(unsigned symbol);
  void EncodePosition(unsigned position);
  void FlushOutput();

  std::uint8_t* ring_;
  std::uint8_t* input_;
  std::uint8_t* output_;
  HuffmanTree& huff_;
  MatchTrees& trees_;
  BlockSource& source_;
  BlockSink& packed_;

  int match_length_ = 0;
  int match_position_ = 0;

  std::size_t in_fill_ = 0;  // bytes in the input block
  std::size_t in_pos_ = 0;   // next byte to take from it
  bool source_done_ = false;

  std::uint64_t bit_buffer_ = 0;  // pending bits, the low bit_count_ of them
  unsigned bit_count_ = 0;
  std::size_t out_fill_ = 0;

  EncodeResult result_;
};

// The next source byte, or -1 at the end (or after a read failure, which is
// left in the status).
int Encoder::NextByte() {
  if (in_pos_ == in_fill_) {
    if (source_done_) return -1;
    std::size_t got = 0;
    const Status s = source_.Read(input_, kBlockSize, got);
    if (s != kOk && result_.status == kOk) result_.status = s;
    if (s != kOk || got == 0) {
      source_done_ = true;
      return -1;
    }
    result_.crc = Crc16Update(result_.crc, input_, got);
    result_.unpacked_size += static_cast<std::uint32_t>(got);
    in_fill_ = got;
    in_pos_ = 0;
  }
  return input_[in_pos_++];
}

void Encoder::InsertNode(int r) {
  std::uint16_t* const lson = trees_.lson;
  std::uint16_t* const rson = trees_.rson;
  std::uint16_t* const dad = trees_.dad;
  const std::uint8_t* key = &ring_[r];
  int cmp = 1;
  int p = kWindowSize + 1 + key[0];
  rson[r] = lson[r] = kNilLink;
  match_length_ = 0;
  for (;;) {
    // Right on equal or greater, left on smaller; the choice is made without
    // a branch, as it goes either way about half the time.
    std::uint16_t* const link = cmp >= 0 ? &rson[p] : &lson[p];
    if (*link == kNilLink) {
      *link = static_cast<std::uint16_t>(r);
      dad[r] = static_cast<std::uint16_t>(p);
      return;
    }
    p = *link;
    // The first bytes are equal (same tree); compare from the second.
    const int i = EqualPrefix(key, &ring_[p]);
    if (i < kMaxMatch) cmp = key[i] - ring_[p + i];
    if (i > kThreshold) {
      const int position = ((r - p) & (kWindowSize - 1)) - 1;
      if (i > match_length_) {
        match_position_ = position;
        match_length_ = i;
        if (i >= kMaxMatch) break;
      } else if (i == match_length_ && position < match_position_) {
        match_position_ = position;  // the nearer occurrence wins a tie
      }
    }
  }
  // A full-length match: r takes p's place in the tree and p leaves it.
  dad[r] = dad[p];
  lson[r] = lson[p];
  rson[r] = rson[p];
  dad[lson[p]] = static_cast<std::uint16_t>(r);
  dad[rson[p]] = static_cast<std::uint16_t>(r);
  if (rson[dad[p]] == p) {
    rson[dad[p]] = static_cast<std::uint16_t>(r);
  } else {
    lson[dad[p]] = static_cast<std::uint16_t>(r);
  }
  dad[p] = kNilLink;
}

void Encoder::DeleteNode(int p) {
  std::uint16_t* const lson = trees_.lson;
  std::uint16_t* const rson = trees_.rson;
  std::uint16_t* const dad = trees_.dad;
  if (dad[p] == kNilLink) return;  // not in a tree
  int q;
  if (rson[p] == kNilLink) {
    q = lson[p];
  } else if (lson[p] == kNilLink) {
    q = rson[p];
  } else {
    q = lson[p];
    if (rson[q] != kNilLink) {
      do {
        q = rson[q];
      } while (rson[q] != kNilLink);
      rson[dad[q]] = lson[q];
      dad[lson[q]] = dad[q];
      lson[q] = lson[p];
      dad[lson[p]] = static_cast<std::uint16_t>(q);
    }
    rson[q] = rson[p];
    dad[rson[p]] = static_cast<std::uint16_t>(q);
  }
  dad[q] = dad[p];
  if (rson[dad[p]] == p) {
    rson[dad[p]] = static_cast<std::uint16_t>(q);
  } else {
    lson[dad[p]] = static_cast<std::uint16_t>(q);
  }
  dad[p] = kNilLink;
}

void Encoder::FlushOutput() {
  if (out_fill_ == 0) return;
  const Status s = packed_.Write(output_, out_fill_);
  if (s != kOk && result_.status == kOk) result_.status = s;
  result_.packed_size += static_cast<std::uint32_t>(out_fill_);
  out_fill_ = 0;
}

// Appends the low `count` bits of `bits` (count <= 56), most significant first.
void Encoder::PutBits(unsigned count, std::uint64_t bits) {
  bit_buffer_ = (bit_buffer_ << count) | bits;
  bit_count_ += count;
  while (bit_count_ >= 8) {
    bit_count_ -= 8;
    output_[out_fill_++] = static_cast<std::uint8_t>(bit_buffer_ >> bit_count_);
    if (out_fill_ == kBlockSize) FlushOutput();
  }
}

void Encoder::EncodeSymbol(unsigned symbol) {
  const SymbolCode code = huff_.CodeOf(symbol);
  PutBits(code.length, code.bits);
  huff_.Update(symbol);
}

void Encoder::EncodePosition(unsigned position) {
  const PositionCode& pc = ThePositionCode();
  const unsigned upper = position >> 6;
  PutBits(pc.length[upper], pc.code[upper]);
  PutBits(6, position & 0x3F);
}

EncodeResult Encoder::Run() {
  huff_.Reset();
  for (int i = kWindowSize + 1; i <= kWindowSize + 256; ++i) trees_.rson[i] = kNilLink;
  for (int i = 0; i <= kWindowSize; ++i) trees_.dad[i] = kNilLink;
  // The window starts as blanks; the bytes behind them (look-ahead and the
  // mirrored tail) start as zeros, as in a fresh run of the published
  // program. Stale bytes past the end of the data take part in comparisons
  // there, so this matters for bit-identical output.
  std::memset(ring_, 0, kRingSize + kRingPadding);
  int s = 0;
  int r = kWindowSize - kMaxMatch;
  std::memset(ring_, ' ', static_cast<std::size_t>(r));

  int len = 0;
  for (int c; len < kMaxMatch && (c = NextByte()) >= 0; ++len) ring_[r + len] = static_cast<std::uint8_t>(c);
  for (int i = 1; i <= kMaxMatch; ++i) InsertNode(r - i);
  InsertNode(r);

  while (len > 0 && result_.status == kOk) {
    if (match_length_ > len) match_length_ = len;
    if (match_length_ <= kThreshold) {
      match_length_ = 1;
      EncodeSymbol(ring_[r]);
    } else {
      EncodeSymbol(static_cast<unsigned>(255 - kThreshold + match_length_));
      EncodePosition(static_cast<unsigned>(match_position_));
    }
    const int covered = match_length_;
    int i = 0;
    for (int c; i < covered && (c = NextByte()) >= 0; ++i) {
      DeleteNode(s);
      ring_[s] = static_cast<std::uint8_t>(c);
      if (s < kMaxMatch - 1) ring_[s + kWindowSize] = static_cast<std::uint8_t>(c);
      s = (s + 1) & (kWindowSize - 1);
      r = (r + 1) & (kWindowSize - 1);
      InsertNode(r);
    }
    for (; i < covered; ++i) {
      DeleteNode(s);
      s = (s + 1) & (kWindowSize - 1);
      r = (r + 1) & (kWindowSize - 1);
      if (--len > 0) InsertNode(r);
    }
  }
  if (bit_count_ > 0) PutBits(8 - bit_count_, 0);  // the last partial byte, zero-filled
  FlushOutput();
  return result_;
}

}  // namespace

EncodeResult EncodeStream(CodecMemory& memory, BlockSource& source, BlockSink& packed) {
  Encoder encoder(memory, source, packed);
  return encoder.Run();
}

}  // namespace zamp::archive
