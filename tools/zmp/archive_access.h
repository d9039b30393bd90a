#pragma once
// What the zmp commands share around the archive module: naming an archive
// given on the command line, member lists and masks that free themselves,
// and extraction into a destination object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"

namespace zamp::zmp {

// The DOS name of an archive given as a host path; false after reporting why.
bool ArchiveDosName(const std::string& host_path, std::string& dos);
// True when the host path is a regular file; false after reporting why not
// (FileProblem).
bool IsReadableFile(const std::string& host_path);
// False after reporting when the host path names something that is there but
// is no regular file (a directory, a named pipe, a device). A name not found
// as spelled passes: the DOS lookup finds it in another case, or reports it
// in the same words.
bool NoOtherKindOfFile(const std::string& host_path);

// A temporary folder (under the host's temporary directory), removed with
// its contents at the end of a scope. Empty path when none could be made.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// "-" as a name on the command line stands for a standard stream. Where one
// cannot be used (an archive to change, a file to add, a folder), this
// refuses it after reporting why; a name "-" is never created by accident.
bool RefuseStandardStream(const std::string& operand, const char* why);

// An archive to read, as given on the command line: the archive itself, or
// the package that an update program carries appended (copied out to a
// temporary file first, as the update program does). "-" reads the archive
// from standard input, copied to a temporary file first (the archive is
// read with seeks); a terminal there is refused.
class Directory;

class ReadableArchive {
 public:
  // False after reporting why.
  bool Open(const std::string& host_path);
  // Open, then the directory into `dir` (the archive stays open), its
  // status in `status`. A plain archive is opened once: an archive whose
  // first member header starts the file is no program carrying a package.
  bool Read(const std::string& host_path, Directory& dir, archive::Status& status);
  const std::string& dos() const { return dos_; }

 private:
  // The package the program dos_ carries, when it is one, replaces dos_.
  bool TakeCarriedPackage(const std::string& host_path);
  // The path to read for an operand: itself, or for "-" the copy of
  // standard input. False after reporting.
  bool Resolve(const std::string& operand, std::string& path);

  std::unique_ptr<TempFolder> copy_;
  std::unique_ptr<TempFolder> stdin_copy_;
  std::string dos_;
};

// A member list that is freed (and its archive closed) at the end of a scope.
class Directory {
 public:
  Directory() = default;
  ~Directory() { archive::FreeDirectory(list_); }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // ReadDirectory: the archive stays open; the status.
  archive::Status Read(const std::string& dos_name);
  const archive::MemberList& list() const { return list_; }
  archive::MemberList& list() { return list_; }

 private:
  archive::MemberList list_;
};

// A mask list in pattern mode, freed at the end of a scope.
class Masks {
 public:
  Masks() = default;
  ~Masks() { archive::FreeMasks(list_); }
  Masks(const Masks&) = delete;
  Masks& operator=(const Masks&) = delete;

  bool Add(const std::string& text) { return archive::AddMask(text, list_, true); }
  bool Matches(std::string_view name) const { return archive::MatchesMasks(name, list_); }
  const archive::MaskList& list() const { return list_; }

 private:
  archive::MaskList list_;
};

// Masks given on the command line, each remembering whether it selected a member.
class MaskSelection {
 public:
  // False after reporting when memory runs out.
  bool Build(const std::vector<std::string>& texts);
  // True when there are no masks or one matches; marks the matching masks.
  bool Select(std::string_view member_name);
  // The masks that selected nothing.
  std::vector<std::string> Unused() const;

 private:
  struct One {
    std::string text;
    Masks mask;
    bool used = false;
  };
  std::vector<std::unique_ptr<One>> masks_;
};

// The destination of an extracted member's bytes.
class MemberBytes {
 public:
  virtual ~MemberBytes() = default;
  virtual void Take(const std::uint8_t* block, std::size_t length) = 0;
};

// ExtractMember of an entry of the open archive into `to`; the status.
archive::Status ExtractTo(const archive::MemberEntry& entry, MemberBytes& to);

// "1995-02-14 10:30:20" from a member's FileDate and FileTime.
std::string DateTimeText(std::uint16_t file_date, std::uint16_t file_time);

}  // namespace zamp::zmp
