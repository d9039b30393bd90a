// zmp a and zmp d: adding files as members and deleting members. Both end by
// writing the trailer with the number of members the archive now holds.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "util/case_tables.h"
#include "zmp/archive_access.h"
#include "zmp/archive_layout.h"
#include "zmp/commands.h"
#include "zmp/crc32.h"
#include "zmp/dos_names.h"
#include "zmp/dos_text.h"
#include "zmp/manifest.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

namespace fs = std::filesystem;
using archive::Status;

// A file to add and the descriptive fields of its member, for the header filler.
struct Snippet {
  std::string host;      // as given
  std::string dos;       // its DOS name
  std::string target;    // the host file the member is made from
  std::string member;    // the member name it gets: its plain name in capitals
  std::uint32_t key = 0;
  std::uint16_t attributes = 0;
  // With --crlf: a folder holding the file's DOS text under the member name.
  std::unique_ptr<TempFolder> copy;
};
struct Fields {
  std::string category, subject, from;
};
// The snippet each member name is made from (the last file given of a name).
const std::map<std::string, const Snippet*>* g_members = nullptr;
const Fields* g_fields = nullptr;

void FillHeader(archive::MemberHeader& header) {
  const auto found = g_members->find(std::string(header.name.view()));
  if (found == g_members->end()) return;
  const Snippet& snippet = *found->second;
  header.SetKey(snippet.key);
  header.SetAttributes(snippet.attributes);
  header.SetCategoryFile(archive::CategoryText(g_fields->category));
  header.SetSubject(archive::SubjectText(g_fields->subject));
  header.SetFrom(archive::FromText(g_fields->from));
}

// A file name the archive's DOS file search can select exactly: a name of 1
// to 8 characters and an extension of at most 3, no wildcards, not hidden.
bool FitsDosSearch(const std::string& name, std::string& reason) {
  const std::size_t dot = name.find('.');
  const std::size_t base = dot == std::string::npos ? name.size() : dot;
  const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
  if (name.empty() || name[0] == '.') {
    reason = "a hidden file (its name starts with \".\") is not added";
  } else if (name.find_first_of("?* ") != std::string::npos ||
             (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos)) {
    reason = "a member name is a DOS name, without blanks, wildcards or a second \".\"";
  } else if (base > 8 || ext > 3) {
    reason = "a member name is a DOS name of at most 8 characters and a 3-character extension";
  } else {
    return true;
  }
  return false;
}

// With --crlf: the file's DOS text in a temporary folder, the file the
// member is then made from; `crc` the CRC-32 of that text, the default key
// of what is stored.
bool MakeDosTextCopy(const std::string& host, const std::string& member, Snippet& s, std::uint32_t& crc) {
  s.copy = std::make_unique<TempFolder>("zmp-crlf-");
  std::string error = "no temporary folder for its DOS text";
  s.target = s.copy->path().empty() ? std::string() : (fs::path(s.copy->path()) / member).string();
  if (s.target.empty() || !WriteDosTextCopy(host, s.target, crc, error)) {
    Error(host, error);
    return false;
  }
  return true;
}

bool PrepareSnippet(const CommandLine& line, const std::string& host, Snippet& s) {
  s.host = host;
  if (!IsReadableFile(host)) return false;
  const std::string name = line.as ? *line.as : fs::path(host).filename().string();
  std::string reason;
  if (!FitsDosSearch(name, reason)) {
    Error(host, reason + "; give the member a DOS name with --as NAME");
    return false;
  }
  if (!ArchiveDosName(host, s.dos)) return false;
  s.member = util::UpperText(name);
  // With --crlf its DOS text; under --as the file given; else the file
  // its DOS name opens (of a.txt and A.TXT, the one spelled as the DOS
  // name), as a search for the name in its folder would find it.
  std::uint32_t text_crc = 0;
  std::error_code ec;
  s.target = fs::absolute(host, ec).string();
  if (line.crlf) {
    if (!MakeDosTextCopy(host, s.member, s, text_crc)) return false;
  } else if (!line.as && platform::HostPathOf(s.dos, s.target) != 0) {
    Error(host, "not a readable file");
    return false;
  }
  std::uint8_t attr = 0;
  s.attributes = platform::GetFileAttributes(s.dos, attr) == 0 ? attr : platform::kAttrArchive;
  if (line.key) {
    s.key = *line.key;
  } else if (line.crlf) {
    s.key = text_crc;
  } else if (!Crc32OfFile(host, s.key, reason)) {
    Error(host, reason);
    return false;
  }
  return true;
}

