#include "archive/position_code.h"

namespace zamp::archive {
namespace {

constexpr PositionCode MakePositionCode() {
  PositionCode pc{};
  // Values with each code length: 1 of 3 bits, 3 of 4, 8 of 5, 12 of 6,
  // 24 of 7, 16 of 8.
  constexpr int kCountOfLength[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
  unsigned code = 0;
  int value = 0;
  for (int len = 3; len <= 8; ++len) {
    for (int n = 0; n < kCountOfLength[len]; ++n, ++value, ++code) {
      pc.length[value] = static_cast<std::uint8_t>(len);
      pc.code[value] = static_cast<std::uint8_t>(code);
      // Every byte that starts with this code word decodes to it.
      const unsigned first = code << (8 - len);
      for (unsigned b = 0; b < (1u << (8 - len)); ++b) {
        pc.decode_value[first + b] = static_cast<std::uint8_t>(value);
        pc.decode_length[first + b] = static_cast<std::uint8_t>(len);
      }
    }
    code <<= 1;
  }
  return pc;
}

constexpr PositionCode kPositionCode = MakePositionCode();
static_assert(kPositionCode.code[0] == 0b000 && kPositionCode.length[0] == 3);
static_assert(kPositionCode.code[1] == 0b0010 && kPositionCode.length[1] == 4);
static_assert(kPositionCode.code[4] == 0b01010 && kPositionCode.length[4] == 5);
static_assert(kPositionCode.code[63] == 0xFF && kPositionCode.length[63] == 8);

}  // namespace

const PositionCode& ThePositionCode() { return kPositionCode; }

}  // namespace zamp::archive
