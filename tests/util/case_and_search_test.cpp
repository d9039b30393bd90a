/*
 * Checks the code page 437 case tables and the text and byte searches. The two table tests fill
 * 256 expected codes by the ASCII rule, lay the listed accented pairs over them and compare every
 * code, so a stray mapping fails as well as a missing one. CompareNoCase and FindBytes run through
 * rows of inputs with exact expected results, ContainsNoCase through single calls. No state passes
 * from one test to another.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/case_tables.h"
#include "util/short_string.h"
#include "util/text_search.h"

namespace zamp::util {
namespace {

char C(int code) { return static_cast<char>(code); }
// Goes through unsigned char so that codes from 80h up give 128 to 255, not negative numbers where
// char is signed.
int Code(char c) { return static_cast<unsigned char>(c); }

TEST(CaseTables, UpperCaseOverCodePage437) {
  // Every mapping of the table; every code not listed must stay as it is.
  const std::pair<int, int> upper[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
      {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
      {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
      {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F}};
  int expected[256];
  for (int i = 0; i < 256; ++i) expected[i] = (i >= 'a' && i <= 'z') ? i - 32 : i;
  // Has to follow the fill above, which would otherwise set these entries back to themselves.
  for (auto [from, to] : upper) expected[from] = to;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(Code(UpperChar(C(i))), expected[i]) << "UpperChar of code " << i;
  }
}

// Lowering does not undo raising: 83h goes up to plain A (41h), which comes back down as 61h, so
// the accent is lost.
TEST(CaseTables, LowerCaseKnowsOnlyEightAccentedCapitals) {
  const std::pair<int, int> lower[] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                       {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};
  int expected[256];
  for (int i = 0; i < 256; ++i) expected[i] = (i >= 'A' && i <= 'Z') ? i + 32 : i;
  for (auto [from, to] : lower) expected[from] = to;
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(Code(LowerChar(C(i))), expected[i]) << "LowerChar of code " << i;
  }
  // 82h has a capital of its own, 90h, while 83h falls back to A; the blank and "!" pass
  // unchanged.
  EXPECT_EQ(UpperText("caf\x82 \x83z!"), "CAF\x90 AZ!");
}

TEST(TextSearch, CompareNoCaseFoldsOnlyAsciiLetters) {
  struct Row {
    std::string a, b;
    int expected;
  };
  const Row rows[] = {
      {"abc", "ABD", kSortsBefore},
      {"ABC", "abc", kSortsEqual},
      {"abcd", "ABC", kSortsAfter},
      {"ABC", "abcd", kSortsBefore},
      {"", "", kSortsEqual},
      {"", "A", kSortsBefore},
      {"\x82", "\x90", kSortsBefore},  // accented letters by code: 82h before 90h
      {"_", "a", kSortsAfter},          // "_" (5Fh) after "A" (41h), though before "a" (61h)
      {"\xFF", "z", kSortsAfter},       // bytes above 127 compare unsigned
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CompareNoCase(r.a, r.b), r.expected)
        << "\"" << Printable(r.a) << "\" vs \"" << Printable(r.b) << '"';
  }
}

TEST(TextSearch, ContainsNoCaseUsesTheUpperCaseTable) {
  EXPECT_TRUE(ContainsNoCase("crc", "SOME CRC16 CODE"));
  EXPECT_TRUE(ContainsNoCase("\x82t\x82", "\x90T\x90"));  // "été" in "ÉTÉ"
  EXPECT_TRUE(ContainsNoCase("\x83", "A"));                // "â" becomes plain A
  // An empty pattern counts as not found, even in an empty text.
  EXPECT_FALSE(ContainsNoCase("", "anything"));
  EXPECT_FALSE(ContainsNoCase("", ""));
  EXPECT_FALSE(ContainsNoCase("abcd", "abc"));
}

TEST(TextSearch, FindBytesReportsTheFirstOffset) {
  // The run 1, 2, 3 occurs at offsets 0 and 3. Searching for 2, 3, 4 fails at offset 1 after two
  // equal bytes and has to go on to offset 4.
  const std::uint8_t buffer[] = {1, 2, 3, 1, 2, 3, 4, 0, 0xFF};
  struct Row {
    std::vector<std::uint8_t> pattern;
    std::uint16_t length;
    std::uint16_t expected;
  };
  const Row rows[] = {
      {{1, 2, 3}, 9, 0},
      {{2, 3, 4}, 9, 4},
      {{0, 0xFF}, 9, 7},
      {{0, 0xFF}, 8, kBytesNotFound},  // only the first length bytes count
      {{3, 4}, 7, 5},                  // a match that ends exactly at length
      {{5}, 9, kBytesNotFound},
      {{}, 9, kBytesNotFound},         // an empty pattern is never found
      {{1, 2, 3}, 2, kBytesNotFound},  // pattern longer than the buffer part
      {{1}, 0, kBytesNotFound},
  };
  for (const Row& r : rows) {
    // For the empty pattern data() may be null, so with size 0 the pattern must not be read.
    EXPECT_EQ(FindBytes(buffer, r.length, r.pattern.data(),
                        static_cast<std::uint16_t>(r.pattern.size())),
              r.expected)
        << "pattern of " << r.pattern.size() << " bytes starting "
        << (r.pattern.empty() ? -1 : r.pattern[0]) << " in " << r.length << " bytes";
  }
}

}  // namespace
}  // namespace zamp::util
