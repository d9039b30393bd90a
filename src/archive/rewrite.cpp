#include "archive/rewrite.h"

#include <algorithm>
#include <utility>

#include "archive/layout.h"
#include "platform/files/dos_path.h"
#include "util/paths.h"

namespace zamp::archive {

using platform::kNoHandle;

namespace {

constexpr Status kAccessDenied = 5;

// Resetting the handle makes a second call do nothing, so the abort path can call this for both
// sides whatever is still open.
void CloseIfOpen(platform::FileHandle& file) {
  if (file == kNoHandle) return;
  platform::CloseFile(file);
  file = kNoHandle;
}

// The old archive's trailer, when it has one that passes the banner check.
bool OldTrailer(platform::FileHandle old_file, ArchiveTrailer& trailer) {
  std::uint32_t size = 0;
  // The size test comes first because size - 129 is unsigned and would wrap for a shorter file; a
  // 200-byte file is read from offset 71.
  if (platform::FileSize(old_file, size) != kOk || size < trailer_layout::kSize) return false;
  std::uint32_t where = 0;
  if (platform::SeekFile(old_file, size - trailer_layout::kSize, platform::SeekOrigin::kStart, where) != kOk) {
    return false;
  }
  return ReadExactly(old_file, trailer.raw.data(), trailer_layout::kSize) == kOk && trailer.HasBannerWord();
}

void RememberIdentity(Rewrite& rw, const platform::FileIdentity& id) {
  if (rw.own_count < rw.own.size()) rw.own[rw.own_count++] = id;
}

// The archive's name, and both sides once open.
void RememberOwnFiles(Rewrite& rw, std::string_view archive_name) {
  platform::FileIdentity id;
  if (platform::FileIdentityOf(archive_name, id) == kOk) RememberIdentity(rw, id);
  for (const platform::FileHandle file : {rw.old_file, rw.new_file}) {
    if (file != kNoHandle && platform::FileIdentityOf(file, id) == kOk) RememberIdentity(rw, id);
  }
}

// After a rename that reported a failure: whether it was the directory
// flush after it that failed, the new file having taken the archive's name.
bool NewFileIsInPlace(const Rewrite& rw) {
  std::uint8_t attr = 0;
  return platform::GetFileAttributes(rw.new_name, attr) == platform::kDosFileNotFound;
}

}  // namespace

bool BeginRewrite(Rewrite& rw) {
  ArchiveModule& m = Module();
  rw.trailer = std::exchange(m.next_trailer, std::nullopt);
  if (m.file == kNoHandle) {
    ArchiveStatus = kFileNotOpen;
    return false;
  }
  rw.old_name = TempName(m.name, 1);
  rw.new_name = TempName(m.name, 2);
  if (m.new_archive) {
    rw.fresh = true;
    rw.new_file = m.file;
    m.file = kNoHandle;
  } else {
    // An archive that bears one of its own temporary names (X.)1( or X.)2()
    // would be erased below as a leftover: it cannot be rewritten.
    if (IsRewriteTempFile(rw, m.name)) {
      ArchiveStatus = kAccessDenied;
      return false;
    }
    // The new archive holds what the member list holds: an archive with
    // bytes the list does not account for (a member behind a damaged
    // header, data past the end) would lose them.
    if (const Status s = CheckWholeFile(rw.old_members, &rw.old_listed); s != kOk) {
      ArchiveStatus = s;
      return false;
    }
    CloseIfOpen(m.file);
    // Leftovers of an interrupted rewrite.
    platform::EraseFile(rw.old_name);
    platform::EraseFile(rw.new_name);
    Status s = platform::LinkFile(m.name, rw.old_name);
    if (s == kOk) s = platform::OpenFile(rw.old_name, platform::OpenMode::kRead, platform::ShareMode::kDenyWrite, rw.old_file);
    if (s != kOk) {
      rw.old_file = kNoHandle;
      platform::EraseFile(rw.old_name);
      ArchiveStatus = s;
      return false;
    }
    s = platform::CreateNewFile(rw.new_name, rw.new_file);
    if (s != kOk) {
      rw.new_file = kNoHandle;
      AbortRewrite(rw, s);
      return false;
    }
    // The new archive is readable and writable by whom the old one was,
    // before it holds any of its data. A file system without host rights
    // (FAT) refuses the change: the file keeps what it was made with.
    platform::CopyAccessRights(rw.old_file, rw.new_file);
  }
  if (!AllocateCodecMemory(rw.memory, true)) {
    AbortRewrite(rw, kOutOfMemory);
    return false;
  }
  RememberOwnFiles(rw, m.name);
  return true;
}

void FinishRewrite(Rewrite& rw) {
  ArchiveModule& m = Module();
  ArchiveTrailer carried;
  bool has_trailer = true;
  if (rw.trailer) {
    carried = *rw.trailer;
  } else if (rw.fresh) {
    carried = TrailerToWrite(m.new_trailer, m.new_trailer.MemberCount());
  } else {
    has_trailer = OldTrailer(rw.old_file, carried);
  }
  // The EndMarker and the trailer in one write. The flush puts the new
  // file's bytes on the disk before its name replaces the old archive's:
  // without it a system crash soon after the rename could leave the name
  // on a file whose data never reached the disk.
  std::array<std::uint8_t, 1 + trailer_layout::kSize> end{};
  end[0] = kEndMarker;
  std::copy(carried.raw.begin(), carried.raw.end(), end.begin() + 1);
  Status s = WriteAll(rw.new_file, end.data(), has_trailer ? end.size() : 1);
  if (s == kOk) s = platform::TruncateFile(rw.new_file);
  if (s == kOk) s = platform::FlushFile(rw.new_file);
  if (s != kOk) {
    AbortRewrite(rw, s);
    return;
  }
  platform::CloseFile(rw.new_file);
  rw.new_file = kNoHandle;
  // A plain rename never replaces: for a new archive, a file that appeared
  // under the name meanwhile is kept, and this archive is not made. The
  // directory flush makes the new name survive a system crash.
  s = rw.fresh ? platform::RenameFile(rw.new_name, m.name) : platform::RenameReplacing(rw.new_name, m.name);
  if (s != kOk && !NewFileIsInPlace(rw)) {
    AbortRewrite(rw, s);
    return;
  }
  if (rw.fresh) platform::FlushDirectoryOf(m.name);
  // From here the new archive is in place and the add or delete is done:
  // what fails after it (a directory flush, erasing the old archive's
  // second name) is no failure of the operation; a left-over old name is
  // removed by the next rewrite or by RemoveRewriteLeftovers.
  m.new_archive = false;
  CloseIfOpen(rw.old_file);
  if (!rw.fresh) platform::EraseFile(rw.old_name);
  ArchiveStatus = kOk;
  ReleaseCodecMemory(rw.memory);
}

void AbortRewrite(Rewrite& rw, Status status) {
  CloseIfOpen(rw.new_file);
  platform::EraseFile(rw.new_name);
  CloseIfOpen(rw.old_file);
  // A fresh archive never made the first temporary name, so a file found under it is left alone.
  if (!rw.fresh) platform::EraseFile(rw.old_name);
  Module().new_archive = false;
  ReleaseCodecMemory(rw.memory);
  ArchiveStatus = status;
}

namespace {

// Whether the directory `dir` holds a file named `name` with any extension
// but the temporary ones: the archive a temporary file was made for.
bool ArchiveBesideExists(std::string_view dir, std::string_view name) {
  platform::FindRecord found;
  for (Status s = platform::FindFirst(util::JoinPathUncut(dir, std::string(name) + ".*"), 0, found); s == kOk;
       s = platform::FindNext(found)) {
    const std::string ext = util::NameExtPart(found.name).substr(util::NamePart(found.name).size());
    if (ext != ".)1(" && ext != ".)2(") return true;
  }
  return false;
}

}  // namespace

void RemoveRewriteLeftovers(std::string_view dir) {
  // The new files first: one is never the only copy of an archive (it only
  // ever takes the archive's name complete, by a rename that removes it).
  for (const char* ending : {".)2(", ".)1("}) {
    const std::string pattern = util::JoinPathUncut(dir, std::string("*") + ending);
    // A directory too deep for its pattern: nothing is looked for there.
    if (pattern.size() > util::kMaxPath) return;
    const std::string dir_part = util::DirPart(pattern);
    platform::FindRecord found;
    for (Status s = platform::FindFirst(pattern, 0, found); s == kOk; s = platform::FindNext(found)) {
      const std::string temp = dir_part + found.name;
      const std::string name = util::NamePart(found.name);
      if (name.find_first_of("?*") != std::string::npos) continue;  // a host name no pattern can follow
      if (ending[2] == '2' || ArchiveBesideExists(dir_part, name)) {
        platform::EraseFile(temp);
      } else {
        // The old archive under its first temporary name without the
        // archive beside it: an interrupted rewrite's only copy, which gets
        // the archive's name back, as an aborted rewrite gives it.
        platform::RenameFile(temp, dir_part + name + ".ZMP");
      }
    }
  }
}

// Identities are compared rather than names, so a second link is recognised too; an entry whose
// identity cannot be read counts as foreign.
bool IsRewriteOwnFile(const Rewrite& rw, std::string_view host_dir, const platform::FoundEntry& found) {
  platform::FileIdentity id;
  if (platform::FileIdentityOf(host_dir, found, id) != kOk) return false;
  for (std::size_t i = 0; i < rw.own_count; ++i) {
    if (rw.own[i] == id) return true;
  }
  return false;
}

bool IsRewriteTempFile(const Rewrite& rw, std::string_view path) {
  const std::string full = platform::ExpandPath(path);
  return full == platform::ExpandPath(rw.old_name) || full == platform::ExpandPath(rw.new_name);
}

}  // namespace zamp::archive
