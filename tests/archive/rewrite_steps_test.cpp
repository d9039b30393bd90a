// Each rewrite is one step: the new archive carries its final trailer before
// it takes the archive's name, an archive whose member list does not
// account for its whole file is never rewritten, archives without members
// open and take members, and the leftovers of killed rewrites are cleared
// without ever losing the only copy of an archive.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "platform/files/dos_files.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;

ArchiveTrailer Titled(std::string_view title) {
  ArchiveTrailer t = ArchiveTrailer::Defaults();
  t.SetTitle(TitleText(title));
  return t;
}

// Adds C.PAS, or deletes B.PAS, in the open archive.
void Change(bool add) {
  if (add) {
    AddFile("C.PAS");
    return;
  }
  MaskList b;
  AddMask("B.PAS", b, true);
  DeleteMembers(b);
  FreeMasks(b);
}

class RewriteSteps : public ArchiveTest {
 protected:
  const std::vector<Member> two_ = {{"A.PAS", "first member"}, {"B.PAS", "second member"}};

  ArchiveTrailer TrailerOf(const std::string& name) {
    ArchiveTrailer t;
    OpenArchive(name);
    ReadTrailer(t);
    CloseArchive();
    return t;
  }
};

TEST_F(RewriteSteps, TheNextTrailerIsInTheNewArchiveAsAWriteTrailerAfterWouldPutIt) {
  ASSERT_EQ(Build("T.ZMP", two_), kOk);
  const std::string before = drive_.Read("T.ZMP");
  drive_.MakeFile("C.PAS", "third member");
  const ArchiveTrailer t = Titled("NEW TITLE");
  for (const bool add : {true, false}) {
    SCOPED_TRACE(add ? "add" : "delete");
    const std::uint16_t count = add ? 3 : 1;
    // The rewrite, then the trailer written in place.
    drive_.MakeFile("T.ZMP", before);
    OpenArchive("T.ZMP");
    Change(add);
    ASSERT_EQ(ArchiveStatus, kOk);
    OpenArchive("T.ZMP");
    WriteTrailer(t, count);
    CloseArchive();
    const std::string written_after = drive_.Read("T.ZMP");
    // The trailer handed to the rewrite: there as soon as the name is.
    drive_.MakeFile("T.ZMP", before);
    OpenArchive("T.ZMP");
    SetNextTrailer(t, count);
    Change(add);
    ASSERT_EQ(ArchiveStatus, kOk);
    CloseArchive();
    EXPECT_EQ(drive_.Read("T.ZMP"), written_after);
    EXPECT_EQ(TrailerOf("T.ZMP").MemberCount(), count);
  }
  // Used once, and dropped with the archive it was set for.
  OpenArchive("T.ZMP");
  SetNextTrailer(Titled("NEVER WRITTEN"), 99);
  CloseArchive();
  OpenArchive("T.ZMP");
  Change(true);
  CloseArchive();
  EXPECT_EQ(TrailerOf("T.ZMP").Title(), "NEW TITLE");
  EXPECT_EQ(TrailerOf("T.ZMP").MemberCount(), 1);
}

TEST_F(RewriteSteps, TheNewArchiveKeepsTheOldOnesAccessRights) {
  drive_.MakeFile("C.PAS", "third member");
  // A private archive stays private (the new file was made 0644 by the
  // usual umask); one shared with a group stays so.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
    for (const bool add : {true, false}) {
      SCOPED_TRACE(std::to_string(mode) + (add ? " add" : " delete"));
      ASSERT_EQ(Build("T.ZMP", two_), kOk);
      ASSERT_EQ(::chmod(drive_.Host("T.ZMP").c_str(), mode), 0);
      OpenArchive("T.ZMP");
      Change(add);
      ASSERT_EQ(ArchiveStatus, kOk);
      CloseArchive();
      struct stat st {};
      ASSERT_EQ(::stat(drive_.Host("T.ZMP").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
      EXPECT_EQ(Contents("T.ZMP").size(), add ? 3u : 1u);
      ::unlink(drive_.Host("T.ZMP").c_str());
    }
  }
}

TEST_F(RewriteSteps, AnArchiveWithBytesItsMembersDoNotAccountForIsNotRewritten) {
  ASSERT_EQ(Build("H.ZMP", {{"X.PAS", "a member that no list shows"}}), kOk);
  const std::string hidden = drive_.Read("H.ZMP");
  ASSERT_EQ(Build("T.ZMP", two_), kOk);
  const std::string sound = drive_.Read("T.ZMP");
  drive_.MakeFile("C.PAS", "third member");
  struct Case {
    const char* what;
    std::string bytes;
    Status status;  // of the add and the delete
  } cases[] = {
      {"members after the trailer", sound + hidden, kBadFormat},
      {"a trailer cut short", sound.substr(0, sound.size() - 1), kBadFormat},
      {"the last member's data past the end", sound.substr(0, sound.size() - 131), kBadFormat},
      // Nothing unaccounted for: the writer gives them what they lack.
      {"no trailer after the EndMarker", sound.substr(0, sound.size() - 129), kOk},
      {"no EndMarker after the last member", sound.substr(0, sound.size() - 130), kOk},
  };
  for (const Case& c : cases) {
    for (const bool add : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (add ? ", add" : ", delete"));
      drive_.MakeFile("T.ZMP", c.bytes);
      OpenArchive("T.ZMP");
      ASSERT_EQ(ArchiveStatus, kOk);
      Change(add);
      EXPECT_EQ(ArchiveStatus, c.status);
      CloseArchive();
      if (c.status != kOk) {
        EXPECT_EQ(drive_.Read("T.ZMP"), c.bytes);
      } else {
        Status s = kOk;
        EXPECT_EQ(Contents("T.ZMP", &s).size(), add ? 3u : 1u);
        EXPECT_EQ(s, kOk);
      }
      EXPECT_FALSE(drive_.Exists("T.)1("));
      EXPECT_FALSE(drive_.Exists("T.)2("));
    }
  }
}

