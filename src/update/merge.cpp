#include "update/merge.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "archive/archive.h"
#include "platform/files/dos_files.h"
#include "update/signal_hold.h"
#include "update/category_table.h"
#include "update/run_mode.h"
#include "update/run_state.h"
#include "update/update_run.h"
#include "update/work_folder.h"
#include "settings/archive_errors.h"
#include "util/paths.h"
#include "util/file_checks.h"
#include "util/case_tables.h"
#include "util/number_text.h"
#include "viewer/text_buffer.h"

namespace zamp::update {

archive::MemberHeader HeaderTemplate;

namespace {

// What a failed save of the member text becomes: the archive module's code
// for a file that cannot be created, or a write that stopped short.
archive::Status SaveFailureStatus(std::uint8_t save_status) {
  return save_status == 6 ? archive::Status{9963} : archive::kShortWrite;
}

// The member names of the archive AlreadyPresent read last, kept for the
// AddSnippet that follows it on the same archive (the run changes nothing in
// between), so that the archive's headers are not read twice.
struct ReadNames {
  std::string path;  // upper case; empty when nothing is kept
  std::set<std::string> names;
};
ReadNames g_read;

// A failure to look at a file that tells nothing about the file (a device
// read error, no handle or memory left): neither "not there" nor "no
// access", the answers the run goes by. It ends the run with its message,
// so that a file the disk failed to show is never taken for a missing file
// or for one that is no archive (a snippet silently not deleted or added).
void ReportHostFailure(std::uint16_t status) {
  if (status != platform::kDosOk && status != platform::kDosFileNotFound &&
      status != platform::kDosPathNotFound && status != platform::kDosAccessDenied) {
    ReportStatus(status);
  }
}

}  // namespace

bool TrailerRead() {
  const archive::Status s = archive::ArchiveStatus;
  if (s != archive::kOk && s != archive::kNotAnArchive) ReportStatus(s);
  return s == archive::kOk;
}

bool IsCollectionFile(std::string_view path) {
  const std::string fit = util::FitPath(path);
  std::uint8_t attr = 0;
  const std::uint16_t looked = fit.empty() ? platform::kDosPathNotFound : platform::GetFileAttributes(fit, attr);
  ReportHostFailure(looked);
  return looked == platform::kDosOk && (attr & (platform::kAttrDirectory | platform::kAttrVolumeLabel)) == 0;
}

bool IsCollectionArchive(std::string_view file_name) {
  platform::FileHandle handle = platform::kNoHandle;
  if (const std::uint16_t opened =
          platform::OpenFile(file_name, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, handle);
      opened != 0) {
    ReportHostFailure(opened);
    return false;
  }
  std::array<std::uint8_t, 5> head{};
  std::uint32_t got = 0;
  const std::uint16_t status = platform::ReadFile(handle, head.data(), 5, got);
  platform::CloseFile(handle);
  ReportHostFailure(status);
  if (status == 0 && got == 5 && head[2] == '-' && head[3] == 'z' && head[4] == 'm') return true;
  // An archive whose last member has gone (an EndMarker and its trailer)
  // is still one: snippets of its category go into it.
  return archive::IsEmptyArchive(file_name);
}

bool AlreadyPresent(std::string_view path) {
  g_read.path.clear();
  if (!IsCollectionFile(path)) return false;
  if (!IsCollectionArchive(path)) {
    if (ChangeReport* r = Changes()) r->NotAnArchive(util::NameExtPart(path));
    return true;
  }
  archive::ReadDirectory(path, *TargetList);
  if (archive::ArchiveStatus != archive::kNoMembers) ReportStatus(archive::ArchiveStatus);
  const archive::MemberEntry* found = nullptr;
  g_read.path = util::UpperText(path);
  g_read.names.clear();
  for (const archive::MemberEntry* e = TargetList->first; e != nullptr; e = e->next) {
    if (found == nullptr && e->header.Key() == CurrentMember->header.Key()) found = e;
    g_read.names.insert(e->header.name.str());
  }
  if (ChangeReport* r = Changes(); r != nullptr && found != nullptr) {
    r->Present(util::NameExtPart(path), found->header.name.view(), found->header.Key(),
               CurrentMember->header.Subject().view());
  }
  archive::FreeDirectory(*TargetList);
  return found != nullptr;
}

std::string MemberFileName(int number) { return util::FormatNumber(number, 4, true) + ".PAS"; }

void FillNewHeader(archive::MemberHeader& header) {
  header.SetFileDate(HeaderTemplate.FileDate());
  header.SetFileTime(HeaderTemplate.FileTime());
  header.SetAttributes(HeaderTemplate.Attributes());
  header.SetKey(HeaderTemplate.Key());
  header.SetCategoryFile(HeaderTemplate.CategoryFile());
  header.SetSubject(HeaderTemplate.Subject());
  header.SetFrom(HeaderTemplate.From());
  header.SetExtra(HeaderTemplate.Extra());
}

void AddSnippet(std::string_view path, viewer::TextBuffer& text) {
  // The member names the archive holds, so that the new one never replaces
  // a member: as AlreadyPresent just read them, or read now. An archive
  // AlreadyPresent read is also known to be one.
  std::set<std::string> names;
  const bool names_known = !g_read.path.empty() && g_read.path == util::UpperText(path);
  if (names_known) names.swap(g_read.names);
  g_read.path.clear();
  if (!names_known && IsCollectionFile(path) && !IsCollectionArchive(path)) return;
  archive::ArchiveTrailer local;  // all zero

  archive::OpenArchive(path);
  if (archive::ArchiveStatus == archive::kOk) {
    archive::ReadTrailer(local);
    const bool trailer_valid = TrailerRead();
    archive::ArchiveStatus = archive::kOk;
    if (!names_known) {
      // The archive stays open for the add.
      archive::ReadDirectory(path, *TargetList);
      if (archive::ArchiveStatus != archive::kNoMembers) ReportStatus(archive::ArchiveStatus);
      archive::ArchiveStatus = archive::kOk;
      for (const archive::MemberEntry* e = TargetList->first; e != nullptr; e = e->next) {
        names.insert(e->header.name.str());
      }
      archive::ClearList(*TargetList);
    }
    if (!trailer_valid) {
      // Without a trailer there is no count to go by: count the members, and
      // give the archive its category's title.
      local.SetMemberCount(static_cast<std::uint16_t>(names.size()));
      local.SetTitle(archive::TitleText(CategoryTitle(path)));
    } else if (names.empty()) {
      // An archive whose members have all gone counts from 0 again, whatever
      // figure its trailer kept.
      local.SetMemberCount(0);
    }
  } else if (archive::ArchiveStatus == archive::kFileNotFound) {
    local.SetTitle(archive::TitleText(CategoryTitle(path)));
    archive::CreateArchive(path);
    // A directory that takes no new file (read-only) says so here; the add
    // would only find no archive open.
    ReportStatus(archive::ArchiveStatus);
  } else {
    ReportStatus(archive::ArchiveStatus);
  }

  std::uint32_t number = static_cast<std::uint32_t>(local.MemberCount()) + 1;
  while (names.count(MemberFileName(static_cast<int>(number))) != 0) ++number;
  local.SetMemberCount(static_cast<std::uint16_t>(local.MemberCount() + 1));
  const std::string name = WorkFile(MemberFileName(static_cast<int>(number)));

  // The text passes through a member file in the run's own work folder.
  if (MakeWorkFolder() != 0) {
    archive::CloseArchive();
    ReportStatus(SaveFailureStatus(viewer::kSaveCannotCreate));
    return;
  }
  const std::uint8_t saved = viewer::SaveTextBuffer(text, name, false);
  if (saved != 0) {
    // A text that could not be written whole must not become a member.
    archive::CloseArchive();
    RemoveWorkFolder();
    ReportStatus(SaveFailureStatus(saved));
    return;
  }
  archive::SetHeaderFiller(&FillNewHeader);
  archive::SetArchiveOption(archive::kStorePlainNames);
  HeaderTemplate = CurrentMember->header;
  // The new archive carries its new count and title before it takes the
  // archive's name: the add is one step, count included.
  archive::SetNextTrailer(local, local.MemberCount());
  archive::AddFile(name);
  archive::CloseArchive();
  RemoveWorkFolder();
  ReportStatus(archive::ArchiveStatus);
  if (ChangeReport* r = Changes()) {
    r->Added(util::NameExtPart(path), util::NameExtPart(name), HeaderTemplate.Key(), HeaderTemplate.Subject().view());
  }
}

}  // namespace zamp::update