bool PrepareFields(const CommandLine& line, const std::string& archive_host, Fields& f, std::string& title) {
  std::string reason;
  const std::string category_text =
      line.category ? *line.category : fs::path(archive_host).filename().string();
  if (!CategoryName(category_text, f.category, reason)) {
    Error(line.category ? std::string("--category") : archive_host,
          reason + (line.category ? "" : "; name the category with --category"));
    return false;
  }
  if (line.subject && !SnippetText(*line.subject, kSubjectCapacity, "the subject", f.subject, reason)) {
    Error("--subject", reason);
    return false;
  }
  if (line.from && !SnippetText(*line.from, kFromCapacity, "the contributor", f.from, reason)) {
    Error("--from", reason);
    return false;
  }
  if (line.title && !SnippetText(*line.title, kTitleCapacity, "the title", title, reason)) {
    Error("--title", reason);
    return false;
  }
  return true;
}

// The names of the archive's members, and its trailer; false after reporting
// when the archive cannot be read.
bool ReadExisting(const std::string& host, const std::string& dos, std::map<std::string, std::uint32_t>& names,
                  archive::ArchiveTrailer& trailer) {
  Directory dir;
  const Status s = dir.Read(dos);
  if (s != archive::kOk && s != archive::kNoMembers) {
    // A damaged archive is kept as it is; no archive at all is only named.
    const bool archive_there = s != 2 && s != 3 && s != 5 && s != archive::kNotAnArchive;
    Error(host, StatusText(s) + (archive_there ? "; the archive is left as it is" : ""));
    return false;
  }
  // A rewrite starts the archive at its first header: whatever stands
  // before it would be lost. That is a damaged first header (the search
  // passed over it) or a program carrying the archive; neither is changed.
  if (const std::uint32_t first = archive::FirstHeaderOffset(); first > 0) {
    Error(host, StartsAsProgram(dos)
                    ? "a program carries this archive; only a plain archive is changed (zmp pack builds "
                      "programs)"
                    : std::to_string(first) +
                          " bytes stand before the first member header: the first header is damaged; the "
                          "archive is left as it is");
    return false;
  }
  // Nor is an archive with bytes its member list does not hold (members
  // behind a damaged header, data past the end): the rewrite would lose
  // them, and so would erasing an archive emptied of its listed members.
  if (archive::CheckWholeFile() != archive::kOk) {
    Error(host, "its members, end marker and trailer do not make up the whole file; the archive is left as it is");
    return false;
  }
  for (const archive::MemberEntry* e = dir.list().first; e != nullptr; e = e->next) {
    names[std::string(e->header.name.view())] = e->header.Key();
  }
  archive::ArchiveStatus = archive::kOk;
  archive::ReadTrailer(trailer);
  if (archive::ArchiveStatus != archive::kOk) {
    Warning(host, "no valid trailer (" + StatusText(archive::ArchiveStatus) + "); it is written anew");
    trailer = archive::ArchiveTrailer::Defaults();
  }
  return true;
}

// Writes the trailer with the number of members present; false after reporting.
bool WriteCountedTrailer(const std::string& host, const std::string& dos,
                         const archive::ArchiveTrailer& trailer) {
  Directory dir;
  Status s = dir.Read(dos);
  if (s != archive::kOk) {
    Error(host, "reading the members back: " + StatusText(s));
    return false;
  }
  archive::ArchiveStatus = archive::kOk;
  archive::WriteTrailer(trailer, dir.list().count);
  s = archive::ArchiveStatus;
  if (s != archive::kOk) {
    Error(host, "writing the trailer: " + StatusText(s));
    return false;
  }
  return true;
}

