#pragma once
// The update program carries its snippet package appended to its own
// executable: the file is the program image, as its executable header
// describes it, followed by the package archive. These operations measure
// the image and copy the appended bytes into a file of their own.
//
// An MZ image (DOS executable) is measured from its 28-byte header:
//   offset 0  2 bytes  signature "MZ" (0x5A4D)
//   offset 2  2 bytes  bytes used in the last 512-byte page, 0 = the whole page
//   offset 4  2 bytes  pages of 512 bytes, the last one included
// An ELF image (the Linux update program) ends at the end of its section
// header table or of its last segment, whichever lies further. A file that
// is neither counts wholly as the package (image size 0).
#include <cstdint>
#include <string_view>

namespace zamp::update {

inline constexpr std::uint32_t kMzHeaderSize = 28;     // bytes read of an MZ header
inline constexpr std::uint32_t kMzPageSize = 512;      // bytes
inline constexpr std::uint32_t kCopyBufferSize = 65521;  // bytes, the largest copy buffer

// Internal failure code of CopyPayload: the target took fewer bytes than given.
inline constexpr std::uint16_t kShortPayloadWrite = 98;

enum class ImageKind : std::uint8_t { kNone, kMz, kElf };

// What measuring a program file found. A header that claims more bytes than
// the file has (or a negative size) is a damaged image with nothing appended:
// its image size is the file size.
struct ImageMeasure {
  std::uint16_t status = 0;     // 0, or the DOS code of the failed open or read
  ImageKind kind = ImageKind::kNone;
  std::int32_t file_size = 0;   // bytes
  std::int32_t image_size = 0;  // bytes; where an appended package begins
};

// Measures a program file (a DOS path).
ImageMeasure MeasureImage(std::string_view file_name);

// ProgramFileSize and PackageOffset of a program file, both 0 when it cannot
// be opened or read; true when they differ (a package is appended).
bool ImageSize(std::string_view file_name, std::int32_t& program_file_size,
               std::int32_t& package_offset);

// Copies every byte of `source` from `offset` to its end into a newly created
// `target` (an existing file is replaced), through one buffer of up to
// kCopyBufferSize bytes. True exactly when nothing failed. `failure`, when
// given, receives 0 or the failing DOS code (8 when no buffer could be had,
// kShortPayloadWrite for a write that stopped short).
bool CopyPayload(std::string_view source, std::string_view target, std::int32_t offset,
                 std::uint16_t* failure = nullptr);

}  // namespace zamp::update
