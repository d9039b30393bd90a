#include "platform/files/dos_files_drive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <unordered_map>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path_internal.h"

namespace zamp::platform {
namespace {

std::optional<std::string> g_program_path;
// The drive last selected (SelectDrive, ChangeDirectory), 0 for none: it
// stays the current drive while the working directory lies on it. Each
// drive's current directory, where it was left for another drive.
std::uint8_t g_selected = 0;
std::string g_drive_dirs[26];

// The names of one host directory by their upper case, each with its first
// spelling in byte order, as read when the directory had the time stamps and
// identity kept here. Looking a name up then costs a stat instead of reading
// the whole directory.
//
// Every change to the directory's names sets its change time (ctime) and
// modification time to the kernel's clock, but stamps are coarse (a clock
// tick, 2 s on FAT): a change in the same tick as the one before can leave
// both stamps as they were. So names are only kept for a directory whose
// ctime lies more than kSettledSeconds before the reading: any later change
// is then bound to carry a later ctime. The ctime decides because no program
// can set it; the modification time can be set back at will (touch, tar,
// rsync) and says nothing about when the names last changed. A directory
// removed and made again under the same name, even with the same inode
// number, has a ctime from its making, so it is never taken for the old one.
struct DirectoryNames {
  struct timespec mtime {};
  struct timespec ctime {};
  dev_t device = 0;
  ino_t inode = 0;
  std::unordered_map<std::string, std::string> spelling;
};

constexpr std::size_t kMaxCachedNames = 65536;  // names kept over all directories
constexpr time_t kSettledSeconds = 2;  // age of a directory's ctime before its names are kept
std::unordered_map<std::string, DirectoryNames> g_names;
std::size_t g_cached_names = 0;
std::int64_t g_clock_ahead = 0;  // seconds the settling clock runs ahead (tests)

// Whether a stamp lies more than kSettledSeconds before `now`.
bool Settled(const struct timespec& stamp, const struct timespec& now) {
  return static_cast<std::int64_t>(stamp.tv_sec) + kSettledSeconds <
         static_cast<std::int64_t>(now.tv_sec) + g_clock_ahead;
}

bool SameStamp(const DirectoryNames& names, const struct stat& st) {
  return names.device == st.st_dev && names.inode == st.st_ino &&
         names.mtime.tv_sec == st.st_mtim.tv_sec && names.mtime.tv_nsec == st.st_mtim.tv_nsec &&
         names.ctime.tv_sec == st.st_ctim.tv_sec && names.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// Reads the directory and keeps its names (when there is room for them):
// status 0 with the spelling of `dos_name` (empty when it is not there), or
// the failure to read the directory.
std::uint16_t ScanSpelling(const std::string& dir, const struct stat& dir_st,
                           const std::string& dos_name, std::string& best) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return DosErrorFromErrno(errno);
  DirectoryNames names;
  names.mtime = dir_st.st_mtim;
  names.ctime = dir_st.st_ctim;
  names.device = dir_st.st_dev;
  names.inode = dir_st.st_ino;
  // A read of the directory that fails (a device error) must not pass for
  // its end: the name looked for would be taken for one that is not there.
  errno = 0;
  while (const dirent* e = readdir(d)) {
    const std::string entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    auto [it, added] = names.spelling.try_emplace(detail::DosNameOf(entry), entry);
    if (!added && entry < it->second) it->second = entry;
    errno = 0;
  }
  const int read_error = errno;
  closedir(d);
  if (read_error != 0) return DosErrorFromErrno(read_error);
  const auto found = names.spelling.find(dos_name);
  best = found == names.spelling.end() ? std::string() : found->second;
  if (g_cached_names + names.spelling.size() > kMaxCachedNames) {
    g_names.clear();
    g_cached_names = 0;
  }
  if (auto old = g_names.find(dir); old != g_names.end()) {
    g_cached_names -= old->second.spelling.size();
    g_names.erase(old);
  }
  const bool settled = Settled(dir_st.st_ctim, now);
  if (settled && names.spelling.size() <= kMaxCachedNames) {
    g_cached_names += names.spelling.size();
    g_names.emplace(dir, std::move(names));
  }
  return kDosOk;
}

// The on-disk spelling of the DOS name `name` inside the host directory
// `dir`: the name itself (without trailing dots) when it exists exactly so,
// else the first host name in byte order with the same DOS name. Status 0
// with the spelling, empty when there is none; 5 when the directory may not
// be searched or read.
std::uint16_t FindSpelling(const std::string& dir, const std::string& name,
                           std::string& spelling) {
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
  if (stat(dir.empty() ? "/" : dir.c_str(), &dir_st) != 0) return DosErrorFromErrno(errno);
  if (const auto cached = g_names.find(dir);
      cached != g_names.end() && SameStamp(cached->second, dir_st)) {
    const auto hit = cached->second.spelling.find(dos_name);
    if (hit != cached->second.spelling.end()) spelling = hit->second;
    return kDosOk;
  }
  return ScanSpelling(dir, dir_st, dos_name, spelling);
}

// Whether a host path is a directory: 0, 3 when it is something else or not
// there, 5 when the way to it may not be searched.
std::uint16_t HostDirectoryStatus(const std::string& host) {
  struct stat st {};
  if (stat(host.empty() ? "/" : host.c_str(), &st) != 0) {
    if (errno == EACCES) return kDosAccessDenied;
    // A device error is named as such; anything else means no directory there.
    return errno == EIO ? DosErrorFromErrno(errno) : kDosPathNotFound;
  }
  return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
}

std::string WorkingDirectory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  return std::string(buf.data());
}

bool IsOnADrive(std::string_view host) {
  std::string root;
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    if (detail::DriveHost(letter, root) && detail::IsBelow(host, root)) return true;
  }
  return false;
}

