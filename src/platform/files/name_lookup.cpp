#include "platform/files/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path_internal.h"

namespace zamp::platform {
namespace {

// The names of one host directory by their DOS name, each with its host
// spellings in byte order, as read when the directory had the time stamps
// and identity kept here.
//
// Every change to the directory's names sets its change time (ctime) and
// modification time to the kernel's clock, but stamps are coarse (a clock
// tick; 2 s on FAT): a change in the same tick as the one before can leave
// both stamps as they were. So names read from the disk are only kept for a
// directory whose ctime lies more than kSettleNanos before the reading: any
// later change is then bound to carry a later ctime. The ctime decides because no program
// can set it; the modification time can be set back at will (touch, tar,
// rsync) and says nothing about when the names last changed. A directory
// removed and made again under the same name, even with the same inode
// number, has a ctime from its making, so it is never taken for the old one.
//
// The program's own changes update kept names in place (OwnNameChange): the
// names are checked against the directory's stamps just before the change
// and take its stamps just after. Only a change by another program within
// that moment could pass unseen.
struct DirectoryNames {
  struct timespec mtime {};
  struct timespec ctime {};
  dev_t device = 0;
  ino_t inode = 0;
  std::unordered_map<std::string, std::vector<std::string>> spellings;
  std::size_t count = 0;  // host names in all
};

constexpr std::size_t kMaxCachedNames = 65536;      // names kept over all directories
constexpr std::size_t kMaxKnownDirectories = 4096;  // resolved directories kept
// How long a directory's ctime must lie before the reading for its names to
// be kept: more than a clock tick of any local file system, and FAT's
// 2-second stamps.
constexpr std::int64_t kSettleNanos = 2'000'000'000;

std::unordered_map<std::string, DirectoryNames> g_names;  // by host directory ("" for "/")
std::size_t g_cached_names = 0;
// Directories resolved before: the expanded DOS path without trailing "\"
// ("C:\HOME\ALICE") and the host directory it led to.
std::unordered_map<std::string, std::string> g_directories;
std::int64_t g_clock_ahead = 0;  // seconds the settling clock runs ahead (tests)
std::uint64_t g_readings = 0;    // directories read (tests)

std::int64_t Nanos(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(t.tv_nsec);
}

const char* HostDir(const std::string& dir) { return dir.empty() ? "/" : dir.c_str(); }

bool SameStamp(const DirectoryNames& names, const struct stat& st) {
  return names.device == st.st_dev && names.inode == st.st_ino &&
         names.mtime.tv_sec == st.st_mtim.tv_sec && names.mtime.tv_nsec == st.st_mtim.tv_nsec &&
         names.ctime.tv_sec == st.st_ctim.tv_sec && names.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

void TakeStamps(DirectoryNames& names, const struct stat& st) {
  names.mtime = st.st_mtim;
  names.ctime = st.st_ctim;
  names.device = st.st_dev;
  names.inode = st.st_ino;
}

void DropNames(const std::string& dir) {
  if (const auto old = g_names.find(dir); old != g_names.end()) {
    g_cached_names -= old->second.count;
    g_names.erase(old);
  }
}

// Reads the directory and keeps its names (when settled and there is room
// for them): status 0 with the spelling of `dos_name` (empty when it is not
// there), or the failure to read the directory.
std::uint16_t ScanSpelling(const std::string& dir, const struct stat& dir_st, const std::string& dos_name,
                           std::string& best) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = opendir(HostDir(dir));
  if (d == nullptr) return DosErrorFromErrno(errno);
  ++g_readings;
  DirectoryNames names;
  TakeStamps(names, dir_st);
  // A read of the directory that fails (a device error) must not pass for
  // its end: the name looked for would be taken for one that is not there.
  const dirent* e = nullptr;
  while ((errno = 0, e = readdir(d)) != nullptr) {
    const std::string entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    names.spellings[detail::DosNameOf(entry)].push_back(entry);
    ++names.count;
  }
  const int read_error = errno;
  closedir(d);
  if (read_error != 0) return DosErrorFromErrno(read_error);
  for (auto& [dos, spellings] : names.spellings) std::sort(spellings.begin(), spellings.end());
  const auto found = names.spellings.find(dos_name);
  best = found == names.spellings.end() ? std::string() : found->second.front();
  DropNames(dir);
  if (g_cached_names + names.count > kMaxCachedNames) {
    g_names.clear();
    g_cached_names = 0;
  }
  const bool settled = Nanos(dir_st.st_ctim) + kSettleNanos < Nanos(now) + g_clock_ahead * 1'000'000'000;
  if (settled && names.count <= kMaxCachedNames) {
    g_cached_names += names.count;
    g_names.emplace(dir, std::move(names));
  }
  return kDosOk;
}

// The on-disk spelling of the DOS name `name` inside the host directory
// `dir`: the name itself (without trailing dots) when it exists exactly so,
// else the first host name in byte order with the same DOS name. Status 0
// with the spelling, empty when there is none; the failure when the
// directory cannot be searched, read or found.
std::uint16_t FindSpelling(const std::string& dir, const std::string& name, std::string& spelling) {
  spelling.clear();
  const std::string dos_name = detail::DosNameOf(name);
  // The program spells names in upper case, so its spelling is the DOS name.
  struct stat st {};
  if (lstat((dir + "/" + dos_name).c_str(), &st) == 0) {
    spelling = dos_name;
    return kDosOk;
  }
  if (errno != ENOENT) return DosErrorFromErrno(errno);
  struct stat dir_st {};
  if (stat(HostDir(dir), &dir_st) != 0) return DosErrorFromErrno(errno);
  if (const auto cached = g_names.find(dir); cached != g_names.end() && SameStamp(cached->second, dir_st)) {
    const auto hit = cached->second.spellings.find(dos_name);
    if (hit != cached->second.spellings.end()) spelling = hit->second.front();
    return kDosOk;
  }
  return ScanSpelling(dir, dir_st, dos_name, spelling);
}

void RememberDirectory(const std::string& dos_dir, const std::string& host_dir) {
  if (g_directories.size() >= kMaxKnownDirectories) g_directories.clear();
  g_directories.insert_or_assign(dos_dir, host_dir);
}

// Forgets the resolved directories at or below the host name `name` of
// `dir`, under any spelling with its DOS name: a name made or removed there
// can change what that DOS name resolves to.
void ForgetDirectoriesNamed(const std::string& dir, const std::string& name) {
  const std::string prefix = dir + "/";
  const std::string dos = detail::DosNameOf(name);
  for (auto it = g_directories.begin(); it != g_directories.end();) {
    const std::string& host = it->second;
    bool drop = false;
    if (host.compare(0, prefix.size(), prefix) == 0) {
      const std::size_t end = host.find('/', prefix.size());
      const std::size_t length = end == std::string::npos ? std::string::npos : end - prefix.size();
      drop = detail::DosNameOf(std::string_view(host).substr(prefix.size(), length)) == dos;
    }
    it = drop ? g_directories.erase(it) : std::next(it);
  }
}

// One walk from `root` (or from the deepest known directory of `full` when
// `use_known`) to the host path. `known` tells whether it started from a
// known directory, `lookup_failed` whether a directory on the way could not
// be looked in (both together make the caller walk again from the root).
std::uint16_t Walk(const std::string& root, const std::string& full, bool use_known, std::string& host_path,
                   bool& known, bool& lookup_failed) {
  std::string host = root;
  std::size_t start = 3;  // after "C:\"
  known = false;
  lookup_failed = false;
  if (use_known && full.size() > 3) {
    // Only directories above the last name (a trailing "\" ends no name).
    for (std::size_t cut = full.rfind('\\', full.size() - 2); cut != std::string::npos && cut > 2;
         cut = full.rfind('\\', cut - 1)) {
      if (const auto hit = g_directories.find(full.substr(0, cut)); hit != g_directories.end()) {
        host = hit->second;
        start = cut + 1;
        known = true;
        break;
      }
    }
  }
  while (start < full.size()) {
    std::size_t end = full.find('\\', start);
    const bool last = end == std::string::npos || end + 1 == full.size();
    if (end == std::string::npos) end = full.size();
    const std::string name = full.substr(start, end - start);
    std::string spelling;
    const std::uint16_t rc = FindSpelling(host, name, spelling);
    if (rc != kDosOk) lookup_failed = true;
    // A directory on the way that may not be searched or read is access
    // denied; for the last name the service itself meets the refusal.
    if (rc != kDosOk && !last) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (spelling.empty()) {
      if (!last) return kDosPathNotFound;
      // A name still to be created keeps the program's spelling (its DOS name).
      host += "/" + detail::DosNameOf(name);
    } else {
      host += "/" + spelling;
      if (!last) {
        if (const std::uint16_t dir_rc = detail::HostDirectoryStatus(host); dir_rc != kDosOk) return dir_rc;
        RememberDirectory(full.substr(0, end), host);
      }
    }
    start = end + 1;
  }
  host_path = host.empty() ? "/" : host;
  return kDosOk;
}

}  // namespace

namespace detail {

std::uint16_t FindSpellingIn(const std::string& dir, const std::string& name, std::string& spelling) {
  return FindSpelling(dir, name, spelling);
}

std::uint16_t HostDirectoryStatus(const std::string& host) {
  struct stat st {};
  if (stat(HostDir(host), &st) != 0) {
    if (errno == EACCES) return kDosAccessDenied;
    // A device error is named as such; anything else means no directory there.
    return errno == EIO ? DosErrorFromErrno(errno) : kDosPathNotFound;
  }
  return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
}

std::uint16_t ResolveHostPath(const std::string& root, const std::string& full, std::string& host_path) {
  bool known = false;
  bool lookup_failed = false;
  const std::uint16_t rc = Walk(root, full, true, host_path, known, lookup_failed);
  if (!known || (rc == kDosOk && !lookup_failed)) return rc;
  // A known directory that cannot be looked in any more (removed, renamed,
  // replaced by a file): the whole path again, from the root.
  return Walk(root, full, false, host_path, known, lookup_failed);
}

void ForgetNames() {
  g_names.clear();
  g_cached_names = 0;
  g_directories.clear();
}

void SetNameCacheClockAhead(std::int64_t seconds) { g_clock_ahead = seconds; }

bool NamesKept(const std::string& host_dir) { return g_names.count(host_dir) != 0; }

std::uint64_t DirectoryReadings() { return g_readings; }

void KeepNamesOfNewDirectory(const std::string& host_dir) {
  DropNames(host_dir);
  struct stat st {};
  if (stat(HostDir(host_dir), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  if (g_cached_names >= kMaxCachedNames) {
    g_names.clear();
    g_cached_names = 0;
  }
  DirectoryNames names;
  TakeStamps(names, st);
  g_names.emplace(host_dir, std::move(names));
}

OwnNameChange::OwnNameChange(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  dir_ = slash == std::string::npos ? std::string() : host_path.substr(0, slash);
  name_ = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  const auto cached = g_names.find(dir_);
  if (cached == g_names.end()) return;
  struct stat st {};
  kept_ = stat(HostDir(dir_), &st) == 0 && SameStamp(cached->second, st);
  if (!kept_) DropNames(dir_);
}

OwnNameChange::~OwnNameChange() {
  if (!kept_ || !reported_) {
    if (!reported_) DropNames(dir_);
    return;
  }
  const auto cached = g_names.find(dir_);
  struct stat st {};
  if (cached == g_names.end()) return;
  if (stat(HostDir(dir_), &st) != 0) {
    DropNames(dir_);
  } else {
    TakeStamps(cached->second, st);
  }
}

void OwnNameChange::Added() {
  reported_ = true;
  ForgetDirectoriesNamed(dir_, name_);
  const auto cached = g_names.find(dir_);
  if (!kept_ || cached == g_names.end()) return;
  std::vector<std::string>& spellings = cached->second.spellings[DosNameOf(name_)];
  const auto at = std::lower_bound(spellings.begin(), spellings.end(), name_);
  if (at != spellings.end() && *at == name_) return;
  spellings.insert(at, name_);
  ++cached->second.count;
  ++g_cached_names;
}

void OwnNameChange::Removed() {
  reported_ = true;
  ForgetDirectoriesNamed(dir_, name_);
  const auto cached = g_names.find(dir_);
  if (!kept_ || cached == g_names.end()) return;
  const auto entry = cached->second.spellings.find(DosNameOf(name_));
  if (entry == cached->second.spellings.end()) return;
  std::vector<std::string>& spellings = entry->second;
  const auto at = std::lower_bound(spellings.begin(), spellings.end(), name_);
  if (at == spellings.end() || *at != name_) return;
  spellings.erase(at);
  if (spellings.empty()) cached->second.spellings.erase(entry);
  --cached->second.count;
  --g_cached_names;
}

}  // namespace detail
}  // namespace zamp::platform
