/*
 * Builds byte vectors for tests from a seeded generator, so a given size and seed give the same
 * bytes on each run. Both functions create their own generator, so calls share no state and their
 * order doesn't matter.
 */
#pragma once
// Deterministic sample data: source-like text and random bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace zamp::archive::testing {

// A small linear congruential generator, the same on every platform.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    // Unsigned arithmetic wraps modulo 2^32. The shift drops the low bits, which repeat with short
    // periods. Seed 1 gives state 1103527590 and returns 4310654.
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

// `size` bytes that look like Pascal source: keywords, identifiers, numbers,
// indentation, comments, CR LF line ends.
inline std::vector<std::uint8_t> SourceLikeText(std::size_t size, std::uint32_t seed = 1) {
  static const char* const kWords[] = {
      "begin", "end;", "procedure", "function", "var", "const", "if", "then", "else", "while",
      "do", "for", "to", "repeat", "until", "Result", ":=", "Integer", "Word", "Byte", "String",
      "(", ")", ";", "+", "-", "*", "div", "mod", "and", "or", "not", "Crc", "Buffer", "Count",
      "Index", "Inc(", "Dec(", "WriteLn(", "ReadLn(", "Move(", "FillChar(", "SizeOf(", "{ note }"};
  SampleRandom rnd(seed);
  std::string out;
  int indent = 0;
  while (out.size() < size) {
    out.append(static_cast<std::size_t>(indent) * 2, ' ');
    const int words = 2 + static_cast<int>(rnd.Next() % 8);
    for (int w = 0; w < words; ++w) {
      const std::uint32_t pick = rnd.Next() % 60;
      // 44 is the number of entries in kWords; change both together, or the index leaves the
      // table.
      if (pick < 44) {
        out += kWords[pick];
      } else if (pick < 52) {
        out += "Value";
        out += std::to_string(rnd.Next() % 40);
      } else {
        out += std::to_string(rnd.Next() % 100000);
      }
      out += ' ';
    }
    out += "\r\n";
    // The 6 added keeps the sum from going negative: indent 0 with step -1 becomes 5.
    indent = static_cast<int>((indent + static_cast<int>(rnd.Next() % 3) - 1 + 6) % 6);
  }
  // Whole lines overshoot, so the cut may fall inside a word or a line end.
  out.resize(size);
  return std::vector<std::uint8_t>(out.begin(), out.end());
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t size, std::uint32_t seed = 7) {
  SampleRandom rnd(seed);
  std::vector<std::uint8_t> out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(rnd.Next());
  return out;
}

}  // namespace zamp::archive::testing
