#include "platform/files/find_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/dos_files.h"
#include "platform/files/dos_path_internal.h"
#include "platform/files/dos_time.h"
#include "platform/files/name_lookup.h"

namespace zamp::platform {
namespace {

// One part (name or extension) of a DOS wildcard match.
bool PartMatches(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return true;
    if (i >= part.size()) {
      if (p != '?') return false;  // "?" also matches nothing at the end
      continue;
    }
    if (p != '?' && detail::UpperAscii(p) != detail::UpperAscii(part[i])) return false;
  }
  return part.size() <= pattern.size();
}

// Splits at the last "." into name and extension (without the dot).
void SplitAtDot(std::string_view text, std::string_view& name, std::string_view& ext) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos) {
    name = text;
    ext = {};
  } else {
    name = text.substr(0, dot);
    ext = text.substr(dot + 1);
  }
}

// Whether `name` inside the host directory `prefix` ("" for the host root)
// is the host's /proc, /sys, /dev or /run.
bool IsHostSystemTree(const std::string& prefix, std::string_view name) {
  return prefix.empty() && (name == "proc" || name == "sys" || name == "dev" || name == "run");
}

// The attribute bits of an entry whose (followed) status is `st`, but for
// read-only, which costs an access check and is added once the entry is kept.
std::uint8_t AttributesOf(const char* name, const struct stat& st) {
  std::uint8_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kAttrDirectory;
  if (S_ISREG(st.st_mode)) attr |= kAttrArchive;
  if (name[0] == '.') attr |= kAttrHidden;
  return attr;
}

// The attributes, time stamp, size and host facts of the entry `name`, at
// `at` from the directory open as `dir_fd`; false when the search does not
// report it.
// `regular` takes the directory's word that the entry is a regular file (no
// status call); a `lean` description leaves out the time stamp, the size and
// the read-only bit.
bool DescribeEntry(int dir_fd, const char* at, const char* name, std::uint8_t attr_mask, bool regular,
                   bool lean, FoundEntry& entry) {
  struct stat st {};
  bool is_link = false;
  if (regular) {
    st.st_mode = S_IFREG;
  } else {
    // The entry itself first; a symbolic link is then followed (a dangling
    // link names nothing and is not reported).
    if (fstatat(dir_fd, at, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    is_link = S_ISLNK(st.st_mode);
    if (is_link && fstatat(dir_fd, at, &st, 0) != 0) return false;
  }
  entry.attr = AttributesOf(name, st);
  if ((entry.attr & kAttrDirectory) != 0 && (attr_mask & kAttrDirectory) == 0) return false;
  if ((entry.attr & kAttrHidden) != 0 && (attr_mask & kAttrHidden) == 0) return false;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;  // devices, pipes, sockets
  if (!lean) {
    if (faccessat(dir_fd, at, W_OK, 0) != 0) entry.attr |= kAttrReadOnly;
    entry.time = PackHostTime(st.st_mtime);
    entry.size = S_ISREG(st.st_mode) ? detail::DosFileSize(st.st_size) : 0;
  }
  entry.host_symlink = is_link;
  entry.host_device = static_cast<std::uint64_t>(st.st_dev);
  return true;
}

// A search for one name without wildcards: the entry the lookup of that name
// resolves to (of several host names with one DOS name the same one a search
// of the whole directory would keep), found without reading the directory
// when its names are kept. Status 0, 2 (also for a name the search does not
// report), 3 or 5; -1 when the pattern is not such a name.
int FindOneName(const std::string& host_dir, std::string_view pattern, std::uint8_t attr_mask,
                FoundEntry& entry) {
  // Names ending in "." compare otherwise in a search than in a lookup.
  if (pattern.empty() || detail::HasWildcard(pattern) || pattern.back() == '.') return -1;
  const std::string dir = host_dir == "/" ? std::string() : host_dir;
  std::string spelling;
  if (const std::uint16_t rc = detail::FindSpellingIn(dir, std::string(pattern), spelling); rc != kDosOk) {
    return rc == kDosFileNotFound ? kDosPathNotFound : rc;
  }
  if (spelling.empty()) return kDosFileNotFound;
  const std::string path = dir + "/" + spelling;
  if (!DescribeEntry(AT_FDCWD, path.c_str(), spelling.c_str(), attr_mask, false, false, entry)) {
    return kDosFileNotFound;
  }
  entry.host_name = spelling;
  entry.name = detail::DosNameOf(spelling);
  entry.host_system_tree = IsHostSystemTree(dir, spelling);
  return kDosOk;
}

// One name of a directory with its DOS name, for the lookup rule.
struct NameCase {
  std::string dos;
  std::string name;
};

// Drops the found entries that the lookup of their DOS name does not
// resolve to: of several host names with one DOS name, the lookup takes the
// one spelled exactly as the DOS name when there is one, else the first in
// byte order. `all` holds every matching host name, found or not (a
// dangling link or a pipe still takes its name from the others).
void DropLosingSpellings(std::vector<NameCase>& all, std::vector<FoundEntry>& found) {
  std::sort(all.begin(), all.end(), [](const NameCase& a, const NameCase& b) {
    return a.dos != b.dos ? a.dos < b.dos : a.name < b.name;
  });
  bool shared = false;
  for (std::size_t i = 1; i < all.size() && !shared; ++i) shared = all[i].dos == all[i - 1].dos;
  if (!shared) return;  // every name differs from the others in more than case
  const auto loses = [&all](const FoundEntry& entry) {
    auto first = std::lower_bound(
        all.begin(), all.end(), entry.name,
        [](const NameCase& a, const std::string& dos) { return a.dos < dos; });
    auto last = first;
    bool exact = false;
    for (; last != all.end() && last->dos == entry.name; ++last) {
      exact = exact || last->name == entry.name;
    }
    if (last - first < 2) return false;
    return entry.host_name != (exact ? entry.name : first->name);
  };
  found.erase(std::remove_if(found.begin(), found.end(), loses), found.end());
}

// The entries of a host directory that match `pattern` and `attr_mask`, in
// no particular order, each DOS name once. A `lean` reading leaves out the
// time stamp, the size and the read-only bit, and believes the directory's
// word that an entry is a regular file (no status call for it).
std::uint16_t ReadHostDirectory(const std::string& host_dir, std::string_view pattern,
                                std::uint8_t attr_mask, bool lean,
                                std::vector<FoundEntry>& found) {
  found.clear();
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) {
    const std::uint16_t rc = DosErrorFromErrno(errno);
    return rc == kDosFileNotFound ? kDosPathNotFound : rc;
  }
  const int dir_fd = dirfd(dir);
  const std::string prefix = host_dir == "/" ? "" : host_dir;
  const bool every_name = pattern == "*.*";
  std::vector<NameCase> all;  // the matching names, for the lookup rule
  // A read of the directory that fails (a device error) is its failure, not
  // its end: a file it did not show must not pass for one that is not there.
  const dirent* e = nullptr;
  while ((errno = 0, e = readdir(dir)) != nullptr) {
    const char* name = e->d_name;
    const std::string_view name_view(name);
    if (name_view == "." || name_view == "..") continue;
    std::string dos = detail::DosNameOf(name_view);
    // Host names with one DOS name all match a pattern alike, so the
    // names that match are the ones the lookup rule compares.
    if (!every_name && !WildcardMatches(pattern, dos)) continue;
    all.push_back(NameCase{std::move(dos), std::string(name_view)});
    FoundEntry entry;
    if (!DescribeEntry(dir_fd, name, name, attr_mask, lean && e->d_type == DT_REG, lean, entry)) continue;
    entry.host_name = all.back().name;
    entry.name = all.back().dos;
    entry.host_system_tree = IsHostSystemTree(prefix, name_view);
    found.push_back(std::move(entry));
  }
  const int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    found.clear();
    return DosErrorFromErrno(read_error);
  }
  DropLosingSpellings(all, found);
  return kDosOk;
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  std::string_view pattern_name;
  std::string_view pattern_ext;
  std::string_view entry_name;
  std::string_view entry_ext;
  SplitAtDot(pattern, pattern_name, pattern_ext);
  SplitAtDot(name, entry_name, entry_ext);
  return PartMatches(pattern_name, entry_name) && PartMatches(pattern_ext, entry_ext);
}

