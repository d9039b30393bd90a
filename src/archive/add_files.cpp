// AddFiles and AddFile: files become members through the rewrite, merged by
// name with the existing members so an archive in name order stays so.
#include <new>
#include <string>

#include "archive/rewrite.h"
#include "platform/dos_path.h"
#include "platform/memory.h"
#include "util/paths.h"

namespace zamp::archive {

namespace L = header_layout;
using platform::FileHandle;
using platform::kNoHandle;

namespace {

// A file to add: the mask's directory and the found name, kept whole (host
// names may be longer than the 8.3 of mask patterns).
struct FileItem {
  util::ShortString<util::kMaxPath> dir;
  util::ShortString<util::kMaxPath> name;
  util::ShortString<util::kMaxPath> ext;  // without its dot
  FileItem* next = nullptr;
};

struct SortKey {
  std::string_view dir, name, ext;
};

// Byte-wise by directory, then name, then extension.
int Compare(const SortKey& a, const SortKey& b) {
  if (const int c = a.dir.compare(b.dir); c != 0) return c;
  if (const int c = a.name.compare(b.name); c != 0) return c;
  return a.ext.compare(b.ext);
}

SortKey KeyOf(const FileItem& f) { return {f.dir.view(), f.name.view(), f.ext.view()}; }

// A member's stored name split the same way (kept alive by `parts`).
SortKey KeyOf(const MemberHeader& h, platform::SplitParts& parts) {
  parts = platform::SplitPath(h.name.view());
  std::string_view ext = parts.ext;
  if (!ext.empty() && ext[0] == '.') ext.remove_prefix(1);
  return {parts.dir, parts.name, ext};
}

void FreeItems(FileItem* item) {
  while (item) {
    FileItem* next = item->next;
    item->~FileItem();
    platform::SoftRelease(item, sizeof(FileItem));
    item = next;
  }
}

// Inserts in sorted order, after items with an equal key.
void InsertSorted(FileItem*& head, FileItem* item) {
  FileItem** at = &head;
  while (*at && Compare(KeyOf(**at), KeyOf(*item)) <= 0) at = &(*at)->next;
  item->next = *at;
  *at = item;
}

// The sorted list of every file the masks find; status 2 when a mask finds
// none. The archive being rewritten is never among them: by whatever name
// or link a mask reaches it, it counts as not found (the archive used to be
// out of the way under its temporary name while the masks were searched).
Status ListFiles(const Rewrite& rw, const MaskList& masks, FileItem*& head) {
  head = nullptr;
  for (const MaskEntry* mask = masks.first; mask; mask = mask->next) {
    const std::string dir(MaskDir(*mask));
    std::string pattern = mask->name.str();
    if (!mask->ext.empty()) pattern += "." + mask->ext.str();
    platform::FindRecord found;
    if (platform::FindFirst(dir + pattern, 0, found) != kOk) return kFileNotFound;
    std::string host_dir;
    platform::HostPathOf(dir.empty() ? std::string_view(".") : std::string_view(dir), host_dir);
    bool any = false;
    do {
      if (IsRewriteOwnFile(rw, host_dir, found)) continue;
      any = true;
      void* block = platform::SoftAllocate(sizeof(FileItem));
      if (!block) return kOutOfMemory;
      auto* item = new (block) FileItem();
      const platform::SplitParts parts = platform::SplitPath(found.name);
      item->dir = dir;
      item->name = parts.name;
      item->ext = parts.ext.empty() ? std::string() : parts.ext.substr(1);
      InsertSorted(head, item);
    } while (platform::FindNext(found) == kOk);
    if (!any) return kFileNotFound;
  }
  return kOk;
}

std::string PathOf(const FileItem& f) {
  std::string path = f.dir.str() + f.name.str();
  if (!f.ext.empty()) path += "." + f.ext.str();
  return util::Cut(path, util::kMaxPath);
}

Status Seek(FileHandle file, std::uint64_t pos) {
  std::uint32_t where = 0;
  return platform::SeekFile(file, static_cast<std::int64_t>(pos), platform::SeekOrigin::kStart, where);
}

// Adds one file at the new file's position: header space reserved, data
// compressed (or stored when that is not larger), header written last.
Status AddOneFile(Rewrite& rw, const std::string& path) {
  ArchiveModule& m = Module();
  const std::string member_name = (m.options & kStorePlainNames) ? util::FileNameOnly(path) : path;
  // A longer name would wrap the HeaderSize byte.
  if (member_name.size() > L::kMaxNameLength) return kNameTooLong;

  FileHandle source = kNoHandle;
  Status s = platform::OpenFile(path, platform::OpenMode::kRead, platform::ShareMode::kDenyWrite, source);
  if (s != kOk) return s;
  std::uint32_t size = 0;
  std::uint32_t stamp = 0;
  std::uint32_t header_pos = 0;
  s = platform::FileSize(source, size);
  if (s == kOk) s = platform::GetFileTime(source, stamp);
  if (s == kOk) s = platform::FilePosition(rw.new_file, header_pos);
  const std::uint64_t data_pos = std::uint64_t{header_pos} + L::kBaseSize + member_name.size();
  if (s == kOk) s = Seek(rw.new_file, data_pos);

  EncodeResult packed;
  if (s == kOk && size > 0) {
    FileSource in(source);
    FileSink out(rw.new_file);
    packed = EncodeStream(rw.memory, in, out);
    s = packed.status;
  }
  if (s == kOk) {
    MemberHeader h;
    // Name, sizes and method are the add operation's: set before the filler
    // sees the record, and again after it, whatever it did.
    const auto set_add_fields = [&] {
      h.name = member_name;
      h.SetHeaderSize(static_cast<std::uint8_t>(L::kReadSize + member_name.size()));
      h.SetMethod(kMethodPacked);
      h.SetPackedSize(packed.packed_size);
      h.SetUnpackedSize(packed.unpacked_size);
    };
    set_add_fields();
    h.SetFileTime(static_cast<std::uint16_t>(stamp & 0xFFFF));
    h.SetFileDate(static_cast<std::uint16_t>(stamp >> 16));
    if (m.filler) {
      m.filler(h);
      set_add_fields();
    } else {
      std::uint8_t attr = 0;
      platform::GetFileAttributes(path, attr);
      h.SetAttributes(attr);
    }
    h.data_crc = packed.crc;
    if (packed.packed_size > packed.unpacked_size || packed.unpacked_size == 0) {
      // Stored: the source as it is over the packed data, which is cut off.
      s = Seek(rw.new_file, data_pos);
      if (s == kOk) s = Seek(source, 0);
      if (s == kOk) s = CopyBytes(source, rw.new_file, packed.unpacked_size, rw.memory.input);
      if (s == kOk) s = platform::TruncateFile(rw.new_file);
      h.SetPackedSize(packed.unpacked_size);
      h.SetMethodKind('0');
    }
    h.UpdateSum();
    if (s == kOk) s = Seek(rw.new_file, header_pos);
    if (s == kOk) s = WriteHeader(rw.new_file, h);
    if (s == kOk) s = Seek(rw.new_file, data_pos + h.PackedSize());
  }
  platform::CloseFile(source);
  return s;
}

// Copies one member of the old archive unchanged to the new one.
Status CopyMember(Rewrite& rw, const MemberEntry& entry) {
  MemberHeader h;
  const HeaderAt at = ReadHeaderAt(rw.old_file, entry.data_pos - (L::kBaseSize + entry.header.name.size()), h);
  if (at.result != HeaderRead::kHeader) return at.status != kOk ? at.status : kBadFormat;
  if (const Status s = WriteHeader(rw.new_file, h); s != kOk) return s;
  return CopyBytes(rw.old_file, rw.new_file, h.PackedSize(), rw.memory.input);
}

// The old archive's members in file order.
Status ListMembers(Rewrite& rw, MemberList& list) {
  std::uint64_t pos = Module().first_header;
  for (;;) {
    MemberHeader h;
    const HeaderAt at = ReadHeaderAt(rw.old_file, pos, h);
    if (at.result == HeaderRead::kEnd) return kOk;
    if (at.result == HeaderRead::kFailed) return kBadFormat;
    MemberEntry* entry = NewMemberEntry();
    if (!entry) return kOutOfMemory;
    entry->header = h;
    entry->data_pos = at.data_pos;
    InsertListEntry(list, entry);
    pos = at.next;
  }
}

Status Merge(Rewrite& rw, FileItem* files, const MemberList& members) {
  const MemberEntry* member = members.first;
  for (const FileItem* file = files; file || member;) {
    platform::SplitParts parts;
    if (!member || (file && Compare(KeyOf(*file), KeyOf(member->header, parts)) <= 0)) {
      const std::string path = PathOf(*file);
      if (!IsRewriteTempFile(rw, path)) {
        if (const Status s = AddOneFile(rw, path); s != kOk) return s;
        if (member && member->header.name.view() == path) member = member->next;  // replaced
      }
      file = file->next;
    } else {
      if (const Status s = CopyMember(rw, *member); s != kOk) return s;
      member = member->next;
    }
  }
  return kOk;
}

}  // namespace

void AddFiles(const MaskList& masks) {
  ArchiveStatus = kOk;
  Rewrite rw;
  if (!BeginRewrite(rw)) return;
  FileItem* files = nullptr;
  MemberList members;
  Status s = ListFiles(rw, masks, files);
  if (s == kOk && !rw.fresh) s = ListMembers(rw, members);
  if (s == kOk) s = Merge(rw, files, members);
  FreeItems(files);
  ClearList(members);
  if (s != kOk) {
    AbortRewrite(rw, s);
  } else {
    FinishRewrite(rw);
  }
}

void AddFile(std::string_view file_name) {
  MaskList masks;
  if (!AddMask(file_name, masks, true)) {
    ArchiveStatus = kOutOfMemory;
    return;
  }
  AddFiles(masks);
  FreeMasks(masks);
}

}  // namespace zamp::archive
