#include "archive/crc16.h"

#include <array>

namespace zamp::archive {
namespace {

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
    table[i] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

}  // namespace

std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  unsigned c = crc;
  for (std::size_t i = 0; i < size; ++i) c = (c >> 8) ^ kTable[(c ^ data[i]) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

}  // namespace zamp::archive
