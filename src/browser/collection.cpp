/*
 * Builds the browser's list of a collection directory and tells whether a directory is one.
 * ReadCollection takes the file names from ListCollection and has Examine open each file in turn
 * to fill in its kind, title, count and status. The archive module's open archive and
 * ArchiveStatus are shared state, so Examine copies each status it needs before it closes the
 * archive and sets the status back to 0.
 */
#include "browser/collection.h"

#include "archive/archive.h"
#include "archive/collection_search.h"
#include "platform/files/dos_files_error.h"
#include "settings/archive_errors.h"
#include "update/category_table.h"

namespace zamp::browser {
namespace {

// What opening the archive and reading its trailer tell; the archive module
// is left with no archive open and ArchiveStatus 0.
void Examine(Category& c) {
  archive::OpenArchive(c.path);
  const archive::Status opened = archive::ArchiveStatus;
  if (opened != archive::kOk) {
    archive::CloseArchive();
    archive::ArchiveStatus = archive::kOk;
    c.kind = opened == archive::kNotAnArchive ? CategoryKind::kNotArchive : CategoryKind::kUnreadable;
    c.status = opened;
    return;
  }
  archive::ArchiveTrailer trailer = archive::ArchiveTrailer::Defaults();
  archive::ReadTrailer(trailer);
  // The status is tested as well as the banner: the trailer starts from Defaults, whose banner
  // holds the word already, so the word alone does not prove that a trailer was read.
  const bool has_trailer = archive::ArchiveStatus == archive::kOk && trailer.HasBannerWord();
  archive::CloseArchive();
  archive::ArchiveStatus = archive::kOk;
  const std::string title = has_trailer ? trailer.Title().str() : std::string();
  // An archive with an empty title gets the table's title too, even when its trailer is good.
  c.title = title.empty() ? update::CategoryTitle(c.name) : title;
  if (has_trailer) {
    c.count = trailer.MemberCount();
    return;
  }
  // No trailer: the members say how many there are, or that they are damaged.
  archive::MemberList list;
  archive::ReadDirectory(c.path, list);
  const archive::Status read = archive::ArchiveStatus;
  c.count = list.count;
  archive::FreeDirectory(list);
  archive::ArchiveStatus = archive::kOk;
  c.kind = CategoryKind::kDamaged;
  // Without a trailer the file is damaged even when all its headers read well; the status is then
  // kNotAnArchive, as there is no read error to keep.
  c.status = read != archive::kOk ? read : archive::kNotAnArchive;
}

}  // namespace

std::vector<Category> ReadCollection(std::string_view dir) {
  std::vector<archive::CollectionFile> files;
  archive::ListCollection(dir, files);
  std::vector<Category> found;
  found.reserve(files.size());
  for (archive::CollectionFile& f : files) {
    Category c;
    c.name = std::move(f.name);
    c.path = std::move(f.dos_path);
    // Examine needs the name, for the category table, and the path, so both are set first.
    Examine(c);
    found.push_back(std::move(c));
  }
  return found;
}

// Goes by the directory listing alone and opens no file, so a *.ZMP file that is no archive counts
// here too.
bool HoldsCollection(std::string_view dir) {
  std::vector<archive::CollectionFile> files;
  return archive::ListCollection(dir, files) == archive::kOk && !files.empty();
}

std::string NoCollectionText(std::string_view dir) {
  std::vector<archive::CollectionFile> files;
  // Listed again for the reason, as HoldsCollection tells no more than yes or no.
  const archive::Status status = archive::ListCollection(dir, files);
  // A folder that is not there holds no files either.
  if (status != platform::kDosAccessDenied) return "ERROR : no ZAMP files in " + std::string(dir);
  return "ERROR : " + std::string(dir) + ". " + settings::ArchiveErrorText(static_cast<std::uint16_t>(status));
}

}  // namespace zamp::browser
