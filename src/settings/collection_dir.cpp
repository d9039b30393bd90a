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
  if (util::IsDirectory(candidate)) {
    result = util::EnsureBackslash(platform::ExpandPath(candidate));
  } else if (!candidate.empty() && util::FitPath(candidate).empty()) {
    // A candidate too long for a path string is reached through a drive of
    // its own. Where it names a directory no drive can give a fitting form,
    // nothing is guessed: a search would offer some other folder for it.
    const std::uint16_t rc = platform::ReachFolder(candidate, result);
    if (rc == platform::kDosInvalidDrive) {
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
