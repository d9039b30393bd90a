// A process killed (SIGKILL) at any instant of a rewrite leaves every
// archive wholly old or wholly new, and the next rewrite clears up after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/archive.h"
#include "archive/archive_fixture.h"
#include "archive/sample_data.h"
#include "platform/files/dos_files.h"

namespace zamp::archive {
namespace {

using testing::ArchiveTest;
using testing::Member;

std::string Text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Runs `work` in a child process forever and kills it after `micros`.
template <typename Work>
void KillDuring(Work work, int micros) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (;;) work();
  }
  usleep(static_cast<useconds_t>(micros));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
}

// A rewrite that changes no member: deleting a name that is not there. The
// archive must be open.
void RewriteUnchanged() {
  MaskList none;
  AddMask("NONE.PAS", none, true);
  DeleteMembers(none);
  FreeMasks(none);
}

class CrashTest : public ArchiveTest {
 protected:
  const std::vector<Member> base_ = {
      {"A.PAS", Text(testing::SourceLikeText(30000, 11))},
      {"B.PAS", Text(testing::RandomBytes(20000, 12))},
      {"C.PAS", Text(testing::SourceLikeText(30000, 13))},
  };
  const Member extra_ = {"X.PAS", Text(testing::SourceLikeText(60000, 14))};
};

TEST_F(CrashTest, KilledAddsAndDeletesLeaveTheArchiveOldOrNew) {
  ASSERT_EQ(Build("K.ZMP", base_), kOk);
  drive_.MakeFile(extra_.name, extra_.data);
  std::vector<Member> with_extra = base_;
  with_extra.push_back(extra_);
  int saw_old = 0;
  int saw_new = 0;
  for (int round = 0; round < 40; ++round) {
    // The last round lets one add finish, however slow the build, and waits.
    const bool last = round == 39;
    KillDuring(
        [last] {
          OpenArchive("K.ZMP");
          AddFile("X.PAS");
          CloseArchive();
          if (last) {
            if (ArchiveStatus != kOk) _exit(3);
            for (;;) pause();
          }
          MaskList x;
          AddMask("X.PAS", x, true);
          OpenArchive("K.ZMP");
          DeleteMembers(x);
          CloseArchive();
          FreeMasks(x);
          if (ArchiveStatus != kOk) _exit(3);
        },
        last ? 1000000 : round * 700 + 200);
    Status s = kOk;
    const std::vector<Member> now = Contents("K.ZMP", &s);
    ASSERT_EQ(s, kOk) << "round " << round;
    const bool is_old = now == base_;
    const bool is_new = now == with_extra;
    ASSERT_TRUE(is_old || is_new) << "round " << round << ": " << now.size() << " members";
    saw_old += is_old;
    saw_new += is_new;
    OpenArchive("K.ZMP");
    ArchiveTrailer t;
    ReadTrailer(t);
    EXPECT_EQ(ArchiveStatus, kOk) << "round " << round;
    EXPECT_EQ(t.Title(), "TEST TITLE") << "round " << round;
    // The next rewrite removes what the killed one left.
    RewriteUnchanged();
    CloseArchive();
    EXPECT_EQ(ArchiveStatus, kOk) << "round " << round;
    EXPECT_FALSE(drive_.Exists("K.)1(")) << "round " << round;
    EXPECT_FALSE(drive_.Exists("K.)2(")) << "round " << round;
    EXPECT_EQ(Contents("K.ZMP"), now) << "round " << round;
  }
  // Both outcomes occurred, so the kills fell inside the rewrites.
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

TEST_F(CrashTest, KilledCreationLeavesNoArchiveOrACompleteOne) {
  drive_.MakeFile(extra_.name, extra_.data);
  int saw_none = 0;
  int saw_some = 0;
  for (int round = 0; round < 30; ++round) {
    KillDuring(
        [] {
          ArchiveTrailer t = ArchiveTrailer::Defaults();
          t.SetTitle(TitleText("NEW CATEGORY"));
          CreateArchive("NEW.ZMP");
          SetNewArchiveTrailer(t);
          AddFile("X.PAS");
          CloseArchive();
          OpenArchive("NEW.ZMP");
          WriteTrailer(t, 1);
          CloseArchive();
          if (ArchiveStatus != kOk) _exit(3);
          for (;;) pause();  // done: wait for the kill
        },
        round < 29 ? round * 1000 + 100 : 300000);  // the last one lets it finish
    if (!drive_.Exists("NEW.ZMP")) {
      ++saw_none;
      CreateArchive("NEW.ZMP");
      AddFile("X.PAS");
      CloseArchive();
      EXPECT_EQ(ArchiveStatus, kOk) << "round " << round;
    } else {
      ++saw_some;
      OpenArchive("NEW.ZMP");
      ArchiveTrailer t;
      ReadTrailer(t);
      EXPECT_EQ(ArchiveStatus, kOk) << "round " << round;
      EXPECT_EQ(t.Title(), "NEW CATEGORY") << "round " << round;
      RewriteUnchanged();
      CloseArchive();
    }
    Status s = kOk;
    EXPECT_EQ(Contents("NEW.ZMP", &s), std::vector<Member>{extra_}) << "round " << round;
    EXPECT_EQ(s, kOk) << "round " << round;
    EXPECT_FALSE(drive_.Exists("NEW.)1(")) << "round " << round;
    EXPECT_FALSE(drive_.Exists("NEW.)2(")) << "round " << round;
    platform::EraseFile("NEW.ZMP");
  }
  EXPECT_GT(saw_none, 0);
  EXPECT_GT(saw_some, 0);
}

}  // namespace
}  // namespace zamp::archive
