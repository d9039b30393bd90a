#include "platform/files/dos_files_drive.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path_internal.h"
#include "platform/files/name_lookup.h"

namespace zamp::platform {
namespace {

std::optional<std::string> g_program_path;
// The drive last selected (SelectDrive, ChangeDirectory), 0 for none: it
// stays the current drive while the working directory lies on it. Each
// drive's current directory, where it was left for another drive.
std::uint8_t g_selected = 0;
std::string g_drive_dirs[26];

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

void ForgetSelectedDrive() {
  g_selected = 0;
  for (std::string& dir : g_drive_dirs) dir.clear();
}

}  // namespace detail

std::uint16_t HostPathOf(std::string_view dos_path, std::string& host_path) {
  // A character 0 would end the host name early and name another file.
  if (dos_path.find('\0') != std::string_view::npos) return RecordError(kDosPathNotFound);
  const std::string full = detail::ExpandPathWhole(dos_path);
  std::string host;
  if (full.size() < 3 || !detail::DriveHost(full[0], host)) return RecordError(kDosInvalidDrive);
  if (const std::uint16_t rc = detail::ResolveHostPath(host, full, host_path); rc != kDosOk) {
    return RecordError(rc);
  }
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
  dos_dir = detail::FormOnDrive(letter, root, host);
  return kDosOk;
}

std::uint16_t ChangeDirectory(std::string_view dos_path) {
  if (dos_path.empty()) return RecordError(kDosPathNotFound);
  std::string host;
  if (const std::uint16_t rc = HostPathOf(dos_path, host); rc != kDosOk) return rc;
  if (const std::uint16_t rc = detail::HostDirectoryStatus(host); rc != kDosOk) return RecordError(rc);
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
