#include "archive/lzhuf.h"

#include <gtest/gtest.h>

#include <chrono>

#include "archive/byte_blocks.h"
#include "archive/crc16.h"
#include "archive/position_code.h"
#include "archive/sample_data.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {
namespace {

using testing::Bytes;
using testing::BytesSink;
using testing::BytesSource;
using testing::ToBytes;

class Lzhuf : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(AllocateCodecMemory(memory_, true)); }
  void TearDown() override { ReleaseCodecMemory(memory_); }

  EncodeResult Encode(const Bytes& data, BytesSink& packed) {
    BytesSource source(data);
    return EncodeStream(memory_, source, packed);
  }
  DecodeResult Decode(const Bytes& packed, std::uint32_t size, BytesSink& out) {
    BytesSource source(packed);
    return DecodeStream(memory_, source, size, out);
  }

  CodecMemory memory_;
};

// One token of a packed stream: a literal or a match.
struct Token {
  bool literal;
  unsigned value;  // the byte, or the match length
  unsigned position;
};

// Reads the tokens of a packed stream with the same tree rules, to check
// which literals and matches the encoder chose.
std::vector<Token> ListTokens(const Bytes& packed, std::size_t unpacked) {
  HuffmanTree tree;
  tree.Reset();
  std::size_t bit = 0;
  auto next = [&] {
    const unsigned b = bit / 8 < packed.size() ? (packed[bit / 8] >> (7 - bit % 8)) & 1u : 0u;
    ++bit;
    return b;
  };
  std::vector<Token> tokens;
  for (std::size_t done = 0; done < unpacked;) {
    unsigned c = tree.son[kRoot];
    while (c < static_cast<unsigned>(kTreeSize)) c = tree.son[c + next()];
    c -= kTreeSize;
    tree.Update(c);
    if (c < 256) {
      tokens.push_back({true, c, 0});
      ++done;
      continue;
    }
    unsigned first = 0;
    for (int i = 0; i < 8; ++i) first = first * 2 + next();
    unsigned low = first;
    for (unsigned i = 2; i < ThePositionCode().decode_length[first]; ++i) low = low * 2 + next();
    tokens.push_back({false, c - 253, (ThePositionCode().decode_value[first] * 64u) | (low & 0x3Fu)});
    done += c - 253;
  }
  return tokens;
}

TEST(Crc16, CheckValues) {
  const struct {
    const char* text;
    std::uint16_t crc;
  } kCases[] = {{"", 0x0000}, {"123456789", 0xBB3D}, {"abc", 0x9738}, {"A", 0x30C0}};
  for (const auto& c : kCases) {
    const Bytes b = ToBytes(c.text);
    EXPECT_EQ(Crc16Update(0, b.data(), b.size()), c.crc) << '"' << c.text << '"';
  }
  // Block by block gives the same as all at once.
  const Bytes digits = ToBytes("123456789");
  EXPECT_EQ(Crc16Update(Crc16Update(0, digits.data(), 4), digits.data() + 4, 5), 0xBB3D);
  // The table method agrees with the polynomial bit by bit for every length
  // around its 8-byte steps, from any starting value and any alignment.
  const Bytes data = testing::RandomBytes(64, 3);
  for (std::size_t start = 0; start < 8; ++start) {
    for (std::size_t n = 0; start + n <= data.size(); ++n) {
      unsigned want = 0x1D0F;
      for (std::size_t i = start; i < start + n; ++i) {
        want ^= data[i];
        for (int bit = 0; bit < 8; ++bit) want = (want & 1) ? (want >> 1) ^ 0xA001u : want >> 1;
      }
      ASSERT_EQ(Crc16Update(0x1D0F, data.data() + start, n), want) << "from " << start << ", " << n << " bytes";
    }
  }
}

TEST_F(Lzhuf, OneByteAPacksToTwoBytes) {
  BytesSink packed;
  const EncodeResult r = Encode(ToBytes("A"), packed);
  EXPECT_EQ(r.status, kOk);
  EXPECT_EQ(r.packed_size, 2u);
  EXPECT_EQ(packed.data.size(), 2u);
  EXPECT_EQ(r.crc, 0x30C0);
  // Symbol 65 has a 9-bit code in the initial tree; 7 zero bits complete the byte.
  EXPECT_EQ(packed.data[1] & 0x7F, 0);
  BytesSink out;
  const DecodeResult d = Decode(packed.data, 1, out);
  EXPECT_EQ(out.data, ToBytes("A"));
  EXPECT_EQ(d.crc, r.crc);
}

TEST_F(Lzhuf, InitialCodeLengthsAreNineThenEightBits) {
  HuffmanTree tree;
  tree.Reset();
  for (unsigned c = 0; c < static_cast<unsigned>(kSymbolCount); ++c) {
    EXPECT_EQ(tree.CodeOf(c).length, c < 116 ? 9u : 8u) << "symbol " << c;
  }
}

