#pragma once
// ArchiveStatus: the archive module's 16-bit result word.
//
// 0 is success. Operating-system and input/output codes (2 not found,
// 5 access denied, 100 short read, 101 short write / disk full, ...) are
// passed through unchanged from the failing file operation; the archive's
// own codes are 99xx and 199xx. Texts are chosen by the value modulo 10000.
#include <cstdint>

namespace zamp::archive {

using Status = std::uint16_t;

inline constexpr Status kOk = 0;
inline constexpr Status kFileNotFound = 2;      // also: a mask that finds no file
inline constexpr Status kOutOfMemory = 8;       // list entry, mask, codec memory
inline constexpr Status kShortRead = 100;       // a read stopped short
inline constexpr Status kShortWrite = 101;      // a write stopped short: disk full
inline constexpr Status kFileNotOpen = 103;     // an operation that needs the open archive
inline constexpr Status kArchiveExists = 9963;  // CreateArchive would replace a file
inline constexpr Status kBadFormat = 9964;      // a member header failed its checks
inline constexpr Status kNotAnArchive = 9965;   // no first header / no banner word
inline constexpr Status kNoMembers = 19906;     // ReadDirectory found no member
inline constexpr Status kUnknownMethod = 19960; // neither stored nor LZHUF
inline constexpr Status kBadCrc = 19962;        // extracted bytes fail their CRC-16
// A member name over 68 characters has no header form (its size byte would
// wrap); the member is refused. Its text is that of 9963, "Unable to create
// output file", while the code stays apart from CreateArchive's 9963.
inline constexpr Status kNameTooLong = 19963;

}  // namespace zamp::archive
