#include "zmp/archive_access.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/files/dos_time.h"
#include "update/package_image.h"
#include "zmp/dos_names.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

// The archive module hands extracted bytes to a plain routine; this is where
// it passes them on.
MemberBytes* g_destination = nullptr;

void ToDestination(const std::uint8_t* block, std::size_t length) {
  if (g_destination != nullptr) g_destination->Take(block, length);
}

}  // namespace

bool ArchiveDosName(const std::string& host_path, std::string& dos) {
  std::string error;
  if (DosNameOf(host_path, dos, error)) return true;
  Error(host_path, error);
  return false;
}

bool IsReadableFile(const std::string& host_path) {
  const std::string problem = FileProblem(host_path);
  if (problem.empty()) return true;
  Error(host_path, problem);
  return false;
}

bool NoOtherKindOfFile(const std::string& host_path) {
  struct stat st {};
  return ::stat(host_path.c_str(), &st) != 0 || IsReadableFile(host_path);
}

TempFolder::TempFolder(const char* prefix) {
  std::error_code ec;
  std::string templ = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool ReadableArchive::Open(const std::string& host_path) {
  return NoOtherKindOfFile(host_path) && ArchiveDosName(host_path, dos_) && TakeCarriedPackage(host_path);
}

bool ReadableArchive::Read(const std::string& host_path, Directory& dir, archive::Status& status) {
  if (!NoOtherKindOfFile(host_path) || !ArchiveDosName(host_path, dos_)) return false;
  status = dir.Read(dos_);
  if (status != archive::kNotAnArchive && archive::FirstHeaderOffset() == 0) return true;
  if (!TakeCarriedPackage(host_path)) return false;
  status = dir.Read(dos_);
  return true;
}

bool ReadableArchive::TakeCarriedPackage(const std::string& host_path) {
  const update::ImageMeasure m = update::MeasureImage(dos_);
  if (m.status != 0 || m.kind == update::ImageKind::kNone || m.image_size >= m.file_size) return true;
  copy_ = std::make_unique<TempFolder>("zmp-package-");
  std::string package;
  if (copy_->path().empty() || !ArchiveDosName(copy_->path() + "/PACKAGE.ZMP", package)) {
    Error(host_path, "no temporary folder for the package it carries");
    return false;
  }
  std::uint16_t failure = 0;
  if (!update::CopyPayload(dos_, package, m.image_size, &failure)) {
    Error(host_path, "copying out the package it carries: " + StatusText(failure));
    return false;
  }
  dos_ = package;
  return true;
}

archive::Status Directory::Read(const std::string& dos_name) {
  archive::FreeDirectory(list_);
  archive::ReadDirectory(dos_name, list_);
  return archive::ArchiveStatus;
}

bool MaskSelection::Build(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    auto one = std::make_unique<One>();
    one->text = text;
    if (!one->mask.Add(text)) {
      Error(text, "not enough memory for the mask");
      return false;
    }
    masks_.push_back(std::move(one));
  }
  return true;
}

bool MaskSelection::Select(std::string_view member_name) {
  bool selected = masks_.empty();
  for (auto& one : masks_) {
    if (one->mask.Matches(member_name)) {
      one->used = true;
      selected = true;
    }
  }
  return selected;
}

std::vector<std::string> MaskSelection::Unused() const {
  std::vector<std::string> unused;
  for (const auto& one : masks_) {
    if (!one->used) unused.push_back(one->text);
  }
  return unused;
}

archive::Status ExtractTo(const archive::MemberEntry& entry, MemberBytes& to) {
  archive::SetMemorySink(ToDestination);
  g_destination = &to;
  archive::ExtractMember(entry);
  g_destination = nullptr;
  return archive::ArchiveStatus;
}

std::string DateTimeText(std::uint16_t file_date, std::uint16_t file_time) {
  const platform::DosDateTime t =
      platform::UnpackDosDateTime((static_cast<std::uint32_t>(file_date) << 16) | file_time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace zamp::zmp