TEST_F(Lzhuf, RunOfTenThousandAsIsOneLiteralThenMatchesAtPositionZero) {
  const Bytes data(10000, 'A');
  BytesSink packed;
  ASSERT_EQ(Encode(data, packed).status, kOk);
  const std::vector<Token> tokens = ListTokens(packed.data, data.size());
  ASSERT_EQ(tokens.size(), 1u + 166u + 1u);
  EXPECT_TRUE(tokens[0].literal);
  EXPECT_EQ(tokens[0].value, 'A');
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const unsigned want = i + 1 == tokens.size() ? 39u : 60u;
    ASSERT_FALSE(tokens[i].literal) << "token " << i;
    ASSERT_EQ(tokens[i].value, want) << "token " << i;
    ASSERT_EQ(tokens[i].position, 0u) << "token " << i;
  }
}

TEST_F(Lzhuf, TieBetweenEqualMatchesOnTheSearchPathGoesToTheNearer) {
  // The last "XYZ" has two earlier copies (positions 9 and 4, position =
  // distance - 1). The nearer one wins when the tree search passes both;
  // when the search turns away from it, the first one found stays.
  const struct {
    const char* data;
    unsigned position;
  } kCases[] = {{"XYZ1aXYZ2bXYZ3", 4}, {"XYZ12XYZ34XYZ", 9}};
  for (const auto& c : kCases) {
    const Bytes data = ToBytes(c.data);
    BytesSink packed;
    ASSERT_EQ(Encode(data, packed).status, kOk);
    std::vector<Token> tokens = ListTokens(packed.data, data.size());
    if (tokens.back().literal) tokens.pop_back();
    ASSERT_FALSE(tokens.back().literal) << c.data;
    EXPECT_EQ(tokens.back().value, 3u) << c.data;
    EXPECT_EQ(tokens.back().position, c.position) << c.data;
  }
}

