#include "zmp/dos_names.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/dos_files.h"
#include "util/short_string.h"
#include "zmp/reporting.h"

namespace zamp::zmp {

bool DosNameOf(const std::string& host_path, std::string& dos, std::string& error) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(host_path, ec);
  if (ec || host_path.empty()) {
    error = "not a usable path";
    return false;
  }
  // A ".." after a symbolic link climbs from where the link leads, as the
  // host reads the path (link/../CRC.ZMP is the CRC.ZMP beside the link's
  // target): the folder part is resolved on the host, its links followed;
  // the last name stays as typed, so a link there is kept a link.
  std::filesystem::path name = full.filename();
  std::filesystem::path dir = full.parent_path();
  if (name.empty() || name == "." || name == "..") {
    dir = full;
    name.clear();
  }
  std::error_code unresolved;
  std::filesystem::path real_dir = std::filesystem::weakly_canonical(dir, unresolved);
  if (unresolved) real_dir = dir;
  full = (name.empty() ? real_dir : real_dir / name).lexically_normal();
  if (!full.has_filename()) full = full.parent_path();  // "dir/" names dir
  if (full.filename().empty() || full == full.root_path()) {
    error = "names no file";
    return false;
  }
  if (full.string().find_first_of("\\?*") != std::string::npos) {
    error = "a name with \"\\\", \"?\" or \"*\" has no DOS form";
    return false;
  }
  dos = platform::DosPathOfHost(full.string());
  if (dos.size() <= util::kMaxPath) return true;
  // A file too deep for a DOS path on C: is reached through a drive given to
  // its folder (D:\CRC.ZMP), as the update program reaches a deep collection.
  std::string dir_dos;
  const std::uint16_t rc = platform::ReachHostFolder(full.parent_path().string(), dir_dos);
  if (rc == platform::kDosInvalidDrive) {
    error = "its folder is too deep for a DOS path, and no drive letter is free for it";
    return false;
  }
  if (rc != platform::kDosOk) {
    error = FolderProblem(full.parent_path().string());
    return false;
  }
  dos = dir_dos;
  for (const char c : full.filename().string()) {
    dos += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (dos.size() <= util::kMaxPath) return true;
  error = "its name is longer than the 76 characters a DOS path holds after a drive";
  return false;
}

std::string BesideProgram(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the bare name is returned, which is relative to the current
  // directory.
  if (ec) return name;
  return (self.parent_path() / name).string();
}

}  // namespace zamp::zmp
