#include "util/case_tables.h"

#include <array>
#include <cstdint>

namespace zamp::util {
namespace {

using CaseTable = std::array<std::uint8_t, 256>;

struct CasePair {
  std::uint8_t from;
  std::uint8_t to;
};

// Code page 437 letters above 127 and what UpperChar makes of them: the
// capital where the code page has one, else the plain letter.
constexpr CasePair kUpperAccents[] = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55},
    {0xA4, 0xA5}, {0xA6, 0x41}, {0xA7, 0x4F},
};

// The capitals of code page 437 above 127 and their small letters.
constexpr CasePair kLowerAccents[] = {
    {0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
    {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4},
};

template <std::size_t N>
constexpr CaseTable MakeTable(char first, char last, int shift, const CasePair (&accents)[N]) {
  CaseTable t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int c = first; c <= last; ++c) t[c] = static_cast<std::uint8_t>(c + shift);
  for (const CasePair& p : accents) t[p.from] = p.to;
  return t;
}

constexpr CaseTable kUpper = MakeTable('a', 'z', 'A' - 'a', kUpperAccents);
constexpr CaseTable kLower = MakeTable('A', 'Z', 'a' - 'A', kLowerAccents);

char Map(const CaseTable& t, char c) {
  return static_cast<char>(t[static_cast<std::uint8_t>(c)]);
}

}  // namespace

char UpperChar(char c) { return Map(kUpper, c); }
char LowerChar(char c) { return Map(kLower, c); }

std::string UpperText(std::string_view s) {
  std::string out(s.substr(0, std::min<std::size_t>(s.size(), 255)));
  for (char& c : out) c = UpperChar(c);
  return out;
}

}  // namespace zamp::util
