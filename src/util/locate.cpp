#include "util/locate.h"

#include "platform/dos_files.h"
#include "util/dir_tree.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

// The PATH search: the name itself, then each directory of PATH in order.
std::string SearchAlongPath(std::string_view name) {
  const std::string found = platform::SearchPath(name, platform::GetEnvironment("PATH"));
  return found.empty() ? found : platform::ExpandPath(found);
}

}  // namespace

std::string LocateFile(std::string_view name) {
  if (name.empty()) return {};
  if (AnyFileMatches(name)) return platform::ExpandPath(name);
  const std::string here = platform::ExpandPath(".\\" + std::string(name));
  if (AnyFileMatches(here)) return here;
  if (std::string found = SearchAlongPath(name); !found.empty()) return found;

  DirectoryTree walker;
  TreeReset(walker);
  TreeFirst(walker);
  std::string result;
  while (!walker.current.empty()) {
    // A candidate beyond a path string's 79 characters would be cut into another name.
    const std::string candidate = walker.current + std::string(name);
    if (candidate.size() <= kMaxPath && AnyFileMatches(candidate)) {
      result = candidate;
      break;
    }
    TreeNext(walker);
  }
  TreeReset(walker);
  return result;
}

bool LocateBesideProgram(std::string_view name, std::string& path) {
  path.clear();
  if (name.empty()) return false;
  path = platform::ExpandPath(name);
  if (IsPlainFile(name)) return true;
  const std::string beside = JoinPath(platform::ProgramPath(), name);
  if (IsPlainFile(beside)) {
    path = beside;
    return true;
  }
  if (std::string found = SearchAlongPath(name); !found.empty()) {
    path = found;
    return true;
  }
  path = std::string(name);
  return false;
}

}  // namespace zamp::util
