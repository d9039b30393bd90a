// Member operations: add (ordered merge, replace, stored fallback), delete,
// extract, create, the rewrite's temporary files and out-of-memory paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/byte_blocks.h"
#include "archive/header_reader.h"
#include "archive/lzhuf.h"
#include "archive/sample_data.h"
#include "platform/files/dos_files.h"
#include "platform/run_time/memory.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;
using testing::SinkRecorder;

std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::vector<std::string> Names(const std::vector<Member>& members) {
  std::vector<std::string> out;
  for (const Member& m : members) out.push_back(m.name);
  return out;
}

// The raw bytes of each member (header and data) in file order.
std::vector<std::string> RawMembers(const std::string& zmp) {
  // Walks the archive by the layout alone, without the library's own reader, so it can serve as an
  // independent check. Expects an intact archive whose first header is at byte 0, because the
  // lengths are taken from the bytes as they stand.
  std::vector<std::string> out;
  std::size_t pos = 0;
  // A zero where a header would begin is the EndMarker. Stopping there keeps the trailer behind it
  // from being read as a member.
  while (pos < zmp.size() && zmp[pos] != 0) {
    // The name length is the one part of the header that varies: 189 bytes plus the name, so the
    // data of "A.PAS" starts 194 bytes after its header does. The cast keeps a byte of 0x80 or
    // more from turning negative.
    const std::size_t n = static_cast<unsigned char>(zmp[pos + 186]);
    std::uint32_t packed = 0;
    // The size is stored low byte first, so it is built from the highest byte down. For 9000 the
    // bytes are 0x28 0x23 0 0: two zero steps, then 35, then 35 * 256 + 40 = 9000.
    for (int i = 3; i >= 0; --i) packed = packed * 256 + static_cast<unsigned char>(zmp[pos + 7 + i]);
    out.push_back(zmp.substr(pos, 189 + n + packed));
    pos += 189 + n + packed;
  }
  return out;
}

// Adds to the temporary drive what the member tests share: a check for leftovers of a rewrite and
// three sample files. The fixture's SetUp closes the archive and clears the options, the header
// filler and the sink, since all of these are global and would otherwise carry over from one test
// to the next.
class MemberOps : public ArchiveTest {
 protected:
  // A rewrite works under two names made from the archive's own, with the extension replaced:
  // R.ZMP uses R.)1( and R.)2(. Neither may be left over, whether the operation succeeded or
  // failed, so call this after CloseArchive.
  void ExpectNoTempFiles(const std::string& stem) {
    EXPECT_FALSE(drive_.Exists(stem + ".)1(")) << stem;
    EXPECT_FALSE(drive_.Exists(stem + ".)2(")) << stem;
  }
  // Kept in name order, which is the order of members in an archive, so that the vector can be
  // compared directly with what Contents returns.
  const std::vector<Member> three_ = {
      {"A.PAS", Text(testing::SourceLikeText(9000, 1))},
      {"B.PAS", Text(testing::SourceLikeText(7000, 2))},
      {"C.PAS", Text(testing::SourceLikeText(5000, 3))},
  };
};

TEST_F(MemberOps, AddingIntoANewArchiveGivesOneMemberMarkerAndTrailer) {
  drive_.MakeFile("0001.PAS", "program P; begin end.");
  CreateArchive("NEW.ZMP");
  ASSERT_EQ(ArchiveStatus, kOk);
  EXPECT_FALSE(drive_.Exists("NEW.ZMP")) << "the name appears only when the archive is complete";
  AddFile("0001.PAS");
  ASSERT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  const std::string zmp = drive_.Read("NEW.ZMP");
  const auto raw = RawMembers(zmp);
  ASSERT_EQ(raw.size(), 1u);
  // The member starts at byte 0, so its length is also the offset of the byte that follows it.
  EXPECT_EQ(zmp[raw[0].size()], '\0');  // EndMarker
  // The trailer the archive carries until the caller writes its own.
  EXPECT_EQ(zmp.size(), raw[0].size() + 1 + 129);
  OpenArchive("NEW.ZMP");
  ArchiveTrailer t;
  ReadTrailer(t);
  EXPECT_EQ(ArchiveStatus, kOk);
  EXPECT_EQ(t.Title(), "UNTITLED");
  CloseArchive();
  EXPECT_EQ(Contents("NEW.ZMP"), (std::vector<Member>{{"0001.PAS", "program P; begin end."}}));
  ExpectNoTempFiles("NEW");
}

// Covers the ways a creation ends without an archive: the name is taken, nothing was added before
// the close, or the directory does not exist.
TEST_F(MemberOps, CreateNeverReplacesAndLeavesNothingWhenClosedEmpty) {
  drive_.MakeFile("OLD.ZMP", "precious");
  CreateArchive("OLD.ZMP");
  EXPECT_EQ(ArchiveStatus, kArchiveExists);
  EXPECT_EQ(drive_.Read("OLD.ZMP"), "precious");

  CreateArchive("EMPTY.ZMP");
  EXPECT_EQ(ArchiveStatus, kOk);
  // Closing an archive without members is no error. The file is simply not made, and the temporary
  // files go too.
  EXPECT_EQ(CloseArchive(), kOk);
  EXPECT_FALSE(drive_.Exists("EMPTY.ZMP"));
  ExpectNoTempFiles("EMPTY");

  CreateArchive("NOEXT");  // gets the extension LZH
  EXPECT_EQ(ArchiveName(), "NOEXT.LZH");
  CloseArchive();

  drive_.MakeFile("X.PAS", "x");
  CreateArchive("NODIR\\X.ZMP");
  // NODIR was not made on the drive; 3 is the DOS code for a path that was not found.
  EXPECT_EQ(ArchiveStatus, 3);
}

