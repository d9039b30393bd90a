/*
 * Writes bytes to an unnamed file and gives a path that opens it through its descriptor, so the
 * path works only while the owning object lives.
 */
#include "platform/files/memory_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace zamp::platform {

std::string DescriptorPath(int fd) {
  const std::string number = std::to_string(fd);
  const std::string dev = "/dev/fd/" + number;
  struct stat by_path {}, by_fd {};
  // Device and inode together identify a file; a missing or different /dev/fd entry leads to the
  // /proc path.
  if (::stat(dev.c_str(), &by_path) == 0 && ::fstat(fd, &by_fd) == 0 &&
      by_path.st_dev == by_fd.st_dev && by_path.st_ino == by_fd.st_ino) {
    return dev;
  }
  return "/proc/self/fd/" + number;
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool MemoryFile::Fill(const std::uint8_t* bytes, std::size_t length) {
  if (fd_ < 0) fd_ = ::memfd_create("zamp-member", MFD_CLOEXEC);
  if (fd_ < 0) {
    std::error_code ec;
    std::string templ = (std::filesystem::temp_directory_path(ec) / "zamp-member-XXXXXX").string();
    fd_ = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    ::unlink(templ.c_str());
  }
  // A write may take only part: if 4 of 10 bytes go out, the next pass sends the remaining 6 from
  // bytes + 4.
  while (length > 0) {
    const ssize_t n = ::write(fd_, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace zamp::platform
