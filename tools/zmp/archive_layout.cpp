#include "zmp/archive_layout.h"

#include <array>

#include "platform/files/dos_files.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

namespace T = archive::trailer_layout;
namespace L = archive::header_layout;

// An archive file open for reading, closed at the end of a scope.
class Reader {
 public:
  explicit Reader(const std::string& dos_name) {
    status_ = platform::OpenFile(dos_name, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, file_);
    if (status_ == 0) status_ = platform::FileSize(file_, size_);
  }
  ~Reader() {
    if (file_ != platform::kNoHandle) platform::CloseFile(file_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  archive::Status status() const { return status_; }
  std::uint32_t size() const { return size_; }

  // Up to `count` bytes from `pos`; how many were read.
  std::uint32_t Read(std::uint32_t pos, std::uint8_t* into, std::uint32_t count) {
    std::uint32_t where = 0;
    std::uint32_t done = 0;
    if (platform::SeekFile(file_, pos, platform::SeekOrigin::kStart, where) != 0 ||
        platform::ReadFile(file_, into, count, done) != 0) {
      return 0;
    }
    return done;
  }

 private:
  platform::FileHandle file_ = platform::kNoHandle;
  std::uint32_t size_ = 0;
  archive::Status status_ = 0;
};

bool IsProgramStart(const std::uint8_t* bytes, std::uint32_t got) {
  return (got >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') ||
         (got >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F');
}

// What is wrong with the bytes from the EndMarker's place `end` to the end.
std::string EndProblem(Reader& file, std::uint64_t end) {
  const std::uint64_t size = file.size();
  if (end > size) return "no EndMarker and no trailer: the file ends inside the members' data";
  if (end == size) return "no EndMarker and no trailer: the file ends right after the last member";
  std::array<std::uint8_t, L::kMethodEnd + 1> head{};
  const std::uint32_t got = file.Read(static_cast<std::uint32_t>(end), head.data(), head.size());
  // A HeaderSize byte 0 that opens a header: 187 + a name of 69 characters
  // or more wraps to 0 and reads as the EndMarker.
  if (got == head.size() && head[L::kMethod] == '-' && head[L::kMethodEnd] == '-' &&
      size - end > T::kSize + 1) {
    return "a member header whose HeaderSize wrapped to 0 (a name of 69 characters or more) stands where "
           "the EndMarker belongs; the members from there on cannot be read";
  }
  const std::uint64_t after = size - end - 1;
  if (after == 0) return "missing: the file ends at the EndMarker";
  if (after < T::kSize) {
    return "cut short: " + std::to_string(after) + " of its 129 bytes follow the EndMarker";
  }
  if (after > T::kSize) {
    return std::to_string(after - T::kSize) + " more bytes follow it; the trailer must end the file";
  }
  return "";
}

}  // namespace

bool StartsAsProgram(const std::string& dos_name) {
  Reader file(dos_name);
  std::array<std::uint8_t, 4> head{};
  return file.status() == 0 && IsProgramStart(head.data(), file.Read(0, head.data(), head.size()));
}

bool CheckLayout(const std::string& dos_name, const archive::MemberList& list, archive::Status list_status,
                 LayoutReport& report, std::string& error) {
  report = LayoutReport{};
  Reader file(dos_name);
  if (file.status() != 0) {
    error = StatusText(file.status());
    return false;
  }
  const std::uint32_t first = archive::FirstHeaderOffset();
  if (first > 0 && !StartsAsProgram(dos_name)) {
    report.prefix = std::to_string(first) +
                    " bytes that are not a program stand before the first member header: the first header "
                    "is damaged, or the file is no archive";
  }
  std::uint64_t end = first;
  for (const archive::MemberEntry* e = list.first; e != nullptr; e = e->next) {
    end = std::uint64_t{e->data_pos} + e->header.PackedSize();
    if (end > file.size()) report.outside.push_back(e);
  }
  if (list_status == archive::kOk || list_status == archive::kNoMembers) report.end = EndProblem(file, end);
  return true;
}

}  // namespace zamp::zmp
