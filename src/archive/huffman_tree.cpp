// The adaptive Huffman tree of LZHUF.
//
// Nodes are kept in ascending order of frequency (the sibling property);
// the two children of an internal node sit side by side, son[] naming the
// first. After a symbol is coded its leaf's frequency and those of all its
// ancestors go up by one; a node whose frequency now exceeds its right
// neighbours' swaps places with the last node of lower frequency, which
// keeps the order. Encoder and decoder make the same updates in the same
// order, so they always hold the same tree.
#include <cstring>

#include "archive/lzhuf.h"

namespace zamp::archive {
namespace {

HuffmanTree MakeInitialTree() {
  HuffmanTree t{};
  for (int i = 0; i < kSymbolCount; ++i) {
    t.freq[i] = 1;
    t.son[i] = static_cast<std::uint16_t>(i + kTreeSize);
    t.prnt[i + kTreeSize] = static_cast<std::uint16_t>(i);
  }
  for (int i = 0, j = kSymbolCount; j <= kRoot; i += 2, ++j) {
    t.freq[j] = static_cast<std::uint16_t>(t.freq[i] + t.freq[i + 1]);
    t.son[j] = static_cast<std::uint16_t>(i);
    t.prnt[i] = t.prnt[i + 1] = static_cast<std::uint16_t>(j);
  }
  t.freq[kTreeSize] = 0xFFFF;
  t.prnt[kRoot] = 0;
  return t;
}

const HuffmanTree kInitialTree = MakeInitialTree();

}  // namespace

void HuffmanTree::Reset() { std::memcpy(this, &kInitialTree, sizeof(HuffmanTree)); }

void HuffmanTree::Rebuild() {
  // Leaves to the front, in their order, with halved frequencies.
  int j = 0;
  for (int i = 0; i < kTreeSize; ++i) {
    if (son[i] >= kTreeSize) {
      freq[j] = static_cast<std::uint16_t>((freq[i] + 1u) / 2u);
      son[j] = son[i];
      ++j;
    }
  }
  // Pair them up from the lowest; each new node goes in after the last node
  // of its frequency or less, so ties put the new node last.
  for (int i = 0, n = kSymbolCount; n < kTreeSize; i += 2, ++n) {
    const unsigned f = static_cast<unsigned>(freq[i]) + freq[i + 1];
    int k = n - 1;
    while (f < freq[k]) --k;
    ++k;
    const std::size_t moved = static_cast<std::size_t>(n - k) * sizeof(std::uint16_t);
    std::memmove(&freq[k + 1], &freq[k], moved);
    freq[k] = static_cast<std::uint16_t>(f);
    std::memmove(&son[k + 1], &son[k], moved);
    son[k] = static_cast<std::uint16_t>(i);
  }
  for (int i = 0; i < kTreeSize; ++i) {
    const unsigned k = son[i];
    if (k >= static_cast<unsigned>(kTreeSize)) {
      prnt[k] = static_cast<std::uint16_t>(i);
    } else {
      prnt[k] = prnt[k + 1] = static_cast<std::uint16_t>(i);
    }
  }
}

// The path from the root to the leaf, a 1 for each step to the second child,
// gathered leaf first. The tree keeps the sibling property with a root
// frequency of at most 0x8000 and leaf frequencies of at least 1, which bounds
// its depth (Fibonacci) to about 20; 56 bits always hold a code.
SymbolCode HuffmanTree::CodeOf(unsigned symbol) const {
  SymbolCode code;
  for (unsigned k = prnt[symbol + kTreeSize]; k != kRoot && code.length < 56; k = prnt[k]) {
    code.bits |= static_cast<std::uint64_t>(k & 1) << code.length;
    ++code.length;
  }
  return code;
}

}  // namespace zamp::archive
