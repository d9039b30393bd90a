#include "settings/collection_dir.h"

#include "platform/files/dos_path.h"
#include "settings/browser_settings.h"
#include "util/file_checks.h"
#include "util/locate.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::settings {

void FindCollectionDir(std::string& dir) {
  using util::Cut;
  using util::kMaxPath;
  const std::string probe = util::JoinPath(dir, "CRT.ZMP");
  const std::string candidate = Cut(util::IsPlainFile(probe) ? dir : GetEnvVar("ZAMP"), kMaxPath);
  std::string result;
  if (util::IsDirectory(candidate)) {
    result = util::EnsureBackslash(platform::ExpandPath(candidate));
  }
  // With the wild-card name LocateFile takes the first directory, in its
  // search order, that holds any archive.
  for (const char* name : {"*.ZMP", "CRT.ZMP", "DOS.ZMP"}) {
    if (!result.empty()) break;
    result = Cut(util::LocateFile(name), kMaxPath);
  }
  dir = result.empty() ? CurrentDirectory() : util::DirPart(result);
}

}  // namespace zamp::settings
