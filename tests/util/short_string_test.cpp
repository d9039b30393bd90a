/*
 * Checks the length-prefixed string, whose first raw byte is the length and whose characters
 * follow it, together with the Cut and Printable helpers.
 */
#include "util/short_string.h"

#include <gtest/gtest.h>

namespace zamp::util {
namespace {

TEST(ShortString, CutsToItsCapacity) {
  ShortString<4> s("ABCDEFG");
  EXPECT_EQ(s.view(), "ABCD");
  EXPECT_EQ(s.raw()[0], 4);
  EXPECT_EQ(Cut("ABCDEFG", 3), "ABC");
  EXPECT_EQ(Cut("AB", 3), "AB");
}

TEST(ShortString, ShorterAssignmentKeepsTheBytesBeyondTheLength) {
  const std::uint8_t disk[6] = {5, 'H', 'E', 'L', 'L', 'O'};
  auto s = ShortString<5>::FromRaw(disk);
  s = "HI";
  std::uint8_t out[6] = {};
  s.CopyRawTo(out);
  const std::uint8_t expected[6] = {2, 'H', 'I', 'L', 'L', 'O'};
  EXPECT_TRUE(std::equal(out, out + 6, expected));
  EXPECT_EQ(s.view(), "HI");
}

TEST(ShortString, RawLengthBeyondCapacityIsLimited) {
  // The length byte claims 200 characters but the capacity is 3, so the view must stop at the
  // three bytes that exist.
  const std::uint8_t disk[4] = {200, 'A', 'B', 'C'};
  auto s = ShortString<3>::FromRaw(disk);
  EXPECT_EQ(s.view(), "ABC");
}

TEST(ShortString, PrintableEscapesControlAndHighBytes) {
  EXPECT_EQ(Printable(std::string("A\x1A\xB3z", 4)), "A\\x1A\\xB3z");
}

}  // namespace
}  // namespace zamp::util