TEST_F(MemberOps, ReplacingAMemberKeepsTheOthersInOrderByteForByte) {
  ASSERT_EQ(Build("R.ZMP", three_), kOk);
  const auto before = RawMembers(drive_.Read("R.ZMP"));
  drive_.MakeFile("B.PAS", "the new B");
  OpenArchive("R.ZMP");
  // The archive already holds B.PAS, so this replaces that member instead of adding a second one.
  // Its place in the order stays the same, which is why index 1 is the changed one below.
  AddFile("B.PAS");
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  const auto after = RawMembers(drive_.Read("R.ZMP"));
  ASSERT_EQ(after.size(), 3u);
  // RawMembers includes the headers, so these two comparisons also catch a neighbour that was
  // unpacked and packed again, or whose header was rebuilt, even if its contents came out the
  // same.
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  const auto contents = Contents("R.ZMP");
  EXPECT_EQ(Names(contents), (std::vector<std::string>{"A.PAS", "B.PAS", "C.PAS"}));
  EXPECT_EQ(contents[1].data, "the new B");
  // The title written by Build survives the rewrite.
  OpenArchive("R.ZMP");
  ArchiveTrailer t;
  ReadTrailer(t);
  EXPECT_EQ(t.Title(), "TEST TITLE");
  CloseArchive();
  ExpectNoTempFiles("R");
}

// The new names fall before the first member (A), between two (C) and after the last (E), so each
// position of the merge is taken once.
TEST_F(MemberOps, NewNamesAreMergedIntoNameOrder) {
  ASSERT_EQ(Build("M.ZMP", {{"B.PAS", "b"}, {"D.PAS", "d"}}), kOk);
  drive_.MakeFile("A.PAS", "a");
  drive_.MakeFile("C.PAS", "c");
  drive_.MakeFile("E.PAS", "e");
  drive_.MakeFile("F.TXT", "not matched");
  OpenArchive("M.ZMP");
  MaskList masks;
  ASSERT_TRUE(AddMask("*.PAS", masks, true));
  // The mask also finds B.PAS and D.PAS, which Build left on the drive. They replace their own
  // members, so the result must hold five names and not seven.
  AddFiles(masks);
  FreeMasks(masks);
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  const std::vector<Member> want = {{"A.PAS", "a"}, {"B.PAS", "b"}, {"C.PAS", "c"}, {"D.PAS", "d"}, {"E.PAS", "e"}};
  EXPECT_EQ(Contents("M.ZMP"), want);
}

TEST_F(MemberOps, TheArchiveBeingRewrittenIsNeverAddedToItself) {
  ASSERT_EQ(Build("CRC.ZMP", three_), kOk);  // A.PAS, B.PAS and C.PAS lie beside it
  drive_.MakeFile("D.PAS", "d");
  // Other names of the same file: a second link and a symbolic link.
  std::filesystem::create_hard_link(drive_.Host("CRC.ZMP"), drive_.Host("HARD.ZMP"));
  // The link's target is a name, so after a rewrite SOFT.ZMP still leads to the current archive.
  // The hard link is tied to the file itself and stays with the old contents.
  std::filesystem::create_symlink("CRC.ZMP", drive_.Host("SOFT.ZMP"));
  const std::vector<std::string> want = {"A.PAS", "B.PAS", "C.PAS", "D.PAS"};
  // The first round adds D.PAS, the second finds all four files already in the archive. Both must
  // give the same four names. HARD.ZMP is gone by the second round, where removing it again does
  // nothing: remove returns false for a missing file.
  for (int round = 1; round <= 2; ++round) {  // each *.* add used to nest it once more
    MaskList every;
    ASSERT_TRUE(AddMask("*.*", every, true));
    OpenArchive("CRC.ZMP");
    AddFiles(every);
    FreeMasks(every);
    EXPECT_EQ(ArchiveStatus, kOk) << "round " << round;
    CloseArchive();
    EXPECT_EQ(Names(Contents("CRC.ZMP")), want) << "round " << round;
    // After the first rewrite the second link holds the old archive, a file
    // of its own that a mask may add; it goes.
    std::filesystem::remove(drive_.Host("HARD.ZMP"));
  }
  // A mask that finds only the archive finds nothing; nothing changes.
  const std::string before = drive_.Read("CRC.ZMP");
  // Comparing names as text would miss both: one differs in case, the other is a link with a name
  // of its own.
  for (const std::string name : {"crc.zmp", "SOFT.ZMP"}) {
    OpenArchive("CRC.ZMP");
    AddFile(name);
    EXPECT_EQ(ArchiveStatus, kFileNotFound) << name;
    CloseArchive();
    // EXPECT_TRUE on the comparison keeps the bytes of whole archives out of a failure message.
    EXPECT_TRUE(drive_.Read("CRC.ZMP") == before) << name;
  }
  ExpectNoTempFiles("CRC");
}