TEST_F(Lzhuf, RoundTripsAndBlocksFollowTheRules) {
  const struct {
    const char* name;
    Bytes data;
  } kCases[] = {
      {"empty", {}},
      {"blanks that match the initial window", Bytes(5000, ' ')},
      {"two full blocks", testing::SourceLikeText(2 * kBlockSize)},
      {"text past several tree rebuilds", testing::SourceLikeText(300000)},
      {"random bytes", testing::RandomBytes(70000)},
      {"zeros", Bytes(70000, 0)},
      {"every byte value", [] {
         Bytes b;
         for (int i = 0; i < 3000; ++i) b.push_back(static_cast<std::uint8_t>(i * 7 + i / 256));
         return b;
       }()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BytesSink packed;
    const EncodeResult e = Encode(c.data, packed);
    ASSERT_EQ(e.status, kOk);
    EXPECT_EQ(e.packed_size, packed.data.size());
    EXPECT_EQ(e.unpacked_size, c.data.size());
    EXPECT_EQ(e.crc, Crc16Update(0, c.data.data(), c.data.size()));
    for (std::size_t i = 0; i < packed.blocks.size(); ++i) {
      const bool last = i + 1 == packed.blocks.size();
      EXPECT_TRUE(last ? packed.blocks[i] > 0 && packed.blocks[i] <= kBlockSize : packed.blocks[i] == kBlockSize)
          << "packed block " << i << " of " << packed.blocks[i];
    }
    BytesSink out;
    const DecodeResult d = Decode(packed.data, static_cast<std::uint32_t>(c.data.size()), out);
    ASSERT_EQ(d.status, kOk);
    EXPECT_TRUE(out.data == c.data);
    EXPECT_EQ(d.produced, c.data.size());
    EXPECT_EQ(d.crc, e.crc);
    for (std::size_t i = 0; i < out.blocks.size(); ++i) {
      const bool last = i + 1 == out.blocks.size();
      EXPECT_TRUE(out.blocks[i] > 0 && out.blocks[i] <= kOutputRoom && (last || out.blocks[i] >= kBlockSize))
          << "output block " << i << " of " << out.blocks[i];
    }
  }
}

TEST_F(Lzhuf, EncoderOutputStaysPinned) {
  // Size and CRC-16 of the packed streams as the straightforward byte-by-byte
  // form of the match search produced them; faster forms must match exactly.
  const struct {
    const char* name;
    Bytes data;
    std::size_t packed;
    std::uint16_t crc;
  } kCases[] = {
      {"1 MB text", testing::SourceLikeText(1 << 20), 331306, 0xe40f},
      {"1 MB random", testing::RandomBytes(1 << 20), 1049294, 0xbf9a},
      {"100000 A", Bytes(100000, 'A'), 2125, 0x30df},
      {"333333 text, other seed", testing::SourceLikeText(333333, 5), 105605, 0x6945},
  };
  for (const auto& c : kCases) {
    BytesSink packed;
    ASSERT_EQ(Encode(c.data, packed).status, kOk) << c.name;
    EXPECT_EQ(packed.data.size(), c.packed) << c.name;
    EXPECT_EQ(Crc16Update(0, packed.data.data(), packed.data.size()), c.crc) << c.name;
  }
}

TEST_F(Lzhuf, BlockBoundaryEndsWithoutAnEmptyBlock) {
  const Bytes data = testing::RandomBytes(3 * kBlockSize);
  BytesSink packed;
  ASSERT_EQ(Encode(data, packed).status, kOk);
  BytesSource stored(data);
  BytesSink out;
  const DecodeResult d = CopyStored(memory_, stored, static_cast<std::uint32_t>(data.size()), out);
  EXPECT_EQ(d.status, kOk);
  EXPECT_EQ(out.blocks, (std::vector<std::size_t>{kBlockSize, kBlockSize, kBlockSize}));
  EXPECT_EQ(stored.reads, 3);  // no fourth, empty read
  EXPECT_EQ(d.crc, Crc16Update(0, data.data(), data.size()));
}

TEST_F(Lzhuf, CodesLongerThanSixteenBitsComeOutWhole) {
  // Frequencies that make the deepest Huffman tree below the rebuild limit:
  // nine symbols weighted 1, 1, 2, 3, ... 34 and all others 89.
  HuffmanTree tree;
  tree.Reset();
  const unsigned kFib[9] = {1, 1, 2, 3, 5, 8, 13, 21, 34};
  for (unsigned c = 0; c < static_cast<unsigned>(kSymbolCount); ++c) {
    const unsigned weight = c >= 300 && c < 309 ? kFib[c - 300] : 89;
    for (unsigned i = 1; i < weight; ++i) tree.Update(c);
  }
  ASSERT_LT(tree.freq[kRoot], kMaxFreq);
  unsigned deepest = 0;
  for (unsigned c = 0; c < static_cast<unsigned>(kSymbolCount); ++c) {
    const SymbolCode code = tree.CodeOf(c);
    deepest = std::max(deepest, code.length);
    // Walking the tree along the code from the root reaches the symbol's leaf.
    unsigned node = tree.son[kRoot];
    for (unsigned i = code.length; i-- > 0;) node = tree.son[node + ((code.bits >> i) & 1u)];
    ASSERT_EQ(node, c + kTreeSize) << "symbol " << c << ", " << code.length << " bits";
  }
  EXPECT_GT(deepest, 16u);
}

TEST_F(Lzhuf, PackedDataEndingEarlyReadsAsZeroBits) {
  const Bytes data = testing::SourceLikeText(20000);
  BytesSink packed;
  ASSERT_EQ(Encode(data, packed).status, kOk);
  const Bytes cut(packed.data.begin(), packed.data.begin() + static_cast<std::ptrdiff_t>(packed.data.size() / 2));
  BytesSink out;
  const DecodeResult d = Decode(cut, static_cast<std::uint32_t>(data.size()), out);
  EXPECT_EQ(d.status, kOk);
  EXPECT_EQ(d.produced, data.size());
  EXPECT_NE(d.crc, Crc16Update(0, data.data(), data.size()));
  // The first half decodes as it was.
  EXPECT_TRUE(std::equal(out.data.begin(), out.data.begin() + 1000, data.begin()));
}

TEST_F(Lzhuf, AbsurdSizesEndQuicklyAndNeverOverrun) {
  // Garbage decoded as a member of 4 GB: the decoder stops soon after its
  // input has run out, and never hands on more than asked for.
  const Bytes garbage = testing::RandomBytes(3000, 99);
  const auto start = std::chrono::steady_clock::now();
  BytesSink out;
  const DecodeResult d = Decode(garbage, 0xFFFFFFFFu, out);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(d.produced, out.data.size());
  EXPECT_LT(d.produced, 0xFFFFFFFFu);
  for (std::uint32_t size : {1u, 2u, 7u, 100u, 4097u}) {
    BytesSink small;
    Decode(garbage, size, small);
    EXPECT_EQ(small.data.size(), size) << "size " << size;
  }
}

TEST_F(Lzhuf, FailuresAreStatuses) {
  const Bytes data = testing::RandomBytes(20000);
  BytesSink full(5000);  // a disk that fills up
  EXPECT_EQ(Encode(data, full).status, kShortWrite);

  BytesSource failing(data, 5);  // a read that fails after the data
  BytesSink packed;
  EXPECT_EQ(EncodeStream(memory_, failing, packed).status, 5);

  BytesSink ok;
  ASSERT_EQ(Encode(data, ok).status, kOk);
  BytesSink out(100);
  EXPECT_EQ(Decode(ok.data, 20000, out).status, kShortWrite);

  BytesSource short_stored(data);
  BytesSink stored_out;
  EXPECT_EQ(CopyStored(memory_, short_stored, 30000, stored_out).status, kShortRead);
  EXPECT_EQ(stored_out.data, data);
}

TEST(CodecMemory, OutOfMemoryReleasesWhatItGot) {
  CodecMemory m;
  {
    platform::ScopedMemoryBudget budget(20000);  // enough for the blocks, not the match trees
    EXPECT_FALSE(AllocateCodecMemory(m, true));
    EXPECT_EQ(m.output, nullptr);
    EXPECT_EQ(platform::FreeMemory(), 20000u);
    EXPECT_TRUE(AllocateCodecMemory(m, false));
    ReleaseCodecMemory(m);
    EXPECT_EQ(platform::FreeMemory(), 20000u);
  }
}

}  // namespace
}  // namespace zamp::archive
