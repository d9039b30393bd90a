#include "settings/collection_dir.h"

#include "platform/files/dos_files.h"
#include "settings/browser_settings.h"
#include "util/file_checks.h"
#include "util/locate.h"
#include "util/paths.h"

namespace zamp::settings {

void FindCollectionDir(std::string& dir) {
  const std::string probe = util::JoinPath(dir, "CRT.ZMP");
  const std::string candidate = util::IsPlainFile(probe) ? dir : GetEnvVar("ZAMP");
  std::string result;
  bool names_directory = util::IsDirectory(candidate);
  if (names_directory) result = util::EnsureBackslash(platform::ExpandPath(candidate));
  if (result.empty() && !candidate.empty() &&
      (names_directory || util::FitPath(candidate).empty())) {
    // A candidate whose full path passes a path string's 79 characters is
    // reached through a drive of its own. Where it names a directory that no
    // drive can give a fitting form, nothing is guessed: a search would only
    // offer some other folder in its place.
    std::string folder = names_directory ? util::DirectoryOfSpec(candidate) : candidate;
    std::uint16_t rc = platform::ReachFolder(folder, result);
    const std::string::size_type cut = candidate.find_last_of("\\/");
    const std::string last = cut == std::string::npos ? std::string() : candidate.substr(cut + 1);
    if (rc == platform::kDosPathNotFound && !names_directory && last.find('.') != std::string::npos &&
        last != "." && last != "..") {
      // A last part with a "." names a file (ZAMP=.../zamp/CRC.ZMP): as for
      // a shorter candidate, the directory it lies in is the one meant.
      folder = candidate.substr(0, cut);
      rc = platform::ReachFolder(folder, result);
      names_directory = rc == platform::kDosOk;
    }
    if (rc == platform::kDosInvalidDrive || (names_directory && rc != platform::kDosOk)) {
      dir.clear();
      return;
    }
  }
  // With the wild-card name LocateFile takes the first directory, in its
  // search order, that holds any archive. Its answers always fit.
  for (const char* name : {"*.ZMP", "CRT.ZMP", "DOS.ZMP"}) {
    if (!result.empty()) break;
    result = util::LocateFile(name);
  }
  dir = result.empty() ? CurrentDirectory() : util::DirPart(result);
}

}  // namespace zamp::settings