bool HasExtension(const std::string& host) {
  return fs::path(host).filename().string().find('.') != std::string::npos;
}

// Whether two host paths reach the same file (device and inode, links followed).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// The files under their member names: a link of that name to each, in the
// staging folder (a later file of a name takes the place of an earlier one,
// as it would replace its member). False after reporting.
bool Stage(const std::vector<Snippet>& snippets, const TempFolder& stage,
           std::map<std::string, const Snippet*>& members, std::string& stage_dos) {
  std::error_code ec;
  for (const Snippet& s : snippets) {
    if (stage.path().empty()) break;
    const fs::path link = fs::path(stage.path()) / s.member;
    if (members.count(s.member) != 0) fs::remove(link, ec);
    fs::create_symlink(s.target, link, ec);
    if (ec) break;
    members[s.member] = &s;
  }
  if (stage.path().empty() || ec) {
    Error(stage.path().empty() ? std::string("zmp a") : stage.path(), "no temporary folder for the files to add");
    return false;
  }
  return ArchiveDosName(stage.path(), stage_dos);
}

}  // namespace

constexpr const char* kNoChangeOnStdin = "standard input cannot be changed; name the archive file";

int RunAdd(const CommandLine& line) {
  const std::string& host = line.operands[0];
  if (RefuseStandardStream(host, kNoChangeOnStdin)) return kExitUsage;
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    if (RefuseStandardStream(line.operands[i], "standard input is not added; save it to a file and add that")) {
      return kExitUsage;
    }
  }
  std::string dos;
  if (!ArchiveDosName(host, dos)) return kExitFailed;
  Fields fields;
  std::string title;
  if (!PrepareFields(line, host, fields, title)) return kExitUsage;
  std::string reason;
  if (line.as && !FitsDosSearch(*line.as, reason)) {
    Error("--as", reason);
    return kExitUsage;
  }
  // The archive among the files (zmp a CRC.ZMP *) is skipped: an archive
  // never holds itself.
  std::vector<std::string> files;
  for (std::size_t i = 1; i < line.operands.size(); ++i) {
    if (SameFile(line.operands[i], host)) {
      Warning(line.operands[i], "the archive itself is not added");
    } else {
      files.push_back(line.operands[i]);
    }
  }
  if (files.empty()) {
    Error(host, "no file to add but the archive itself");
    return kExitFailed;
  }
  std::vector<Snippet> snippets(files.size());
  for (std::size_t i = 0; i < snippets.size(); ++i) {
    if (!PrepareSnippet(line, files[i], snippets[i])) return kExitFailed;
  }

  std::map<std::string, std::uint32_t> names;  // member names and their keys
  archive::ArchiveTrailer trailer = archive::ArchiveTrailer::Defaults();
  // Looked up as the archive module will look it up (case-insensitively).
  std::uint8_t attr = 0;
  const bool exists = platform::GetFileAttributes(dos, attr) == 0;
  if (!NoOtherKindOfFile(host) || (exists && !ReadExisting(host, dos, names, trailer))) return kExitFailed;
  if (!exists && !HasExtension(host)) {
    Error(host, "a new archive needs a name with an extension, such as CRC.ZMP");
    return kExitUsage;
  }
  if (line.title) trailer.SetTitle(archive::TitleText(title));

  // The links of the staging folder are found with one search and added in
  // one rewrite, each stored under its plain name (the member name) and
  // merged by name with the members, so the archive comes out as it would
  // from adding the files one after the other.
  TempFolder stage("zmp-add-");
  std::map<std::string, const Snippet*> members;
  std::string stage_dos;
  if (!Stage(snippets, stage, members, stage_dos)) return kExitFailed;
  archive::SetArchiveOption(archive::kStorePlainNames);
  archive::SetHeaderFiller(FillHeader);
  g_fields = &fields;
  g_members = &members;
  const fs::path start = fs::current_path();
  Status status = platform::ChangeDirectory(stage_dos);
  if (status == archive::kOk) {
    if (exists) {
      archive::OpenArchive(dos);
    } else {
      archive::CreateArchive(dos);
      archive::SetNewArchiveTrailer(trailer);
    }
    status = archive::ArchiveStatus;
  }
  // An archive that cannot be opened or created (its folder is missing) is
  // the archive's fault, told by its reason alone; a failed add leaves the
  // archive as it was and says so.
  const bool reached = status == archive::kOk;
  if (reached) {
    archive::AddFile("*.*");
    status = archive::ArchiveStatus;
  }
  archive::CloseArchive();
  g_members = nullptr;
  std::error_code ec;
  fs::current_path(start, ec);
  if (status != archive::kOk) {
    Error(host, StatusText(status) + (reached ? "; no file added, the archive is left as it was" : ""));
    return kExitFailed;
  }
  for (const Snippet& s : snippets) {
    const std::string key = KeyText(s.key);
    Out(std::string(names.count(s.member) != 0 ? "replaced " : "added ") + s.member + " (key " + key + ")\n");
    // The update program tells snippets apart by key alone.
    for (const auto& [name, other] : names) {
      if (other == s.key && name != s.member) {
        Warning(host, s.member + " has the key " + key + " of member " + TerminalText(name, LocaleIsUtf8()));
      }
    }
    names[s.member] = s.key;
  }
  return WriteCountedTrailer(host, dos, trailer) ? kExitOk : kExitFailed;
}

