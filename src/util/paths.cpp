#include "util/paths.h"

#include <algorithm>

#include "platform/files/dos_path.h"
#include "util/case_tables.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::util {
namespace {

constexpr std::size_t kDotSearch = 64;     // characters after a dot searched for a "\"
constexpr std::size_t kFileNameRoom = 64;  // characters FileNameOnly keeps

bool IsSlash(char c) { return c == '\\' || c == '/'; }
bool IsDirDelimiter(char c) { return IsSlash(c) || c == ':'; }
// The name operations also stop at character 0.
bool IsNameDelimiter(char c) { return IsDirDelimiter(c) || c == '\0'; }

// Index of the last character satisfying pred, or npos.
template <typename Pred>
std::size_t LastIndex(std::string_view s, Pred pred) {
  // i stays one above the index examined, so the unsigned counter can end the loop at 0 and an
  // empty text gives npos.
  for (std::size_t i = s.size(); i > 0; --i) {
    if (pred(s[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Splits off the last name of a path: `last` is the text after the last ":"
// or "\", `path` what comes before it (its trailing "\" dropped). A single
// capital letter is read as a drive.
void SplitLastPart(std::string& path, std::string& last) {
  last.clear();
  // C becomes C:, so the colon is found as a delimiter and last comes out empty. A small letter is
  // not extended and ends up in last.
  if (path.size() == 1 && IsUpperLetter(path[0])) path += ':';
  const std::size_t at = LastIndex(path, IsDirDelimiter);
  if (at == std::string::npos) {
    last = path;
    path.clear();
    return;
  }
  last = path.substr(at + 1);
  path = DropTrailingBackslash(path.substr(0, at + 1));
}

}  // namespace

bool ExtensionDot(std::string_view name, std::size_t& pos) {
  name = name.substr(0, std::min(name.size(), kMaxText));
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    pos = 0;
    return false;
  }
  // Counted from 1, pos is also the length of the name through its dot: READ.ME gives 5. It stays
  // set when the result is false, as for C:\A.B\FILE, so callers must go by the result.
  pos = dot + 1;
  const std::string_view after = name.substr(dot + 1, kDotSearch);
  for (char c : after) {
    if (IsSlash(c)) return false;
  }
  return true;
}

std::string AddDefaultExtension(std::string_view name, std::string_view ext) {
  std::size_t pos = 0;
  // A name ending in a dot has an extension dot too, so README. stays as it is.
  if (ExtensionDot(name, pos)) return Cut(name);
  return Cut(std::string(name) + "." + std::string(ext));
}

std::string ReplaceExtension(std::string_view name, std::string_view ext) {
  std::size_t pos = 0;
  // The first pos characters end with the dot, so an ext with its own dot would give two.
  if (ExtensionDot(name, pos)) return Cut(std::string(name.substr(0, pos)) + std::string(ext));
  return Cut(std::string(name) + "." + std::string(ext));
}

std::string FileNameOnly(std::string_view path) {
  path = path.substr(0, std::min(path.size(), kMaxText));
  const std::size_t at = LastIndex(path, IsNameDelimiter);
  if (at == std::string_view::npos) return std::string(path);
  // With a delimiter at the very end, at + 1 equals the size, which substr answers with an empty
  // name.
  return std::string(path.substr(at + 1, kFileNameRoom));
}

std::string PathOnly(std::string_view path) {
  path = path.substr(0, std::min(path.size(), kMaxText));
  const std::size_t at = LastIndex(path, IsNameDelimiter);
  if (at == std::string_view::npos) return {};
  // Must come before the test below, which reads path[at - 1].
  if (at == 0) return std::string(path.substr(0, 1));
  // A "\" is dropped unless a ":" precedes it (C:\X keeps the root's "\").
  const bool keep = !IsSlash(path[at]) || path[at - 1] == ':';
  return std::string(path.substr(0, keep ? at + 1 : at));
}

std::string WithBackslash(std::string_view path) {
  path = path.substr(0, std::min(path.size(), kMaxText));
  if (path.empty() || IsNameDelimiter(path.back())) return std::string(path);
  return Cut(std::string(path) + "\\");
}

std::string EnsureBackslash(std::string_view path) {
  const std::string p = Cut(path, kMaxPath);
  if (p.empty() || IsDirDelimiter(p.back())) return p;
  // Added after the cut, so a path of 79 characters comes back with 80.
  return p + "\\";
}

std::string DropTrailingBackslash(std::string_view path) {
  std::string p = Cut(path, kMaxPath);
  if (p.empty() || !IsSlash(p.back())) return p;
  if (p.size() == 1) return p;                   // "\"
  // Without its backslash, C: would mean the drive's current directory instead of its root.
  if (p.size() == 3 && p[1] == ':') return p;    // "C:\"
  p.pop_back();
  return p;
}

std::string FitPath(std::string_view path) {
  if (path.size() <= kMaxPath) return std::string(path);
  return platform::ExpandPath(path);
}

std::string DirectoryOfSpec(std::string_view spec) {
  std::string s = FitPath(spec);
  std::string dir = s;
  std::string last;
  SplitLastPart(dir, last);
  if (last.find_first_of(".?*") != std::string::npos) s = dir;
  if (s.size() == 1 && IsUpperLetter(UpperChar(s[0]))) s += ":\\";
  return Cut(EnsureBackslash(s), kMaxPath);
}

std::string DirectoryOfSpecNoSlash(std::string_view spec) {
  return DropTrailingBackslash(DirectoryOfSpec(spec));
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string joined = JoinPathUncut(dir, name);
  if (joined.size() > kMaxPath) joined.clear();
  return joined;
}

std::string JoinPathUncut(std::string_view dir, std::string_view name) {
  // A directory or name that fits nowhere designates nothing (not the root).
  if (name.size() > kMaxPath || (!dir.empty() && FitPath(dir).empty())) return {};
  std::string d = StripBoth(DirectoryOfSpec(dir));
  std::string n = StripBoth(name);
  if (n.find_first_of(".:") != std::string::npos) n = NameExtPart(n);
  if (!d.empty() && IsSlash(d.back())) d.pop_back();
  if (!n.empty() && IsSlash(n.front())) n.erase(0, 1);
  return platform::ExpandPathUncut(d + "\\" + n);
}

std::string DirPart(std::string_view path) { return platform::SplitPath(FitPath(path)).dir; }

std::string NamePart(std::string_view path) {
  return platform::SplitPath(Cut(path, kMaxPath)).name;
}

std::string NameExtPart(std::string_view path) {
  const platform::SplitParts parts = platform::SplitPath(Cut(path, kMaxPath));
  return Cut(parts.name + parts.ext, kMaxPath);
}

}  // namespace zamp::util
