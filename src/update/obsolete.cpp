#include "update/obsolete.h"

#include "archive/archive.h"
#include "platform/files/dos_files.h"
#include "update/signal_hold.h"
#include "settings/colour_sets.h"
#include "ui/screen_writer.h"
#include "update/category_table.h"
#include "update/collection_path.h"
#include "update/merge.h"
#include "update/run_mode.h"
#include "update/run_state.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::update {

std::array<ObsoleteEntry, kObsoleteEntries> ObsoleteTable;

void ClearObsolete() { ObsoleteTable.fill(ObsoleteEntry{}); }

void SetObsolete(int number, std::uint32_t key, std::string_view archive_name) {
  if (number < 1 || number > kObsoleteEntries) return;
  ObsoleteEntry& entry = ObsoleteTable[static_cast<std::size_t>(number - 1)];
  entry.Key = key;
  entry.ArchiveName = util::Cut(archive_name, util::kMaxPath);
}

void FillObsoleteTable() {
  SetObsolete(1, 0xAFACF224, "CRC.ZMP");
  SetObsolete(2, 0x89276D8A, "NETWORK.ZMP");
  SetObsolete(3, 0x85719A19, "COMM.ZMP");
  SetObsolete(4, 0xB3DBAC99, "SORTING.ZMP");
  SetObsolete(5, 0x9492A996, "DIRS.ZMP");
}

void RemoveObsolete() {
  ui::WriteAt(17, 7, settings::Colour(3), kObsoleteNotice);
  FillObsoleteTable();
  for (const ObsoleteEntry& entry : ObsoleteTable) {
    if (util::IsBlank(entry.ArchiveName)) continue;
    DeleteByKey(CollectionArchivePath(entry.ArchiveName), entry.Key);
  }
}

void DeleteByKey(std::string_view path, std::uint32_t key) {
  if (!IsCollectionFile(path) || !IsCollectionArchive(path)) return;
  archive::MemberList& list = *TargetList;
  archive::ReadDirectory(path, list);
  if (archive::ArchiveStatus == archive::kNoMembers) {
    // An archive whose members have all gone: the erase that a run stopped
    // before it (or another tool) left undone.
    archive::CloseArchive();
    ReportStatus(platform::EraseFile(path));
    archive::FreeDirectory(list);
    return;
  }
  ReportStatus(archive::ArchiveStatus);
  archive::MemberEntry* entry = list.first;
  while (entry != nullptr && entry->header.Key() != key) entry = entry->next;
  if (entry != nullptr) {
    archive::ArchiveTrailer local;
    archive::ReadTrailer(local);
    // An archive whose trailer fails its check has no count to go by: its
    // members are counted instead.
    const bool trailer_valid = TrailerRead();
    const std::uint16_t count = trailer_valid ? local.MemberCount() : list.count;
    if (!trailer_valid) local.SetTitle(archive::TitleText(CategoryTitle(path)));
    archive::ArchiveStatus = archive::kOk;
    const std::string name = entry->header.name.str();
    if (list.count == 1) {
      // The only member: the archive goes in one step, never through an
      // archive without members. Not when its member list leaves bytes of
      // the file unaccounted for (they may hold members).
      ReportStatus(archive::CheckWholeFile());
      archive::CloseArchive();
      ReportStatus(platform::EraseFile(path));
    } else {
      archive::MaskList masks;
      if (!archive::AddMask(entry->header.name.view(), masks, true)) {
        ReportStatus(archive::kOutOfMemory);
      }
      archive::RemoveListEntry(list, entry);
      // The new archive carries the count one lower before it replaces the
      // old one: the delete is one step, count included.
      archive::SetNextTrailer(local, count > 0 ? static_cast<std::uint16_t>(count - 1) : 0);
      archive::DeleteMembers(masks);
      archive::CloseArchive();
      archive::FreeMasks(masks);
      ReportStatus(archive::ArchiveStatus);
    }
    if (ChangeReport* r = Changes()) r->Deleted(util::NameExtPart(path), name, key);
  }
  archive::FreeDirectory(list);
}

}  // namespace zamp::update
