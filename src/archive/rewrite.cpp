#include "archive/rewrite.h"

#include <algorithm>

#include "platform/files/dos_path.h"

namespace zamp::archive {

using platform::kNoHandle;

namespace {

constexpr Status kAccessDenied = 5;
constexpr Status kFileNotOpen = 103;

void CloseIfOpen(platform::FileHandle& file) {
  if (file == kNoHandle) return;
  platform::CloseFile(file);
  file = kNoHandle;
}

// The old archive's trailer, when it has one that passes the banner check.
bool OldTrailer(platform::FileHandle old_file, ArchiveTrailer& trailer) {
  std::uint32_t size = 0;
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

}  // namespace

bool BeginRewrite(Rewrite& rw) {
  ArchiveModule& m = Module();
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
  const bool has_trailer = rw.fresh ? true : OldTrailer(rw.old_file, carried);
  if (rw.fresh) {
    carried = m.new_trailer;
    carried.SetBanner(BannerText(kArchiveBanner));
  }
  // The EndMarker and the trailer in one write.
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
  if (rw.fresh) {
    // A plain rename never replaces: a file that appeared under the name
    // meanwhile is kept, and this archive is not made.
    s = platform::RenameFile(rw.new_name, m.name);
    if (s == kOk) s = platform::FlushDirectoryOf(m.name);
  } else {
    s = platform::RenameReplacing(rw.new_name, m.name);
  }
  if (s != kOk) {
    AbortRewrite(rw, s);
    return;
  }
  m.new_archive = false;
  if (rw.fresh) {
    ArchiveStatus = kOk;
  } else {
    CloseIfOpen(rw.old_file);
    ArchiveStatus = platform::EraseFile(rw.old_name);
  }
  ReleaseCodecMemory(rw.memory);
}

void AbortRewrite(Rewrite& rw, Status status) {
  CloseIfOpen(rw.new_file);
  platform::EraseFile(rw.new_name);
  CloseIfOpen(rw.old_file);
  if (!rw.fresh) platform::EraseFile(rw.old_name);
  Module().new_archive = false;
  ReleaseCodecMemory(rw.memory);
  ArchiveStatus = status;
}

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