// The mask that finds a file comes first, so the failure arrives when there is already something
// to add. B.PAS must not go in on its own: the add is all or nothing.
TEST_F(MemberOps, ALaterMaskThatFindsNothingAbortsTheAdd) {
  ASSERT_EQ(Build("K.ZMP", {{"A.PAS", "a"}}), kOk);
  const std::string before = drive_.Read("K.ZMP");
  drive_.MakeFile("B.PAS", "b");
  MaskList masks;
  ASSERT_TRUE(AddMask("B.PAS", masks, true));
  ASSERT_TRUE(AddMask("NONE.*", masks, true));
  OpenArchive("K.ZMP");
  AddFiles(masks);
  FreeMasks(masks);
  EXPECT_EQ(ArchiveStatus, kFileNotFound);
  CloseArchive();
  EXPECT_TRUE(drive_.Read("K.ZMP") == before);
  ExpectNoTempFiles("K");
}

TEST_F(MemberOps, AnArchiveBehindAPrefixIsChangedFromItsFirstHeader) {
  ASSERT_EQ(Build("P.ZMP", three_), kOk);
  const std::string plain = drive_.Read("P.ZMP");
  drive_.MakeFile("P.ZMP", std::string(1000, 'M') + plain);  // a 1000-byte program stub
  drive_.MakeFile("D.PAS", "d");
  OpenArchive("P.ZMP");
  // The archive is found behind bytes that do not belong to it, so offsets within it count from
  // here and not from the start of the file.
  EXPECT_EQ(FirstHeaderOffset(), 1000u);
  AddFile("D.PAS");
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  // D.PAS sorts after the three names, so appending it gives the expected order.
  std::vector<Member> want = three_;
  want.push_back({"D.PAS", "d"});
  EXPECT_EQ(Contents("P.ZMP"), want);

  // The add has rewritten P.ZMP, so the prefixed file is laid down afresh and the delete starts
  // from the three members again.
  drive_.MakeFile("P.ZMP", std::string(1000, 'M') + plain);
  MaskList b;
  ASSERT_TRUE(AddMask("B.PAS", b, true));
  OpenArchive("P.ZMP");
  DeleteMembers(b);
  FreeMasks(b);
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  EXPECT_EQ(Contents("P.ZMP"), (std::vector<Member>{three_[0], three_[2]}));
}

TEST_F(MemberOps, EmptyAndIncompressibleFilesAreStored) {
  const std::string random = Text(testing::RandomBytes(9000));
  // The three names are already in order, so list.first, its next and list.last below are the
  // empty, the random and the text member.
  ASSERT_EQ(Build("S.ZMP", {{"EMPTY.BIN", ""}, {"RANDOM.BIN", random}, {"TEXT.PAS", std::string(3000, 'x')}}), kOk);
  MemberList list;
  ReadDirectory("S.ZMP", list);
  ASSERT_EQ(list.count, 3);
  const MemberHeader& empty = list.first->header;
  EXPECT_EQ(empty.Method(), "-zm0-");
  EXPECT_EQ(empty.PackedSize(), 0u);
  EXPECT_EQ(empty.data_crc, 0);
  const MemberHeader& rnd = list.first->next->header;
  EXPECT_EQ(rnd.Method(), "-zm0-");
  EXPECT_EQ(rnd.PackedSize(), 9000u);
  EXPECT_EQ(rnd.UnpackedSize(), 9000u);
  EXPECT_EQ(list.last->header.Method(), "-zm1-");
  // Stored data reaches the sink unchanged in blocks of at most 4096 bytes.
  ExtractMember(*list.first->next);
  EXPECT_EQ(ArchiveStatus, kOk);
  // The block lengths must be looked at before Take, which clears them along with the bytes. 4096
  // + 4096 + 808 = 9000.
  EXPECT_EQ(SinkRecorder::Blocks(), (std::vector<std::size_t>{4096, 4096, 808}));
  EXPECT_EQ(SinkRecorder::Take(), random);
  FreeDirectory(list);
}

// Bytes that pack to exactly as many bytes as they hold (`extra` = 0), or
// to `extra` more: random bytes, which grow, followed by a run of blanks,
// which shrinks to almost nothing.
std::string PacksTo(int extra) {
  CodecMemory memory;
  // EXPECT instead of ASSERT, because the ASSERT macros return without a value and so cannot be
  // used in a function that returns a string.
  EXPECT_TRUE(AllocateCodecMemory(memory, true));
  const std::vector<std::uint8_t> noise = testing::RandomBytes(300, 11);
  std::string found;
  // Lengthens the run of blanks by one per try until the difference is exactly the one asked for.
  // With no blanks the data packs larger than it is, and each blank adds a byte to the input but
  // hardly anything to the output, so the difference falls. If no run below 3000 gives it, the
  // result is empty and the caller must check for that.
  for (std::size_t run = 0; run < 3000 && found.empty(); ++run) {
    testing::Bytes data = noise;
    data.insert(data.end(), run, ' ');
    testing::BytesSource source(data);
    testing::BytesSink sink;
    const EncodeResult r = EncodeStream(memory, source, sink);
    // Both sizes are made signed first, since the packed one may be the smaller: 339 less 340 has
    // to give -1 and not a huge unsigned number.
    if (static_cast<long>(r.packed_size) - static_cast<long>(r.unpacked_size) == extra) found = Text(data);
  }
  ReleaseCodecMemory(memory);
  return found;
}

