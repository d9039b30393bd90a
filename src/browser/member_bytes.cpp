/*
 * Decompresses one member into the caller's string: ReadMemberBytes opens the archive if needed,
 * then aims g_target at the string while Collect appends each block. That pointer is shared, so
 * two reads must not overlap.
 */
#include "browser/member_bytes.h"

#include "archive/archive.h"

namespace zamp::browser {
namespace {

constexpr char kCtrlZ = 0x1A;

std::string* g_target = nullptr;

void Collect(const std::uint8_t* block, std::size_t length) {
  if (g_target != nullptr) g_target->append(reinterpret_cast<const char*>(block), length);
}

}  // namespace

archive::Status ReadMemberBytes(std::string_view archive_path, const archive::MemberEntry& member,
                                std::string& bytes) {
  bytes.clear();
  if (!archive::ArchiveIsOpen() || archive::ArchiveName() != archive_path) {
    archive::CloseArchive();
    archive::ArchiveStatus = archive::kOk;
    archive::OpenArchive(archive_path);
  }
  archive::Status status = archive::ArchiveStatus;
  if (status == archive::kOk) {
    bytes.reserve(member.header.UnpackedSize());
    g_target = &bytes;
    archive::SetMemorySink(&Collect);
    archive::ExtractMember(member);
    archive::SetMemorySink(nullptr);
    g_target = nullptr;
    status = archive::ArchiveStatus;
  }
  // Reset after copying: a read from the archive already open starts from this status, and an old
  // error would stop it.
  archive::ArchiveStatus = archive::kOk;
  if (status != archive::kOk) bytes.clear();
  return status;
}

// Without a Ctrl-Z the whole text is kept.
std::string_view MemberText(std::string_view bytes) { return bytes.substr(0, bytes.find(kCtrlZ)); }

}  // namespace zamp::browser
