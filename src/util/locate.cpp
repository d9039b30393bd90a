#include "util/locate.h"

#include "platform/files/dos_files.h"
#include "util/dir_tree.h"
#include "util/file_checks.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

// The full path of `path` in a form that fits a path string (through the
// drives), else empty: a path cut to 79 characters would name another file
// or a directory.
std::string FullPathThatFits(std::string_view path) { return platform::ExpandPath(path); }

// The PATH search: the name itself, then each directory of PATH in order.
std::string SearchAlongPath(std::string_view name) {
  const std::string found = platform::SearchPath(name, platform::GetEnvironment("PATH"));
  return found.empty() ? found : FullPathThatFits(found);
}

// The directory of the running program: the directory part of its own path
// taken as a file path (with or without extension), ending in "\".
std::string ProgramDirectory() { return WithBackslash(PathOnly(platform::ProgramPath())); }

// Whether a name reaches beyond the directory it is looked for in.
bool HasDirectoryPart(std::string_view name) {
  return name.find_first_of(":\\/") != std::string_view::npos || name == "." || name == "..";
}

// The walk of LocateFile's last step for a name with a directory part: each
// directory's path joined with the name is looked up.
std::string WalkLookingUp(std::string_view name, DirectoryTree& walker) {
  TreeFirst(walker);
  while (!walker.current.empty()) {
    // A candidate beyond a path string's 79 characters would be cut into another name.
    const std::string candidate = walker.current + std::string(name);
    if (candidate.size() <= kMaxPath && AnyFileMatches(candidate)) return candidate;
    TreeNext(walker);
  }
  return {};
}

}  // namespace

std::string LocateFile(std::string_view name) {
  if (name.empty()) return {};
  if (std::string full = FullPathThatFits(name); !full.empty() && AnyFileMatches(full)) {
    return full;
  }
  if (std::string here = FullPathThatFits(".\\" + std::string(name));
      !here.empty() && AnyFileMatches(here)) {
    return here;
  }
  if (std::string found = SearchAlongPath(name); !found.empty()) return found;

  // The drive, directory by directory in path order. A plain name or mask is
  // matched against each directory's listing as the walk reads it.
  DirectoryTree walker;
  TreeReset(walker);
  std::string result;
  if (HasDirectoryPart(name)) {
    result = WalkLookingUp(name, walker);
  } else {
    walker.look_for = std::string(name);
    TreeFirst(walker);
    if (!walker.first_match.empty()) result = walker.first_match + std::string(name);
  }
  TreeReset(walker);
  return result;
}

bool LocateBesideProgram(std::string_view name, std::string& path) {
  path.clear();
  if (name.empty()) return false;
  path = platform::ExpandPath(name);
  if (std::string full = FullPathThatFits(name); !full.empty() && IsPlainFile(full)) {
    path = full;
    return true;
  }
  const std::string dir = ProgramDirectory();
  if (dir.size() <= kMaxPath && name.size() <= kMaxPath) {
    const std::string beside = JoinPathUncut(dir, name);
    if (beside.size() <= kMaxPath && IsPlainFile(beside)) {
      path = beside;
      return true;
    }
  }
  if (std::string found = SearchAlongPath(name); !found.empty()) {
    path = found;
    return true;
  }
  path = std::string(name);
  return false;
}

}  // namespace zamp::util
