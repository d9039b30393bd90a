/*
 * Opens one regular file and reads it by position; the descriptor and size are stored only after
 * the checks pass, so a failed Open leaves the object closed.
 */
#include "platform/files/read_only_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/dos_files_error.h"
#include "platform/files/dos_path_internal.h"

namespace zamp::platform {

std::uint16_t ReadOnlyFile::Open(const std::string& host_path) {
  Close();
  // c_str() would end at an embedded NUL and open a shorter name.
  if (host_path.find('\0') != std::string::npos) return kDosPathNotFound;
  // O_NONBLOCK: opening a named pipe never waits for its writer; it is
  // refused below as anything else that is no regular file.
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kDosAccessDenied;
  }
  fd_ = fd;
  size_ = detail::DosFileSize(st.st_size);
  return kDosOk;
}

std::uint16_t ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count,
                                   std::uint32_t& done) const {
  done = 0;
  if (fd_ < 0) return kDosInvalidHandle;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    // pread leaves the shared file position alone. After 60 of 100 bytes, the next call asks for
    // 40 at offset + 60.
    const ssize_t n = ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    // End of file is no error: the caller sees it as done below count.
    if (n == 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return kDosOk;
}

void ReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

}  // namespace zamp::platform
