#pragma once
// A host file opened for reading at given positions, safe to use from any
// thread: it keeps no state of the process (no handle table, no recorded
// error, no name cache), so several threads can each read their own file
// while the program's DOS file services go on elsewhere. Names are host
// paths, already resolved (HostPathOf in dos_files_drive.h).
#include <cstdint>
#include <string>

namespace zamp::platform {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile() { Close(); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens a regular file: 0, or the DOS error code (2 not there, 3 path not
  // found, 5 a directory, a pipe, a device or no permission).
  std::uint16_t Open(const std::string& host_path);
  bool IsOpen() const { return fd_ >= 0; }
  // The size when it was opened (files past 4 GiB read as 4,294,967,295).
  std::uint32_t Size() const { return size_; }
  // Up to `count` bytes from `offset` on; `done` below `count` only at the
  // end of the file. 0, or the DOS error code.
  std::uint16_t ReadAt(std::uint64_t offset, void* buffer, std::uint32_t count, std::uint32_t& done) const;
  void Close();

 private:
  int fd_ = -1;
  std::uint32_t size_ = 0;
};

}  // namespace zamp::platform
