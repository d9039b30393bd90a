// zmp pack: an update package built from a manifest and appended to the
// update program.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/files/dos_time.h"
#include "update/package_image.h"
#include "zmp/archive_access.h"
#include "zmp/commands.h"
#include "zmp/crc32.h"
#include "zmp/dos_names.h"
#include "zmp/dos_text.h"
#include "zmp/manifest.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"

namespace zamp::zmp {
namespace {

namespace fs = std::filesystem;
using archive::Status;

// The package's members are the snippets copied under numbered names
// (0001.PAS, 0002.PAS, ...): the names are unique whatever the files are
// called, and the archive's name order is the manifest's order, which is the
// order the update program adds them in.
struct PackedSnippet {
  // Points into the manifest's entries, so the Manifest must outlive the list and its entries must
  // not move.
  const ManifestEntry* entry = nullptr;
  std::string host;            // the snippet file
  std::uint32_t key = 0;
  std::uint32_t stamp = 0;     // its packed DOS date and time
};
// The filler gets nothing but the header, so the list reaches it through this global. BuildPackage
// sets it just for the time of AddFiles.
const std::vector<PackedSnippet>* g_packed = nullptr;

// Finds a member's snippet again by the number in its name: "0012.PAS" gives 12 and so element 11.
// The base must be 10, as automatic detection would read the leading zero as octal. A name without
// a usable number leaves the header as it came.
void FillPackageHeader(archive::MemberHeader& header) {
  const std::string_view name = header.name.view();
  const std::size_t index = std::strtoul(std::string(name.substr(0, name.find('.'))).c_str(), nullptr, 10);
  if (g_packed == nullptr || index == 0 || index > g_packed->size()) return;
  const PackedSnippet& s = (*g_packed)[index - 1];
  header.SetKey(s.key);
  header.SetAttributes(platform::kAttrArchive);
  // The date is the high half and the time the low half: 0x1E416000, noon on 1 February 1995,
  // splits into 0x1E41 and 0x6000.
  header.SetFileDate(static_cast<std::uint16_t>(s.stamp >> 16));
  header.SetFileTime(static_cast<std::uint16_t>(s.stamp & 0xFFFF));
  header.SetCategoryFile(archive::CategoryText(s.entry->category));
  header.SetSubject(archive::SubjectText(s.entry->subject));
  header.SetFrom(archive::FromText(s.entry->from));
}

// "-" is standard input.
bool ReadFileBytes(const std::string& host, std::string& bytes) {
  if (host == "-") {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), {});
    return !std::cin.bad();
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// The update program: --program, else zamp9502 beside zmp (or where the
// build puts it). Empty when there is none.
std::string FindProgram(const CommandLine& line) {
  // A path given by the user is returned untested; RunPack finds out whether it can carry a
  // package. The fixed places are tried in order, and the first executable one wins.
  if (line.program) return *line.program;
  for (const char* candidate : {"zamp9502", "../src/update/zamp9502"}) {
    const std::string path = BesideProgram(candidate);
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// Snippet files, keys and time stamps; false after reporting every wrong
// line (`code` the larger exit code of what was wrong).
bool CollectSnippets(const std::string& manifest_host, const Manifest& m,
                     std::vector<PackedSnippet>& out, int& code) {
  // With the manifest "packs/feb.txt" the entry "crc/crc16.pas" becomes "packs/crc/crc16.pas". A
  // manifest from standard input has an empty base, which makes its entries relative to the
  // current directory.
  const fs::path base = fs::path(manifest_host).parent_path();
  std::map<std::uint32_t, int> key_lines;
  out.clear();
  for (const ManifestEntry& e : m.entries) {
    PackedSnippet s;
    s.entry = &e;
    s.host = fs::path(e.file).is_absolute() ? e.file : (base / e.file).string();
    const std::string where = manifest_host + ": line " + std::to_string(e.line);
    struct stat st {};
    std::string error = FileProblem(s.host);
    if (error.empty() && ::stat(s.host.c_str(), &st) != 0) error = ErrnoWords(errno);
    // The default key: the CRC-32 of the bytes stored.
    std::string bytes;
    // The converted text is summed, not the file as it lies on the host, because BuildPackage
    // stores a converted copy. An entry with its own key skips both branches.
    if (error.empty() && !e.key && e.crlf) {
      if (ReadFileBytes(s.host, bytes)) {
        const std::string text = DosText(bytes);
        s.key = Crc32Final(Crc32Update(kCrc32Start, text.data(), text.size()));
      } else {
        error = ErrnoWords(errno);
      }
    } else if (error.empty() && !e.key) {
      Crc32OfFile(s.host, s.key, error);
    }
    if (!error.empty()) {
      Error(where, s.host + ": " + error);
      code = std::max(code, static_cast<int>(kExitFailed));
      continue;
    }
    if (e.key) s.key = *e.key;
    s.stamp = platform::PackHostTime(st.st_mtime);
    // A taken key leaves the map as it was, so the message names the first line that used it. Two
    // files with the same stored bytes and no keys of their own clash here as well.
    const auto [it, fresh] = key_lines.emplace(s.key, e.line);
    if (!fresh) {
      Error(where, "the key " + KeyText(s.key) + " is also the key of line " + std::to_string(it->second) +
                       "; keys tell snippets apart, give one of them another");
      code = kExitUsage;
      continue;
    }
    out.push_back(s);
  }
  return code == kExitOk;
}

// Builds the package archive in `staging`; its DOS name, or empty after reporting.
std::string BuildPackage(const TempFolder& staging, const Manifest& m, const std::vector<PackedSnippet>& snippets) {
  const fs::path dir = fs::path(staging.path()) / "S";
  std::error_code ec;
  fs::create_directory(dir, ec);
  // The numbers need one width for name order to equal number order. With four digits, "10000.PAS"
  // would sort between "1000.PAS" and "1001.PAS"; from 10000 snippets on, the first is therefore
  // "00001.PAS".
  const int width = snippets.size() > 9999 ? 5 : 4;
  for (std::size_t i = 0; i < snippets.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%0*u.PAS", width, static_cast<unsigned>(i + 1));
    std::string error;
    std::uint32_t crc = 0;
    if (snippets[i].entry->crlf) {
      if (!WriteDosTextCopy(snippets[i].host, (dir / name).string(), crc, error)) {
        Error(snippets[i].host, "copying: " + error);
        return {};
      }
    } else if (!fs::copy_file(snippets[i].host, dir / name, ec)) {
      Error(snippets[i].host, "copying: " + ErrnoWords(ec.value()));
      return {};
    }
  }
  std::string package_dos, dir_dos;
  // The name "X" is asked for only to learn the DOS path of its folder; no such file is made.
  if (!ArchiveDosName((fs::path(staging.path()) / "PACKAGE.ZMP").string(), package_dos) ||
      !ArchiveDosName((dir / "X").string(), dir_dos)) {
    return {};
  }
  dir_dos.pop_back();  // the folder with its "\"
  archive::ArchiveTrailer trailer = archive::ArchiveTrailer::Defaults();
  if (m.title) trailer.SetTitle(archive::TitleText(*m.title));

  Masks masks;
  if (!masks.Add(dir_dos + "*.PAS")) {
    Error("", "not enough memory for the mask");
    return {};
  }
  archive::SetArchiveOption(archive::kStorePlainNames);
  archive::SetHeaderFiller(FillPackageHeader);
  // The option, the filler and this list must be in place before AddFiles, which is where the
  // members are made.
  g_packed = &snippets;
  archive::CreateArchive(package_dos);
  archive::SetNewArchiveTrailer(trailer);
  if (archive::ArchiveStatus == archive::kOk) archive::AddFiles(masks.list());
  g_packed = nullptr;
  // Taken before CloseArchive, so that the test below judges the creating and adding.
  Status s = archive::ArchiveStatus;
  archive::CloseArchive();
  if (s != archive::kOk) {
    Error("the package", StatusText(s));
    return {};
  }
  Directory check;
  s = check.Read(package_dos);
  if (s != archive::kOk || check.list().count != snippets.size()) {
    Error("the package", "reading it back: " + StatusText(s));
    return {};
  }
  // The status is a global that the archive calls report through. It is reset so that the test
  // after WriteTrailer sees the outcome of that call alone.
  archive::ArchiveStatus = archive::kOk;
  archive::WriteTrailer(trailer, check.list().count);
  if (archive::ArchiveStatus != archive::kOk) {
    Error("the package", "writing the trailer: " + StatusText(archive::ArchiveStatus));
    return {};
  }
  return package_dos;
}

// Writes `image` followed by `package` as the executable `out`: a temporary
// file beside it that replaces it only when complete.
bool WriteProgram(const std::string& out, const std::string& image, const std::string& package) {
  // Lies in the same folder as `out`, because a rename cannot cross file systems. mkstemp fills in
  // the X's within the string itself, so `temp` then holds the real name.
  std::string temp = out + ".zmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    // A new file's name not found is its folder missing.
    Error(out, ErrnoWords(errno == ENOENT ? ENOTDIR : errno));
    return false;
  }
  bool ok = true;
  for (const std::string* part : {&image, &package}) {
    std::size_t done = 0;
    while (ok && done < part->size()) {
      const ssize_t n = ::write(fd, part->data() + done, part->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  // The mask can only be read by setting it, hence the second call to put it back. mkstemp creates
  // the file for its owner alone, so the usual rights of a program are given here: a mask of 022
  // makes 0755.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The data is forced to disk before the rename, so that the final name does not come to stand
  // for contents still unwritten. A step that fails skips the ones after it.
  ok = ok && ::fchmod(fd, 0777 & ~mask) == 0 && ::fsync(fd) == 0;
  // The close stands first in the condition so that it happens even after an earlier failure.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), out.c_str()) == 0;
  if (!ok) {
    Error(out, ErrnoWords(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

}  // namespace

// Checks the manifest, the program and the snippets before it makes the staging folder, so bad
// input ends the run early. It takes for granted that `line` has an operand and an output.
int RunPack(const CommandLine& line) {
  const std::string& manifest_host = line.operands[0];
  const bool to_stdout = *line.output == "-";
  if (to_stdout && ::isatty(STDOUT_FILENO)) {
    Error("-o -", "standard output is a terminal; redirect it to a file or a pipe");
    return kExitUsage;
  }
  if (RefuseStandardStream(line.program.value_or(""), "--program names the update program file")) {
    return kExitUsage;
  }
  std::string text;
  if (manifest_host != "-" && !IsReadableFile(manifest_host)) return kExitFailed;
  if (!ReadFileBytes(manifest_host, text)) {
    Error(manifest_host, ErrnoWords(errno));
    return kExitFailed;
  }
  Manifest manifest;
  std::vector<std::string> errors;
  if (!ParseManifest(text, manifest, errors)) {
    for (const std::string& e : errors) Error(manifest_host, e);
    return kExitUsage;
  }
  const std::string program = FindProgram(line);
  if (program.empty()) {
    Error("", "no update program to carry the package: name it with --program (there is no zamp9502 beside zmp)");
    return kExitUsage;
  }
  std::string program_dos;
  if (!ArchiveDosName(program, program_dos)) return kExitFailed;
  // The measure gives both the kind of the image and the size at which the program proper ends,
  // which is where the package will go.
  const update::ImageMeasure measure = update::MeasureImage(program_dos);
  if (measure.status != 0) {
    Error(program, StatusText(measure.status));
    return kExitFailed;
  }
  if (measure.kind == update::ImageKind::kNone) {
    Error(program, "not an executable image (ELF or MZ) that could carry a package");
    return kExitFailed;
  }
  std::vector<PackedSnippet> snippets;
  int code = kExitOk;
  if (!CollectSnippets(manifest_host, manifest, snippets, code)) return code;

  // Must stay in scope until PACKAGE.ZMP has been read into memory below.
  TempFolder staging("zmp-pack-");
  if (staging.path().empty()) {
    Error("", "no temporary folder for the package");
    return kExitFailed;
  }
  const std::string package_dos = BuildPackage(staging, manifest, snippets);
  if (package_dos.empty()) return kExitFailed;

  std::string image, package;
  // Both parts are in memory before anything is written, so the output may be the program file
  // itself.
  if (!ReadFileBytes(program, image) || !ReadFileBytes((fs::path(staging.path()) / "PACKAGE.ZMP").string(), package)) {
    Error(program, "cannot be read");
    return kExitFailed;
  }
  // If the image measures 250000 bytes in a file of 300000, the last 50000 are cut off and the new
  // package starts at offset 250000.
  image.resize(static_cast<std::size_t>(measure.image_size));  // a package it carried already is dropped
  if (to_stdout) {
    // Checked as every write to standard output; nothing else goes there.
    Out(image);
    Out(package);
    return kExitOk;
  }
  if (!WriteProgram(*line.output, image, package)) return kExitFailed;
  // Printed only when the program went to a file, since otherwise the line would end up inside the
  // package's bytes.
  Out("packed " + Count(snippets.size(), "snippet") + " into " + *line.output + ": " +
      std::to_string(image.size()) + " bytes of program, " + std::to_string(package.size()) +
      " bytes of package\n");
  return kExitOk;
}

}  // namespace zamp::zmp
