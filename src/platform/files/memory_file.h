#pragma once
// A file in memory that a program of this system can open by a path: the
// viewer reads a member's text through it, so nothing is written to disk.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zamp::platform {

// A path that opens the file behind a descriptor. Programs here open files by
// DOS name, whose every directory is looked up without case: /dev/fd/N costs
// two short directory readings, /proc/self/fd/N the reading of /proc (one
// entry per process) and of /proc/self, at each open. /dev/fd is taken when
// it shows the same file.
std::string DescriptorPath(int fd);

// Holds bytes in a memory file (memfd); without memory files, in an unlinked
// file of the temporary directory, which no other program can reach either.
// Gone when the object is.
class MemoryFile {
 public:
  MemoryFile() = default;
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // False when no file could be had or the bytes could not all be written.
  bool Fill(const std::uint8_t* bytes, std::size_t length);
  // The path that opens it (DescriptorPath).
  std::string name() const { return DescriptorPath(fd_); }

 private:
  int fd_ = -1;
};

}  // namespace zamp::platform
