// AddFiles and AddFile: files become members through the rewrite, merged by
// name with the existing members so an archive in name order stays so.
#include <new>
#include <string>

#include "archive/rewrite.h"
#include "platform/files/dos_path.h"
#include "platform/run_time/memory.h"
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

// The old archive's members in file order.
Status ListMembers(HeaderReader& reader, MemberList& list) {
  std::uint64_t pos = Module().first_header;
  for (;;) {
    MemberHeader h;
    const HeaderAt at = reader.Read(pos, h);
    if (at.result == HeaderRead::kEnd) return kOk;
    if (at.result == HeaderRead::kFailed) return kBadFormat;
    MemberEntry* entry = NewMemberEntry(reader);
    if (!entry) return kOutOfMemory;
    entry->header = h;
    entry->data_pos = at.data_pos;
    InsertListEntry(list, entry);
    pos = at.next;
  }
}

// The bytes of old members that go over unchanged, header and data as they
// stand: the members follow each other without a gap, so every stretch of
// them between two added files is one range, copied in large blocks.
class UnchangedRun {
 public:
  UnchangedRun(Rewrite& rw, const WorkBuffer& buffer) : rw_(rw), buffer_(buffer) {}
  void Take(const MemberEntry& member) {
    const std::uint64_t from = member.data_pos - member.header.DiskSize();
    if (to_ == from_) from_ = from;
    to_ = std::uint64_t{member.data_pos} + member.header.PackedSize();
  }
  Status Copy() {
    const Status s = CopyRange(rw_.old_file, from_, to_, rw_.new_file, buffer_);
    from_ = to_ = 0;
    return s;
  }

 private:
  Rewrite& rw_;
  const WorkBuffer& buffer_;
  std::uint64_t from_ = 0;
  std::uint64_t to_ = 0;
};

Status Merge(Rewrite& rw, const WorkBuffer& buffer, FileItem* files, const MemberList& members) {
  UnchangedRun run(rw, buffer);
  const MemberEntry* member = members.first;
  for (const FileItem* file = files; file || member;) {
    platform::SplitParts parts;
    if (!member || (file && Compare(KeyOf(*file), KeyOf(member->header, parts)) <= 0)) {
      const std::string path = PathOf(*file);
      if (!IsRewriteTempFile(rw, path)) {
        if (const Status s = run.Copy(); s != kOk) return s;
        if (const Status s = AddOneFile(rw, path); s != kOk) return s;
        if (member && member->header.name.view() == path) member = member->next;  // replaced
      }
      file = file->next;
    } else {
      run.Take(*member);
      member = member->next;
    }
  }
  return run.Copy();
}

}  // namespace

void AddFiles(const MaskList& masks) {
  ArchiveStatus = kOk;
  Rewrite rw;
  MemberList members;
  // The old members as the whole-file check walks them, not walked again:
  // the old side (.)1() is a second link to the very file checked.
  rw.old_members = &members;
  if (!BeginRewrite(rw)) {
    ClearList(members);
    return;
  }
  FileItem* files = nullptr;
  Status s = ListFiles(rw, masks, files);
  {
    WorkBuffer buffer(rw.memory.input, kBlockSize);
    HeaderReader reader(rw.old_file, buffer);
    if (s == kOk && !rw.fresh && !rw.old_listed) s = ListMembers(reader, members);
    if (s == kOk) s = Merge(rw, buffer, files, members);
  }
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
