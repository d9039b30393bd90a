#pragma once
// LZHUF: LZSS over a 4096-byte ring buffer, literals and match lengths coded
// by one adaptive Huffman tree, match positions by a fixed prefix code for
// their upper 6 bits plus 6 plain bits. The stream is LHA's "-lh1-" format;
// the encoder's output is bit for bit that of the published LZHUF program
// (Okumura, Yoshizaki) with the constants below.
//
// The codec works in fixed memory (CodecMemory), allocated by the caller for
// one operation; nothing is allocated per symbol or per block.
#include <cstddef>
#include <cstdint>

#include "archive/block_io.h"
#include "archive/status.h"

namespace zamp::archive {

inline constexpr std::size_t kBlockSize = 4096;  // bytes of every codec input and output block
inline constexpr int kWindowSize = 4096;         // N: ring buffer, positions are 12 bits
inline constexpr int kMaxMatch = 60;             // F: longest match (look-ahead)
inline constexpr int kThreshold = 2;             // matches this long or shorter go as literals
inline constexpr int kSymbolCount = 314;         // N_CHAR: 256 literals + lengths 3..60
inline constexpr int kTreeSize = 627;            // T: nodes of the Huffman tree
inline constexpr int kRoot = 626;                // R: the root node
inline constexpr unsigned kMaxFreq = 0x8000;     // root frequency that triggers a rebuild
inline constexpr int kNil = kWindowSize;         // empty link of the match trees
inline constexpr std::size_t kRingSize = kWindowSize + kMaxMatch - 1;   // 4155 bytes, tail mirrors head
inline constexpr std::size_t kOutputRoom = kBlockSize + kMaxMatch;      // a match may overrun the flush point
inline constexpr std::size_t kRingPadding = 8;  // bytes after the ring that word-wise comparisons may read
// The output buffer: the decoder keeps its 4096-byte window in front of the
// output block, and a match copy may write up to 15 bytes past its end.
inline constexpr std::size_t kOutputSize = kWindowSize + kOutputRoom + 16;

// A Huffman code: `length` bits, right-aligned in `bits`, root step first.
struct SymbolCode {
  std::uint64_t bits = 0;
  unsigned length = 0;
};

// The adaptive Huffman tree, shared by encoder and decoder.
struct HuffmanTree {
  std::uint16_t freq[kTreeSize + 1];            // [T] is a 0xFFFF sentinel
  std::uint16_t prnt[kTreeSize + kSymbolCount]; // [T + c] is the leaf of symbol c
  std::uint16_t son[kTreeSize];                 // first child, or T + symbol for a leaf

  void Reset();                  // the initial tree, identical for every stream
  void Update(unsigned symbol);  // after coding `symbol`
  // The same update, given the nodes the decoder passed from the root's
  // child down to the symbol's leaf (`path`, `depth` of them): while no node
  // moves, the parents are known without looking them up, so the counts go
  // up without waiting for one look-up after another.
  void UpdateAlong(unsigned symbol, const std::uint16_t* path, unsigned depth);
  unsigned Bump(unsigned c);     // one node's count, keeping the order
  void Rebuild();                // halves the frequencies and rebuilds the tree
  // The current code of `symbol`. Codes over 16 bits occur with very skewed
  // frequencies; they are returned whole.
  SymbolCode CodeOf(unsigned symbol) const;
};

// The encoder's binary search trees over the window, one root per first byte.
struct MatchTrees {
  std::uint16_t lson[kWindowSize + 1];
  std::uint16_t rson[kWindowSize + 257];  // [N + 1 + b]: root of the tree of first byte b
  std::uint16_t dad[kWindowSize + 1];
};

// Everything the codec works in. Owned by the caller (AllocateCodecMemory /
// ReleaseCodecMemory); `trees` is needed only for encoding.
struct CodecMemory {
  std::uint8_t* input = nullptr;   // kBlockSize
  std::uint8_t* output = nullptr;  // kOutputSize
  std::uint8_t* ring = nullptr;    // kRingSize + kRingPadding (encoding only)
  HuffmanTree* huffman = nullptr;
  MatchTrees* trees = nullptr;
};

// Allocates every part softly; on failure releases what it got and returns
// false (the caller reports 8).
bool AllocateCodecMemory(CodecMemory& memory, bool for_encoding);
void ReleaseCodecMemory(CodecMemory& memory);

struct EncodeResult {
  Status status = kOk;
  std::uint32_t packed_size = 0;    // bytes handed to the sink
  std::uint32_t unpacked_size = 0;  // bytes read from the source
  std::uint16_t crc = 0;            // CRC-16 of the source bytes
};

struct DecodeResult {
  Status status = kOk;
  std::uint32_t produced = 0;  // bytes handed to the sink
  std::uint16_t crc = 0;       // CRC-16 of those bytes
};

// Compresses the whole of `source` into `packed`.
EncodeResult EncodeStream(CodecMemory& memory, BlockSource& source, BlockSink& packed);

// Decompresses `unpacked_size` bytes from `packed` into `sink`, in blocks of
// 4096 bytes or a little more (a match may run past the flush point), the
// last one shorter. Packed data that ends early reads as zero bits; the
// caller's CRC check reports such damage. Never more than `unpacked_size`
// bytes are produced.
DecodeResult DecodeStream(CodecMemory& memory, BlockSource& packed, std::uint32_t unpacked_size,
                          BlockSink& sink);

// Copies `size` stored bytes from `packed` to `sink` in blocks of at most
// 4096 bytes; a source that ends early is status 100.
DecodeResult CopyStored(CodecMemory& memory, BlockSource& packed, std::uint32_t size, BlockSink& sink);

// Counts one more use of the node at `c` and restores the frequency order
// if it broke: the node swaps places with the last node whose frequency is
// still below its new one. The node's position afterwards.
inline unsigned HuffmanTree::Bump(unsigned c) {
  const unsigned k = ++freq[c];
  if (k <= freq[c + 1]) return c;
  // The sentinel at freq[T] stops the scan.
  unsigned l = c + 1;
  while (k > freq[l + 1]) ++l;
  freq[c] = freq[l];
  freq[l] = static_cast<std::uint16_t>(k);

  const unsigned i = son[c];
  prnt[i] = static_cast<std::uint16_t>(l);
  if (i < static_cast<unsigned>(kTreeSize)) prnt[i + 1] = static_cast<std::uint16_t>(l);

  const unsigned j = son[l];
  son[l] = static_cast<std::uint16_t>(i);
  prnt[j] = static_cast<std::uint16_t>(c);
  if (j < static_cast<unsigned>(kTreeSize)) prnt[j + 1] = static_cast<std::uint16_t>(c);
  son[c] = static_cast<std::uint16_t>(j);
  return l;
}

inline void HuffmanTree::Update(unsigned symbol) {
  if (freq[kRoot] == kMaxFreq) Rebuild();
  unsigned c = prnt[symbol + kTreeSize];
  do {
    c = prnt[Bump(c)];
  } while (c != 0);
}

inline void HuffmanTree::UpdateAlong(unsigned symbol, const std::uint16_t* path, unsigned depth) {
  if (freq[kRoot] == kMaxFreq) {
    Update(symbol);  // the rebuild moves every node
    return;
  }
  // Until a node moves, its parent is the node above it on the path.
  for (unsigned i = depth; i-- > 0;) {
    const unsigned moved = Bump(path[i]);
    if (moved != path[i]) {
      for (unsigned c = prnt[moved]; c != 0;) c = prnt[Bump(c)];
      return;
    }
  }
  ++freq[kRoot];  // never moves: freq[T] is 0xFFFF
}

}  // namespace zamp::archive
