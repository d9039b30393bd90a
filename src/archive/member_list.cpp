/*
 * Reads an archive's member headers into a doubly linked list and edits that list. ReadDirectory
 * walks the archive header by header, each read giving the position of the next, and hands each
 * new entry to InsertListEntry, which places it by the list's sort mode. The mode has to be set
 * before the first insertion, as nothing here sorts existing entries again. The list owns its
 * entries: removing or clearing them frees them.
 */
#include "archive/member_list.h"

#include <array>
#include <new>

#include "archive/archive_module.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {
namespace {

// Byte-wise over the common length, the shorter first when one is a prefix.
bool TextBefore(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned, so bytes from 80h up sort after ASCII even where char is signed.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

bool Before(SortMode mode, const MemberHeader& a, const MemberHeader& b) {
  switch (mode) {
    case SortMode::kByFrom: return TextBefore(a.From().view(), b.From().view());
    case SortMode::kBySubject: return TextBefore(a.Subject().view(), b.Subject().view());
    // The year sits in the high bits, then month and day, so plain number order is date order: 31
    // December 1992 is 6559 and 1 January 1993 is 6689.
    case SortMode::kByFileDate: return a.FileDate() < b.FileDate();
    case SortMode::kFileOrder: break;
  }
  return false;
}

}  // namespace

MemberEntry* NewMemberEntry() {
  void* block = platform::SoftAllocate(sizeof(MemberEntry));
  return block ? new (block) MemberEntry() : nullptr;
}

void FreeMemberEntry(MemberEntry* entry) {
  if (!entry) return;
  entry->~MemberEntry();
  platform::SoftRelease(entry, sizeof(MemberEntry));
}

MemberList* NewMemberList() {
  void* block = platform::SoftAllocate(sizeof(MemberList));
  return block ? new (block) MemberList() : nullptr;
}

void InsertListEntry(MemberList& list, MemberEntry* entry) {
  entry->next = entry->prev = nullptr;
  if (!list.first) {
    list.first = list.last = entry;
  } else if (list.sort_mode == SortMode::kFileOrder) {
    entry->prev = list.last;
    list.last->next = entry;
    list.last = entry;
  } else {
    // The walk stops at the first entry that does not sort before the new one, or at the tail,
    // which the test after the loop still has to compare. With dates 10, 20, 20 a new 20 goes in
    // front of the first 20.
    MemberEntry* cur = list.first;
    while (cur->next && Before(list.sort_mode, cur->header, entry->header)) cur = cur->next;
    if (Before(list.sort_mode, cur->header, entry->header)) {
      entry->prev = cur;  // only at the tail
      cur->next = entry;
      list.last = entry;
    } else {
      entry->next = cur;
      entry->prev = cur->prev;
      if (cur->prev) {
        cur->prev->next = entry;
      } else {
        list.first = entry;
      }
      cur->prev = entry;
    }
  }
  ++list.count;
}

void ClearList(MemberList& list) {
  for (MemberEntry* e = list.first; e;) {
    MemberEntry* next = e->next;
    FreeMemberEntry(e);
    e = next;
  }
  list.first = list.last = nullptr;
  list.count = 0;
}

void ReadDirectory(std::string_view archive_name, MemberList& list) {
  // Entries an earlier read left behind are freed rather than lost.
  ClearList(list);
  OpenArchive(archive_name);
  if (ArchiveStatus != kOk) return;
  ArchiveModule& m = Module();
  std::array<std::uint8_t, kBlockSize> small{};
  WorkBuffer buffer(small.data(), small.size());
  HeaderReader reader(m.file, buffer);
  std::uint64_t pos = m.first_header;
  for (;;) {
    MemberHeader header;
    const HeaderAt at = reader.Read(pos, header);
    if (at.result != HeaderRead::kHeader) {
      ArchiveStatus = at.status;
      break;
    }
    // The 16-bit count holds 65,535 entries; one more would wrap it to 0.
    MemberEntry* entry = list.count < 0xFFFF ? NewMemberEntry(reader) : nullptr;
    if (!entry) {
      ArchiveStatus = kOutOfMemory;
      break;
    }
    entry->header = header;
    entry->data_pos = at.data_pos;
    InsertListEntry(list, entry);
    pos = at.next;
  }
  m.scan_pos = pos;
  // An earlier error keeps its own status; only a walk that ended with kOk and listed nothing
  // becomes kNoMembers.
  if (ArchiveStatus == kOk && list.count == 0) ArchiveStatus = kNoMembers;
}

void FreeDirectory(MemberList& list) {
  CloseArchive();
  ClearList(list);
}

void DisposeMemberList(MemberList* list) {
  // Comes before the null check, so the archive is closed even when there is no list.
  CloseArchive();
  if (!list) return;
  ClearList(*list);
  list->~MemberList();
  platform::SoftRelease(list, sizeof(MemberList));
}

void RemoveListEntry(MemberList& list, MemberEntry* entry) {
  // The search compares pointers only, so entry is not dereferenced unless it is found in the
  // list. Once removed it is freed, and the caller's pointer is no longer valid.
  MemberEntry* cur = list.first;
  while (cur && cur != entry) cur = cur->next;
  if (!cur) return;
  if (cur->prev) {
    cur->prev->next = cur->next;
  } else {
    list.first = cur->next;
  }
  if (cur->next) {
    cur->next->prev = cur->prev;
  } else {
    list.last = cur->prev;
  }
  --list.count;
  FreeMemberEntry(cur);
}

}  // namespace zamp::archive
