/*
 * Turns an archive operand into a DOS name that the archive module can open, reads directories,
 * picks members by mask and passes on extracted bytes. Standard input is first copied to a
 * temporary file, and a package carried behind a program image is copied out to a file of its own.
 * ReadableArchive owns both temporary folders, so the name in dos_ may stop working once that
 * object is gone. Results of the archive module come back through the global
 * archive::ArchiveStatus, which is therefore fetched right after the call it belongs to.
 */
#include "zmp/archive_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// A path that stat cannot reach passes, which leaves a missing file to the later steps.
bool NoOtherKindOfFile(const std::string& host_path) {
  struct stat st {};
  return ::stat(host_path.c_str(), &st) != 0 || IsReadableFile(host_path);
}

TempFolder::TempFolder(const char* prefix) {
  std::error_code ec;
  std::string templ = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp fills in the X's in place. On failure path_ stays empty, and callers test for that.
  if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool RefuseStandardStream(const std::string& operand, const char* why) {
  if (operand != "-") return false;
  Error(operand, why);
  return true;
}

bool ReadableArchive::Resolve(const std::string& operand, std::string& path) {
  path = operand;
  if (operand != "-") return true;
  if (::isatty(STDIN_FILENO)) {
    Error(operand, "standard input is a terminal; give the archive through a pipe or by its name");
    return false;
  }
  stdin_copy_ = std::make_unique<TempFolder>("zmp-stdin-");
  path = stdin_copy_->path() + "/STDIN.ZMP";
  // With no folder the path would be "/STDIN.ZMP" in the root directory, so open is skipped then.
  const int out = stdin_copy_->path().empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    Error(operand, "no temporary file for standard input");
    return false;
  }
  char block[1 << 16];
  int failure = 0;
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) failure = errno;
      break;
    }
    // write may take only part of a block: if 40000 of 65536 bytes go out, the next round starts
    // at 40000.
    for (ssize_t done = 0; done < n && failure == 0;) {
      const ssize_t w = ::write(out, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      // A write of 0 bytes sets no errno, so ENOSPC stands in and ends the loop.
      if (w <= 0) failure = w < 0 ? errno : ENOSPC;
      else done += w;
    }
    if (failure != 0) break;
  }
  // close can still report a delayed write error, but an earlier failure takes precedence.
  if (::close(out) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  Error("standard input", ErrnoWords(failure));
  return false;
}

bool ReadableArchive::Open(const std::string& host_path) {
  std::string path;
  return Resolve(host_path, path) && NoOtherKindOfFile(path) && ArchiveDosName(path, dos_) &&
         TakeCarriedPackage(host_path);
}

// False means that an error was already reported. True only means that the directory was tried, so
// the caller must still check status.
bool ReadableArchive::Read(const std::string& host_path, Directory& dir, archive::Status& status) {
  std::string path;
  if (!Resolve(host_path, path) || !NoOtherKindOfFile(path) || !ArchiveDosName(path, dos_)) return false;
  status = dir.Read(dos_);
  // An archive that starts at offset 0 is used as it is; otherwise a carried package is looked for
  // and the directory read again.
  if (status != archive::kNotAnArchive && archive::FirstHeaderOffset() == 0) return true;
  if (!TakeCarriedPackage(host_path)) return false;
  status = dir.Read(dos_);
  return true;
}

bool ReadableArchive::TakeCarriedPackage(const std::string& host_path) {
  const update::ImageMeasure m = update::MeasureImage(dos_);
  // An image of 40000 bytes in a file of 40000 carries nothing; in a file of 52000, 12000 bytes
  // follow it. Carrying nothing is no error, and dos_ then stays unchanged.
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
  // Frees the previous list, since ReadableArchive::Read may read twice into one Directory.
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
  // No early exit: each matching mask must be marked, or Unused would list one that merely
  // overlaps an earlier mask.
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
  // The destination belongs to the caller, so the pointer must not outlive this call.
  g_destination = nullptr;
  return archive::ArchiveStatus;
}

std::string DateTimeText(std::uint16_t file_date, std::uint16_t file_time) {
  // The date goes in the high word: 0x5A21 and 0x6000 give 0x5A216000.
  const platform::DosDateTime t =
      platform::UnpackDosDateTime((static_cast<std::uint32_t>(file_date) << 16) | file_time);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace zamp::zmp
