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
#include "platform/files/name_lookup.h"

namespace zamp::platform {
namespace {

std::string g_root;  // host directory of C:, "" for "/"
std::optional<std::string> g_program_path;

std::string WorkingDirectory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (getcwd(buf.data(), buf.size()) == nullptr) return {};
  return std::string(buf.data());
}

bool IsBelowRoot(std::string_view host) {
  if (g_root.empty()) return !host.empty() && host[0] == '/';
  return host == g_root ||
         (host.size() > g_root.size() && host.substr(0, g_root.size()) == g_root &&
          host[g_root.size()] == '/');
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
  return IsBelowRoot(cwd) ? cwd : g_root;
}

}  // namespace detail

void SetDriveRoot(std::string_view host_root) {
  std::string root(host_root);
  while (!root.empty() && root.back() == '/') root.pop_back();
  g_root = root;
  detail::ForgetNames();
}

const std::string& DriveRoot() { return g_root; }

std::uint16_t HostPathOf(std::string_view dos_path, std::string& host_path) {
  // A character 0 would end the host name early and name another file.
  if (dos_path.find('\0') != std::string_view::npos) return RecordError(kDosPathNotFound);
  const std::string full = detail::ExpandPathWhole(dos_path);
  if (full.size() < 3 || full[0] != 'C') return RecordError(kDosInvalidDrive);
  if (const std::uint16_t rc = detail::ResolveHostPath(g_root, full, host_path); rc != kDosOk) {
    return RecordError(rc);
  }
  return kDosOk;
}

std::string DosPathOfHost(std::string_view host_path) {
  std::string_view rest = host_path;
  if (IsBelowRoot(host_path)) rest.remove_prefix(g_root.size());
  std::string dos = "C:";
  for (char c : rest) dos += c == '/' ? '\\' : detail::UpperAscii(c);
  if (dos.size() == 2) dos += '\\';
  return dos;
}

std::uint8_t CurrentDrive() { return kDriveC; }

std::uint8_t SelectDrive(std::uint8_t /*drive*/) { return kLogicalDrives; }

std::uint16_t GetCurrentDirectory(std::uint8_t drive, std::string& dos_dir) {
  if (drive != 0 && drive != kDriveC + 1) return RecordError(kDosInvalidDrive);
  dos_dir = DosPathOfHost(detail::CurrentHostDirectory());
  return kDosOk;
}

std::uint16_t ChangeDirectory(std::string_view dos_path) {
  if (dos_path.empty()) return RecordError(kDosPathNotFound);
  std::string host;
  if (const std::uint16_t rc = HostPathOf(dos_path, host); rc != kDosOk) return rc;
  if (const std::uint16_t rc = detail::HostDirectoryStatus(host); rc != kDosOk) return RecordError(rc);
  if (chdir(host.c_str()) != 0) return RecordError(DosErrorFromErrno(errno));
  return kDosOk;
}

std::int64_t DiskFree(std::uint8_t drive) {
  if (drive != 0 && drive != kDriveC + 1) return -1;
  const std::string dir = detail::CurrentHostDirectory();
  struct statvfs vfs {};
  if (statvfs(dir.empty() ? "/" : dir.c_str(), &vfs) != 0) return -1;
  return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::int32_t FreeSpace32(std::int64_t bytes) {
  constexpr std::int64_t kLimit = 2147483647;
  return static_cast<std::int32_t>(bytes > kLimit ? kLimit : bytes);
}

std::string ProgramPath() {
  if (g_program_path) return *g_program_path;
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  return DosPathOfHost(std::string_view(buf.data(), static_cast<std::size_t>(n)));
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