// Pins the border between packing and storing. Data that packs to its own size stays packed; one
// byte more and it is stored.
TEST_F(MemberOps, OnlyDataThatPacksLargerIsStored) {
  const struct {
    int extra;
    const char* method;
  } kCases[] = {{0, "-zm1-"}, {1, "-zm0-"}};
  for (const auto& c : kCases) {
    const std::string data = PacksTo(c.extra);
    ASSERT_FALSE(data.empty()) << "no sample packs to " << c.extra << " bytes more";
    ASSERT_EQ(Build("Q.ZMP", {{"Q.BIN", data}}), kOk);
    MemberList list;
    ReadDirectory("Q.ZMP", list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.first->header.Method(), c.method) << c.extra;
    // The same size is right for both cases: with 0 extra the packed form is as long as the data,
    // and with 1 extra the data itself is stored.
    EXPECT_EQ(list.first->header.PackedSize(), data.size()) << c.extra;
    ExtractMember(*list.first);
    EXPECT_EQ(ArchiveStatus, kOk);
    EXPECT_TRUE(SinkRecorder::Take() == data) << c.extra;
    FreeDirectory(list);
    // CreateArchive refuses a name that exists, so without this the second case would fail in
    // Build.
    std::filesystem::remove(drive_.Host("Q.ZMP"));
  }
}

TEST_F(MemberOps, WithoutAFillerAMemberGetsTheFilesAttributeWord) {
  ASSERT_EQ(Build("W.ZMP", {{"A.PAS", "a"}}), kOk);
  std::uint8_t attr = 0;
  ASSERT_EQ(platform::GetFileAttributes("A.PAS", attr), 0);
  // Rules out a zero attribute, with which the comparison below would pass even if the add had
  // left the field unset.
  ASSERT_NE(attr, 0);  // the archive bit at least
  MemberList list;
  ReadDirectory("W.ZMP", list);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.first->header.Attributes(), attr);
  EXPECT_EQ(list.first->header.Key(), 0u);
  EXPECT_EQ(list.first->header.Subject(), "");
  FreeDirectory(list);
}

TEST_F(MemberOps, NamesPlainOrWithDirectoryAndTheLengthLimit) {
  drive_.MakeFile("SUB/X.PAS", "x");
  CreateArchive("N.ZMP");
  AddFile("SUB\\X.PAS");
  CloseArchive();
  // The name goes in with its directory, as given to AddFile, unless kStorePlainNames is set; then
  // only the part after the last separator is kept.
  EXPECT_EQ(Names(Contents("N.ZMP")), (std::vector<std::string>{"SUB\\X.PAS"}));

  SetArchiveOption(kStorePlainNames);
  EXPECT_TRUE(TestArchiveOption(kStorePlainNames));
  CreateArchive("P.ZMP");
  AddFile("SUB/X.PAS");
  CloseArchive();
  EXPECT_EQ(Names(Contents("P.ZMP")), (std::vector<std::string>{"X.PAS"}));
  ClearArchiveOption(kStorePlainNames);
  EXPECT_FALSE(TestArchiveOption(kStorePlainNames));

  // 68 characters give HeaderSize 255; 69 would wrap and are refused.
  const std::string dir56 = std::string(55, 'D') + "/";
  drive_.MakeFile(dir56 + "ABCDEFGH.PAS", "long");  // 56 + 12 = 68
  // HeaderSize is the name length plus 187: 68 gives 255, the most a byte can hold, while 69 would
  // give 256 and wrap to 0.
  const std::string dir57 = std::string(56, 'E') + "/";
  drive_.MakeFile(dir57 + "ABCDEFGH.PAS", "too long");  // 69
  const std::string before = drive_.Read("N.ZMP");
  OpenArchive("N.ZMP");
  AddFile(dir56 + "ABCDEFGH.PAS");
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  MemberList list;
  ReadDirectory("N.ZMP", list);
  ASSERT_EQ(list.count, 2);
  // The long name starts with D and so sorts before SUB\X.PAS, which makes it the first entry.
  EXPECT_EQ(list.first->header.HeaderSize(), 255);
  FreeDirectory(list);
  const std::string with68 = drive_.Read("N.ZMP");
  OpenArchive("N.ZMP");
  AddFile(dir57 + "ABCDEFGH.PAS");
  EXPECT_EQ(ArchiveStatus, kNameTooLong);
  CloseArchive();
  EXPECT_EQ(drive_.Read("N.ZMP"), with68);
  ExpectNoTempFiles("N");
  // Shows that the 68-character add did change the archive, so the unchanged bytes after the
  // refused add are not just those of an archive nothing can be added to.
  EXPECT_NE(before, with68);
}

