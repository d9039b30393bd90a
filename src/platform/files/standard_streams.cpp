#include "platform/files/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zamp::platform {

void ReserveStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken first: this one, as the lower ones are
    // open by now.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace zamp::platform