std::uint16_t FindFirst(std::string_view spec, std::uint8_t attr_mask, FindRecord& record) {
  record = FindRecord{};
  const std::string full = detail::ExpandPathWhole(spec);
  const std::size_t cut = full.rfind('\\');
  const std::string_view pattern = std::string_view(full).substr(cut + 1);
  if (pattern.empty()) return RecordError(kDosFileNotFound);
  std::string host_dir;
  if (const std::uint16_t rc = HostPathOf(full.substr(0, cut + 1), host_dir); rc != kDosOk) {
    return rc;
  }
  return FindFirstInHost(host_dir, pattern, attr_mask, record);
}

std::uint16_t FindFirstInHost(const std::string& host_dir, std::string_view pattern,
                              std::uint8_t attr_mask, FindRecord& record) {
  record = FindRecord{};
  if (pattern.empty()) return RecordError(kDosFileNotFound);
  if (const int one = FindOneName(host_dir, pattern, attr_mask, record); one >= 0) {
    return RecordError(static_cast<std::uint16_t>(one));
  }
  std::vector<FoundEntry> found;
  if (const std::uint16_t rc = ReadHostDirectory(host_dir, pattern, attr_mask, false, found);
      rc != kDosOk) {
    return RecordError(rc);
  }
  if (found.empty()) return RecordError(kDosFileNotFound);
  std::sort(found.begin(), found.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.host_name < b.host_name; });
  static_cast<FoundEntry&>(record) = found.front();
  record.pending = std::move(found);
  record.next = 1;
  return kDosOk;
}

std::uint16_t ListHostDirectory(const std::string& host_dir, std::vector<FoundEntry>& entries) {
  return RecordError(ReadHostDirectory(host_dir, "*.*", kAttrAnyFile, true, entries));
}

std::uint16_t FindNext(FindRecord& record) {
  if (record.next >= record.pending.size()) {
    record.pending.clear();
    record.next = 0;
    return RecordError(kDosNoMoreFiles);
  }
  static_cast<FoundEntry&>(record) = std::move(record.pending[record.next]);
  ++record.next;
  return kDosOk;
}

std::uint16_t DeviceOf(std::string_view dos_path, std::uint64_t& device) {
  std::string host;
  if (const std::uint16_t rc = HostPathOf(dos_path, host); rc != kDosOk) return rc;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return RecordError(DosErrorFromErrno(errno));
  device = static_cast<std::uint64_t>(st.st_dev);
  return kDosOk;
}

}  // namespace zamp::platform
