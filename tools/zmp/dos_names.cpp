#include "zmp/dos_names.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/files/dos_files_drive.h"
#include "util/short_string.h"

namespace zamp::zmp {

bool DosNameOf(const std::string& host_path, std::string& dos, std::string& error) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(host_path, ec).lexically_normal();
  if (ec || host_path.empty()) {
    error = "not a usable path";
    return false;
  }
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
  error = "its DOS path " + dos.substr(0, 20) + "... is longer than the 79 characters a DOS path holds";
  return false;
}

std::string BesideProgram(const std::string& name) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return name;
  return (self.parent_path() / name).string();
}

}  // namespace zamp::zmp
