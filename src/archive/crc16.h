#pragma once
// CRC-16/ARC of member data: reflected polynomial 0xA001, initial value 0,
// no final inversion. Check value of "123456789" is 0xBB3D.
#include <cstddef>
#include <cstdint>

namespace zamp::archive {

// The CRC after `size` more bytes.
std::uint16_t Crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace zamp::archive
