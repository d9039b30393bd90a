#pragma once
// MemberHeader: the header in front of every member's data in a *.ZMP file,
// an LZH level-0 header with the snippet's descriptive fields inserted
// before the name.
//
// On disk (n = name length, little-endian numbers):
//   offset  size  field
//   0       1     HeaderSize     187 + n, modulo 256
//   1       1     HeaderSum      8-bit sum of bytes 2 .. end, DataCrc included
//   2       5     Method         "-zm1-" LZHUF, "-zm0-" stored
//   7       4     PackedSize     data bytes after the header
//   11      4     UnpackedSize   bytes after decompression
//   15      2     FileTime       hour*2048 + minute*32 + second/2
//   17      2     FileDate       (year-1980)*512 + month*32 + day
//   19      2     Attributes     the source file's attribute word
//   21      4     Key            the snippet's key, 0 for none
//   25      13    CategoryFile   short string [12], e.g. "CRC.ZMP"
//   38      41    Subject        short string [40]
//   79      36    From           short string [35]
//   115     71    ExtraText      short string [70], carried along unchanged
//   186     1     name length    n
//   187     n     MemberName     without a length byte of its own
//   187+n   2     DataCrc        CRC-16 of the uncompressed bytes
//
// The first header of a real archive (hex), member 0001.PAS, 72 bytes packed
// to 60, key 12345678h, category CRC.ZMP:
//   000  C3 22 2D 7A 6D 31 2D 3C 00 00 00 48 00 00 00 00   size 195, sum, "-zm1-", 60, 72, time
//   010  60 21 1A 20 00 78 56 34 12 07 43 52 43 2E 5A 4D   6000h, date 1A21h, attr 20h, key, "CRC.ZM
//   020  50 00 ...                                          P", rest of the field, Subject, ...
//   0BA  08 30 30 30 31 2E 50 41 53 E7 E7                  name length 8, "0001.PAS", DataCrc E7E7h
//
// In memory the record keeps the fixed part exactly as on disk, then the name
// as a short string of capacity 79 whose length byte is offset 186, then
// DataCrc. Bytes beyond the name's length are kept as they are, since the
// checksum may cover them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "util/short_string.h"

namespace zamp::archive {

namespace header_layout {
inline constexpr std::size_t kHeaderSize = 0;     // 1 byte
inline constexpr std::size_t kHeaderSum = 1;      // 1 byte
inline constexpr std::size_t kMethod = 2;         // 5 bytes
inline constexpr std::size_t kMethodKind = 5;     // the "1" / "0" of the method
inline constexpr std::size_t kMethodEnd = 6;      // last "-" of the method
inline constexpr std::size_t kPackedSize = 7;     // 4 bytes
inline constexpr std::size_t kUnpackedSize = 11;  // 4 bytes
inline constexpr std::size_t kFileTime = 15;      // 2 bytes
inline constexpr std::size_t kFileDate = 17;      // 2 bytes
inline constexpr std::size_t kAttributes = 19;    // 2 bytes
inline constexpr std::size_t kKey = 21;           // 4 bytes
inline constexpr std::size_t kCategoryFile = 25;  // 13 bytes, short string [12]
inline constexpr std::size_t kSubject = 38;       // 41 bytes, short string [40]
inline constexpr std::size_t kFrom = 79;          // 36 bytes, short string [35]
inline constexpr std::size_t kExtraText = 115;    // 71 bytes, short string [70]
inline constexpr std::size_t kNameLength = 186;   // 1 byte
inline constexpr std::size_t kName = 187;         // n bytes

inline constexpr std::size_t kFixedSize = 186;    // bytes before the name length
inline constexpr std::size_t kReadSize = 187;     // bytes read before the name: fixed part + length
inline constexpr std::size_t kBaseSize = 189;     // header bytes besides the name (name length, DataCrc)
inline constexpr std::size_t kMaxNameLength = 68; // longest name whose HeaderSize fits a byte
inline constexpr std::size_t kNameCapacity = 79;  // the in-memory name slot
}  // namespace header_layout

inline constexpr std::string_view kMethodPacked = "-zm1-";

using CategoryText = util::ShortString<12>;
using SubjectText = util::ShortString<40>;
using FromText = util::ShortString<35>;
using ExtraText = util::ShortString<70>;
using MemberNameText = util::ShortString<header_layout::kNameCapacity>;

struct MemberHeader {
  std::array<std::uint8_t, header_layout::kFixedSize> fixed{};  // offsets 0 .. 185
  MemberNameText name;                                           // offset 186 on
  std::uint16_t data_crc = 0;

  // The in-memory record's byte at offset i (0 .. 265): fixed part, then name slot.
  std::uint8_t ByteAt(std::size_t i) const;

  std::uint8_t HeaderSize() const { return fixed[header_layout::kHeaderSize]; }
  std::uint8_t HeaderSum() const { return fixed[header_layout::kHeaderSum]; }
  std::string_view Method() const {
    return {reinterpret_cast<const char*>(fixed.data() + header_layout::kMethod), 5};
  }
  char MethodKind() const { return static_cast<char>(fixed[header_layout::kMethodKind]); }
  std::uint32_t PackedSize() const;
  std::uint32_t UnpackedSize() const;
  std::uint16_t FileTime() const;
  std::uint16_t FileDate() const;
  std::uint16_t Attributes() const;
  std::uint32_t Key() const;
  CategoryText CategoryFile() const;
  SubjectText Subject() const;
  FromText From() const;
  ExtraText Extra() const;

  void SetHeaderSize(std::uint8_t v) { fixed[header_layout::kHeaderSize] = v; }
  void SetMethod(std::string_view method);  // 5 characters
  void SetMethodKind(char kind) { fixed[header_layout::kMethodKind] = static_cast<std::uint8_t>(kind); }
  void SetPackedSize(std::uint32_t v);
  void SetUnpackedSize(std::uint32_t v);
  void SetFileTime(std::uint16_t v);
  void SetFileDate(std::uint16_t v);
  void SetAttributes(std::uint16_t v);
  void SetKey(std::uint32_t v);
  void SetCategoryFile(const CategoryText& v);
  void SetSubject(const SubjectText& v);
  void SetFrom(const FromText& v);
  void SetExtra(const ExtraText& v);

  // The checksum rule: the 8-bit sum of the record's bytes 2 .. HeaderSize - 1
  // (none when HeaderSize is below 3), plus the two DataCrc bytes.
  std::uint8_t ComputeSum() const;
  void UpdateSum() { fixed[header_layout::kHeaderSum] = ComputeSum(); }

  // Bytes of the header on disk as this system writes it: 189 + name length.
  std::size_t DiskSize() const { return header_layout::kBaseSize + name.size(); }
  // Writes the header contiguously as on disk (fixed part, name length, name,
  // DataCrc) into `out`, which holds at least DiskSize() bytes.
  void Serialize(std::uint8_t* out) const;
};

std::ostream& operator<<(std::ostream& os, const MemberHeader& h);

}  // namespace zamp::archive
