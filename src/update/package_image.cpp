#include "update/package_image.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/files/dos_files.h"
#include "platform/run_time/memory.h"

namespace zamp::update {
namespace {

using platform::FileHandle;

// Field positions of the ELF identification and headers, by class.
constexpr std::uint32_t kElfIdentSize = 16;   // bytes of e_ident
constexpr std::uint8_t kElfClass32 = 1;       // e_ident[4]
constexpr std::uint8_t kElfClass64 = 2;
constexpr std::uint8_t kElfDataBigEndian = 2;  // e_ident[5]; 1 is little-endian
constexpr std::uint16_t kElfExtendedCount = 0xFFFF;  // PN_XNUM: count kept in section 0

struct ElfLayout {
  std::uint32_t header_size;      // bytes of the file header
  std::uint32_t phoff_at, shoff_at, phentsize_at, phnum_at, shentsize_at, shnum_at;
  std::uint32_t word_size;        // bytes of an offset or size field
  std::uint32_t p_offset_at, p_filesz_at, phdr_size;  // within a program header
  std::uint32_t sh_size_at, sh_info_at, shdr_size;    // within a section header
};
constexpr ElfLayout kElf32{52, 28, 32, 42, 44, 46, 48, 4, 4, 16, 32, 20, 28, 40};
constexpr ElfLayout kElf64{64, 32, 40, 54, 56, 58, 60, 8, 8, 32, 56, 32, 44, 64};

// Unsigned numbers of either byte order, read byte by byte.
struct ByteOrder {
  bool big_endian = false;
  std::uint64_t Get(const std::uint8_t* p, std::uint32_t width) const {
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < width; ++i) {
      const std::uint32_t shift = 8 * (big_endian ? width - 1 - i : i);
      v |= static_cast<std::uint64_t>(p[i]) << shift;
    }
    return v;
  }
};

// Reads `count` bytes at `offset`. `complete` tells whether the file had them.
std::uint16_t ReadAt(FileHandle handle, std::uint64_t offset, std::uint8_t* buffer,
                     std::uint32_t count, bool& complete) {
  complete = false;
  std::uint32_t position = 0;
  std::uint16_t status = platform::SeekFile(handle, static_cast<std::int64_t>(offset),
                                            platform::SeekOrigin::kStart, position);
  if (status != 0) return status;
  std::uint32_t done = 0;
  status = platform::ReadFile(handle, buffer, count, done);
  complete = status == 0 && done == count;
  return status;
}

// Where an ELF image ends: the furthest of the end of its header, of its
// program header table, of its section header table and of every segment's
// bytes. Tables or segments beyond the file make the result larger than the
// file, which the caller takes as a damaged image.
std::uint16_t ElfImageEnd(FileHandle handle, const std::uint8_t* head, std::uint32_t head_size,
                          std::uint64_t file_size, std::uint64_t& end) {
  const ElfLayout& layout = head[4] == kElfClass64 ? kElf64 : kElf32;
  const ByteOrder order{head[5] == kElfDataBigEndian};
  end = layout.header_size;
  if (head_size < layout.header_size) return 0;

  const std::uint64_t phoff = order.Get(head + layout.phoff_at, layout.word_size);
  const std::uint64_t shoff = order.Get(head + layout.shoff_at, layout.word_size);
  const std::uint32_t phentsize = static_cast<std::uint32_t>(order.Get(head + layout.phentsize_at, 2));
  const std::uint32_t shentsize = static_cast<std::uint32_t>(order.Get(head + layout.shentsize_at, 2));
  std::uint64_t phnum = order.Get(head + layout.phnum_at, 2);
  std::uint64_t shnum = order.Get(head + layout.shnum_at, 2);

  std::array<std::uint8_t, 64> entry{};
  bool complete = false;
  // Counts too large for their fields live in the first section header.
  if (shoff != 0 && (phnum == kElfExtendedCount || shnum == 0)) {
    if (shentsize < layout.shdr_size) return 0;
    // An entry that does not lie wholly in the file is not read: its offset
    // may be more than any seek reaches.
    const bool inside = shoff <= file_size && layout.shdr_size <= file_size - shoff;
    const std::uint16_t status = inside ? ReadAt(handle, shoff, entry.data(), layout.shdr_size, complete) : 0;
    if (status != 0) return status;
    if (!complete) {  // past the end of the file (without wrapping round)
      end = std::max(end, inside ? shoff + layout.shdr_size : file_size + 1);
      return 0;
    }
    if (phnum == kElfExtendedCount) phnum = order.Get(entry.data() + layout.sh_info_at, 4);
    if (shnum == 0) shnum = order.Get(entry.data() + layout.sh_size_at, layout.word_size);
  }
  // 64-bit sums of 64-bit fields can wrap; a wrapped end is a damaged image.
  constexpr std::uint64_t kHuge = std::numeric_limits<std::uint64_t>::max();
  auto add = [](std::uint64_t a, std::uint64_t b) { return a > kHuge - b ? kHuge : a + b; };
  auto mul = [](std::uint64_t a, std::uint64_t b) { return b != 0 && a > kHuge / b ? kHuge : a * b; };

  if (shoff != 0) end = std::max(end, add(shoff, mul(shnum, shentsize)));
  if (phoff == 0 || phnum == 0) return 0;
  const std::uint64_t table_end = add(phoff, mul(phnum, phentsize));
  end = std::max(end, table_end);
  if (phentsize < layout.phdr_size || table_end > file_size) return 0;  // beyond the file: damaged
  for (std::uint64_t i = 0; i < phnum; ++i) {
    const std::uint16_t status =
        ReadAt(handle, phoff + i * phentsize, entry.data(), layout.phdr_size, complete);
    if (status != 0) return status;
    if (!complete) return 0;  // the table runs past the file: already beyond it
    const std::uint64_t offset = order.Get(entry.data() + layout.p_offset_at, layout.word_size);
    const std::uint64_t size = order.Get(entry.data() + layout.p_filesz_at, layout.word_size);
    end = std::max(end, add(offset, size));
  }
  return 0;
}

// The image size an MZ header states: whole pages, the last one possibly in part.
std::int64_t MzImageSize(const std::uint8_t* head) {
  const std::int64_t last_page = head[2] | (head[3] << 8);
  const std::int64_t pages = head[4] | (head[5] << 8);
  if (last_page == 0) return pages * kMzPageSize;
  return (pages - 1) * kMzPageSize + last_page;
}

std::uint16_t Measure(FileHandle handle, ImageMeasure& m) {
  std::uint32_t size = 0;
  std::uint16_t status = platform::FileSize(handle, size);
  if (status != 0) return status;
  if (size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return platform::kDosAccessDenied;  // beyond the 32-bit signed sizes of the run
  }
  m.file_size = static_cast<std::int32_t>(size);

  std::array<std::uint8_t, 64> head{};
  bool complete = false;
  status = ReadAt(handle, 0, head.data(), static_cast<std::uint32_t>(head.size()), complete);
  if (status != 0) return status;
  const std::uint32_t have = std::min<std::uint32_t>(size, static_cast<std::uint32_t>(head.size()));

  std::int64_t image = 0;
  if (have >= kMzHeaderSize && head[0] == 'M' && head[1] == 'Z') {
    m.kind = ImageKind::kMz;
    image = MzImageSize(head.data());
  } else if (have >= kElfIdentSize && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' &&
             head[3] == 'F' && (head[4] == kElfClass32 || head[4] == kElfClass64)) {
    m.kind = ImageKind::kElf;
    std::uint64_t end = 0;
    status = ElfImageEnd(handle, head.data(), have, size, end);
    if (status != 0) return status;
    image = end > size ? -1 : static_cast<std::int64_t>(end);  // beyond the file: damaged
  } else {
    return 0;  // neither: the whole file is the package
  }
  // A header that claims more than the file holds (or a negative size)
  // describes a damaged image, not an appended package: nothing is taken as
  // appended.
  if (image < 0 || image > m.file_size) image = m.file_size;
  m.image_size = static_cast<std::int32_t>(image);
  return 0;
}

}  // namespace

