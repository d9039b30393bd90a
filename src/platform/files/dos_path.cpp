#include "platform/files/dos_path.h"

#include <cstddef>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/files/dos_path_internal.h"

namespace zamp::platform {
namespace {

constexpr std::size_t kPathCapacity = kDosPathCapacity;

bool IsDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string CutPath(std::string s) {
  if (s.size() > kPathCapacity) s.resize(kPathCapacity);
  return s;
}

// True when the name's full path fits a path string and names something
// that exists and is not a directory.
bool ExistsAsFile(std::string_view name) {
  if (detail::ExpandPathWhole(name).size() > kPathCapacity) return false;
  std::uint8_t attr = 0;
  return GetFileAttributes(name, attr) == kDosOk && (attr & kAttrDirectory) == 0;
}

}  // namespace

namespace detail {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

std::string DosNameOf(std::string_view host_name) {
  std::string name = UpperAscii(host_name);
  const std::size_t last = name.find_last_not_of('.');
  if (last != std::string::npos) name.resize(last + 1);
  return name;
}

bool HasWildcard(std::string_view text) { return text.find_first_of("?*") != std::string_view::npos; }

namespace {

// The names of a path after "." and ".." steps, in `names`; false when a
// ".." would climb above the root (it then stays at the root, as on DOS).
bool ResolveNames(const std::string& rest, std::vector<std::string>& names) {
  bool within = true;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('\\', start);
    if (end == std::string::npos) end = rest.size();
    const std::string name = rest.substr(start, end - start);
    if (name == "..") {
      if (names.empty()) {
        within = false;
      } else {
        names.pop_back();
      }
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  return within;
}

}  // namespace

std::string ExpandPathWhole(std::string_view path) {
  std::string p = UpperAscii(path);
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  // A path that starts with "/" is a host path, which lies on C: (the host
  // root) whatever the current drive; one that starts with "\" lies on the
  // current drive, as on DOS.
  const bool host_path = !path.empty() && path.front() == '/';
  std::string rest = p;
  const bool has_drive = p.size() >= 2 && p[1] == ':' && p[0] >= 'A' && p[0] <= 'Z';
  char drive = 'C';
  if (!host_path && !has_drive) drive = static_cast<char>('A' + CurrentDrive());
  if (has_drive) {
    drive = p[0];
    rest = p.substr(2);
    if (rest.empty()) return std::string(1, drive) + ":\\";  // a bare drive is its root
  }
  const bool relative = rest.empty() || rest[0] != '\\';
  if (relative) {
    // Not rooted: start from the drive's current directory ("C:\HOME\ALICE").
    std::string base;
    if (GetCurrentDirectory(static_cast<std::uint8_t>(drive - 'A' + 1), base) != kDosOk) {
      base = std::string(1, drive) + ":\\";
    }
    rest = base.substr(2) + (base.size() > 3 && !rest.empty() ? "\\" : "") + rest;
  }
  std::vector<std::string> names;
  if (!ResolveNames(rest, names) && relative) {
    // A relative path that climbs above the root of a drive given to a
    // folder climbs on in the host, as it would from that folder: "..\ZAMP"
    // in D:\ is the folder beside D:'s, on C:.
    std::string folder;
    if (DriveCForm(drive, folder)) {
      drive = 'C';
      rest = folder.substr(2) + "\\" + rest;
      names.clear();
      ResolveNames(rest, names);
    }
  }
  std::string out(1, drive);
  out += ":\\";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += '\\';
    out += names[i];
  }
  // A trailing "\" of a directory name is kept; "\." and "\.." end without one.
  if (!names.empty() && !rest.empty() && rest.back() == '\\') out += '\\';
  return detail::ShortestForm(std::move(out));
}

}  // namespace detail

std::string ExpandPath(std::string_view path) {
  std::string full = detail::ExpandPathWhole(path);
  // Cut, it would name another file: a path that fits on no drive is none.
  if (full.size() > kPathCapacity) full.clear();
  return full;
}

std::string ExpandPathUncut(std::string_view path) { return detail::ExpandPathWhole(path); }

SplitParts SplitPath(std::string_view path) {
  SplitParts parts;
  std::size_t name_start = 0;
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsDelimiter(path[i - 1])) {
      name_start = i;
      break;
    }
  }
  const std::string_view last = path.substr(name_start);
  const std::size_t dot = last.rfind('.');
  parts.dir = CutPath(std::string(path.substr(0, name_start)));
  if (dot == std::string_view::npos) {
    parts.name = CutPath(std::string(last));
  } else {
    parts.name = CutPath(std::string(last.substr(0, dot)));
    parts.ext = CutPath(std::string(last.substr(dot)));
  }
  return parts;
}

std::string SearchPath(std::string_view name, std::string_view dir_list) {
  if (name.empty() || name.size() > kPathCapacity || detail::HasWildcard(name)) return {};
  if (ExistsAsFile(name)) return std::string(name);
  std::size_t start = 0;
  while (start < dir_list.size()) {
    std::size_t end = dir_list.find(';', start);
    if (end == std::string_view::npos) end = dir_list.size();
    const std::string_view dir = dir_list.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;
    std::string candidate(dir);
    if (!IsDelimiter(candidate.back())) candidate += '\\';
    candidate += name;
    // A combination longer than a path string cannot be named by the caller.
    if (candidate.size() <= kPathCapacity && ExistsAsFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace zamp::platform