int RunDelete(const CommandLine& line) {
  const std::string& host = line.operands[0];
  if (RefuseStandardStream(host, kNoChangeOnStdin)) return kExitUsage;
  std::string dos;
  if (!NoOtherKindOfFile(host) || !ArchiveDosName(host, dos)) return kExitFailed;
  const std::vector<std::string> texts(line.operands.begin() + 1, line.operands.end());
  MaskSelection selection;
  Masks all;
  if (!selection.Build(texts)) return kExitFailed;
  for (const std::string& t : texts) {
    if (!all.Add(t)) {
      Error(t, "not enough memory for the mask");
      return kExitFailed;
    }
  }
  std::vector<std::string> doomed;
  unsigned remaining = 0;
  archive::ArchiveTrailer trailer = archive::ArchiveTrailer::Defaults();
  {
    std::map<std::string, std::uint32_t> names;
    if (!ReadExisting(host, dos, names, trailer)) return kExitFailed;
    Directory dir;
    dir.Read(dos);
    for (const archive::MemberEntry* e = dir.list().first; e != nullptr; e = e->next) {
      if (selection.Select(e->header.name.view())) {
        doomed.emplace_back(e->header.name.view());
      } else {
        ++remaining;
      }
    }
  }
  int code = kExitOk;
  for (const std::string& mask : selection.Unused()) {
    Error(host, "no member matches " + mask);
    code = kExitFailed;
  }
  if (doomed.empty()) return code;

  const bool utf8 = LocaleIsUtf8();
  if (remaining == 0) {
    // The archive goes instead of being left without members, as the
    // update program does.
    const std::uint16_t erased = platform::EraseFile(dos);
    if (erased != 0) {
      Error(host, "removing the emptied archive: " + StatusText(erased));
      return kExitFailed;
    }
    for (const std::string& name : doomed) Out("deleted " + TerminalText(name, utf8) + "\n");
    Out("removed " + host + ": no members left\n");
    return code;
  }
  archive::OpenArchive(dos);
  if (archive::ArchiveStatus == archive::kOk) archive::DeleteMembers(all.list());
  const Status s = archive::ArchiveStatus;
  archive::CloseArchive();
  if (s != archive::kOk) {
    Error(host, StatusText(s) + "; nothing deleted");
    return kExitFailed;
  }
  for (const std::string& name : doomed) Out("deleted " + TerminalText(name, utf8) + "\n");
  if (!WriteCountedTrailer(host, dos, trailer)) return kExitFailed;
  return code;
}

}  // namespace zamp::zmp