ImageMeasure MeasureImage(std::string_view file_name) {
  ImageMeasure m;
  FileHandle handle = platform::kNoHandle;
  m.status = platform::OpenFile(file_name, platform::OpenMode::kRead,
                                platform::ShareMode::kCompatibility, handle);
  if (m.status != 0) return m;
  m.status = Measure(handle, m);
  platform::CloseFile(handle);
  if (m.status != 0) m = ImageMeasure{m.status, ImageKind::kNone, 0, 0};
  return m;
}

bool ImageSize(std::string_view file_name, std::int32_t& program_file_size,
               std::int32_t& package_offset) {
  const ImageMeasure m = MeasureImage(file_name);
  program_file_size = m.file_size;
  package_offset = m.image_size;
  return program_file_size != package_offset;
}

bool CopyPayload(std::string_view source, std::string_view target, std::int32_t offset,
                 std::uint16_t* failure) {
  std::uint16_t status = 0;
  const std::uint32_t buffer_size = std::min(kCopyBufferSize, platform::LargestFreeBlock());
  auto* buffer = buffer_size == 0 ? nullptr
                                  : static_cast<std::uint8_t*>(platform::SoftAllocate(buffer_size));
  FileHandle in = platform::kNoHandle;
  FileHandle out = platform::kNoHandle;
  if (buffer == nullptr) {
    status = platform::kDosNotEnoughMemory;
  } else {
    status = platform::OpenFile(source, platform::OpenMode::kRead,
                                platform::ShareMode::kCompatibility, in);
    if (status == 0) status = platform::CreateFile(target, out);
  }
  if (status == 0) {
    std::uint32_t position = 0;
    status = platform::SeekFile(in, offset, platform::SeekOrigin::kStart, position);
    std::uint32_t got = buffer_size;
    while (status == 0 && got == buffer_size) {
      status = platform::ReadFile(in, buffer, buffer_size, got);
      std::uint32_t written = 0;
      if (status == 0) status = platform::WriteFile(out, buffer, got, written);
      if (status == 0 && written < got) status = kShortPayloadWrite;
    }
  }
  if (out != platform::kNoHandle) {
    const std::uint16_t closed = platform::CloseFile(out);
    if (status == 0) status = closed;
  }
  if (in != platform::kNoHandle) platform::CloseFile(in);
  if (buffer != nullptr) platform::SoftRelease(buffer, buffer_size);
  if (failure != nullptr) *failure = status;
  return status == 0;
}

}  // namespace zamp::update
