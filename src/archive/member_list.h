#pragma once
// MemberList: an archive's members read into a doubly linked list, in file
// order or sorted by contributor, subject or date.
#include <cstdint>
#include <string_view>

#include "archive/member_header.h"

namespace zamp::archive {

struct MemberEntry {
  MemberEntry* next = nullptr;
  MemberEntry* prev = nullptr;
  MemberHeader header;
  std::uint32_t data_pos = 0;  // file offset of the member's data in its archive
};

// SortMode of a list: 0 file order, 1 by From, 2 by Subject, 3 by FileDate.
enum class SortMode : std::uint8_t { kFileOrder = 0, kByFrom = 1, kBySubject = 2, kByFileDate = 3 };

// Invariants: first and last are both null exactly when count is 0; next and
// prev links agree; last is the entry without a next.
struct MemberList {
  MemberEntry* first = nullptr;
  MemberEntry* last = nullptr;
  std::uint16_t count = 0;
  SortMode sort_mode = SortMode::kFileOrder;
};

// A new, empty list object (sort mode 0), or null when memory runs out.
MemberList* NewMemberList();
// Opens the archive (it stays open), empties the list and fills it from the
// member headers: 19906 for an archive without members, 8 out of memory (also
// past 65,535 entries, the most the count holds), 9964 for a damaged header;
// a failure part-way keeps the entries read so far.
void ReadDirectory(std::string_view archive_name, MemberList& list);
// Closes the open archive, frees every entry and empties the list.
void FreeDirectory(MemberList& list);
// Closes the open archive, frees every entry and the list object.
void DisposeMemberList(MemberList* list);
// Unlinks and frees `entry`; nothing happens when it is not in the list.
void RemoveListEntry(MemberList& list, MemberEntry* entry);

// Inserts `entry` by the list's sort mode (appends in file order); an entry
// equal to existing ones goes in front of them.
void InsertListEntry(MemberList& list, MemberEntry* entry);
// A heap entry (soft allocation), or null when memory runs out.
MemberEntry* NewMemberEntry();
void FreeMemberEntry(MemberEntry* entry);
// Frees every entry and empties the list, leaving the archive open.
void ClearList(MemberList& list);

}  // namespace zamp::archive
