#include "platform/files/drive_table.h"

#include <sys/stat.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/files/dos_files_drive.h"
#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path_internal.h"

namespace zamp::platform {
namespace {

// One drive letter given to a host folder. `c_forms` are the folder's own
// paths on C: (upper case, no trailing "\"), by which a DOS path on C: is
// recognised as lying on this drive: the C: form of the real folder and,
// where the folder was named through a symbolic link, of that name. A form
// is kept only when C: resolves it to this very folder (a folder "ABC" beside
// "abc" takes C:\...\ABC for itself).
struct MountedDrive {
  std::string host;  // no trailing "/"; "" for the host root
  std::vector<std::string> c_forms;
};

std::string g_root;  // host directory of C:, "" for "/"
std::array<std::optional<MountedDrive>, 26> g_drives;  // by letter; C: is g_root
int g_mounted = 0;

std::size_t Index(char letter) { return static_cast<std::size_t>(letter - 'A'); }

bool IsMountLetter(char letter) { return letter >= 'D' && letter <= 'Z'; }

std::string WithoutTrailingSlash(std::string_view host) {
  std::string out(host);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// The real path of a host folder (links resolved), without trailing "/"; ""
// for the root. False when it is no directory.
bool RealFolder(std::string_view host_dir, std::string& real) {
  std::vector<char> buf(PATH_MAX + 1);
  const std::string path(host_dir.empty() ? "/" : host_dir);
  if (realpath(path.c_str(), buf.data()) == nullptr) return false;
  struct stat st {};
  if (stat(buf.data(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  real = WithoutTrailingSlash(buf.data());
  return true;
}

// Adds the C: form of a host folder to a drive's forms when C: resolves it
// to the drive's folder.
void AddCForm(MountedDrive& drive, std::string_view host) {
  if (!detail::IsBelow(host, g_root)) return;
  std::string form = detail::FormOnDrive('C', g_root, host);
  if (form.size() == 3) form.pop_back();  // "C:" for the root itself
  std::string resolved;
  std::string real;
  if (HostPathOf(form.size() == 2 ? form + "\\" : form, resolved) != kDosOk ||
      !RealFolder(resolved, real) || real != drive.host) {
    return;
  }
  for (const std::string& known : drive.c_forms) {
    if (known == form) return;
  }
  drive.c_forms.push_back(form);
}

// Whether `text` starts with the folder form `form`, as a whole name.
bool StartsWithFolder(std::string_view text, std::string_view form) {
  return text.size() >= form.size() && text.substr(0, form.size()) == form &&
         (text.size() == form.size() || text[form.size()] == '\\' || form.back() == '\\');
}

bool Fits(std::string_view dos_dir) {
  const std::size_t slash = !dos_dir.empty() && dos_dir.back() == '\\' ? 0 : 1;
  return dos_dir.size() + slash + kDosNameRoom <= kDosPathCapacity;
}

std::string WithBackslash(std::string text) {
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

}  // namespace

namespace detail {

std::string FormOnDrive(char letter, std::string_view root, std::string_view host) {
  std::string dos(1, letter);
  dos += ":\\";
  std::string_view rest = host.substr(root.size());
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  for (char c : rest) dos += c == '/' ? '\\' : UpperAscii(c);
  return dos;
}

bool IsBelow(std::string_view host, std::string_view root) {
  if (root.empty()) return !host.empty() && host[0] == '/';
  return host == root ||
         (host.size() > root.size() && host.substr(0, root.size()) == root && host[root.size()] == '/');
}

bool DriveHost(char letter, std::string& host) {
  if (letter == 'C') {
    host = g_root;
    return true;
  }
  if (letter < 'A' || letter > 'Z' || !g_drives[Index(letter)]) return false;
  host = g_drives[Index(letter)]->host;
  return true;
}

bool AnyDriveMounted() { return g_mounted > 0; }

bool DriveCForm(char letter, std::string& form) {
  if (!IsMountLetter(letter) || !g_drives[Index(letter)] || g_drives[Index(letter)]->c_forms.empty()) {
    return false;
  }
  form = g_drives[Index(letter)]->c_forms.front();
  return true;
}

std::string DosFormOfHost(std::string_view host) {
  std::string best;
  if (IsBelow(host, g_root)) best = FormOnDrive('C', g_root, host);
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const auto& drive = g_drives[Index(letter)];
    if (!drive || !IsBelow(host, drive->host)) continue;
    std::string form = FormOnDrive(letter, drive->host, host);
    if (best.empty() || form.size() < best.size()) best = std::move(form);
  }
  return best;
}

std::string ShortestForm(std::string expanded) {
  if (g_mounted == 0 || expanded.size() < 3) return expanded;
  // The path on C:, where its drive's folder has a form there.
  std::string on_c;
  if (expanded[0] == 'C') {
    on_c = expanded;
  } else if (expanded[0] >= 'D' && expanded[0] <= 'Z' && g_drives[Index(expanded[0])] &&
             !g_drives[Index(expanded[0])]->c_forms.empty()) {
    on_c = g_drives[Index(expanded[0])]->c_forms.front() + expanded.substr(2);
  } else {
    return expanded;
  }
  std::string best = on_c;
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const auto& drive = g_drives[Index(letter)];
    if (!drive) continue;
    for (const std::string& form : drive->c_forms) {
      if (!StartsWithFolder(on_c, form)) continue;
      std::string rest = on_c.substr(form.size());
      if (!rest.empty() && rest.front() == '\\') rest.erase(0, 1);
      std::string candidate = std::string(1, letter) + ":\\" + rest;
      if (candidate.size() < best.size()) best = std::move(candidate);
    }
  }
  // A path on a drive of its own stays there unless another form is shorter.
  return best.size() < expanded.size() ? best : expanded;
}

}  // namespace detail

void SetDriveRoot(std::string_view host_root) {
  g_root = WithoutTrailingSlash(host_root);
  detail::ForgetNames();
  // The C: forms of the mounted folders depend on the root.
  for (auto& drive : g_drives) {
    if (!drive) continue;
    const std::string host = drive->host;
    drive->c_forms.clear();
    AddCForm(*drive, host);
  }
}

const std::string& DriveRoot() { return g_root; }

std::uint16_t MountDrive(char letter, std::string_view host_dir) {
  letter = detail::UpperAscii(letter);
  if (!IsMountLetter(letter)) return RecordError(kDosInvalidDrive);
  if (host_dir.empty() || host_dir.front() != '/') return RecordError(kDosPathNotFound);
  std::string real;
  if (!RealFolder(host_dir, real)) return RecordError(kDosPathNotFound);
  auto& slot = g_drives[Index(letter)];
  if (slot) return slot->host == real ? kDosOk : RecordError(kDosInvalidDrive);
  MountedDrive drive;
  drive.host = real;
  AddCForm(drive, real);
  AddCForm(drive, WithoutTrailingSlash(host_dir));
  slot = std::move(drive);
  ++g_mounted;
  return kDosOk;
}

void UnmountDrives() {
  for (auto& drive : g_drives) drive.reset();
  g_mounted = 0;
  detail::ForgetSelectedDrive();
  detail::ForgetNames();  // a letter may stand for another folder from now on
}

bool DriveIsMounted(char letter) {
  std::string host;
  return detail::DriveHost(letter, host);
}

std::string DriveFolder(char letter) {
  std::string host;
  if (!detail::DriveHost(letter, host)) return {};
  return host.empty() ? "/" : host;
}

int MountDrivesFrom(std::string_view mappings) {
  int mounted = 0;
  std::size_t start = 0;
  while (start < mappings.size()) {
    std::size_t end = mappings.find(';', start);
    if (end == std::string_view::npos) end = mappings.size();
    const std::string_view entry = mappings.substr(start, end - start);
    start = end + 1;
    if (entry.size() < 3 || entry[1] != '=') continue;
    const char letter = detail::UpperAscii(entry[0]);
    if (DriveIsMounted(letter)) continue;  // a letter in use keeps its folder
    if (MountDrive(letter, entry.substr(2)) == kDosOk) ++mounted;
  }
  return mounted;
}

std::string FormOnDriveC(std::string_view dos_path) {
  std::string form;
  if (dos_path.size() < 3 || dos_path[1] != ':' || dos_path[2] != '\\' ||
      !detail::DriveCForm(detail::UpperAscii(dos_path[0]), form)) {
    return std::string(dos_path);
  }
  return form + std::string(dos_path.substr(2));
}

std::uint16_t ReachHostFolder(std::string_view host_dir, std::string& dos_dir) {
  dos_dir.clear();
  std::string real;
  if (host_dir.empty() || host_dir.front() != '/' || !RealFolder(host_dir, real)) {
    return RecordError(kDosPathNotFound);
  }
  // The folder as named, and as it really is (its links resolved).
  for (const std::string& host : {WithoutTrailingSlash(host_dir), real}) {
    const std::string form = detail::DosFormOfHost(host);
    if (!form.empty() && Fits(form)) {
      dos_dir = WithBackslash(form);
      return kDosOk;
    }
  }
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    if (DriveIsMounted(letter)) continue;
    if (const std::uint16_t rc = MountDrive(letter, real); rc != kDosOk) return rc;
    dos_dir = std::string(1, letter) + ":\\";
    return kDosOk;
  }
  return RecordError(kDosInvalidDrive);
}

std::uint16_t ReachFolder(std::string_view path, std::string& dos_dir) {
  dos_dir.clear();
  if (path.empty()) return RecordError(kDosPathNotFound);
  const std::string full = detail::ExpandPathWhole(path);
  std::string host;
  if (const std::uint16_t rc = HostPathOf(full, host); rc != kDosOk) return rc;
  if (Fits(full)) {
    std::string real;
    if (!RealFolder(host, real)) return RecordError(kDosPathNotFound);
    dos_dir = WithBackslash(full);
    return kDosOk;
  }
  return ReachHostFolder(host, dos_dir);
}

}  // namespace zamp::platform
