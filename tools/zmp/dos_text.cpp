/*
 * Turns a text in memory into its DOS form and writes such a copy of a file. The copy reads its
 * whole source first, converts it, writes the result and puts the source's times on it. The CRC
 * comes last, so the caller's value stays untouched on failure.
 */
#include "zmp/dos_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "zmp/crc32.h"
#include "zmp/reporting.h"

namespace zamp::zmp {

std::string DosText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16 + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Tests the source bytes, not the output: "a\n\n" gives "a\r\n\r\n", while "a\r\n" passes
    // unchanged.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  // An empty text becomes a lone Ctrl-Z.
  if (out.empty() || out.back() != '\x1A') out += '\x1A';
  return out;
}

bool WriteDosTextCopy(const std::string& from, const std::string& to, std::uint32_t& crc,
                      std::string& error) {
  struct stat st {};
  std::ifstream in(from, std::ios::binary);
  if (!in || ::stat(from.c_str(), &st) != 0) {
    error = ErrnoWords(errno);
    return false;
  }
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    error = ErrnoWords(EIO);
    return false;
  }
  const std::string text = DosText(bytes);
  // O_EXCL makes the open fail when `to` already exists, so no file is overwritten.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, and the message below is built from it.
      if (n == 0) errno = ENOSPC;
      ok = false;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd, times);  // the member's date and time are the file's own
  }
  // close can still report a failed write, so its result counts too.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) {
    error = ErrnoWords(errno);
    return false;
  }
  crc = Crc32Final(Crc32Update(kCrc32Start, text.data(), text.size()));
  return true;
}

}  // namespace zamp::zmp
