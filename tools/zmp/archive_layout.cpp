/*
 * Puts the archive module's findings about a file's layout into words for a report, and tells
 * whether a file begins as an executable. CheckLayout has the archive module work out the
 * positions from a member list already read, and looks at the file's first bytes only when the
 * first member header does not stand at offset 0. Those bytes come through a Reader, which holds
 * the file open for the length of one scope.
 */
#include "zmp/archive_layout.h"

#include <array>

#include "archive/layout.h"
#include "platform/files/dos_files.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

namespace T = archive::trailer_layout;
namespace L = archive::header_layout;

// An archive file open for reading, closed at the end of a scope.
class Reader {
 public:
  // The size is asked for only after the open succeeded. The first failure stays in status_, which
  // the caller tests before reading.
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
    // The seek makes a read independent of the one before it. A failure of either step gives 0
    // bytes, the same answer as a read at the end of the file.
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

// The count read is tested before the bytes, so a file of one byte is no program, and one of three
// bytes can only be recognised by MZ.
bool IsProgramStart(const std::uint8_t* bytes, std::uint32_t got) {
  return (got >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') ||
         (got >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F');
}

// The text for what follows the last member; empty when all is well.
std::string EndText(const archive::ArchiveLayout& layout) {
  using archive::ArchiveEnd;
  switch (layout.end) {
    case ArchiveEnd::kTrailer:
    case ArchiveEnd::kUnknown: return "";
    case ArchiveEnd::kInsideMembers: return "no EndMarker and no trailer: the file ends inside the members' data";
    case ArchiveEnd::kAfterLastMember: return "no EndMarker and no trailer: the file ends right after the last member";
    case ArchiveEnd::kWrappedHeader:
      return "a member header whose HeaderSize wrapped to 0 (a name of 69 characters or more) stands where "
             "the EndMarker belongs; the members from there on cannot be read";
    case ArchiveEnd::kAtEndMarker: return "missing: the file ends at the EndMarker";
    case ArchiveEnd::kTrailerCut:
      return "cut short: " + std::to_string(layout.after_marker) + " of its 129 bytes follow the EndMarker";
    // after_marker counts from the EndMarker and so includes the trailer: with 139 bytes there and
    // a trailer of 129, the text names 10 more.
    case ArchiveEnd::kBytesAfterTrailer:
      return std::to_string(layout.after_marker - T::kSize) + " more bytes follow it; the trailer must end the file";
  }
  return "";
}

}  // namespace

bool StartsAsProgram(const std::string& dos_name) {
  Reader file(dos_name);
  std::array<std::uint8_t, 4> head{};
  // The status is tested first, so a file that did not open answers false without a read.
  return file.status() == 0 && IsProgramStart(head.data(), file.Read(0, head.data(), head.size()));
}

bool CheckLayout(const std::string& dos_name, const archive::MemberList& list, archive::Status list_status,
                 LayoutReport& report, std::string& error) {
  // Cleared first, so that a report used for an earlier archive carries no text over; when the
  // check fails it stays empty and only the error is set.
  report = LayoutReport{};
  archive::ArchiveLayout layout;
  if (const archive::Status s = archive::CheckLayout(list, list_status, layout); s != 0) {
    error = StatusText(s);
    return false;
  }
  if (layout.first_header > 0 && !StartsAsProgram(dos_name)) {
    report.prefix = std::to_string(layout.first_header) +
                    " bytes that are not a program stand before the first member header: the first header "
                    "is damaged, or the file is no archive";
  }
  // These are pointers to member entries, not copies, so the member list must outlive the report.
  report.outside = layout.outside;
  report.end = EndText(layout);
  return true;
}

}  // namespace zamp::zmp
