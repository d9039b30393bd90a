#pragma once
// CRC-32 (the IEEE 802.3 / zlib polynomial, reflected, 0xEDB88320; initial
// value and final inversion 0xFFFFFFFF): the default snippet key, taken over
// the file's bytes. The check value of "123456789" is 0xCBF43926.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zamp::zmp {

// Start with kCrc32Start, feed blocks, finish with Crc32Final.
inline constexpr std::uint32_t kCrc32Start = 0xFFFFFFFFu;
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t size);
inline std::uint32_t Crc32Final(std::uint32_t crc) { return crc ^ 0xFFFFFFFFu; }

// The CRC-32 of a host file's bytes; false with a message when it cannot be read.
bool Crc32OfFile(const std::string& host_path, std::uint32_t& crc, std::string& error);

}  // namespace zamp::zmp