TEST_F(MemberOps, ReadOnlyOpensReadAFileThatMayNotBeWrittenAndWriteNothing) {
  ASSERT_EQ(Build("R.ZMP", three_), kOk);
  const std::string before = drive_.Read("R.ZMP");
  std::filesystem::permissions(drive_.Host("R.ZMP"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
  // Without the option a file the user may only read does not open (root
  // may write any file, so that half needs an ordinary user).
  if (geteuid() != 0) {
    OpenArchive("R.ZMP");
    // 5 is the DOS code for access denied.
    EXPECT_EQ(ArchiveStatus, 5);
    CloseArchive();
    // The status is global, so the expected failure is cleared before the part that must succeed.
    ArchiveStatus = kOk;
  }
  SetArchiveOption(kOpenToRead);
  Status status = kOk;
  EXPECT_EQ(Contents("R.ZMP", &status), three_);
  EXPECT_EQ(status, kOk);
  // Even where the host would allow it, nothing goes through the handle.
  std::filesystem::permissions(drive_.Host("R.ZMP"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  OpenArchive("R.ZMP");
  // The open has to succeed first; otherwise the failure expected after WriteTrailer could come
  // from the open and prove nothing about the write.
  ASSERT_EQ(ArchiveStatus, kOk);
  WriteTrailer(ArchiveTrailer::Defaults(), 1);
  EXPECT_NE(ArchiveStatus, kOk);
  CloseArchive();
  ClearArchiveOption(kOpenToRead);
  EXPECT_EQ(drive_.Read("R.ZMP"), before);
}

TEST_F(MemberOps, HeaderFillerSetsTheDescriptiveFieldsButNotTheAddFields) {
  // The filler runs while the add builds a header. It may set the descriptive fields, but the name
  // and the sizes belong to the add, which must restore them whatever the filler does.
  SetHeaderFiller([](MemberHeader& h) {
    h.SetKey(42);
    h.SetSubject(SubjectText("Subject"));
    h.SetFileDate(0x1234);
    h.SetFileTime(0x5678);
    h.SetAttributes(0x21);
    h.name = "EVIL.NAM";  // the add operation's field: put back
    h.SetPackedSize(1);
  });
  ASSERT_EQ(Build("F.ZMP", {{"A.PAS", "some text, some text"}}), kOk);
  SetHeaderFiller(nullptr);
  MemberList list;
  ReadDirectory("F.ZMP", list);
  ASSERT_EQ(list.count, 1);
  const MemberHeader& h = list.first->header;
  EXPECT_EQ(h.name, "A.PAS");
  EXPECT_EQ(h.Key(), 42u);
  EXPECT_EQ(h.Subject(), "Subject");
  EXPECT_EQ(h.FileDate(), 0x1234);
  EXPECT_EQ(h.FileTime(), 0x5678);
  EXPECT_EQ(h.Attributes(), 0x21);
  // Extracting also proves that the packed size was put back: with the 1 set by the filler, the
  // member could not give its whole text.
  ExtractMember(*list.first);
  EXPECT_EQ(ArchiveStatus, kOk);
  EXPECT_EQ(SinkRecorder::Take(), "some text, some text");
  FreeDirectory(list);
}

TEST_F(MemberOps, DeletingRemovesMatchesAndAnAbsentNameChangesNothing) {
  ASSERT_EQ(Build("D.ZMP", three_), kOk);
  const std::string before = drive_.Read("D.ZMP");
  MaskList absent;
  AddMask("NOPE.PAS", absent, true);
  OpenArchive("D.ZMP");
  DeleteMembers(absent);
  // Unlike an add, whose mask must find something, a delete that matches no member counts as done.
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  FreeMasks(absent);
  EXPECT_EQ(drive_.Read("D.ZMP"), before);

  MaskList b;
  // Written in lower case on purpose: the mask has to match B.PAS whatever its case.
  AddMask("b.pas", b, true);
  OpenArchive("D.ZMP");
  DeleteMembers(b);
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  FreeMasks(b);
  EXPECT_EQ(Contents("D.ZMP"), (std::vector<Member>{three_[0], three_[2]}));

  MaskList all;
  AddMask("*.PAS", all, true);
  OpenArchive("D.ZMP");
  DeleteMembers(all);
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  FreeMasks(all);
  Status s = kOk;
  EXPECT_TRUE(Contents("D.ZMP", &s).empty());
  // Only the EndMarker and the trailer are left: still an archive, without members.
  EXPECT_EQ(s, kNoMembers);
  ExpectNoTempFiles("D");
}

TEST_F(MemberOps, LeftoversOfAnInterruptedRewriteAreCleanedUp) {
  ASSERT_EQ(Build("L.ZMP", three_), kOk);
  // Both working names of L.ZMP are taken before the add starts. It must clear them away and not
  // fail on them or mistake them for its own.
  drive_.MakeFile("L.)1(", "stale link");
  drive_.MakeFile("L.)2(", "half-written new archive");
  drive_.MakeFile("D.PAS", "d");
  OpenArchive("L.ZMP");
  AddFile("D.PAS");
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  ExpectNoTempFiles("L");
  EXPECT_EQ(Contents("L.ZMP").size(), 4u);
  // A mask that takes in the temporary files does not add them.
  drive_.MakeFile("L.)1(", "stale");
  MaskList every;
  AddMask("*.*", every, true);
  OpenArchive("L.ZMP");
  AddFiles(every);
  FreeMasks(every);
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  // The *.* mask takes in L.ZMP and the stale file besides the sources. The characters ".)" occur
  // only in the temporary names, so finding them in a member name gives such a file away.
  for (const Member& m : Contents("L.ZMP")) EXPECT_EQ(m.name.find(".)"), std::string::npos) << m;
}

TEST_F(MemberOps, AnArchiveNamedLikeItsTemporaryFileIsNeverErased) {
  // The rewrite's names for X.)1( are X.)1( and X.)2(: the archive itself.
  ASSERT_EQ(Build("X.ZMP", three_), kOk);
  const std::string before = drive_.Read("X.ZMP");
  // Here a working name of the rewrite is the archive's own name, so clearing or writing the
  // temporary file would destroy the archive. Both the add and the delete have to refuse, and the
  // bytes must stay the same.
  for (const std::string name : {"X.)1(", "X.)2("}) {
    drive_.MakeFile(name, before);
    drive_.MakeFile("D.PAS", "d");
    OpenArchive(name);
    AddFile("D.PAS");
    EXPECT_NE(ArchiveStatus, kOk) << name;
    CloseArchive();
    OpenArchive(name);
    MaskList all;
    AddMask("*.*", all, true);
    DeleteMembers(all);
    FreeMasks(all);
    EXPECT_NE(ArchiveStatus, kOk) << name;
    CloseArchive();
    EXPECT_TRUE(drive_.Read(name) == before) << name;
    // Removed so that the second name is tried without the first one lying beside it as a
    // leftover.
    std::filesystem::remove(drive_.Host(name));
  }
}

TEST_F(MemberOps, FailedAddsLeaveTheArchiveAsItWas) {
  ASSERT_EQ(Build("U.ZMP", three_), kOk);
  const std::string before = drive_.Read("U.ZMP");
  drive_.MakeFile("NEW.PAS", Text(testing::SourceLikeText(3000)));
  OpenArchive("U.ZMP");
  AddFile("MISSING.PAS");
  EXPECT_EQ(ArchiveStatus, kFileNotFound);
  CloseArchive();
  {
    platform::ScopedMemoryBudget budget(10000);  // too little for the codec
    OpenArchive("U.ZMP");
    AddFile("NEW.PAS");
    EXPECT_EQ(ArchiveStatus, kOutOfMemory);
    CloseArchive();
    // Free memory back at the full limit means that everything taken within the budget was
    // returned, on the failing path too.
    EXPECT_EQ(platform::FreeMemory(), 10000u) << "codec memory freed";
  }
  EXPECT_EQ(drive_.Read("U.ZMP"), before);
  ExpectNoTempFiles("U");
  // A damaged header stops the add before anything changes.
  std::string damaged = before;
  // The second header starts where the first member ends, and its checksum is its second byte.
  // Flipping one bit makes the sum wrong for certain, whatever it was.
  damaged[RawMembers(before)[0].size() + 1] ^= 0x40;  // second header's sum
  drive_.MakeFile("U.ZMP", damaged);
  OpenArchive("U.ZMP");
  AddFile("NEW.PAS");
  EXPECT_EQ(ArchiveStatus, kBadFormat);
  CloseArchive();
  EXPECT_EQ(drive_.Read("U.ZMP"), damaged);
  ExpectNoTempFiles("U");
}

// Unchanged members go over in runs copied in large blocks, across member
// boundaries and block boundaries alike; when the budget has no room for a
// large block, through a small one. Every way gives the same bytes, the
// unchanged members' verbatim.
TEST_F(MemberOps, UnchangedRunsCopyTheSameBytesThroughLargeOrSmallBlocks) {
  // Sizes from 0 to 300000 bytes, so that unchanged runs hold one member or several and their ends
  // fall at varied places in the copy blocks. D.PAS has a header but no data.
  const std::vector<Member> files = {
      {"A.PAS", Text(testing::RandomBytes(120000, 1))}, {"B.PAS", Text(testing::SourceLikeText(3000, 2))},
      {"C.PAS", Text(testing::RandomBytes(200000, 3))}, {"D.PAS", ""},
      {"E.PAS", Text(testing::RandomBytes(90000, 5))},  {"F.PAS", Text(testing::SourceLikeText(50000, 6))},
      {"G.PAS", Text(testing::RandomBytes(300000, 7))}, {"H.PAS", "h"},
  };
  ASSERT_EQ(Build("L.ZMP", files), kOk);
  const std::string built = drive_.Read("L.ZMP");
  const auto before = RawMembers(built);
  ASSERT_EQ(before.size(), files.size());
  const std::string d2 = Text(testing::SourceLikeText(4000, 9));
  // Both files are written once, before the loop, so each round adds the very same files and the
  // archives can be compared byte for byte.
  drive_.MakeFile("D2.PAS", d2);
  drive_.MakeFile("F.PAS", "the new F");
  // No budget; room for the large block or for the codec's memory but not
  // both; never room for it.
  const std::uint32_t budgets[] = {0, WorkBuffer::kLargeSize + 30000, WorkBuffer::kLargeSize - 1};
  std::vector<std::string> results;
  for (const std::uint32_t limit : budgets) {
    SCOPED_TRACE(limit);
    drive_.MakeFile("L.ZMP", built);
    {
      std::optional<platform::ScopedMemoryBudget> budget;
      // A limit of 0 stands for no budget at all, so none is made for it; a budget of 0 would
      // leave no memory. The optional ends with the enclosing block, and the checks after it run
      // without a limit.
      if (limit != 0) budget.emplace(limit);
      for (const char* name : {"D2.PAS", "F.PAS"}) {
        OpenArchive("L.ZMP");
        AddFile(name);
        EXPECT_EQ(ArchiveStatus, kOk) << name;
        CloseArchive();
      }
      MaskList doomed;
      for (const char* name : {"B.PAS", "D.PAS", "G.PAS"}) ASSERT_TRUE(AddMask(name, doomed, true));
      OpenArchive("L.ZMP");
      DeleteMembers(doomed);
      EXPECT_EQ(ArchiveStatus, kOk);
      CloseArchive();
      FreeMasks(doomed);
    }
    results.push_back(drive_.Read("L.ZMP"));
    const auto after = RawMembers(results.back());
    // Eight members, one more for D2.PAS (F.PAS only replaces its own), less the three deleted.
    // D2.PAS follows the place of D.PAS since '.' sorts before '2', so the order is A, C, D2, E,
    // F, H.
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0], before[0]);  // A
    EXPECT_EQ(after[1], before[2]);  // C
    EXPECT_EQ(after[3], before[4]);  // E
    EXPECT_EQ(after[5], before[7]);  // H
    Status status = kOk;
    const auto contents = Contents("L.ZMP", &status);
    EXPECT_EQ(status, kOk);
    EXPECT_EQ(contents,
              (std::vector<Member>{files[0], files[2], {"D2.PAS", d2}, files[4], {"F.PAS", "the new F"}, files[7]}));
    ExpectNoTempFiles("L");
  }
  // The first round ran without a budget and is the reference for the other two.
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(results[2], results[0]);
}

// The add reads the old member list while it checks the archive, before the
// codec's memory is taken. Under every budget from too little for the codec
// to room for everything, the add gives the bytes an unlimited add gives, or
// fails with 8 leaving the archive as it was and every byte of the budget
// free again (the member list included).
TEST_F(MemberOps, AddUnderAnyBudgetGivesTheSameBytesOrFailsLeavingNothing) {
  std::vector<Member> files;
  for (int i = 0; i < 300; ++i) {
    char name[16];
    // Even numbers only, M000 to M598, so that M301.PAS lands in the middle, between M300 and
    // M302. The fixed width of three digits makes name order the same as number order.
    std::snprintf(name, sizeof name, "M%03d.PAS", i * 2);
    files.push_back({name, "member " + std::to_string(i)});
  }
  ASSERT_EQ(Build("B.ZMP", files), kOk);
  const std::string built = drive_.Read("B.ZMP");
  drive_.MakeFile("M301.PAS", Text(testing::SourceLikeText(3000, 4)));
  OpenArchive("B.ZMP");
  AddFile("M301.PAS");
  ASSERT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  const std::string expected = drive_.Read("B.ZMP");
  std::uint32_t codec = 0;
  {
    platform::ScopedMemoryBudget budget(1u << 30);
    CodecMemory memory;
    ASSERT_TRUE(AllocateCodecMemory(memory, true));
    // The codec's need is measured, not written down: what is missing from a very large budget
    // while its memory is held.
    codec = (1u << 30) - platform::FreeMemory();
    ReleaseCodecMemory(memory);
  }
  const std::uint32_t list = static_cast<std::uint32_t>(files.size() * sizeof(MemberEntry));
  int failed = 0;
  int added = 0;
  // Starts 1000 bytes short of the codec alone, which has to fail, and climbs in steps of an
  // eighth of the member list, so that several limits fall where the list and the codec fit singly
  // but not together.
  for (std::uint32_t limit = codec - 1000; limit <= codec + list + 20000; limit += list / 8) {
    SCOPED_TRACE(limit);
    drive_.MakeFile("B.ZMP", built);
    platform::ScopedMemoryBudget budget(limit);
    OpenArchive("B.ZMP");
    AddFile("M301.PAS");
    // Taken before the close, so that it is the outcome of the add.
    const Status status = ArchiveStatus;
    CloseArchive();
    EXPECT_EQ(platform::FreeMemory(), limit);
    if (status == kOk) {
      ++added;
      EXPECT_EQ(drive_.Read("B.ZMP"), expected);
    } else {
      ++failed;
      EXPECT_EQ(status, kOutOfMemory);
      EXPECT_EQ(drive_.Read("B.ZMP"), built);
    }
    ExpectNoTempFiles("B");
  }
  // The sweep must have met both outcomes, or one of the branches above would have gone unchecked
  // without notice.
  EXPECT_GT(failed, 0);
  EXPECT_GT(added, 0);
}

TEST_F(MemberOps, ExtractWithoutMemoryForItsBlocksGives8AndFreesWhatItTook) {
  const std::string text = Text(testing::SourceLikeText(5000));
  ASSERT_EQ(Build("O.ZMP", {{"A.PAS", text}}), kOk);
  MemberList list;
  // Read before a budget is set, so that the list does not count against the limits below and only
  // the extraction's own blocks do.
  ReadDirectory("O.ZMP", list);
  ASSERT_EQ(list.count, 1);
  // Short before the first block, after it, and after the second.
  const std::uint32_t output = kOutputSize;
  const std::uint32_t tree = output + sizeof(HuffmanTree);
  // Each limit stops at the next block: 0 has no room for the output, output + 10 holds the output
  // but not the tree, and tree + 10 holds both but not the input block.
  for (const std::uint32_t budget : {0u, output + 10, tree + 10}) {
    platform::ScopedMemoryBudget limit(budget);
    ExtractMember(*list.first);
    EXPECT_EQ(ArchiveStatus, kOutOfMemory) << budget;
    EXPECT_EQ(platform::FreeMemory(), budget) << "freed, budget " << budget;
    EXPECT_TRUE(SinkRecorder::Take().empty()) << budget;
  }
  {
    // Room for exactly the three blocks and not a byte more has to be enough.
    platform::ScopedMemoryBudget limit(tree + kBlockSize);
    ExtractMember(*list.first);
    EXPECT_EQ(ArchiveStatus, kOk);
    EXPECT_TRUE(SinkRecorder::Take() == text);
  }
  FreeDirectory(list);
}

TEST_F(MemberOps, ExtractReportsUnknownMethodsAndBadCrcs) {
  ASSERT_EQ(Build("E.ZMP", {{"A.PAS", Text(testing::SourceLikeText(5000))}, {"B.BIN", "stored!"}}), kOk);
  const std::string good = drive_.Read("E.ZMP");
  const auto raw = RawMembers(good);
  struct Case {
    const char* what;
    std::size_t offset;
    char value;
    Status status;
  };
  const std::size_t b = raw[0].size();
  // A header with a five-letter name takes 189 + 5 bytes, so the first case changes a byte 100
  // into the packed data and the second turns the 'o' of "stored!" into 'X'. Offset 5 is the digit
  // in "-zm1-", which begins at offset 2.
  const Case kCases[] = {
      {"packed data changed", 189 + 5 + 100, 0x11, kBadCrc},
      {"stored data changed", b + 189 + 5 + 2, 'X', kBadCrc},
      {"method 2", 5, '2', kUnknownMethod},
  };
  for (const Case& c : kCases) {
    std::string bad = good;
    bad[c.offset] = c.value;
    if (c.status == kUnknownMethod) {  // keep the header's checksum right
      // The checksum is a sum of bytes, so a digit raised by 1 raises it by 1. Without this the
      // header would be rejected as damaged before its method was looked at.
      bad[1] = static_cast<char>(bad[1] + ('2' - '1'));
    }
    drive_.MakeFile("E.ZMP", bad);
    Status s = kOk;
    Contents("E.ZMP", &s);
    // Contents goes on after a failure but keeps the first failing status, so the good member
    // beside the bad one does not hide it.
    EXPECT_EQ(s, c.status) << c.what;
  }
}

TEST(Masks, MatchByPositionWithPadding) {
  // As the cases show, a pattern is compared place by place with name and extension padded, so
  // "A?C.*" needs a character under the '?' and "README." matches only a name without extension. A
  // mask without a directory looks at the plain name; one with a directory must match that too,
  // with either slash.
  const struct {
    const char* mask;
    bool pattern;
    const char* name;
    bool matches;
  } kCases[] = {
      {"*.PAS", true, "0042.PAS", true},
      {"*.PAS", true, "A.PAS", true},
      {"*.PAS", true, "A.PA", false},
      {"*.PAS", true, "A", false},
      {"0042.PAS", true, "0042.PAS", true},
      {"0042.PAS", true, "00421.PAS", false},
      {"0042.PAS", true, "004.PAS", false},
      {"0042.pas", true, "0042.PAS", true},
      {"A?C.*", true, "ABC.TXT", true},
      {"A?C.*", true, "AC.TXT", false},
      {"*.*", true, "ANYTHING.ANY", true},
      {"*.*", true, "NOEXT", true},
      {"README.", true, "README", true},
      {"README.", true, "README.TXT", false},
      {"C:\\DIR\\*.PAS", true, "C:\\DIR\\X.PAS", true},
      {"C:/DIR/*.PAS", true, "C:\\DIR\\X.PAS", true},
      {"C:\\DIR\\*.PAS", true, "X.PAS", false},
      {"*.PAS", true, "C:\\DIR\\X.PAS", true},
      {"X.PAS", false, "X.PAS", true},
      {"X.PAS", false, "X.PA", false},
      {"LONGNAME9.PAS", true, "LONGNAME9.PAS", false},  // patterns keep 8.3
  };
  for (const auto& c : kCases) {
    MaskList list;
    ASSERT_TRUE(AddMask(c.mask, list, c.pattern));
    EXPECT_EQ(MatchesMasks(c.name, list), c.matches) << c.mask << (c.pattern ? " (pattern) " : " ") << c.name;
    FreeMasks(list);
    // FreeMasks leaves the list empty and ready for use again, not pointing at freed entries.
    EXPECT_EQ(list.first, nullptr);
  }
  MaskList empty;
  // No masks means no restriction: an empty list matches. A caller that deletes by mask has to
  // bear this in mind.
  EXPECT_TRUE(MatchesMasks("WHATEVER.XYZ", empty));
  {
    platform::ScopedMemoryBudget budget(0);
    EXPECT_FALSE(AddMask("*.PAS", empty, true));
    // A mask that could not be allocated must not leave a partial entry in the list.
    EXPECT_EQ(empty.first, nullptr);
  }
}

}  // namespace
}  // namespace zamp::archive
