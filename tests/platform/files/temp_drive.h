#pragma once
// A temporary folder mapped as drive C: for the duration of a test, with the
// working directory inside it. Helpers make host files and directories in it.
// Drives given to folders meanwhile are taken back at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/files/dos_files_drive.h"

namespace zamp::testing {

// The drives alive in this process, with the process that made each. A
// death test's child (made anew, as the "threadsafe" style does) builds its
// fixture and ends through std::exit, never reaching the destructor: its
// folders are removed at its exit. A forked child's folders belong to the
// parent and stay.
inline std::map<std::string, pid_t>& LiveTempDrives() {
  static auto* live = new std::map<std::string, pid_t>;  // outlives every static destructor
  return *live;
}

inline void RemoveTempDrivesAtExit() {
  for (const auto& [root, maker] : LiveTempDrives()) {
    if (maker != ::getpid()) continue;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
}

class TempDrive {
 public:
  TempDrive() {
    char templ[] = "/tmp/zamp-drive-XXXXXX";
    const char* made = mkdtemp(templ);
    root_ = made != nullptr ? made : "";
    static const bool registered = std::atexit(RemoveTempDrivesAtExit) == 0;
    if (registered && !root_.empty()) LiveTempDrives()[root_] = ::getpid();
    previous_cwd_ = std::filesystem::current_path();
    platform::SetDriveRoot(root_);
    std::filesystem::current_path(root_);
  }
  ~TempDrive() {
    std::filesystem::current_path(previous_cwd_);
    platform::UnmountDrives();
    platform::SetDriveRoot("/");
    std::error_code ignored;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root_, ignored);
    LiveTempDrives().erase(root_);
  }
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& root() const { return root_; }
  // Host path of a relative host name inside the drive.
  std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

  void MakeDir(const std::string& relative) const {
    std::filesystem::create_directories(Host(relative));
  }
  void MakeFile(const std::string& relative, const std::string& bytes = "x") const {
    const std::filesystem::path p = Host(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& relative) const {
    struct stat st {};
    return lstat(Host(relative).c_str(), &st) == 0;
  }
  void ChangeTo(const std::string& relative) const { std::filesystem::current_path(Host(relative)); }

 private:
  std::string root_;
  std::filesystem::path previous_cwd_;
};

}  // namespace zamp::testing
