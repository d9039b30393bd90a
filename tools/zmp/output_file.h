#pragma once
// Writing extracted members as host files, safely.
//
// Member names come from the archive, which is outside input. A member is
// only ever written inside the chosen directory, under its plain file name:
// the part after the last "\", "/" or ":". A plain name that is empty, "."
// or "..", holds a control byte, or is a DOS device name (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9, CLOCK$, with or without extension) is refused.
//
// The data goes to a hidden temporary file in that directory first and takes
// its name only when the whole member came out right (its CRC included), so a
// damaged member never leaves a file behind. Without replacing, the final step
// refuses an existing name at the moment it is taken; with replacing, it
// swaps the new file in, and an existing symbolic link is replaced rather
// than followed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::zmp {

// The plain name a member is written under; false with the reason when the
// member must be refused.
bool PlainMemberName(std::string_view member_name, std::string& plain, std::string& reason);

// A directory that extracted files go into (created when missing).
class OutputDirectory {
 public:
  OutputDirectory() = default;
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;

  bool Open(const std::string& host_dir, std::string& error);
  int fd() const { return fd_; }
  // Whether `name` is taken in the directory (a dangling link counts).
  bool Exists(const std::string& name) const;

 private:
  int fd_ = -1;
};

// One file being written into an OutputDirectory.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an uncommitted file is removed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Begin(const OutputDirectory& dir, std::string& error);
  bool Write(const void* data, std::size_t size);
  // Gives the file its name, with the packed DOS date and time as its time
  // stamp. Without `replace`, an existing name is refused ("exists").
  bool Commit(const std::string& name, std::uint32_t dos_time, bool replace, std::string& error);
  void Abandon();
  // The first write failure (an errno text), empty when none.
  const std::string& write_error() const { return write_error_; }

 private:
  int dir_fd_ = -1;
  int fd_ = -1;
  std::string temp_name_;
  std::string write_error_;
};

}  // namespace zamp::zmp
