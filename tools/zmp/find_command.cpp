// zmp find: the members of a collection whose key, subject, author or text
// match, through the archive subsystem's collection search.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/collection_search.h"
#include "platform/files/dos_files.h"
#include "zmp/archive_access.h"
#include "zmp/commands.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

bool IsHostDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A selector's text in code page 437, as the archive fields hold it; false
// after reporting when it has a character the code page lacks.
bool SelectorText(const std::optional<std::string>& given, const char* option, std::string& out) {
  if (!given) return true;
  std::string unmapped;
  if (HostTextToCp437(*given, out, unmapped)) return true;
  Error("", std::string(option) + ": \"" + unmapped + "\" has no code page 437 form");
  return false;
}

// What the command searches: the archives in the search's order, each with
// the name it is shown under (as given, or the folder given and the file's
// name on disk), and the packages programs carry copied out.
struct Targets {
  std::vector<std::string> dos;
  std::vector<std::string> shown;
  std::vector<std::unique_ptr<ReadableArchive>> carried;
  bool failed = false;
};

void AddFolder(const std::string& host, Targets& t) {
  std::string dos_dir;
  if (!ArchiveDosName(host, dos_dir)) {
    t.failed = true;
    return;
  }
  std::vector<archive::CollectionFile> files;
  if (const archive::Status s = archive::ListCollection(dos_dir, files); s != archive::kOk) {
    Error(host, StatusText(s));
    t.failed = true;
    return;
  }
  const std::string prefix = host.back() == '/' ? host : host + "/";
  for (const archive::CollectionFile& f : files) {
    t.dos.push_back(f.dos_path);
    t.shown.push_back(prefix + f.host_name);
  }
}

void AddArchive(const std::string& host, Targets& t) {
  auto archive = std::make_unique<ReadableArchive>();
  if (!archive->Open(host)) {
    t.failed = true;
    return;
  }
  t.dos.push_back(archive->dos());
  t.shown.push_back(host);
  t.carried.push_back(std::move(archive));
}

// One line per match on standard output: archive, member, key, subject and
// author, separated by tabs (none can hold one: texts are shown with their
// glyphs); damage on standard error.
class FindOutput : public archive::SearchReport {
 public:
  FindOutput(const Targets& targets, bool utf8) : targets_(targets), utf8_(utf8) {}

  void OnMatch(const archive::SearchMatch& m) override {
    const std::string key = KeyText(m.key);
    std::string line = targets_.shown[m.archive_index];
    line.append("\t").append(TerminalText(m.member, utf8_)).append("\t").append(key);
    line.append("\t").append(TerminalText(m.subject, utf8_));
    line.append("\t").append(TerminalText(m.from, utf8_)).append("\n");
    Out(line);
  }
  void OnDamage(const archive::SearchDamage& d) override {
    FlushOut();  // the message after the matches before it
    const std::string& shown = targets_.shown[d.archive_index];
    if (d.member.empty()) {
      Error(shown, StatusText(d.status));
    } else {
      Error(shown, TerminalText(d.member, utf8_) + ": " + StatusText(d.status));
    }
  }

 private:
  const Targets& targets_;
  bool utf8_;
};

}  // namespace

int RunFind(const CommandLine& line) {
  archive::SearchQuery query;
  query.key = line.key;
  if (!SelectorText(line.subject, "--subject", query.subject) || !SelectorText(line.from, "--from", query.from) ||
      !SelectorText(line.text, "--text", query.text)) {
    return kExitUsage;
  }
  // No operand: the collection $ZAMP names, else the current directory.
  std::vector<std::string> operands = line.operands;
  if (operands.empty()) {
    const char* zamp = std::getenv("ZAMP");
    operands.push_back(zamp != nullptr && *zamp != '\0' ? zamp : ".");
  }
  Targets targets;
  for (const std::string& host : operands) {
    if (IsHostDirectory(host)) {
      AddFolder(host, targets);
    } else {
      AddArchive(host, targets);
    }
  }
  FindOutput output(targets, LocaleIsUtf8());
  const archive::SearchSummary summary = archive::SearchArchives(targets.dos, query, output);
  // A failed write to standard output makes it 1 (ExitAfterOutput).
  return summary.matches > 0 ? kExitOk : kExitFailed;
}

}  // namespace zamp::zmp
