/*
 * Checks the conversions between numbers and text in both directions: decimal, fixed-point and
 * hexadecimal output, then parsing into 16-bit and 8-bit integers. Most cases are table rows run
 * through a loop, with the input added to the failure message. The limits get the most attention:
 * widths that are too small, digit counts out of range and values that do not fit the target.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

#include "util/short_string.h"

namespace zamp::util {
namespace {

TEST(NumberText, FormatNumberFillsOrStrips) {
  struct Row {
    std::int32_t value;
    int width;
    bool zero_fill;
    std::string expected;
  };
  // The width is a minimum and matters only with zero fill; without it the padding is stripped, so
  // 42 at width 4 is just "42".
  const Row rows[] = {
      {42, 4, true, "0042"},
      {42, 4, false, "42"},
      {12345, 4, true, "12345"},  // wider numbers are not cut
      {0, 4, true, "0000"},
      {7, 0, true, "7"},
      {-42, 6, true, "000-42"},  // the blanks become zeros, in front of the sign
      {-42, 6, false, "-42"},
      {-2147483647 - 1, 3, false, "-2147483648"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatNumber(r.value, r.width, r.zero_fill), r.expected)
        << r.value << " width " << r.width << (r.zero_fill ? " zero fill" : "");
  }
  EXPECT_EQ(NumberText(-17), "-17");
  EXPECT_EQ(NumberText(2147483647), "2147483647");
}

TEST(NumberText, RealTextIsFixedPointRightAligned) {
  EXPECT_EQ(RealText(3.14159, 8, 2), "    3.14");
  EXPECT_EQ(RealText(-2.5, 0, 1), "-2.5");
  EXPECT_EQ(RealText(1234.56, 2, 1), "1234.6");  // wider numbers are not cut
  // The full number would take 301 digits; the text stops at 255 characters.
  EXPECT_EQ(RealText(1e300, 0, 0).size(), 255u);
}

TEST(NumberText, HexDigitsTakesTheLastCharacters) {
  struct Row {
    std::uint16_t value;
    int count;
    std::string expected;
  };
  // The digits are taken from the right of an eight-digit form: 0x1A3 is 000001A3, so a count of 4
  // gives 01A3 and 12 still gives eight digits. Zero and negative counts give an empty text.
  const Row rows[] = {
      {65535, 4, "FFFF"}, {10, 2, "0A"},      {0x1A3, 4, "01A3"}, {0x1A3, 8, "000001A3"},
      {0x1A3, 12, "000001A3"}, {0x1A3, 0, ""}, {0xBEEF, 1, "F"},  {0xBEEF, 6, "00BEEF"},
      {0xBEEF, -3, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(HexDigits(r.value, r.count), r.expected) << r.value << " count " << r.count;
  }
}

TEST(NumberText, ParsingFollowsTheIntegerConversion) {
  struct Row {
    std::string text;
    bool ok;
    std::int16_t integer;  // ParseInteger's output
    std::uint8_t byte;     // ParseByte's output
  };
  // Text is read as a 32-bit number first, and only a failure there counts as an error; narrowing
  // then drops the high bits silently. 40000 becomes 40000 - 65536 = -25536 as an integer and
  // 40000 mod 256 = 64 as a byte.
  const Row rows[] = {
      {"42", true, 42, 42},
      {"   42", true, 42, 42},
      {"+7", true, 7, 7},
      {"-1", true, -1, 255},
      {"$FF", true, 255, 255},
      {"$ff", true, 255, 255},
      {"-$10", true, -16, 240},
      {"0012", true, 12, 12},
      {"300", true, 300, 44},           // low 8 bits
      {"40000", true, -25536, 64},      // low 16 bits
      {"$FFFFFFFF", true, -1, 255},
      {"2147483647", true, -1, 255},
      {"-2147483648", true, 0, 0},
      {"2147483648", false, 0, 0},      // beyond 32 bits
      {"$100000000", false, 0, 0},
      {"42 ", false, 0, 0},             // a trailing blank is an error
      {"4 2", false, 0, 0},
      {"12a", false, 0, 0},
      {"", false, 0, 0},
      {"   ", false, 0, 0},
      {"-", false, 0, 0},
      {"$", false, 0, 0},
      {"\t5", false, 0, 0},             // only blanks are skipped
      {"1.5", false, 0, 0},
  };
  for (const Row& r : rows) {
    // No row expects 99, so the failing rows prove that the output is set to 0 and not left alone.
    // "-2147483648" also gives 0 but succeeds, so only the return value tells the two apart.
    std::int16_t n = 99;
    std::uint8_t b = 99;
    const bool ok_n = ParseInteger(r.text, n);
    const bool ok_b = ParseByte(r.text, b);
    EXPECT_EQ(ok_n, r.ok) << "ParseInteger \"" << Printable(r.text) << '"';
    EXPECT_EQ(n, r.integer) << "ParseInteger \"" << Printable(r.text) << '"';
    EXPECT_EQ(ok_b, r.ok) << "ParseByte \"" << Printable(r.text) << '"';
    EXPECT_EQ(b, r.byte) << "ParseByte \"" << Printable(r.text) << '"';
  }
}

}  // namespace
}  // namespace zamp::util
