#pragma once
// The fixed prefix code of LZHUF match positions.
//
// A position p (0..4095) is sent as a prefix code for p / 64 followed by the
// 6 low bits of p as they are. The prefix code is canonical with lengths
//   value 0: 3 bits   1-3: 4   4-11: 5   12-23: 6   24-47: 7   48-63: 8
// so 0 is 000, 1 is 0010, 4 is 01010 and 63 is 11111111. The code is
// complete: every 8-bit string begins with exactly one code word.
#include <array>
#include <cstdint>

namespace zamp::archive {

struct PositionCode {
  std::array<std::uint8_t, 64> length;  // bits of the code of each upper value
  std::array<std::uint8_t, 64> code;    // the code, right-aligned
  // By the next 8 input bits: the upper value, and its code length.
  std::array<std::uint8_t, 256> decode_value;
  std::array<std::uint8_t, 256> decode_length;
};

const PositionCode& ThePositionCode();

}  // namespace zamp::archive
