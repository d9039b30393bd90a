/*
 * Answers questions about files, directories and drives through DOS calls, and erases single
 * files. Each function that takes a path first passes it through FitPath, and an empty result ends
 * it with false or 0 before the disk is asked. The directory checks then part ways: a bare drive
 * root is judged by its letter, anything else by its attribute bit. HighestDrive switches the
 * current drive while it probes and restores it at the end, so IsDirectory on a drive root does
 * the same.
 */
#include "util/file_checks.h"

#include <string>

#include "platform/files/dos_files.h"
#include "util/case_tables.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

using platform::kAttrDirectory;
using platform::kDosOk;

// "X:" or "X:\" with X a capital letter: the drive letter, else 0.
char DriveOfRoot(std::string_view v) {
  // Only capitals pass, so both callers convert the path to upper case first.
  const bool drive = (v.size() == 2 || (v.size() == 3 && (v[2] == '\\' || v[2] == '/'))) &&
                     v[1] == ':' && v[0] >= 'A' && v[0] <= 'Z';
  return drive ? v[0] : '\0';
}

bool HasDirectoryBit(std::string_view name) {
  std::uint8_t attr = 0;
  return !name.empty() && platform::GetFileAttributes(name, attr) == kDosOk &&
         (attr & kAttrDirectory) != 0;
}

}  // namespace

bool IsPlainFile(std::string_view name) {
  if (name.empty()) return false;
  std::uint8_t attr = 0;
  const std::string fit = FitPath(name);
  if (fit.empty() || platform::GetFileAttributes(fit, attr) != kDosOk) return false;
  return (attr & (kAttrDirectory | platform::kAttrVolumeLabel)) == 0;
}

bool IsDirectory(std::string_view spec) {
  const std::string fit = FitPath(spec);
  if (fit.empty()) return false;
  const std::string v = DirectoryOfSpecNoSlash(UpperText(fit));
  if (const char drive = DriveOfRoot(v); drive != '\0') return drive <= HighestDrive();
  return HasDirectoryBit(v);
}

bool PathIsDirectory(std::string_view path) {
  const std::string fit = FitPath(path);
  if (fit.empty()) return false;
  const std::string v = DropTrailingBackslash(UpperText(fit));
  if (const char drive = DriveOfRoot(v); drive != '\0') return DriveIsValid(drive);
  return HasDirectoryBit(v);
}

bool AnyFileMatches(std::string_view spec) {
  const std::string fit = FitPath(spec);
  if (fit.empty()) return false;
  platform::FindRecord rec;
  return platform::FindFirst(fit, platform::kAttrAnyFile, rec) == kDosOk;
}

std::uint32_t FileSizeOf(std::string_view name) {
  const std::string fit = FitPath(name);
  if (fit.empty()) return 0;
  platform::FindRecord rec;
  if (platform::FindFirst(fit, platform::kAttrAnyFile, rec) != kDosOk) return 0;
  return rec.size;
}

bool DriveIsValid(char letter) {
  // 'C' (67) gives drive 3. Characters below '@' give a negative number, which the cast to an
  // unsigned byte would turn into a large drive number, so they are refused first.
  const int drive = static_cast<unsigned char>(letter) - 64;
  if (drive < 0) return false;
  return platform::DiskFree(static_cast<std::uint8_t>(drive)) != -1;
}

char HighestDrive() {
  const std::uint8_t remembered = platform::CurrentDrive();
  const std::uint8_t count = platform::SelectDrive(25);
  int found = remembered;
  for (int c = count - 1; c >= 0; --c) {
    platform::SelectDrive(static_cast<std::uint8_t>(c));
    // A selection counts only when the current drive reads back as the same number. Drives are
    // numbered from 0 for A here, but from 1 in DriveIsValid.
    if (platform::CurrentDrive() == c) {
      found = c;
      break;
    }
  }
  platform::SelectDrive(remembered);
  return static_cast<char>('A' + found);
}

bool RemoveFile(std::string_view name) {
  const std::string fit = FitPath(name);
  if (fit.empty()) return false;
  name = fit;
  platform::FileHandle handle = platform::kNoHandle;
  // A file that cannot be opened for writing, such as a read-only one, is left in place.
  if (platform::OpenFile(name, platform::OpenMode::kReadWrite, platform::ShareMode::kCompatibility,
                         handle) != kDosOk) {
    return false;
  }
  platform::CloseFile(handle);
  return platform::EraseFile(name) == kDosOk;
}

}  // namespace zamp::util
