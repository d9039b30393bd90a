#pragma once
// The archive module's state and the header walk, shared by the operations'
// source files. Not for use outside the archive subsystem.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/header_reader.h"
#include "archive/lzhuf.h"
#include "platform/files/dos_files.h"

namespace zamp::archive {

struct ArchiveModule {
  platform::FileHandle file = platform::kNoHandle;  // the one open archive
  std::string name;                                 // as opened or created, at most 79 characters
  std::uint32_t first_header = 0;                   // offset of the first member header
  std::uint64_t scan_pos = 0;                       // where the next header is read
  bool new_archive = false;                         // made by CreateArchive, not yet written
  std::uint16_t options = 0;
  MemorySink sink = nullptr;
  HeaderFiller filler = nullptr;
  ArchiveTrailer new_trailer = ArchiveTrailer::Defaults();
  // SetNextTrailer's trailer, taken by the next rewrite; dropped when the
  // archive is closed or another one opened.
  std::optional<ArchiveTrailer> next_trailer;
};

ArchiveModule& Module();

inline constexpr std::size_t kFirstHeaderSearch = 2048;  // bytes searched for the first header

// The first-header search over the first 2048 bytes of `file`: the offset, or
// status 9965.
Status FindFirstHeader(platform::FileHandle file, std::uint32_t& offset);
// The same search over the file's first bytes, already read (`size` of them,
// at most kFirstHeaderSearch).
Status FindFirstHeaderIn(const std::uint8_t* head, std::size_t size, std::uint32_t& offset);

// Walks the member headers of `file` from `first_header` to where the
// EndMarker stands (or the file ends, or a last member's data would end):
// `end`. A damaged header is its status. With `members`, every header walked
// goes into that list as well, in file order, its data position with it;
// when the memory budget refuses an entry the list is emptied and `*listed`
// is false (else true), the walk going on without it.
Status FindEndMarker(platform::FileHandle file, std::uint32_t first_header, std::uint64_t& end,
                     MemberList* members = nullptr, bool* listed = nullptr);

// The member's bytes from `packed` to `sink` by the header's method: kOk,
// 19960 for an unknown method, the codec's failure, or 19962 when the bytes
// produced differ from the header's CRC-16 or fall short of its size.
Status DecodeMember(CodecMemory& memory, const MemberHeader& header, BlockSource& packed, BlockSink& sink);

// The two temporary names of a rewrite: directory and name of the archive
// with ".)1(" (the old archive) and ".)2(" (the new one).
std::string TempName(std::string_view archive_name, int which);

// Block adapters over open files. A short write is 101.
class FileSource : public BlockSource {
 public:
  explicit FileSource(platform::FileHandle file) : file_(file) {}
  Status Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override;

 private:
  platform::FileHandle file_;
};

class FileSink : public BlockSink {
 public:
  explicit FileSink(platform::FileHandle file) : file_(file) {}
  Status Write(const std::uint8_t* block, std::size_t size) override;

 private:
  platform::FileHandle file_;
};

// Writes all of `size` bytes (101 when the file takes fewer).
Status WriteAll(platform::FileHandle file, const void* data, std::size_t size);
// Reads exactly `size` bytes (100 when the file gives fewer).
Status ReadExactly(platform::FileHandle file, void* data, std::size_t size);
// Copies `count` bytes from `from`'s position to `to`'s through `block`
// (kBlockSize bytes): 100 for a short read, 101 for a short write.
Status CopyBytes(platform::FileHandle from, platform::FileHandle to, std::uint32_t count, std::uint8_t* block);
// Writes `header` at the file's position as on disk (fixed part, name, DataCrc).
Status WriteHeader(platform::FileHandle file, const MemberHeader& header);

}  // namespace zamp::archive
