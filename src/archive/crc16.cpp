#include "archive/crc16.h"

#include <array>

namespace zamp::archive {
namespace {

// Slicing by 8: kTables[0] is the byte-at-a-time table of the polynomial;
// kTables[k][b] is the CRC change of byte b followed by k zero bytes, so eight
// bytes are folded in with eight independent look-ups instead of eight
// dependent steps. The result is that of the byte-at-a-time method.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
    t[0][i] = static_cast<std::uint16_t>(crc);
  }
  for (std::size_t k = 1; k < t.size(); ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      const unsigned prev = t[k - 1][i];
      t[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ t[0][prev & 0xFF]);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

}  // namespace

std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  unsigned c = crc;
  const auto& t = kTables;
  for (; size >= 8; data += 8, size -= 8) {
    c ^= data[0] | (static_cast<unsigned>(data[1]) << 8);
    c = t[7][c & 0xFF] ^ t[6][c >> 8] ^ t[5][data[2]] ^ t[4][data[3]] ^ t[3][data[4]] ^ t[2][data[5]] ^
        t[1][data[6]] ^ t[0][data[7]];
  }
  for (; size > 0; ++data, --size) c = (c >> 8) ^ t[0][(c ^ *data) & 0xFF];
  return static_cast<std::uint16_t>(c);
}

}  // namespace zamp::archive