char LetterOf(std::uint8_t drive) { return static_cast<char>('A' + drive); }

// The drive number (0 = A) of a GetCurrentDirectory or DiskFree argument
// (0 = current, 1 = A), or -1 when it stands for no drive.
int DriveNumberOf(std::uint8_t drive, std::uint8_t current) {
  const int number = drive == 0 ? current : drive - 1;
  return number < 26 && DriveIsMounted(LetterOf(static_cast<std::uint8_t>(number))) ? number : -1;
}

// The DOS form of one directory of the host PATH (relative entries are
// taken from the working directory).
std::string DosPathListEntry(std::string_view entry) {
  std::string host(entry);
  if (host.empty() || host[0] != '/') {
    host = WorkingDirectory() + (host.empty() ? "" : "/" + host);
  }
  return DosPathOfHost(host);
}

}  // namespace

namespace detail {

std::string CurrentHostDirectory() {
  const std::string cwd = WorkingDirectory();
  return IsOnADrive(cwd) ? cwd : DriveRoot();
}

void ForgetNames() {
  g_names.clear();
  g_cached_names = 0;
}

void ForgetSelectedDrive() {
  g_selected = 0;
  for (std::string& dir : g_drive_dirs) dir.clear();
}

void SetNameCacheClockAhead(std::int64_t seconds) { g_clock_ahead = seconds; }

bool NamesKept(const std::string& host_dir) { return g_names.count(host_dir) != 0; }

}  // namespace detail

