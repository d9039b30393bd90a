#pragma once
// How an archive file's bytes divide between its members, the EndMarker and
// the trailer: the structural check behind `zmp t`, and the guard that keeps
// an archive whose member list does not account for the whole file from
// being rewritten (the rewrite copies only what the list holds, so whatever
// hides behind it would be lost).
//
// Accounted for: the members one after the other from the first header, then
// the EndMarker followed by exactly one 129-byte trailer that ends the file.
// Two shorter ends hold nothing unaccounted either and may be rewritten: the
// file ending right after the last member (no EndMarker) or at the EndMarker
// (no trailer yet); a writer gives them their EndMarker and trailer.
#include <cstdint>
#include <vector>

#include "archive/member_list.h"
#include "archive/status.h"

namespace zamp::archive {

// What follows the last member.
enum class ArchiveEnd : std::uint8_t {
  kTrailer,            // the EndMarker and one trailer end the file
  kUnknown,            // the member list stopped at a damaged header
  kInsideMembers,      // the file ends inside the last member's data
  kAfterLastMember,    // the file ends right after the last member: no EndMarker, no trailer
  kWrappedHeader,      // a header whose HeaderSize wrapped to 0 (a name of 69 characters or
                       // more) stands where the EndMarker belongs, the members after it unread
  kAtEndMarker,        // the file ends at the EndMarker: no trailer
  kTrailerCut,         // fewer than 129 bytes follow the EndMarker
  kBytesAfterTrailer,  // more than 129 bytes follow the EndMarker
};

struct ArchiveLayout {
  std::uint32_t size = 0;          // of the file
  std::uint32_t first_header = 0;  // where the members start (a program may stand before)
  std::vector<const MemberEntry*> outside;  // members whose data runs past the end of the file
  ArchiveEnd end = ArchiveEnd::kUnknown;
  std::uint64_t after_marker = 0;  // bytes after the EndMarker (kTrailerCut, kBytesAfterTrailer)

  // No byte of the file lies outside a member, the EndMarker and the trailer
  // (bytes before the first header are the caller's to judge).
  bool AccountsForWholeFile() const {
    return outside.empty() &&
           (end == ArchiveEnd::kTrailer || end == ArchiveEnd::kAfterLastMember || end == ArchiveEnd::kAtEndMarker);
  }
};

// The layout of the open archive against `list`, its members as read with
// `list_status` (ReadDirectory's). The status of reading the file.
Status CheckLayout(const MemberList& list, Status list_status, ArchiveLayout& layout);

// Walks the open archive's headers and checks that they account for the
// whole file: kOk, kBadFormat (9964) when they do not, or the walk's failure.
// With `members`, the headers walked go into that list (see FindEndMarker),
// so that a rewrite reads them once.
Status CheckWholeFile(MemberList* members = nullptr, bool* listed = nullptr);

}  // namespace zamp::archive
