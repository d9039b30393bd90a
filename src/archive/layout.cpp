/*
 * Finds where the members of the open archive stop and sorts what lies between there and the end
 * of the file into one ArchiveEnd value. One route takes the stopping point from a member list
 * already read, the other walks the headers through FindEndMarker. Both need the open file in
 * Module(). The list route describes an odd layout and still returns kOk, while the walk turns it
 * into kBadFormat.
 */
#include "archive/layout.h"

#include <array>

#include "archive/archive_module.h"

namespace zamp::archive {

namespace L = header_layout;
namespace T = trailer_layout;

namespace {

// What lies from `end`, where the EndMarker belongs, to the end of the file.
Status ClassifyEnd(platform::FileHandle file, std::uint32_t size, std::uint64_t end, ArchiveLayout& layout) {
  if (end > size) {
    layout.end = ArchiveEnd::kInsideMembers;
    return kOk;
  }
  if (end == size) {
    layout.end = ArchiveEnd::kAfterLastMember;
    return kOk;
  }
  std::array<std::uint8_t, L::kMethodEnd + 1> head{};
  std::uint32_t where = 0;
  std::uint32_t got = 0;
  Status s = platform::SeekFile(file, static_cast<std::int64_t>(end), platform::SeekOrigin::kStart, where);
  if (s == kOk) s = platform::ReadFile(file, head.data(), static_cast<std::uint32_t>(head.size()), got);
  if (s != kOk) return s;
  // The 1 is the EndMarker byte; end < size here, so nothing wraps. With size 1000 and end 870,
  // 129 bytes remain, exactly one trailer.
  layout.after_marker = size - end - 1;
  // A HeaderSize byte 0 that opens a header: 187 + a name of 69 characters
  // or more wraps to 0 and reads as the EndMarker.
  if (got == head.size() && head[L::kMethod] == '-' && head[L::kMethodEnd] == '-' &&
      layout.after_marker > T::kSize) {
    // Tested before the plain size cases, which would report kBytesAfterTrailer instead.
    layout.end = ArchiveEnd::kWrappedHeader;
  } else if (layout.after_marker == 0) {
    layout.end = ArchiveEnd::kAtEndMarker;
  } else if (layout.after_marker < T::kSize) {
    layout.end = ArchiveEnd::kTrailerCut;
  } else if (layout.after_marker > T::kSize) {
    layout.end = ArchiveEnd::kBytesAfterTrailer;
  } else {
    layout.end = ArchiveEnd::kTrailer;
  }
  return kOk;
}

}  // namespace

Status CheckLayout(const MemberList& list, Status list_status, ArchiveLayout& layout) {
  layout = ArchiveLayout{};
  const ArchiveModule& m = Module();
  if (m.file == platform::kNoHandle) return kFileNotOpen;
  if (const Status s = platform::FileSize(m.file, layout.size); s != kOk) return s;
  layout.first_header = m.first_header;
  std::uint64_t end = m.first_header;
  for (const MemberEntry* e = list.first; e != nullptr; e = e->next) {
    // Summed in 64 bits, so a damaged size cannot wrap back inside the file. An empty list leaves
    // `end` at the first header.
    end = std::uint64_t{e->data_pos} + e->header.PackedSize();
    // The pointers belong to `list`, which must outlive the layout.
    if (end > layout.size) layout.outside.push_back(e);
  }
  if (list_status != kOk && list_status != kNoMembers) return kOk;  // what follows is unknown
  return ClassifyEnd(m.file, layout.size, end, layout);
}

Status CheckWholeFile(MemberList* members, bool* listed) {
  const ArchiveModule& m = Module();
  if (m.file == platform::kNoHandle) return kFileNotOpen;
  ArchiveLayout layout;
  if (const Status s = platform::FileSize(m.file, layout.size); s != kOk) return s;
  std::uint64_t pos = 0;
  if (const Status s = FindEndMarker(m.file, m.first_header, pos, members, listed); s != kOk) return s;
  if (const Status s = ClassifyEnd(m.file, layout.size, pos, layout); s != kOk) return s;
  // `outside` stays empty on this route; a `pos` past the file's end fails as kInsideMembers.
  return layout.AccountsForWholeFile() ? kOk : kBadFormat;
}

}  // namespace zamp::archive