std::uint16_t HostPathOf(std::string_view dos_path, std::string& host_path) {
  // A character 0 would end the host name early and name another file.
  if (dos_path.find('\0') != std::string_view::npos) return RecordError(kDosPathNotFound);
  const std::string full = detail::ExpandPathWhole(dos_path);
  std::string host;
  if (full.size() < 3 || !detail::DriveHost(full[0], host)) return RecordError(kDosInvalidDrive);
  std::size_t start = 3;  // after "C:\"
  while (start < full.size()) {
    std::size_t end = full.find('\\', start);
    const bool last = end == std::string::npos || end + 1 == full.size();
    if (end == std::string::npos) end = full.size();
    const std::string name = full.substr(start, end - start);
    std::string spelling;
    const std::uint16_t rc = FindSpelling(host, name, spelling);
    // A directory on the way that may not be searched or read is access
    // denied; for the last name the service itself meets the refusal.
    if (rc != kDosOk && !last) return RecordError(rc == kDosFileNotFound ? kDosPathNotFound : rc);
    if (spelling.empty()) {
      if (!last) return RecordError(kDosPathNotFound);
      // A name still to be created keeps the program's spelling (its DOS name).
      host += "/" + detail::DosNameOf(name);
    } else {
      host += "/" + spelling;
      if (!last) {
        if (const std::uint16_t dir_rc = HostDirectoryStatus(host); dir_rc != kDosOk) {
          return RecordError(dir_rc);
        }
      }
    }
    start = end + 1;
  }
  host_path = host.empty() ? "/" : host;
  return kDosOk;
}

std::string DosPathOfHost(std::string_view host_path) {
  if (std::string form = detail::DosFormOfHost(host_path); !form.empty()) return form;
  // Outside every drive (only possible when C: is mapped to a folder): the
  // host names under C:\.
  std::string dos = "C:";
  for (char c : host_path) dos += c == '/' ? '\\' : detail::UpperAscii(c);
  if (dos.size() == 2) dos += '\\';
  return dos;
}

std::uint8_t LogicalDrives() {
  std::uint8_t count = kLogicalDrives;
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (DriveIsMounted(letter)) count = static_cast<std::uint8_t>(letter - 'A' + 1);
  }
  return count;
}

std::uint8_t CurrentDrive() {
  // With no drive given to a folder, C: is the only drive there is.
  if (!detail::AnyDriveMounted()) return kDriveC;
  const std::string cwd = detail::CurrentHostDirectory();
  std::string root;
  if (g_selected != 0 && detail::DriveHost(LetterOf(g_selected), root) && detail::IsBelow(cwd, root)) {
    return g_selected;
  }
  const std::string form = DosPathOfHost(cwd);
  return static_cast<std::uint8_t>(form[0] - 'A');
}

std::uint8_t SelectDrive(std::uint8_t drive) {
  std::string root;
  if (drive < 26 && detail::DriveHost(LetterOf(drive), root)) {
    const std::uint8_t current = CurrentDrive();
    if (drive != current) {
      // Each drive keeps its own current directory, as on DOS.
      g_drive_dirs[current] = detail::CurrentHostDirectory();
      const std::string& kept = g_drive_dirs[drive];
      const std::string target = !kept.empty() && detail::IsBelow(kept, root) ? kept : root;
      if (chdir(target.empty() ? "/" : target.c_str()) != 0 && chdir(root.empty() ? "/" : root.c_str()) != 0) {
        return LogicalDrives();
      }
    }
    g_selected = drive;
  }
  return LogicalDrives();
}

std::uint16_t GetCurrentDirectory(std::uint8_t drive, std::string& dos_dir) {
  const std::uint8_t current = CurrentDrive();
  const int number = DriveNumberOf(drive, current);
  if (number < 0) return RecordError(kDosInvalidDrive);
  const char letter = LetterOf(static_cast<std::uint8_t>(number));
  std::string root;
  detail::DriveHost(letter, root);
  // The current drive's is the working directory; another drive's is where
  // it was left, else the working directory where that lies on the drive
  // too, else the drive's root.
  std::string host = detail::CurrentHostDirectory();
  const std::string& kept = g_drive_dirs[static_cast<std::size_t>(number)];
  if (number != current && !kept.empty() && detail::IsBelow(kept, root)) {
    host = kept;
  } else if (!detail::IsBelow(host, root)) {
    host = root;
  }
  // The directory's form on that drive ("D:\" at its root).
  dos_dir = std::string(1, letter) + ":\\";
  std::string_view rest = std::string_view(host).substr(root.size());
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  for (char c : rest) dos_dir += c == '/' ? '\\' : detail::UpperAscii(c);
  return kDosOk;
}

