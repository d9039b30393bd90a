// Module state, the header walk, open, create, close and the trailer.
#include "archive/archive_module.h"

#include <algorithm>
#include <array>

#include "archive/le_bytes.h"

#include "platform/files/dos_path.h"
#include "util/paths.h"

namespace zamp::archive {

namespace L = header_layout;
using platform::FileHandle;
using platform::kNoHandle;

Status ArchiveStatus = kOk;

namespace {

ArchiveModule g_module;

}  // namespace

ArchiveModule& Module() { return g_module; }

Status FileSource::Read(std::uint8_t* buffer, std::size_t size, std::size_t& got) {
  std::uint32_t done = 0;
  const Status s = platform::ReadFile(file_, buffer, static_cast<std::uint32_t>(size), done);
  got = done;
  return s;
}

Status FileSink::Write(const std::uint8_t* block, std::size_t size) { return WriteAll(file_, block, size); }

Status WriteAll(FileHandle file, const void* data, std::size_t size) {
  std::uint32_t done = 0;
  const Status s = platform::WriteFile(file, data, static_cast<std::uint32_t>(size), done);
  if (s != kOk) return s;
  return done == size ? kOk : kShortWrite;
}

Status ReadExactly(FileHandle file, void* data, std::size_t size) {
  std::uint32_t done = 0;
  const Status s = platform::ReadFile(file, data, static_cast<std::uint32_t>(size), done);
  if (s != kOk) return s;
  return done == size ? kOk : kShortRead;
}

Status CopyBytes(FileHandle from, FileHandle to, std::uint32_t count, std::uint8_t* block) {
  while (count > 0) {
    const std::uint32_t n = count < kBlockSize ? count : static_cast<std::uint32_t>(kBlockSize);
    if (const Status s = ReadExactly(from, block, n); s != kOk) return s;
    if (const Status s = WriteAll(to, block, n); s != kOk) return s;
    count -= n;
  }
  return kOk;
}

Status WriteHeader(FileHandle file, const MemberHeader& header) {
  std::uint8_t disk[L::kBaseSize + L::kNameCapacity];
  header.Serialize(disk);
  return WriteAll(file, disk, header.DiskSize());
}

Status FindFirstHeader(FileHandle file, std::uint32_t& offset) {
  std::uint32_t where = 0;
  Status s = platform::SeekFile(file, 0, platform::SeekOrigin::kStart, where);
  if (s != kOk) return s;
  std::array<std::uint8_t, kFirstHeaderSearch> head{};
  std::uint32_t m = 0;
  s = platform::ReadFile(file, head.data(), kFirstHeaderSearch, m);
  if (s != kOk) return s;
  return FindFirstHeaderIn(head.data(), m, offset);
}

Status FindFirstHeaderIn(const std::uint8_t* head, std::size_t size, std::uint32_t& offset) {
  // The method's "-z" and closing "-"; the header starts two bytes earlier.
  // A match in the first two bytes would put it before the file's start.
  for (std::uint32_t i = 0; i + 5 < size; ++i) {
    if (head[i] == '-' && head[i + 1] == 'z' && head[i + 4] == '-') {
      if (i < 2) return kNotAnArchive;
      offset = i - 2;
      return kOk;
    }
  }
  return kNotAnArchive;
}

Status FindEndMarker(FileHandle file, std::uint32_t first_header, std::uint64_t& end, MemberList* members,
                     bool* listed) {
  std::array<std::uint8_t, kBlockSize> small{};
  WorkBuffer buffer(small.data(), small.size());
  HeaderReader reader(file, buffer);
  if (listed) *listed = members != nullptr;
  end = first_header;
  for (;;) {
    MemberHeader header;
    const HeaderAt at = reader.Read(end, header);
    if (at.result == HeaderRead::kFailed) return at.status;
    if (at.result == HeaderRead::kEnd) return kOk;
    if (members) {
      MemberEntry* entry = NewMemberEntry(reader);
      if (entry) {
        entry->header = header;
        entry->data_pos = at.data_pos;
        InsertListEntry(*members, entry);
      } else {
        ClearList(*members);
        members = nullptr;
        if (listed) *listed = false;
      }
    }
    end = at.next;
  }
}

std::string TempName(std::string_view archive_name, int which) {
  const platform::SplitParts parts = platform::SplitPath(archive_name);
  return util::Cut(parts.dir + parts.name + (which == 1 ? ".)1(" : ".)2("), util::kMaxPath);
}

namespace {

// Closes the archive; a new archive that never got its members leaves nothing behind.
Status CloseModuleFile() {
  ArchiveModule& m = Module();
  m.next_trailer.reset();
  if (m.file == kNoHandle) return kOk;
  const Status s = platform::CloseFile(m.file);
  m.file = kNoHandle;
  if (m.new_archive) {
    platform::EraseFile(TempName(m.name, 2));
    m.new_archive = false;
  }
  return s;
}

// The EndMarker followed by a trailer with the banner word, and nothing else.
bool IsMemberless(FileHandle file) {
  std::uint32_t size = 0;
  std::uint32_t where = 0;
  std::array<std::uint8_t, 1 + trailer_layout::kSize> bytes{};
  if (platform::FileSize(file, size) != kOk || size != bytes.size() ||
      platform::SeekFile(file, 0, platform::SeekOrigin::kStart, where) != kOk ||
      ReadExactly(file, bytes.data(), bytes.size()) != kOk || bytes[0] != kEndMarker) {
    return false;
  }
  ArchiveTrailer trailer;
  std::copy(bytes.begin() + 1, bytes.end(), trailer.raw.begin());
  return trailer.HasBannerWord();
}

}  // namespace

void OpenArchive(std::string_view name) {
  ArchiveModule& m = Module();
  CloseModuleFile();
  m.name = util::Cut(name, util::kMaxPath);
  m.new_archive = false;
  m.first_header = 0;
  const platform::OpenMode mode = (m.options & kOpenToRead) != 0 ? platform::OpenMode::kRead : platform::OpenMode::kReadWrite;
  ArchiveStatus = platform::OpenFile(m.name, mode, platform::ShareMode::kDenyNone, m.file);
  if (ArchiveStatus != kOk) {
    m.file = kNoHandle;
    return;
  }
  ArchiveStatus = FindFirstHeader(m.file, m.first_header);
  // An archive whose members have all gone is still one: its EndMarker
  // stands where the first header would.
  if (ArchiveStatus == kNotAnArchive && IsMemberless(m.file)) {
    ArchiveStatus = kOk;
    m.first_header = 0;
  }
  m.scan_pos = m.first_header;
}

bool IsEmptyArchive(std::string_view name) {
  FileHandle file = kNoHandle;
  if (platform::OpenFile(name, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, file) != kOk) return false;
  const bool memberless = IsMemberless(file);
  platform::CloseFile(file);
  return memberless;
}

void CreateArchive(std::string_view name) {
  ArchiveModule& m = Module();
  CloseModuleFile();
  const std::string full = util::Cut(util::AddDefaultExtension(util::Cut(name, util::kMaxPath), "LZH"), util::kMaxPath);
  FileHandle probe = kNoHandle;
  if (platform::OpenFile(full, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, probe) == kOk) {
    platform::CloseFile(probe);
    ArchiveStatus = kArchiveExists;
    return;
  }
  m.name = full;
  m.first_header = 0;
  m.scan_pos = 0;
  m.new_trailer = ArchiveTrailer::Defaults();
  // The new archive is written under the second temporary name and appears
  // under its own name only when complete (see rewrite.cpp). Leftovers of an
  // interrupted run go first.
  platform::EraseFile(TempName(full, 1));
  platform::EraseFile(TempName(full, 2));
  ArchiveStatus = platform::CreateNewFile(TempName(full, 2), m.file);
  if (ArchiveStatus != kOk) {
    m.file = kNoHandle;
    return;
  }
  m.new_archive = true;
}

Status CloseArchive() { return CloseModuleFile(); }

bool ArchiveIsOpen() { return Module().file != kNoHandle; }

std::string_view ArchiveName() { return Module().name; }

std::uint32_t FirstHeaderOffset() { return Module().first_header; }

void SetNewArchiveTrailer(const ArchiveTrailer& trailer) { Module().new_trailer = trailer; }

void SetNextTrailer(const ArchiveTrailer& trailer, std::uint16_t member_count) {
  Module().next_trailer = TrailerToWrite(trailer, member_count);
}

void ReadTrailer(ArchiveTrailer& trailer) {
  trailer = ArchiveTrailer::Defaults();
  // A failure before the read stays, and the caller keeps the defaults.
  const bool failed_before = ArchiveStatus != kOk;
  ArchiveModule& m = Module();
  if (m.file == kNoHandle) return;
  std::uint32_t size = 0;
  Status s = platform::FileSize(m.file, size);
  if (s == kOk && size == 0) return;
  ArchiveTrailer read;
  if (s == kOk) {
    // A file too short for a trailer has none.
    if (size < trailer_layout::kSize) {
      s = kNotAnArchive;
    } else {
      std::uint32_t where = 0;
      s = platform::SeekFile(m.file, size - trailer_layout::kSize, platform::SeekOrigin::kStart, where);
      if (s == kOk) s = ReadExactly(m.file, read.raw.data(), trailer_layout::kSize);
      if (s == kOk && !read.HasBannerWord()) s = kNotAnArchive;
    }
  }
  if (s != kOk) {
    if (ArchiveStatus == kOk) ArchiveStatus = s;
    return;
  }
  if (!failed_before) trailer = read;
}

void WriteTrailer(const ArchiveTrailer& trailer, std::uint16_t member_count) {
  ArchiveModule& m = Module();
  if (m.file == kNoHandle) return;
  std::uint32_t size = 0;
  if (platform::FileSize(m.file, size) != kOk || size == 0) return;
  std::uint64_t pos = 0;
  if (const Status s = FindEndMarker(m.file, m.first_header, pos); s != kOk) {
    ArchiveStatus = s;
    return;
  }
  // A walk that ends past the file's end has met a last member cut off by
  // it (or a PackedSize that points beyond it): a trailer written there
  // would grow the file by up to 4 GB of nothing.
  if (pos > size) {
    ArchiveStatus = kBadFormat;
    return;
  }
  const ArchiveTrailer out = TrailerToWrite(trailer, member_count);
  // The marker byte is written too: an archive whose last member ran up to
  // the end of the file gets its EndMarker here.
  std::array<std::uint8_t, 1 + trailer_layout::kSize> block{};
  block[0] = kEndMarker;
  std::copy(out.raw.begin(), out.raw.end(), block.begin() + 1);
  std::uint32_t where = 0;
  Status s = platform::SeekFile(m.file, static_cast<std::int64_t>(pos), platform::SeekOrigin::kStart, where);
  if (s == kOk) s = WriteAll(m.file, block.data(), block.size());
  if (s == kOk) s = platform::TruncateFile(m.file);
  if (s != kOk && ArchiveStatus == kOk) ArchiveStatus = s;
}

void SetMemorySink(MemorySink sink) { Module().sink = sink; }
void SetHeaderFiller(HeaderFiller filler) { Module().filler = filler; }
void SetArchiveOption(std::uint16_t bit) { Module().options = static_cast<std::uint16_t>(Module().options | bit); }
void ClearArchiveOption(std::uint16_t bit) { Module().options = static_cast<std::uint16_t>(Module().options & ~bit); }
bool TestArchiveOption(std::uint16_t bit) { return (Module().options & bit) != 0; }

}  // namespace zamp::archive