TEST_F(RewriteSteps, AnArchiveWithoutMembersOpensAndTakesMembers) {
  ASSERT_EQ(Build("E.ZMP", two_, "KEPT TITLE"), kOk);
  MaskList all;
  AddMask("*.*", all, true);
  OpenArchive("E.ZMP");
  DeleteMembers(all);
  FreeMasks(all);
  CloseArchive();
  ASSERT_EQ(drive_.Read("E.ZMP").size(), 130u);
  EXPECT_TRUE(IsEmptyArchive("E.ZMP"));
  OpenArchive("E.ZMP");
  EXPECT_EQ(ArchiveStatus, kOk);
  drive_.MakeFile("C.PAS", "third member");
  AddFile("C.PAS");
  EXPECT_EQ(ArchiveStatus, kOk);
  CloseArchive();
  EXPECT_EQ(Contents("E.ZMP"), (std::vector<Member>{{"C.PAS", "third member"}}));
  EXPECT_EQ(TrailerOf("E.ZMP").Title(), "KEPT TITLE");
  // Not an archive without members: one byte more or less, another first
  // byte, a trailer without the banner word.
  const ArchiveTrailer trailer = Titled("T");
  const std::string empty = std::string(1, '\0') + std::string(trailer.raw.begin(), trailer.raw.end());
  drive_.MakeFile("N.ZMP", empty);
  EXPECT_TRUE(IsEmptyArchive("N.ZMP"));
  for (const std::string& bytes : {empty + "x", empty.substr(1), "x" + empty.substr(1),
                                   std::string(1, '\0') + std::string(129, 'x')}) {
    drive_.MakeFile("N.ZMP", bytes);
    EXPECT_FALSE(IsEmptyArchive("N.ZMP")) << bytes.size();
    OpenArchive("N.ZMP");
    EXPECT_EQ(ArchiveStatus, kNotAnArchive);
    CloseArchive();
  }
}

TEST_F(RewriteSteps, LeftoversOfKilledRewritesGoButNeverTheOnlyCopy) {
  ASSERT_EQ(Build("A.ZMP", two_), kOk);
  const std::string a = drive_.Read("A.ZMP");
  drive_.MakeFile("A.)1(", a);            // the old archive's second name
  drive_.MakeFile("A.)2(", "unfinished");  // the new one, not yet in place
  drive_.MakeFile("B.)2(", "a creation that never took its name");
  drive_.MakeFile("C.)1(", a);  // the only copy: the archive moved away
  drive_.MakeFile("D.LZH", a);
  drive_.MakeFile("D.)1(", a);  // beside an archive of another extension
  RemoveRewriteLeftovers("C:\\");
  EXPECT_FALSE(drive_.Exists("A.)1("));
  EXPECT_FALSE(drive_.Exists("A.)2("));
  EXPECT_FALSE(drive_.Exists("B.)2("));
  EXPECT_FALSE(drive_.Exists("B.ZMP"));
  EXPECT_FALSE(drive_.Exists("C.)1("));
  EXPECT_EQ(drive_.Read("C.ZMP"), a);
  EXPECT_FALSE(drive_.Exists("D.)1("));
  EXPECT_FALSE(drive_.Exists("D.ZMP"));
  EXPECT_EQ(drive_.Read("A.ZMP"), a);
}

}  // namespace
}  // namespace zamp::archive
