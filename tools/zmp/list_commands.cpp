// zmp l and zmp t: listing and testing archives.
#include <algorithm>
#include <cstdio>
#include <string>

#include "zmp/archive_access.h"
#include "zmp/archive_layout.h"
#include "zmp/commands.h"
#include "zmp/reporting.h"
#include "zmp/standard_output.h"
#include "zmp/text_codec.h"

namespace zamp::zmp {
namespace {

using archive::MemberEntry;
using archive::Status;

// A code page 437 text for the terminal, padded with blanks to `width` characters.
std::string Column(std::string_view text, std::size_t width, bool utf8) {
  std::string out = TerminalText(text, utf8);
  // The width is measured on the code page 437 text, one byte to a character, because `out` may
  // hold several UTF-8 bytes for one glyph. A name of 8 bytes in a column of 12 gets 4 blanks; a
  // longer text is not cut.
  if (text.size() < width) out.append(width - text.size(), ' ');
  return out;
}

// Each snprintf reuses `numbers`, so its text has to be appended to the line before the next call.
// The column widths match the heading in ListOne.
std::string MemberLine(const MemberEntry& e, bool utf8) {
  const archive::MemberHeader& h = e.header;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " %08X ", static_cast<unsigned>(h.Key()));
  std::string line = Column(h.name.view(), 12, utf8) + numbers + Column(h.CategoryFile().view(), 12, utf8);
  std::snprintf(numbers, sizeof numbers, " %8u %8u ", static_cast<unsigned>(h.UnpackedSize()),
                static_cast<unsigned>(h.PackedSize()));
  line += numbers + Column(h.Method(), 6, utf8);
  std::snprintf(numbers, sizeof numbers, " %04X ", static_cast<unsigned>(h.data_crc));
  line += numbers + DateTimeText(h.FileDate(), h.FileTime());
  const std::string subject = TerminalText(h.Subject().view(), utf8);
  const std::string from = TerminalText(h.From().view(), utf8);
  // With an author but no subject the blanks are still added, so the " / " shows that the text is
  // the author. With neither, the line ends after the time.
  if (!subject.empty() || !from.empty()) line += "  " + subject;
  if (!from.empty()) line += " / " + from;
  return line + "\n";
}

// Reads the directory of an archive given on the command line (it stays
// open); false after reporting when the archive cannot be read at all.
bool ReadListed(const std::string& host, Directory& dir, ReadableArchive& archive, Status& s) {
  if (!archive.Read(host, dir, s)) return false;
  // A bad format or an archive without members passes even with an empty directory, since both
  // callers report these themselves. Another error fails here only when no member was read.
  if (s != archive::kOk && s != archive::kBadFormat && s != archive::kNoMembers && dir.list().count == 0) {
    Error(host, StatusText(s));
    return false;
  }
  return true;
}

// The trailer of the open archive; false when it fails its check.
bool ReadTrailerOf(archive::ArchiveTrailer& trailer, Status& status) {
  // The status is shared by the archive module's calls, so it is cleared first; an error left by
  // an earlier call would otherwise be taken for the trailer's.
  archive::ArchiveStatus = archive::kOk;
  archive::ReadTrailer(trailer);
  status = archive::ArchiveStatus;
  return status == archive::kOk;
}

// Only warns: a wrong count does not change the exit code of l or t. With 3 in the trailer and 1
// found, the message ends in "1 is present".
void CheckCount(const std::string& about, const archive::ArchiveTrailer& trailer, unsigned present) {
  if (trailer.MemberCount() != present) {
    Warning(about, "the trailer counts " + Count(trailer.MemberCount(), "member") + ", " +
                       std::to_string(present) + (present == 1 ? " is present" : " are present"));
  }
}

// Lists whatever could be read: a broken directory or trailer adds a message and makes the result
// 1, but the members before the damage are still shown.
int ListOne(const std::string& host) {
  ReadableArchive source;
  Directory dir;
  Status s = archive::kOk;
  if (!ReadListed(host, dir, source, s)) return kExitFailed;
  const bool utf8 = LocaleIsUtf8();
  std::string out = "Archive: " + host + "\n";
  out += "Name         Key      Category     Unpacked   Packed Method CRC  Date       Time      Subject / From\n";
  for (const MemberEntry* e = dir.list().first; e != nullptr; e = e->next) out += MemberLine(*e, utf8);
  int code = kExitOk;
  // An archive without members is only a warning here, while TestOne counts it as damage.
  if (s == archive::kNoMembers) {
    Warning(host, "the archive holds no member");
  } else if (s != archive::kOk) {
    Error(host, "the listing stops after " + Count(dir.list().count, "member") + ": " + StatusText(s));
    code = kExitFailed;
  }
  archive::ArchiveTrailer trailer;
  Status ts = archive::kOk;
  if (ReadTrailerOf(trailer, ts)) {
    out += "Title: " + TerminalText(trailer.Title().view(), utf8) + "\n";
    out += "Members: " + std::to_string(dir.list().count) + "\n";
    Out(out);
    CheckCount(host, trailer, dir.list().count);
  } else {
    out += "Members: " + std::to_string(dir.list().count) + "\n";
    Out(out);
    Error(host, "no valid trailer: " + StatusText(ts));
    code = kExitFailed;
  }
  return code;
}

// Drops a member's bytes: testing only needs the CRC check of the extraction.
class Discard : public MemberBytes {
 public:
  void Take(const std::uint8_t*, std::size_t) override {}
};

// Collects findings in `out` and counts them in `damaged` instead of stopping at the first, so one
// run names each damaged member as well as a bad header or trailer. Only an unreadable archive or
// a failed layout check returns early.
int TestOne(const std::string& host) {
  ReadableArchive source;
  Directory dir;
  Status s = archive::kOk;
  if (!ReadListed(host, dir, source, s)) return kExitFailed;
  // Stricter than ListOne: such an error ends the test even when some members were read.
  if (s != archive::kOk && s != archive::kBadFormat && s != archive::kNoMembers) {
    Error(host, StatusText(s));
    return kExitFailed;
  }
  // The extraction and trailer calls below take no archive name and work on the open archive.
  if (!archive::ArchiveIsOpen()) archive::OpenArchive(source.dos());
  LayoutReport layout;
  std::string error;
  if (!CheckLayout(source.dos(), dir.list(), s, layout, error)) {
    Error(host, error);
    return kExitFailed;
  }
  const bool utf8 = LocaleIsUtf8();
  std::string out;
  unsigned damaged = 0;
  if (!layout.prefix.empty()) {
    out += host + ": " + layout.prefix + "\n";
    ++damaged;
  }
  for (const MemberEntry* e = dir.list().first; e != nullptr; e = e->next) {
    const std::string name = TerminalText(e->header.name.view(), utf8);
    // Compares entry addresses, not names, so two members of the same name are told apart. The
    // pointers lead into the list of `dir`, which must stay alive until the loop ends.
    if (std::find(layout.outside.begin(), layout.outside.end(), e) != layout.outside.end()) {
      // Its CRC may still match (the decoder stops at UnpackedSize), but
      // the member claims bytes the file does not hold.
      out += host + ": " + name + ": its data runs past the end of the file (PackedSize " +
             std::to_string(e->header.PackedSize()) + ")\n";
      ++damaged;
      continue;
    }
    Discard discard;
    const Status es = ExtractTo(*e, discard);
    if (es != archive::kOk) {
      out += host + ": " + name + ": " + StatusText(es) + "\n";
      ++damaged;
    }
  }
  if (s == archive::kBadFormat) {
    // No last member means that the very first header was bad. Otherwise the last good member
    // locates the damage: if reading stopped after A.PAS, the message names the header after
    // A.PAS.
    const std::string where = dir.list().last == nullptr
                                  ? std::string("the first member header")
                                  : "the member header after " +
                                        TerminalText(dir.list().last->header.name.view(), utf8);
    out += host + ": " + where + ": " + StatusText(s) + "\n";
    ++damaged;
  } else if (s == archive::kNoMembers) {
    out += host + ": " + StatusText(s) + "\n";
    ++damaged;
  }
  archive::ArchiveTrailer trailer;
  Status ts = archive::kOk;
  // A problem found by the layout check stands for the whole trailer, which is then not read, so
  // the trailer is counted as damaged at most once.
  if (!layout.end.empty()) {
    out += host + ": trailer: " + layout.end + "\n";
    ++damaged;
  } else if (!ReadTrailerOf(trailer, ts)) {
    out += host + ": trailer: " + StatusText(ts) + "\n";
    ++damaged;
  }
  if (damaged == 0) {
    out += host + ": OK, " + Count(dir.list().count, "member") + "\n";
  }
  Out(out);
  // `ts` is still kOk when the trailer was never read, so `layout.end` has to be tested as well;
  // otherwise the count of an unread trailer would be compared.
  if (layout.end.empty() && ts == archive::kOk) CheckCount(host, trailer, dir.list().count);
  return damaged == 0 ? kExitOk : kExitFailed;
}

}  // namespace

// A failed archive does not stop the ones after it, and a later success does not reset the code:
// one failure among several archives gives 1.
int RunList(const CommandLine& line) {
  int code = kExitOk;
  bool first = true;
  for (const std::string& host : line.operands) {
    if (!first) Out("\n");
    first = false;
    // Sends out the text so far before the next archive can write messages to standard error, so
    // the two streams keep their order on a terminal.
    FlushOut();
    if (ListOne(host) != kExitOk) code = kExitFailed;
    FlushOut();
  }
  return code;
}

int RunTest(const CommandLine& line) {
  int code = kExitOk;
  for (const std::string& host : line.operands) {
    FlushOut();
    // The failure is remembered while the remaining archives are still tested.
    if (TestOne(host) != kExitOk) code = kExitFailed;
    FlushOut();
  }
  return code;
}

}  // namespace zamp::zmp
