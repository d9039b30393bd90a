/*
 * Puts extracted data into a chosen directory under a name that appears only once the data is
 * complete. OutputDirectory owns a descriptor of the directory, and OutputFile does its work
 * relative to it: Begin creates a temporary file, Write fills it and Commit renames it. Abandon,
 * which the destructor also calls, removes what was not committed. OutputFile only borrows the
 * descriptor, so the directory object must outlive it. Commit takes the name as given;
 * PlainMemberName is the separate step that reduces and checks a member's name.
 */
#include "zmp/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/files/dos_time.h"
#include "util/case_tables.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

// Only the part before the first dot counts, in any case: "con.txt.gz" is refused as CON, while
// "CONSOLE" and "COM0" pass.
bool IsDeviceName(std::string_view plain) {
  const std::string base = util::UpperText(plain.substr(0, plain.find('.')));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"}) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

// Must be called before anything else can change errno.
std::string ErrnoText() { return ErrnoWords(errno); }

}  // namespace

bool PlainMemberName(std::string_view member_name, std::string& plain, std::string& reason) {
  // "C:\PAS\CRC.PAS" leaves "CRC.PAS"; "PAS\" leaves nothing and is refused below.
  const std::size_t cut = member_name.find_last_of("\\/:");
  const std::string_view name = cut == std::string_view::npos ? member_name : member_name.substr(cut + 1);
  plain.clear();
  if (name.empty()) {
    reason = "it has no file name";
    return false;
  }
  if (name == "." || name == "..") {
    reason = "its file name is \"" + std::string(name) + "\"";
    return false;
  }
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      reason = "its file name holds a control character";
      return false;
    }
  }
  if (IsDeviceName(name)) {
    reason = "its file name is a device name";
    return false;
  }
  plain = std::string(name);
  return true;
}

OutputDirectory::~OutputDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

bool OutputDirectory::Open(const std::string& host_dir, std::string& error) {
  std::error_code ec;
  // The error is not looked at, as the open that follows fails and reports when the directory
  // could not be made.
  std::filesystem::create_directories(host_dir, ec);
  fd_ = ::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    struct stat st {};
    // ENOTDIR also comes from a parent that is a file. Only when stat finds the path itself is
    // that path the thing that is not a directory.
    error = errno == ENOTDIR && ::stat(host_dir.c_str(), &st) == 0 ? "is not a directory" : ErrnoText();
    return false;
  }
  return true;
}

// The answer can be out of date a moment later, so Commit without `replace` does not rely on it.
bool OutputDirectory::Exists(const std::string& name) const {
  struct stat st {};
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

OutputFile::~OutputFile() { Abandon(); }

// Drops any file still in progress, so one object can write several files in turn.
bool OutputFile::Begin(const OutputDirectory& dir, std::string& error) {
  Abandon();
  dir_fd_ = dir.fd();
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".zmp-%ld-%u-%ld", static_cast<long>(::getpid()), ++counter,
                  static_cast<long>(std::time(nullptr)) % 100000);
    fd_ = ::openat(dir_fd_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      // Set only once the file is ours, so that Abandon never unlinks a name that something else
      // holds.
      temp_name_ = name;
      write_error_.clear();
      return true;
    }
    // Only a taken name is worth another try with the next counter value.
    if (errno != EEXIST) break;
  }
  error = ErrnoText();
  return false;
}

// Goes on after short or interrupted writes. The first failure sticks: later calls write nothing
// and return false, and Commit refuses too.
bool OutputFile::Write(const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0 && write_error_.empty()) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      write_error_ = n < 0 ? ErrnoText() : "disk full";
      return false;
    }
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return write_error_.empty();
}

// The order matters: the time stamp needs the open descriptor, and the close comes before the
// rename so that an error it reports keeps the file from getting its name. After a failure the
// temporary name is still remembered, for Abandon to remove.
bool OutputFile::Commit(const std::string& name, std::uint32_t dos_time, bool replace,
                        std::string& error) {
  if (!write_error_.empty()) {
    error = write_error_;
    return false;
  }
  const auto when = static_cast<std::time_t>(platform::HostTimeOfPacked(dos_time));
  if (when != static_cast<std::time_t>(-1)) {
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::futimens(fd_, times);  // the time stamp is a courtesy; the data is what counts
  }
  if (::close(fd_) != 0) {
    // Forgotten even after a failed close, since closing the number again could hit a descriptor
    // opened since.
    fd_ = -1;
    error = ErrnoText();
    return false;
  }
  fd_ = -1;
  int rc = 0;
  if (replace) {
    rc = ::renameat(dir_fd_, temp_name_.c_str(), dir_fd_, name.c_str());
  } else {
    // A rename that fails when the name is taken; where the file system does
    // not offer one, a second name (which fails the same way), then the
    // temporary name goes.
    rc = ::renameat2(dir_fd_, temp_name_.c_str(), dir_fd_, name.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::linkat(dir_fd_, temp_name_.c_str(), dir_fd_, name.c_str(), 0);
      if (rc == 0) ::unlinkat(dir_fd_, temp_name_.c_str(), 0);
    }
  }
  if (rc != 0) {
    error = errno == EEXIST ? "exists (-f replaces it)" : ErrnoText();
    return false;
  }
  // The temporary name is done with; clearing it leaves Abandon nothing to unlink.
  temp_name_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_name_.empty()) ::unlinkat(dir_fd_, temp_name_.c_str(), 0);
  temp_name_.clear();
}

}  // namespace zamp::zmp