std::uint16_t ChangeDirectory(std::string_view dos_path) {
  if (dos_path.empty()) return RecordError(kDosPathNotFound);
  std::string host;
  if (const std::uint16_t rc = HostPathOf(dos_path, host); rc != kDosOk) return rc;
  if (const std::uint16_t rc = HostDirectoryStatus(host); rc != kDosOk) return RecordError(rc);
  const std::uint8_t current = CurrentDrive();
  const std::string left = detail::CurrentHostDirectory();
  if (chdir(host.c_str()) != 0) return RecordError(DosErrorFromErrno(errno));
  // As the DOS run-time library's ChDir, a path on another drive selects it;
  // the drive left keeps its current directory.
  const auto drive = static_cast<std::uint8_t>(detail::ExpandPathWhole(dos_path)[0] - 'A');
  if (drive != current) g_drive_dirs[current] = left;
  g_selected = drive;
  return kDosOk;
}

std::int64_t DiskFree(std::uint8_t drive) {
  const std::uint8_t current = CurrentDrive();
  const int number = DriveNumberOf(drive, current);
  if (number < 0) return -1;
  std::string dir;
  // The current drive's figure is that of the current directory, which
  // may lie on another file system than the drive's folder.
  if (number == current) {
    dir = detail::CurrentHostDirectory();
  } else {
    detail::DriveHost(LetterOf(static_cast<std::uint8_t>(number)), dir);
  }
  struct statvfs vfs {};
  if (statvfs(dir.empty() ? "/" : dir.c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int32_t FreeSpace32(std::int64_t bytes) {
  constexpr std::int64_t kLimit = 2147483647;
  return static_cast<std::int32_t>(bytes > kLimit ? kLimit : bytes);
}

namespace {

// The host path of the running program (as the kernel reports it), or of
// the path a test set, empty when unknown.
std::string ProgramHostPath() {
  if (g_program_path) {
    std::string host;
    return HostPathOf(*g_program_path, host) == kDosOk ? host : std::string();
  }
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

}  // namespace

std::string ProgramPath() {
  if (g_program_path) return detail::ShortestForm(*g_program_path);
  const std::string host = ProgramHostPath();
  return host.empty() ? host : DosPathOfHost(host);
}

void MountStartDrives() {
  if (const char* fixed = std::getenv(kDrivesVariable); fixed != nullptr) MountDrivesFrom(fixed);
  // Only folders on C: count: with C: mapped to a folder (tests), one
  // outside it is not the program's to reach.
  std::string dos_dir;
  const auto reach = [&dos_dir](const std::string& host) {
    if (detail::IsBelow(host, DriveRoot())) ReachHostFolder(host, dos_dir);
  };
  reach(detail::CurrentHostDirectory());
  const std::string program = ProgramHostPath();
  if (const std::size_t slash = program.rfind('/'); slash != std::string::npos) {
    reach(slash == 0 ? "/" : program.substr(0, slash));
  }
}

void SetProgramPath(std::optional<std::string> dos_path) { g_program_path = std::move(dos_path); }

std::string GetEnvironment(std::string_view name) {
  const std::string key(name);
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return {};
  if (key != "PATH") return value;
  std::string dos;
  std::string_view list(value);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string_view::npos) end = list.size();
    const std::string_view entry = list.substr(start, end - start);
    if (!entry.empty()) {
      if (!dos.empty()) dos += ';';
      dos += DosPathListEntry(entry);
    }
    start = end + 1;
  }
  return dos;
}

}  // namespace zamp::platform
