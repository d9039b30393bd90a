// zmp x and zmp p: members to files or to standard output.
#include <cstdio>
#include <string>

#include "zmp/archive_access.h"
#include "zmp/commands.h"
#include "zmp/output_file.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

using archive::MemberEntry;
using archive::Status;

// Keeps only a reference, so the OutputFile must outlive it; RunExtract makes both anew for each
// member.
class ToFile : public MemberBytes {
 public:
  explicit ToFile(OutputFile& file) : file_(file) {}
  void Take(const std::uint8_t* block, std::size_t length) override { file_.Write(block, length); }

 private:
  OutputFile& file_;
};

// Passes the member's bytes on as they are, without the conversion for the terminal that names
// get.
class ToStdout : public MemberBytes {
 public:
  void Take(const std::uint8_t* block, std::size_t length) override {
    Out({reinterpret_cast<const char*>(block), length});
  }
};

// Reads the archive's directory and selects the members the masks name.
// False after reporting when nothing can be extracted at all.
struct Selection {
  Directory dir;
  MaskSelection masks;
  // May be other than kOk while `dir` still holds the members read before the damage.
  Status status = archive::kOk;
};

// Needs at least one operand, the archive; the rest are masks. The masks are built first, so a bad
// one fails before the archive is read. A true result may still carry a bad status: the readable
// members are then processed, and the callers start with `failed` set from it.
bool Select(const CommandLine& line, ReadableArchive& source, Selection& sel) {
  const std::string& host = line.operands[0];
  const std::vector<std::string> mask_texts(line.operands.begin() + 1, line.operands.end());
  if (!sel.masks.Build(mask_texts)) return false;
  if (!source.Read(host, sel.dir, sel.status)) return false;
  const std::string& dos = source.dos();
  if (sel.dir.list().count == 0) {
    Error(host, StatusText(sel.status));
    return false;
  }
  if (sel.status != archive::kOk) {
    Error(host, "only the first " + Count(sel.dir.list().count, "member") +
                    " can be read: " + StatusText(sel.status));
  }
  // ExtractTo is given only a member entry, no archive name, so the archive has to be open before
  // the callers' loops start.
  if (!archive::ArchiveIsOpen()) archive::OpenArchive(dos);
  return true;
}

// Reports masks that selected nothing; true when there were some.
bool ReportUnused(const std::string& host, const MaskSelection& masks) {
  const std::vector<std::string> unused = masks.Unused();
  for (const std::string& mask : unused) Error(host, "no member matches " + mask);
  return !unused.empty();
}

}  // namespace

// Each selected member passes a name check, an existence check, extraction and Commit in that
// order. A failure in one of these skips that member and makes the exit code 1, but the loop goes
// on. Only a failing Begin ends the command at once.
int RunExtract(const CommandLine& line) {
  const std::string& host = line.operands[0];
  if (RefuseStandardStream(line.dir, "-d names a folder; \"-\" is none (./- is a folder of that name)")) {
    return kExitUsage;
  }
  ReadableArchive source;
  Selection sel;
  if (!Select(line, source, sel)) return kExitFailed;
  const std::string target = line.dir.empty() ? std::string(".") : line.dir;
  OutputDirectory out_dir;
  std::string error;
  if (!out_dir.Open(target, error)) {
    Error(target, error);
    return kExitFailed;
  }
  const bool utf8 = LocaleIsUtf8();
  bool failed = sel.status != archive::kOk;
  for (const MemberEntry* e = sel.dir.list().first; e != nullptr; e = e->next) {
    const std::string_view name = e->header.name.view();
    if (!sel.masks.Select(name)) continue;
    const std::string shown = TerminalText(name, utf8);
    std::string plain, reason;
    if (!PlainMemberName(name, plain, reason)) {
      Error(host, shown + ": refused, " + reason);
      failed = true;
      continue;
    }
    // Checked before unpacking, so a member that may not replace its file costs no extraction.
    if (!line.force && out_dir.Exists(plain)) {
      Error(host, shown + ": " + TerminalText(plain, utf8) + " exists (-f replaces it)");
      failed = true;
      continue;
    }
    OutputFile file;
    if (!file.Begin(out_dir, error)) {
      Error(target, error);
      return kExitFailed;
    }
    ToFile to(file);
    const Status s = ExtractTo(*e, to);
    // The status is known only after the last block, so a member with a bad one never reaches
    // Commit and does not get its final name.
    if (s != archive::kOk) {
      Error(host, shown + ": " + StatusText(s) + "; not extracted");
      failed = true;
      continue;
    }
    // Date in the high 16 bits, time in the low: date 0x2821 and time 0x6000 give 0x28216000. The
    // cast widens the date before the shift, which would otherwise be done in a signed int.
    const std::uint32_t when = (static_cast<std::uint32_t>(e->header.FileDate()) << 16) | e->header.FileTime();
    if (!file.Commit(plain, when, line.force, error)) {
      Error(host, shown + ": " + TerminalText(plain, utf8) + " " + error);
      failed = true;
      continue;
    }
    std::string said = "extracted " + shown;
    if (plain != name) said += " as " + TerminalText(plain, utf8);
    Out(said + "\n");
  }
  // An unused mask can be told only after the loop has offered every member to the masks.
  if (ReportUnused(host, sel.masks)) failed = true;
  return failed ? kExitFailed : kExitOk;
}

int RunPrint(const CommandLine& line) {
  // Members come in blocks of 4 KB; a larger buffer writes them in fewer calls.
  static char buffer[1 << 16];
  // setvbuf has to come before the first output on the stream. The buffer is static because stdout
  // goes on using it after this function returns.
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const std::string& host = line.operands[0];
  ReadableArchive source;
  Selection sel;
  if (!Select(line, source, sel)) return kExitFailed;
  const bool utf8 = LocaleIsUtf8();
  bool failed = sel.status != archive::kOk;
  // Members come out in archive order, not in the order of the masks, with nothing written between
  // them.
  for (const MemberEntry* e = sel.dir.list().first; e != nullptr; e = e->next) {
    if (!sel.masks.Select(e->header.name.view())) continue;
    ToStdout to;
    const Status s = ExtractTo(*e, to);
    // A member that could not be written is reported once, as a failure of
    // standard output, when the command ends; the rest would fail the same.
    if (!FlushOut()) return kExitFailed;
    // By now the bytes decoded before the error are already on standard output; unlike x, this
    // command cannot hold back a damaged member.
    if (s != archive::kOk) {
      Error(host, TerminalText(e->header.name.view(), utf8) + ": " + StatusText(s));
      failed = true;
    }
  }
  if (ReportUnused(host, sel.masks)) failed = true;
  return failed ? kExitFailed : kExitOk;
}

}  // namespace zamp::zmp
