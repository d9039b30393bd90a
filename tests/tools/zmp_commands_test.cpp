// The zmp binary on real files in temporary folders.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "raw_archive.h"
#include "zmp_run.h"

namespace zamp::zmp {
namespace {

using testing::Folder;
using testing::RawArchive;
using testing::RawMember;
using ZmpRun = testing::Run;

// Plain, case-sensitive substring search. The tests below rely on spaces, "\n" or ": " inside
// `part` to pin a match to a whole word or the start of a line.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Splits at '\n' and drops it; a '\r' before it would stay. A final newline adds no empty last
// line, so "a\nb\n" and "a\nb" both give two lines and empty text gives none. The line counts
// expected below depend on that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    // Without a further newline `nl` is npos; the count is then far too large and substr cuts it
    // to the rest of the text.
    lines.push_back(text.substr(start, nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Bytes that do not compress, so the member is stored.
std::string Noise(std::size_t n) {
  std::string s(n, '\0');
  // The seed is fixed, so Noise(3000) gives the same bytes each time it is called. Tests compare
  // an extracted member with a second call instead of keeping the first result.
  std::uint32_t x = 12345;
  for (char& c : s) {
    // Unsigned arithmetic wraps modulo 2^32, which is what this kind of generator needs; a signed
    // type would overflow.
    x = x * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short periods,
    // and a repeating pattern could be compressed after all.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// 200 nearly equal lines, so that the member is compressed (-zm1-), the counterpart of Noise. The
// CRLF ends also show whether line ends pass through an archive unchanged.
std::string Text() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "procedure Line" + std::to_string(i) + "; begin WriteLn('x') end;\r\n";
  return s;
}

// Takes one archive through its whole life, each step working on what the step before left: four
// members after the first add, one replaced, two deleted, then the last two deleted and the file
// gone. A changed step therefore shifts the counts expected further down.
TEST(ZmpCommands, AddListTestExtractPrintAndDelete) {
  Folder f;
  f.Write("CHECK.TXT", "123456789");  // its CRC-32, the default key, is CBF43926
  f.Write("src/SORT.PAS", Text());
  f.Write("NOISE.BIN", Noise(3000));
  f.Write("EMPTY.PAS", "");

  // The four files cover the kinds of member: short, compressible, incompressible and empty. The
  // files are not given in name order, and src/SORT.PAS is stored without its folder.
  ZmpRun r = f.Zmp({"a", "crc.zmp", "CHECK.TXT", "src/SORT.PAS", "NOISE.BIN", "EMPTY.PAS", "--subject",
                 "CRC-16 of a buffer", "--from", "J. Doe", "--title", "16/32 BIT CRC ROUTINES"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.out, "added CHECK.TXT (key CBF43926)")) << r;
  ASSERT_TRUE(f.Exists("CRC.ZMP")) << "a new archive is created in capitals";

  r = f.Zmp({"l", "CRC.ZMP"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(r.err.empty()) << r;  // the trailer's count agrees
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 8u) << r;
  // The first 39 characters are three padded columns: the name in 12 and a space, the key in 8 and
  // a space, the category in 16 and a space. Without --category the category is the archive's own
  // name.
  EXPECT_EQ(lines[2].substr(0, 39), "CHECK.TXT    CBF43926 CRC.ZMP          ") << r;
  // A stored member takes as much room packed as unpacked, so both sizes are 9.
  EXPECT_TRUE(Has(lines[2], " 9        9 -zm0- ")) << lines[2];
  EXPECT_TRUE(Has(lines[2], "CRC-16 of a buffer / J. Doe")) << lines[2];
  EXPECT_TRUE(Has(r.out, "EMPTY.PAS")) << r;
  EXPECT_TRUE(Has(r.out, "-zm1-")) << "the text is compressed\n" << r;
  EXPECT_EQ(lines[6], "Title: 16/32 BIT CRC ROUTINES");
  EXPECT_EQ(lines[7], "Members: 4");

  r = f.Zmp({"t", "CRC.ZMP"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "CRC.ZMP: OK, 4 members\n") << r;

  r = f.Zmp({"x", "CRC.ZMP", "-d", "out"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(f.Read("out/SORT.PAS"), Text());
  EXPECT_EQ(f.Read("out/NOISE.BIN"), Noise(3000));
  EXPECT_EQ(f.Read("out/CHECK.TXT"), "123456789");
  EXPECT_TRUE(f.Exists("out/EMPTY.PAS"));

  // The patterns choose members but do not order them: CHECK.TXT comes out first although S*.PAS
  // is named first.
  r = f.Zmp({"p", "CRC.ZMP", "S*.PAS", "CHECK.*"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "123456789" + Text()) << "members in archive order";

  f.Write("CHECK.TXT", "987654321");
  // The key is read as hexadecimal in either case and printed in capitals. Given by --key, it
  // takes the place of the CRC-32 that would be the default.
  r = f.Zmp({"a", "CRC.ZMP", "CHECK.TXT", "--key", "afacf224"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.out, "replaced CHECK.TXT (key AFACF224)")) << r;

  // The report follows the archive, not the arguments: EMPTY.PAS stands before NOISE.BIN because
  // add put the members in name order.
  r = f.Zmp({"d", "CRC.ZMP", "NOISE.*", "EMPTY.PAS"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out, "deleted EMPTY.PAS\ndeleted NOISE.BIN\n") << r;
  r = f.Zmp({"l", "CRC.ZMP"});
  EXPECT_EQ(r.code, 0) << r;
  // No warning here means that delete also rewrote the trailer's count, from 4 to 2.
  EXPECT_TRUE(r.err.empty()) << r;
  EXPECT_TRUE(Has(r.out, "Members: 2\n") && Has(r.out, "AFACF224") && !Has(r.out, "NOISE")) << r;
  EXPECT_EQ(f.Zmp({"p", "CRC.ZMP", "CHECK.TXT"}).out, "987654321");

  // A pattern that matches nothing is a failure, not a delete of zero members.
  r = f.Zmp({"d", "CRC.ZMP", "NOTHERE.PAS"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "no member matches NOTHERE.PAS")) << r;

  r = f.Zmp({"d", "CRC.ZMP", "*.*"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_FALSE(f.Exists("CRC.ZMP")) << "an archive without members is removed";
}

// Equal contents give equal CRC-32 values and so equal default keys. That is worth a warning but
// no failure: the second add still answers 0 and stores the member.
TEST(ZmpCommands, AddRetitlesAndWarnsAboutSharedKeys) {
  Folder f;
  f.Write("A.PAS", "same text");
  f.Write("sub/B.PAS", "same text");
  ZmpRun r = f.Zmp({"a", "S.ZMP", "A.PAS", "--title", "FIRST", "--category", "sorting"});
  ASSERT_EQ(r.code, 0) << r;
  r = f.Zmp({"a", "S.ZMP", "sub/B.PAS", "--title", "SECOND"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.err, "warning: S.ZMP: B.PAS has the key")) << r;
  r = f.Zmp({"l", "S.ZMP"});
  EXPECT_TRUE(Has(r.out, "Title: SECOND\nMembers: 2\n")) << r;
  // "sorting" became SORTING.ZMP: the name is put in capitals and given the extension. The second
  // add had no --category, so B.PAS falls back to S.ZMP; a category belongs to the member and is
  // not carried over from an earlier add.
  EXPECT_TRUE(Has(r.out, " SORTING.ZMP ") && Has(r.out, " S.ZMP ")) << "category given, then the archive's own\n" << r;
}

// Runs the same files through one add and through seven, then compares the printed lines and the
// archives byte for byte. Any shortcut taken for many files at once must keep both equal.
TEST(ZmpCommands, AddingManyFilesAtOnceGivesTheArchiveOfAddingThemOneByOne) {
  // Files from several folders, in no order, one given twice (the later
  // wins), one replacing a member, stored and packed ones, one without
  // extension; into an archive whose members are out of name order, and
  // into a new one.
  Folder f;
  f.Write("src/Q.PAS", Text());
  f.Write("B.PAS", "replaces the member B.PAS");
  f.Write("A.PAS", "the first A.PAS");
  f.Write("NOISE.BIN", Noise(3000));
  f.Write("EMPTY.PAS", "");
  f.Write("README", Text() + Text());
  f.Write("sub/A.PAS", "the second A.PAS");
  const std::vector<std::string> files = {"src/Q.PAS", "B.PAS",  "A.PAS",     "NOISE.BIN",
                                          "EMPTY.PAS", "README", "sub/A.PAS"};
  // Each single add gets the same options as the joint one; otherwise the members' fields would
  // differ for reasons that have nothing to do with the merge.
  const std::vector<std::string> options = {"--category", "misc", "--subject", "One of several", "--title", "T"};
  // The members stand in the order M, B, Z, C, which add would not have produced itself.
  const std::string existing = RawArchive({{"M.PAS", "m"}, {"B.PAS", "b"}, {"Z.PAS", "z"}, {"C.PAS", "c"}});
  for (const bool fresh : {false, true}) {
    if (!fresh) {
      f.Write("ONCE.ZMP", existing);
      f.Write("EACH.ZMP", existing);
    }
    std::vector<std::string> all = {"a", "ONCE.ZMP"};
    all.insert(all.end(), files.begin(), files.end());
    all.insert(all.end(), options.begin(), options.end());
    const ZmpRun once = f.Zmp(all);
    ASSERT_EQ(once.code, 0) << once;
    std::string each_out;
    for (const std::string& file : files) {
      std::vector<std::string> one = {"a", "EACH.ZMP", file};
      one.insert(one.end(), options.begin(), options.end());
      const ZmpRun each = f.Zmp(one);
      ASSERT_EQ(each.code, 0) << file << "\n" << each;
      each_out += each.out;
    }
    // The messages must match as well: the first A.PAS is reported in the joint run just as it is
    // when a separate run adds it.
    EXPECT_EQ(once.out, each_out) << (fresh ? "new archive" : "existing archive");
    EXPECT_TRUE(f.Read("ONCE.ZMP") == f.Read("EACH.ZMP")) << (fresh ? "new archive" : "existing archive");
    EXPECT_EQ(f.Zmp({"p", "ONCE.ZMP", "A.PAS"}).out, "the second A.PAS");
    // Out of name order, the merge meets the new B.PAS before the member
    // B.PAS behind M.PAS: both stay, as with one add after the other.
    const ZmpRun list = f.Zmp({"l", "ONCE.ZMP"});
    // Seven files with A.PAS twice make six names, hence 6 in a new archive. The existing one has
    // four members and keeps its old B.PAS beside the new one: 4 + 6 = 10.
    EXPECT_TRUE(Has(list.out, fresh ? "Members: 6\n" : "Members: 10\n")) << list;
    // The second round expects no archive of either name; one left over would be added to instead
    // of created.
    std::filesystem::remove(f / "ONCE.ZMP");
    std::filesystem::remove(f / "EACH.ZMP");
  }
}

TEST(ZmpCommands, AddStoresADosNameOnceAsTheFileItNames) {
  // a.txt and A.TXT are one DOS name: one member, from the file that the
  // name opens (the one spelled as the DOS name).
  Folder f;
  f.Write("a.txt", "lower");
  f.Write("A.TXT", "upper");
  // The archive stays between the two rounds, so the second spelling has to replace the member of
  // the first and not add another.
  for (const char* spelling : {"A.TXT", "a.txt"}) {
    ZmpRun r = f.Zmp({"a", "X.ZMP", spelling});
    ASSERT_EQ(r.code, 0) << r;
    r = f.Zmp({"l", "X.ZMP"});
    EXPECT_TRUE(Has(r.out, "Members: 1\n")) << spelling << "\n" << r;
    EXPECT_EQ(f.Zmp({"p", "X.ZMP", "A.TXT"}).out, "upper") << spelling;
  }
}

// An existing file stops only its own member: B.PAS is still written, and the exit code 1 tells
// that something was left out.
TEST(ZmpCommands, ExtractKeepsExistingFilesUnlessForced) {
  Folder f;
  f.Write("archive.zmp", RawArchive({{"A.PAS", "new A"}, {"B.PAS", "new B"}}));
  f.Write("A.PAS", "old A");
  ZmpRun r = f.Zmp({"x", "archive.zmp"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "A.PAS exists (-f replaces it)")) << r;
  EXPECT_EQ(f.Read("A.PAS"), "old A");
  EXPECT_EQ(f.Read("B.PAS"), "new B");

  r = f.Zmp({"x", "archive.zmp", "-f", "A.PAS"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(f.Read("A.PAS"), "new A");
}

TEST(ZmpCommands, MemberNamesNeverLeadOutOfTheTargetFolder) {
  Folder f;
  f.Write("hostile.zmp",
          RawArchive({{"..\\..\\EVIL.PAS", "up two"},
                      {"SUB/DIR/GOOD.PAS", "in a folder"},
                      {"/tmp/ZMPABS.PAS", "absolute"},
                      {"C:..\\DRIVE.PAS", "drive relative"},
                      {"..", "dot dot"},
                      {"SUB\\..", "dot dot at the end"},
                      {"", "no name"},
                      {"CON", "a device"},
                      {"LPT1.TXT", "a device with an extension"},
                      {"RED\x1B[31mTEXT", "a control byte"}}));
  // The target lies two folders deep, so a name that climbs one step would land in out and one
  // that climbs two in the test's own folder. Both places are looked at below.
  ZmpRun r = f.Zmp({"x", "hostile.zmp", "-d", "out/inner"});
  EXPECT_EQ(r.code, 1) << r;
  // Written under their plain names inside the folder only.
  EXPECT_EQ(f.Read("out/inner/EVIL.PAS"), "up two");
  EXPECT_EQ(f.Read("out/inner/GOOD.PAS"), "in a folder");
  EXPECT_EQ(f.Read("out/inner/ZMPABS.PAS"), "absolute");
  EXPECT_EQ(f.Read("out/inner/DRIVE.PAS"), "drive relative");
  EXPECT_TRUE(Has(r.out, "extracted ..\\..\\EVIL.PAS as EVIL.PAS")) << r;
  // Counting the folder's entries also finds a file written under a name the checks above do not
  // think of, such as CON.
  std::size_t written = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f / "out/inner")) ++written;
  EXPECT_EQ(written, 4u);
  EXPECT_FALSE(f.Exists("EVIL.PAS"));
  EXPECT_FALSE(f.Exists("out/EVIL.PAS"));
  EXPECT_FALSE(f.Exists("DRIVE.PAS"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/ZMPABS.PAS"));
  // The others are refused, one message each, and no control byte reaches the terminal.
  EXPECT_EQ(Lines(r.err).size(), 6u) << r;
  EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r;
  EXPECT_TRUE(Has(r.err, "CON: refused, its file name is a device name")) << r;

  // Odd names alone do not make an archive damaged: its checksums are right, so listing succeeds.
  r = f.Zmp({"l", "hostile.zmp"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << "listing cleans member names";
}

// Offset of member i's header in a RawArchive.
std::size_t HeaderOffset(const std::vector<RawMember>& members, std::size_t i) {
  // A member takes 189 bytes of header apart from its name (187 in HeaderSize and 2 more), then
  // the name, then the data. With ONE.PAS and "first member" before it, member 1 starts at 189 + 7
  // + 12 = 208. This holds for stored members only, where the data lies in the file as given.
  std::size_t at = 0;
  for (std::size_t k = 0; k < i; ++k) at += 189 + members[k].name.size() + members[k].data.size();
  return at;
}

// Damages one good archive in four ways and checks both what t reports and what x still saves.
// Extraction is more lenient: t answers 1 in each case, while x answers 0 if only the trailer is
// missing, since all members are whole.
TEST(ZmpCommands, DamagedArchivesAreReportedAndBadMembersNeverExtracted) {
  const std::vector<RawMember> members = {{"ONE.PAS", "first member"}, {"TWO.PAS", "second member"},
                                          {"THREE.PAS", "third member"}};
  const std::string good = RawArchive(members);
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> report;  // lines t prints
    int extract_code;                 // what x answers
  };
  std::string bad_data = good, bad_header = good, no_trailer = good;
  // 189 + 7 passes the header with its name, and 3 reaches the 'o' of "second", which becomes 'O'.
  // The length is unchanged, so THREE.PAS is still found behind it.
  bad_data[HeaderOffset(members, 1) + 189 + 7 + 3] ^= 0x20;              // a byte of TWO.PAS's data
  // The header's checksum is left as it was, so it no longer fits. The sizes in that header cannot
  // be relied on then, and the walk through the members ends there.
  bad_header[HeaderOffset(members, 1) + 40] ^= 0x01;                      // a byte of its subject
  // The trailer is 129 bytes long; cutting exactly that much leaves the EndMarker as the last
  // byte.
  no_trailer.resize(good.size() - 129);
  // Keeps four of the bytes of THREE.PAS's data. The cut takes the trailer too, which is why two
  // lines are expected.
  const std::string truncated = good.substr(0, HeaderOffset(members, 2) + 189 + 9 + 4);
  const Case cases[] = {
      {"bad CRC", bad_data, {"a.zmp: TWO.PAS: bad CRC, the member is damaged (19962)"}, 1},
      {"bad header checksum", bad_header,
       {"a.zmp: the member header after ONE.PAS: damaged member header (9964)"}, 1},
      {"no trailer", no_trailer, {"a.zmp: trailer: missing: the file ends at the EndMarker"}, 0},
      {"cut in the last member", truncated, {"a.zmp: THREE.PAS: ", "a.zmp: trailer: "}, 1},
  };
  for (const Case& c : cases) {
    Folder f;
    f.Write("a.zmp", c.bytes);
    ZmpRun r = f.Zmp({"t", "a.zmp"});
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r;
    const std::vector<std::string> lines = Lines(r.out);
    // At least that many lines, not exactly: further lines may follow, and each expected text is
    // only the start of its line.
    ASSERT_GE(lines.size(), c.report.size()) << c.what << "\n" << r;
    for (std::size_t i = 0; i < c.report.size(); ++i) {
      EXPECT_EQ(lines[i].substr(0, c.report[i].size()), c.report[i]) << c.what << "\n" << r;
    }

    r = f.Zmp({"x", "a.zmp", "-d", "out"});
    EXPECT_EQ(r.code, c.extract_code) << c.what << "\n" << r;
    EXPECT_EQ(f.Read("out/ONE.PAS"), "first member") << c.what;
    // `what` is a char pointer; without the std::string the comparison would be of addresses, not
    // of text.
    if (c.what == std::string("bad CRC")) {
      EXPECT_FALSE(f.Exists("out/TWO.PAS")) << "a member with a bad CRC leaves no file";
      EXPECT_EQ(f.Read("out/THREE.PAS"), "third member");
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f / "out")) ++entries;
      // ONE.PAS and THREE.PAS. A partly written or temporary file of TWO.PAS would make it three.
      EXPECT_EQ(entries, 2u) << "nothing left over";
    }
  }
}

// Sets a 32-bit header field of the member whose header starts at `at`,
// keeping the header's checksum right.
void SetField32(std::string& bytes, std::size_t at, std::size_t field, std::uint32_t value) {
  // The header checksum is a sum of bytes modulo 256, kept in the header's second byte, so it is
  // enough to add the difference between new and old bytes. For a size going from 6 to 100000
  // (bytes A0 86 01 00, lowest first) that is 154 + 134 + 1 + 0 = 289, which moves the checksum by
  // 33.
  int delta = 0;
  for (int i = 0; i < 4; ++i) {
    const auto b = static_cast<unsigned char>(value >> (8 * i));
    delta += b - static_cast<unsigned char>(bytes[at + field + i]);
    bytes[at + field + i] = static_cast<char>(b);
  }
  bytes[at + 1] = static_cast<char>(static_cast<unsigned char>(bytes[at + 1]) + delta);
}

TEST(ZmpCommands, TestChecksWhereMembersAndTheTrailerLie) {
  const std::vector<RawMember> members = {{"ONE.PAS", "first"}, {"TWO.PAS", "second"}};
  const std::string good = RawArchive(members);
  Folder f;
  // Every cut of the archive, tested in one run: none is OK.
  std::vector<std::string> args = {"t"};
  // The archive has 201 + 202 + 1 + 129 = 533 bytes, so the cuts keep 0 to 532 of them: inside
  // headers, names, data and trailer, and on each border between them.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const std::string name = "cut" + std::to_string(n);
    f.Write(name, good.substr(0, n));
    args.push_back(name);
  }
  f.Write("whole", good);
  args.push_back("whole");
  ZmpRun r = f.Zmp(args);
  EXPECT_EQ(r.code, 1);
  for (std::size_t n = 0; n < good.size(); ++n) {
    // The colon ends the name; without it "cut1" would also be found in the lines of cut10 or
    // cut100.
    const std::string name = "cut" + std::to_string(n) + ": ";
    EXPECT_FALSE(Has(r.out, name + "OK")) << "cut at " << n << " of " << good.size();
    // Each cut has to be mentioned, at the start of a line of standard output or somewhere in the
    // errors. The check for OK alone would pass if a file were silently left out.
    EXPECT_TRUE(Has(r.out, "\n" + name) || r.out.rfind(name, 0) == 0 || Has(r.err, name)) << n;
  }
  EXPECT_TRUE(Has(r.out, "whole: OK, 2 members\n")) << r;
  // One cut lacks only the last byte, the other keeps just 7 bytes of the trailer. Both count as
  // cut short, unlike a trailer of which nothing is there.
  for (const std::size_t n : {good.size() - 1, good.size() - 129 + 7}) {
    EXPECT_TRUE(Has(r.out, "cut" + std::to_string(n) + ": trailer: cut short: ")) << n;
  }

  const std::size_t two = 189 + 7 + 5;  // TWO.PAS's header
  std::string past_end = good;          // a PackedSize past the end; the stored bytes still fit
  // PackedSize lies at offset 7, behind the size byte, the checksum byte and the five characters
  // of the method. With the checksum corrected, the header itself passes and the size is the only
  // thing left to report.
  SetField32(past_end, two, 7, 100000);
  std::string junk_after = good + "JUNK";
  // HeaderSize is one byte: 187 + 69 = 256 is stored as 0.
  const std::string wrapped = RawArchive({{"ONE.PAS", "first"}, {std::string(69, 'W'), "wrapped"}});
  const std::string empty = RawArchive({});
  std::string prefixed = std::string(1000, 'x') + good;
  std::string flipped = good;
  // The method starts at offset 2, so index 3 is the 'z' of "-zm0-". TWO.PAS's header starts at
  // 189 + 7 + 5 = 201, the number of bytes the message below gives.
  flipped[3] = 'Z';  // the first header's method: the search skips to TWO.PAS
  const struct {
    const char* what;
    std::string bytes;
    const char* line;
  } kCases[] = {
      {"PackedSize past the end", past_end, "a.zmp: TWO.PAS: its data runs past the end of the file"},
      {"bytes after the trailer", junk_after, "a.zmp: trailer: 4 more bytes follow it"},
      {"HeaderSize wrapped to 0", wrapped, "a.zmp: trailer: a member header whose HeaderSize wrapped to 0"},
      // Only the EndMarker and the trailer (what deleting every member
      // leaves): an archive without members.
      {"no members", empty, "a.zmp: the archive holds no member (19906)"},
      // A first header found, read as the EndMarker: no member listed.
      {"no members listed", RawArchive({{std::string(69, 'W'), "x"}}), "a.zmp: the archive holds no member (19906)"},
      {"1000 bytes before the first header", prefixed, "a.zmp: 1000 bytes that are not a program stand"},
      {"first header's method damaged", flipped, "a.zmp: 201 bytes that are not a program stand"},
  };
  for (const auto& c : kCases) {
    f.Write("a.zmp", c.bytes);
    r = f.Zmp({"t", "a.zmp"});
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r;
    // Some of these messages go to standard output and others may go to standard error; the test
    // fixes their words, not the stream.
    EXPECT_TRUE(Has(r.out + r.err, c.line)) << c.what << "\n" << r;
    EXPECT_FALSE(Has(r.out, "OK")) << c.what << "\n" << r;
  }
}

// Both commands write the archive anew from the members they found, so whatever they did not
// recognise would be lost. Each of the four archives holds such bytes, and add and delete must
// answer 1 and leave the file byte for byte as it was.
TEST(ZmpCommands, AddAndDeleteRefuseAnArchiveTheyCannotRewriteWhole) {
  const std::vector<RawMember> members = {{"ONE.PAS", "first"}, {"TWO.PAS", "second"}, {"THREE.PAS", "third"}};
  const std::string good = RawArchive(members);
  std::string bad_second = good;  // the member list stops at TWO.PAS
  bad_second[HeaderOffset(members, 1) + 40] ^= 0x01;
  std::string flipped = good;  // ONE.PAS's header is passed over as a prefix
  // Index 2 is the first character of the method, by which a header is recognised.
  flipped[2] = '+';
  const std::string prefixed = std::string(1000, 'x') + good;
  // Members after the trailer, which no list shows: deleting every member
  // must not erase them with the file.
  const std::string hidden_after = good + RawArchive({{"HIDDEN.PAS", "hidden"}});
  for (const std::string& bytes : {bad_second, flipped, prefixed, hidden_after}) {
    Folder f;
    f.Write("a.zmp", bytes);
    f.Write("NEW.PAS", "new");
    ZmpRun r = f.Zmp({"a", "a.zmp", "NEW.PAS"});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(Has(r.err, "the archive is left as it is")) << r;
    r = f.Zmp({"d", "a.zmp", "THREE.PAS"});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(f.Read("a.zmp") == bytes) << "nothing rewritten";
    if (bytes == hidden_after) {
      // *.* matches each listed member. Done as asked, this would leave an archive without
      // members, and delete removes such a file.
      r = f.Zmp({"d", "a.zmp", "*.*"});
      EXPECT_EQ(r.code, 1) << r;
      EXPECT_TRUE(f.Read("a.zmp") == bytes) << "nothing erased";
    }
  }
}

TEST(ZmpCommands, AnArchiveNeverAddsItself) {
  Folder f;
  f.Write("A.PAS", "a");
  f.Write("B.PAS", "b");
  // As a shell hands the files over: the second time CRC.ZMP is among them.
  const std::string add = std::string(ZMP_BINARY) + " a CRC.ZMP *.*";
  // In the first round CRC.ZMP does not exist yet when the shell expands *.*, so the notice must
  // be missing; in the second it must appear. Either way the run succeeds, because A.PAS and B.PAS
  // remain to be added.
  for (int round = 1; round <= 2; ++round) {
    const ZmpRun r = testing::RunCommand(f.path(), "/bin/sh", {"-c", add});
    EXPECT_EQ(r.code, 0) << "round " << round << "\n" << r;
    EXPECT_EQ(Has(r.err, "CRC.ZMP: the archive itself is not added"), round == 2) << r;
  }
  ZmpRun r = f.Zmp({"l", "CRC.ZMP"});
  // Still two members: the second round replaced A.PAS and B.PAS.
  EXPECT_TRUE(Has(r.out, "\nMembers: 2\n") && !Has(r.out, "\nCRC.ZMP ")) << r;
  // A link under another name shows that the archive is recognised as a file, not by its spelling.
  // As it is the sole argument, nothing remains to add, and that is a failure.
  std::filesystem::create_symlink("CRC.ZMP", f / "LINK.ZMP");
  r = f.Zmp({"a", "CRC.ZMP", "LINK.ZMP"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "no file to add but the archive itself")) << r;
}

TEST(ZmpCommands, AddAsGivesAFileWithALongNameADosName) {
  Folder f;
  const std::string bytes = Noise(2000) + Text();
  f.Write("all-bytes.bin", bytes);
  // "all-bytes" has nine characters before the dot, one too many for a DOS name. The refusal comes
  // before an archive is created, and its message points to --as.
  ZmpRun r = f.Zmp({"a", "X.ZMP", "all-bytes.bin"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "all-bytes.bin: ") && Has(r.err, "--as NAME")) << r;
  EXPECT_FALSE(f.Exists("X.ZMP"));

  // "allbytes" has exactly eight characters; the name is stored in capitals.
  r = f.Zmp({"a", "X.ZMP", "all-bytes.bin", "--as", "allbytes.bin", "--subject", "Every byte"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.out, "added ALLBYTES.BIN (key ")) << r;
  r = f.Zmp({"l", "X.ZMP"});
  EXPECT_TRUE(Has(r.out, "\nALLBYTES.BIN ") && Has(r.out, "Every byte") && Has(r.out, "Members: 1\n")) << r;
  EXPECT_TRUE(f.Zmp({"p", "X.ZMP", "ALLBYTES.BIN"}).out == bytes);
  // The member carries the file's own time stamp, and the second add replaces it.
  f.Write("all-bytes.bin", "changed");
  r = f.Zmp({"a", "X.ZMP", "all-bytes.bin", "--as", "ALLBYTES.BIN"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.out, "replaced ALLBYTES.BIN")) << r;
  EXPECT_EQ(f.Zmp({"p", "X.ZMP"}).out, "changed");
  EXPECT_EQ(f.Zmp({"t", "X.ZMP"}).out, "X.ZMP: OK, 1 member\n");

  // A name that is too long, one with nothing before its dot, and one name for two files. These
  // are faults of the option itself and so wrong usage, exit code 2, while the unsuitable file
  // name above gave 1.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"a", "X.ZMP", "all-bytes.bin", "--as", "TOOLONGNAME.BIN"},
        std::vector<std::string>{"a", "X.ZMP", "all-bytes.bin", "--as", ".HIDDEN"},
        std::vector<std::string>{"a", "X.ZMP", "all-bytes.bin", "X.ZMP", "--as", "ONE.BIN"}}) {
    r = f.Zmp(wrong);
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(Has(r.err, "--as")) << r;
  }
}

TEST(ZmpCommands, ListWarnsWhenTheTrailerCountDiffersAndRefusesNonArchives) {
  Folder f;
  std::string bytes = RawArchive({{"A.PAS", "a"}, {"B.PAS", "b"}});
  // The trailer ends with its member count in two bytes, the low one first; the high byte is 0
  // already.
  bytes[bytes.size() - 2] = 5;  // the trailer counts 5
  f.Write("count.zmp", bytes);
  ZmpRun r = f.Zmp({"l", "count.zmp"});
  // A wrong count is only a warning to l, since the members themselves can be read.
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_TRUE(Has(r.err, "warning: count.zmp: the trailer counts 5 members, 2 are present")) << r;

  f.Write("notes.txt", "just a text, no archive at all");
  // The file that is no archive comes first, so that the listing of count.zmp proves that one
  // failure does not end the run.
  r = f.Zmp({"l", "notes.txt", "count.zmp"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "notes.txt: not a ZAMP archive (9965)")) << r;
  EXPECT_TRUE(Has(r.out, "Archive: count.zmp")) << "the next archive is still listed\n" << r;

  r = f.Zmp({"t", "missing.zmp"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "missing.zmp: file not found (2)")) << r;

  r = f.Zmp({"a", "notes.txt", "count.zmp"});
  EXPECT_EQ(r.code, 1) << "a file that is not an archive is never written to\n" << r;
  EXPECT_EQ(f.Read("notes.txt"), "just a text, no archive at all");
}

// The reading commands on an archive of a read-only file system (a CD, a
// share mounted read-only: no one may write it, root included): each works,
// and a and d fail with the file system's words. The folder is mounted
// read-only in a child with a mount namespace of its own (a user namespace
// too when not root), so nothing stays mounted.
TEST(ZmpCommands, ReadingCommandsWorkOnAReadOnlyArchive) {
  Folder f;
  // A folder of its own for x to write to, because f becomes read-only for the child.
  Folder out;
  f.Write("A.PAS", "alpha\r\n");
  ASSERT_EQ(f.Zmp({"a", "CRC.ZMP", "A.PAS"}).code, 0);
  // A separate process, because unshare moves its caller into the new namespace: the mounts would
  // otherwise hold for the rest of this test program.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int flags = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    // The order matters. The mounts are first made private, so that nothing spreads to the
    // parent's namespace; the folder is then bound to itself, which makes it a mount point; only
    // then can that mount alone be turned read-only, as the flag is not taken up by the first
    // bind.
    if (unshare(flags) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(f.path().c_str(), f.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, f.path().c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      // Leaves at once, without the exit handlers and buffered output copied from the parent by
      // fork. 77 stands apart from the codes used below and makes the parent skip the test.
      _exit(77);
    }
    const std::vector<std::vector<std::string>> reading = {
        {"l", "CRC.ZMP"}, {"t", "CRC.ZMP"}, {"p", "CRC.ZMP"}, {"x", "CRC.ZMP", "-d", out.path()}};
    // A gtest check that fails in the child would not be seen by the parent, so the result travels
    // in the exit status: 10 for l up to 13 for x.
    for (std::size_t i = 0; i < reading.size(); ++i) {
      const ZmpRun r = f.Zmp(reading[i]);
      if (r.code != 0) {
        std::fprintf(stderr, "%s", r.err.c_str());
        _exit(static_cast<int>(10 + i));
      }
    }
    if (out.Read("A.PAS") != "alpha\r\n") _exit(20);
    const ZmpRun d = f.Zmp({"d", "CRC.ZMP", "A.PAS"});
    // The whole text is compared, so a second message or another reason fails as well as a wrong
    // exit code.
    _exit(d.code == 1 && d.err == "zmp: CRC.ZMP: access denied (5)\n" ? 0 : 21);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount a folder read-only here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + the reading command that failed (l, t, p, x); 20 x's file; 21 d";
  // Back in the parent the folder is as before, and the archive has come through the refused
  // delete whole.
  EXPECT_EQ(f.Zmp({"t", "CRC.ZMP"}).code, 0);
}

// A ".." after a symbolic link climbs from the link's target, as every host
// tool reads the path: link/../CRC.ZMP is the archive beside the target, not
// the one beside the link, for the reading commands and for a and d alike.
TEST(ZmpCommands, DotDotAfterALinkClimbsFromWhereTheLinkLeads) {
  Folder f;
  f.Write("X.PAS", "the archive beside the link\r\n");
  f.Write("there/Y.PAS", "the archive beside the target\r\n");
  std::filesystem::create_directory(f / "there/sub");
  // Both archives have the same name and differ in their one member, so the text that p prints
  // tells which of them was opened.
  ASSERT_EQ(testing::RunZmp(f.path(), {"a", "CRC.ZMP", "X.PAS"}).code, 0);
  ASSERT_EQ(testing::RunZmp(f / "there", {"a", "CRC.ZMP", "Y.PAS"}).code, 0);
  // The link leads to there/sub, so link/.. is the folder there. Shortening link/../CRC.ZMP as
  // mere text would give CRC.ZMP beside the link.
  std::filesystem::create_symlink(f / "there/sub", f / "link");
  const std::string beside_link = f.Read("CRC.ZMP");
  ZmpRun r = f.Zmp({"p", "link/../CRC.ZMP"});
  EXPECT_EQ(r.out, "the archive beside the target\r\n") << r;
  f.Write("there/Z.PAS", "added through the link\r\n");
  // The file to add goes through the link too: Z.PAS exists only in there, so a path shortened as
  // text would not find it.
  r = f.Zmp({"a", "link/../CRC.ZMP", "link/../Z.PAS"});
  ASSERT_EQ(r.code, 0) << r;
  r = f.Zmp({"d", "link/../CRC.ZMP", "Y.PAS"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(f.Zmp({"p", "there/CRC.ZMP"}).out, "added through the link\r\n");
  EXPECT_EQ(f.Read("CRC.ZMP"), beside_link) << "the archive beside the link was changed";
}

// Every command on files of a folder 200 characters deep, named relative to
// it (the current directory) and by absolute paths: the folder is reached
// through a drive of zmp's own, and messages name the files as typed.
TEST(ZmpCommands, EveryCommandWorksInAFolderOfAnyDepth) {
  Folder f;
  std::string deep = "deep";
  while (deep.size() < 200) deep += "/a-folder-name-of-some-length";
  // The folder's name grows from 4 by 29 characters a turn to 207, far beyond the 79 of a DOS
  // path. Each round works in a subfolder of its own, so the archives of one do not meet those of
  // the other.
  for (const bool absolute : {false, true}) {
    SCOPED_TRACE(absolute ? "absolute names" : "relative names");
    const std::string dir = deep + (absolute ? "/abs" : "/rel");
    const std::string at = absolute ? f / dir + "/" : "";
    // In the absolute round the current directory is the top folder, so a command that dropped the
    // folder part of a name would not find the files by chance.
    const std::string cwd = absolute ? f.path() : f / dir;
    f.Write(dir + "/A.PAS", "alpha\r\n");
    f.Write(dir + "/B.PAS", "beta\r\n");
    // The paths in the manifest count from the manifest's own folder: ../A.PAS leads from snip to
    // the files beside it, whatever the current directory is.
    f.Write(dir + "/snip/manifest.txt", "title = DEEP\n../A.PAS | CRC | Alpha\n../B.PAS | SORTING | Beta\n");
    const auto zmp = [&](std::vector<std::string> args) { return testing::RunZmp(cwd, args); };

    ZmpRun r = zmp({"a", at + "CRC.ZMP", at + "A.PAS", at + "B.PAS"});
    ASSERT_EQ(r.code, 0) << r;
    EXPECT_TRUE(f.Exists(dir + "/CRC.ZMP"));
    r = zmp({"l", at + "CRC.ZMP"});
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_TRUE(Has(r.out, "Archive: " + at + "CRC.ZMP")) << r;
    EXPECT_TRUE(Has(r.out, "A.PAS") && Has(r.out, "B.PAS")) << r;
    r = zmp({"t", at + "CRC.ZMP"});
    EXPECT_EQ(r.code, 0) << r;
    r = zmp({"p", at + "CRC.ZMP", "B.PAS"});
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_EQ(r.out, "beta\r\n");
    r = zmp({"x", at + "CRC.ZMP", "-d", at + "out", "A.PAS"});
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_EQ(f.Read(dir + "/out/A.PAS"), "alpha\r\n");
    r = zmp({"d", at + "CRC.ZMP", "B.PAS"});
    EXPECT_EQ(r.code, 0) << r;
    r = zmp({"l", at + "CRC.ZMP"});
    EXPECT_FALSE(Has(r.out, "B.PAS")) << r;
    r = zmp({"pack", at + "snip/manifest.txt", "-o", at + "ZAMP9502.EXE", "--program", ZMP_BINARY});
    ASSERT_EQ(r.code, 0) << r;
    // The packed program is listed like an archive: the members are found behind the program that
    // precedes them. SORTING.ZMP is the category the manifest gives B.PAS.
    r = zmp({"l", at + "ZAMP9502.EXE"});
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_TRUE(Has(r.out, "SORTING.ZMP")) << r;
    // Messages name the file as it was typed, not by a drive.
    r = zmp({"t", at + "missing.zmp"});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(Has(r.err, "zmp: " + at + "missing.zmp: file not found (2)")) << r;
  }
}

TEST(ZmpCommands, ANameThatFitsOnNoDriveIsRefused) {
  Folder f;
  // D:\ and a name of 77 characters pass the 79 characters of a DOS path.
  const std::string name = std::string(73, 'n') + ".ZMP";
  f.Write("A.PAS", "text");
  // 3 + 77 = 80 characters, one too many. Unlike in the deep folders above, no choice of drive can
  // help, because the name itself is too long.
  const ZmpRun r = f.Zmp({"a", name, "A.PAS"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "zmp: " + name + ": its name is longer than")) << r;
  EXPECT_FALSE(f.Exists(name));
}

TEST(ZmpCommands, WrongUsageIsExitCodeTwoWithAMessage) {
  Folder f;
  f.Write("LONGFILENAME.PAS", "x");
  f.Write("OK.PAS", "x");
  // Among these are no command, an unknown one, missing arguments and an option that x does not
  // take. The subject of 41 characters is too long, and the archive name without an extension
  // comes with a valid file, so that it is the only fault.
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"z"}, {"x"}, {"a", "new.zmp"}, {"x", "a.zmp", "--key", "1"}, {"pack", "m.txt"},
      {"a", "new.zmp", "LONGFILENAME.PAS", "--subject", std::string(41, 's')},
      {"a", "noextension", "OK.PAS"},
  };
  for (const auto& args : wrong) {
    const ZmpRun r = f.Zmp(args);
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(r.out.empty()) << r;
    EXPECT_EQ(r.err.rfind("zmp: ", 0), 0u) << r;
  }
  // The same file name as in the list above, now without the long subject, gives 1 instead of 2:
  // options are checked before the names of the files.
  ZmpRun r = f.Zmp({"a", "new.zmp", "LONGFILENAME.PAS"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_TRUE(Has(r.err, "at most 8 characters")) << r;
  EXPECT_FALSE(f.Exists("NEW.ZMP"));

  r = f.Zmp({"--help"});
  EXPECT_EQ(r.code, 0);
  // The newline and two spaces in front pin each command to the start of its own line in the help,
  // so a mention inside another sentence does not count.
  for (const char* part : {"\n  l ARCHIVE", "\n  t ARCHIVE", "\n  x ARCHIVE", "\n  p ARCHIVE", "\n  a ARCHIVE",
                           "\n  a ARCHIVE FILE --as NAME", "\n  d ARCHIVE", "\n  pack MANIFEST", "Exit codes"}) {
    EXPECT_TRUE(Has(r.out, part)) << part;
  }
  r = f.Zmp({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("zmp ", 0), 0u) << r;
}

}  // namespace
}  // namespace zamp::zmp
