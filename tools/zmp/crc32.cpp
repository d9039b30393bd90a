/*
 * Computes a CRC-32 a byte at a time through a 256-entry table built at compile time. The file
 * reader carries the unfinished register from one block to the next. It inverts the register once,
 * after the last block, and sets the caller's value only on success.
 */
#include "zmp/crc32.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

bool Crc32OfFile(const std::string& host_path, std::uint32_t& crc, std::string& error) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) {
    error = ErrnoWords(errno);
    return false;
  }
  std::uint32_t c = kCrc32Start;
  std::array<char, 65536> block{};
  // The read that meets the end of the file sets eof and fail together, yet gcount() still gives
  // the bytes it delivered, so a short last block is counted before the loop ends. An empty file
  // yields 0.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    c = Crc32Update(c, block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = "read error";
    return false;
  }
  crc = Crc32Final(c);
  return true;
}

}  // namespace zamp::zmp
