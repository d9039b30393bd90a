#pragma once
// The header walk's reading side: member headers read out of large blocks of
// the archive file instead of a seek and two reads per header, and the work
// buffer the walk and the block copies of a rewrite share.
#include <cstddef>
#include <cstdint>

#include "archive/member_header.h"
#include "archive/status.h"
#include "platform/files/dos_files.h"

namespace zamp::archive {

// Working memory for header walks and block copies: one large soft
// allocation when the memory budget allows it, else the small block the
// caller provides. A tight budget makes the work take more, smaller reads
// and writes; it never makes it fail.
class WorkBuffer {
 public:
  static constexpr std::size_t kLargeSize = 256 * 1024;

  WorkBuffer(std::uint8_t* fallback, std::size_t fallback_size);
  ~WorkBuffer() { Shrink(); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  std::uint8_t* data() const { return large_ ? large_ : fallback_; }
  std::size_t size() const { return large_ ? kLargeSize : fallback_size_; }
  bool IsLarge() const { return large_ != nullptr; }
  // Gives the large block back to the budget; the small one serves from then on.
  void Shrink();

 private:
  std::uint8_t* large_ = nullptr;
  std::uint8_t* fallback_;
  std::size_t fallback_size_;
};

// The most bytes one header takes on disk: fixed part, name length, the
// longest name the record holds, DataCrc. The work buffer's small block
// holds at least this much.
inline constexpr std::size_t kLongestHeader =
    header_layout::kReadSize + header_layout::kNameCapacity + 2;

// What reading one header gave.
enum class HeaderRead : std::uint8_t {
  kHeader,  // a header; `data_pos` and the scan position are set
  kEnd,     // the EndMarker, or the end of the file: no more members
  kFailed,  // damaged or unreadable; the status says why
};

struct HeaderAt {
  HeaderRead result = HeaderRead::kFailed;
  Status status = kOk;
  std::uint32_t header_pos = 0;
  std::uint32_t data_pos = 0;
  std::uint64_t next = 0;  // the following header's position
};

// The member header whose bytes start at `bytes` (the file's bytes from
// `pos` on: kLongestHeader of them, or all the file still holds when that is
// fewer) into `header` (made a fresh record).
HeaderAt ParseHeader(const std::uint8_t* bytes, std::size_t got, std::uint32_t pos, MemberHeader& header);

// Reads member headers of one file at any positions through a work buffer:
// a header inside the bytes read last costs no call to the file system. The
// file must not change while the reader is used, nor the buffer's bytes
// (see Forget); the file position is left anywhere.
class HeaderReader {
 public:
  HeaderReader(platform::FileHandle file, WorkBuffer& buffer) : file_(file), buffer_(buffer) {}

  // The member header at `pos` into `header` (a fresh record).
  HeaderAt Read(std::uint64_t pos, MemberHeader& header);
  // Drops the bytes read so far: to be called whenever anything else (a
  // block copy) has used the work buffer in between.
  void Forget() { valid_ = false; }
  // Gives the work buffer's large block back (see WorkBuffer::Shrink), for
  // a caller whose own allocation the budget refused; false when there is
  // none to give back.
  bool GiveBackLargeBlock();

 private:
  // Points `bytes` at the file's bytes from `pos` on: `want` of them, or as
  // many as the file holds (`got`).
  Status Fetch(std::uint32_t pos, std::size_t want, const std::uint8_t*& bytes, std::size_t& got);

  platform::FileHandle file_;
  WorkBuffer& buffer_;
  bool valid_ = false;      // the buffer holds the bytes below
  std::uint32_t base_ = 0;  // file offset of the buffer's first byte
  std::size_t length_ = 0;  // bytes held
  bool ends_file_ = false;  // the file ends after them
};

// A new list entry; when the budget refuses it while the reader holds a
// large block, the block goes back and the entry is asked for again.
struct MemberEntry;
MemberEntry* NewMemberEntry(HeaderReader& reader);

// Copies the bytes [from, to) of `from_file` to `to_file`'s position through
// the work buffer: 100 for a short read, 101 for a short write.
Status CopyRange(platform::FileHandle from_file, std::uint64_t from, std::uint64_t to,
                 platform::FileHandle to_file, const WorkBuffer& buffer);

}  // namespace zamp::archive
