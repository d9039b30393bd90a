#include "ui/colours.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace zamp::ui {
namespace {

std::string Hex(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

TEST(Colours, WithForegroundAndBackgroundNeverGiveBlackOnBlack) {
  struct Row {
    bool foreground;  // else background
    unsigned colour, attr, expected;
  };
  const Row rows[] = {
      {true, 0, 0x07, 0x07},   // black on black would be 0x00
      {true, 15, 0x30, 0x3F},
      {true, 0, 0x9E, 0x90},   // bit 7 kept
      {true, 0x1A, 0x40, 0x4A},  // only the low nibble of colour counts
      {false, 0, 0x00, 0x07},
      {false, 1, 0x8E, 0x9E},  // bit 7 of attr kept
      {false, 7, 0x0F, 0x7F},
      {false, 9, 0x02, 0x92},  // a bright background sets bit 7
  };
  for (const Row& r : rows) {
    const Attr got = r.foreground ? WithForeground(static_cast<std::uint8_t>(r.colour),
                                                   static_cast<Attr>(r.attr))
                                  : WithBackground(static_cast<std::uint8_t>(r.colour),
                                                   static_cast<Attr>(r.attr));
    EXPECT_EQ(got, r.expected) << (r.foreground ? "WithForeground(" : "WithBackground(")
                               << r.colour << ", " << Hex(r.attr) << ") gave " << Hex(got);
  }
}

TEST(Colours, ReverseAndMakeClearBit7) {
  EXPECT_EQ(ReverseColour(0x1F), 0x71);
  EXPECT_EQ(ReverseColour(0x9E), 0x69);  // 0xE9 without bit 7
  EXPECT_EQ(MakeColour(14, 1), 0x1E);
  EXPECT_EQ(MakeColour(15, 12), 0x4F);  // 0xCF without bit 7
}

TEST(Colours, ContrastByBackground) {
  // Different backgrounds: the other colour is returned as it is.
  EXPECT_EQ(ContrastColour(0x1F, 0x4F), 0x4F);
  EXPECT_EQ(ContrastColour(0x1F, 0x9F), 0x9F);  // bit 7 makes the upper nibble differ
  const unsigned expected[16] = {0x70, 0x70, 0x70, 0x2F, 0x70, 0x3F, 0x7E, 0x3F,
                                 0xF0, 0xF0, 0xF0, 0xAF, 0xF0, 0xC0, 0xF0, 0x8F};
  for (unsigned upper = 0; upper < 16; ++upper) {
    const Attr attr = static_cast<Attr>(upper << 4 | 0x0F);
    const Attr other = static_cast<Attr>(upper << 4 | 0x07);
    EXPECT_EQ(ContrastColour(attr, other), expected[upper])
        << "background nibble " << upper << " gave " << Hex(ContrastColour(attr, other));
  }
  EXPECT_EQ(ContrastColour(0x1F, 0x17), 0x70);
}

}  // namespace
}  // namespace zamp::ui
