/*
 * Checks how a member's name is turned into a plain file name, and how output reaches its folder
 * under that name. A folder is opened first; each output then goes through Begin and Write, and
 * ends in Commit, which gives it its final name and date, or in Abandon or destruction, which
 * drops it. The tests look at the real folder afterwards, so leftover temporary files count as
 * failures. Each fixture test works in a fresh folder of its own under /tmp.
 */
#include "zmp/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/dos_time.h"

namespace zamp::zmp {
namespace {

namespace fs = std::filesystem;

TEST(PlainMemberName, KeepsOnlyTheFileNameAndRefusesUnsafeOnes) {
  struct Case {
    const char* member;
    const char* plain;  // nullptr: refused
  } cases[] = {
      {"0001.PAS", "0001.PAS"},
      {"SUB\\DIR\\FOO.PAS", "FOO.PAS"},
      {"..\\..\\EVIL.PAS", "EVIL.PAS"},
      {"../../etc/passwd", "passwd"},
      {"/etc/passwd", "passwd"},
      {"C:EVIL.BAT", "EVIL.BAT"},
      {"C:\\", nullptr},
      {"", nullptr},
      {"..", nullptr},
      {"SUB\\..", nullptr},
      {".", nullptr},
      {"CON", nullptr},
      {"nul.txt", nullptr},
      {"LPT1.PAS", nullptr},
      {"COM9", nullptr},
      {"COM10", "COM10"},
      {"CONFIG.SYS", "CONFIG.SYS"},
      {"A\x1B[2JB", nullptr},
      {"A\nB", nullptr},
      {"\x82T\x82.PAS", "\x82T\x82.PAS"},
  };
  for (const Case& c : cases) {
    std::string plain, reason;
    const bool ok = PlainMemberName(c.member, plain, reason);
    EXPECT_EQ(ok, c.plain != nullptr) << '"' << c.member << '"';
    // The second test keeps a wrongly accepted name from being compared with a null pointer; the
    // EXPECT_EQ above has already reported it.
    if (ok && c.plain != nullptr) {
      EXPECT_EQ(plain, c.plain) << '"' << c.member << '"';
    }
    if (!ok) {
      EXPECT_FALSE(reason.empty()) << c.member;
    }
  }
}

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char templ[] = "/tmp/zmp-out-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Names in the folder, temporary ones included.
  std::size_t Entries() const {
    // Counts direct entries only; a subfolder is one entry whatever it holds.
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_)) ++n;
    return n;
  }
  std::string root_;
};

TEST_F(OutputFileTest, NeverReplacesWithoutBeingAskedAndReplacesLinksNotTheirTargets) {
  OutputDirectory dir;
  std::string error;
  ASSERT_TRUE(dir.Open(root_ + "/new/sub", error)) << error;  // made when missing
  std::ofstream(root_ + "/new/sub/KEEP.PAS") << "old";
  std::ofstream(root_ + "/target.txt") << "outside";
  fs::create_symlink(root_ + "/target.txt", root_ + "/new/sub/LINK.PAS");

  OutputFile out;
  ASSERT_TRUE(out.Begin(dir, error)) << error;
  out.Write("new", 3);
  EXPECT_FALSE(out.Commit("KEEP.PAS", platform::PackDosDateTime(1995, 2, 1, 12, 0, 0), false, error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  // A refused Commit leaves the output pending; it is dropped here before the same object begins
  // again.
  out.Abandon();
  EXPECT_EQ(Read("new/sub/KEEP.PAS"), "old");

  ASSERT_TRUE(out.Begin(dir, error));
  out.Write("new", 3);
  EXPECT_FALSE(out.Commit("LINK.PAS", 0, false, error));  // a link counts as taken
  out.Abandon();

  ASSERT_TRUE(out.Begin(dir, error));
  out.Write("replaced", 8);
  ASSERT_TRUE(out.Commit("LINK.PAS", platform::PackDosDateTime(1995, 2, 1, 12, 0, 0), true, error));
  // Writing through the link would have left it a link and changed target.txt, outside the folder.
  EXPECT_FALSE(fs::is_symlink(root_ + "/new/sub/LINK.PAS"));
  EXPECT_EQ(Read("new/sub/LINK.PAS"), "replaced");
  EXPECT_EQ(Read("target.txt"), "outside");
  EXPECT_EQ(Entries(), 2u);  // new/ and target.txt: nothing left over
  std::size_t in_sub = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_ + "/new/sub")) ++in_sub;
  // KEEP.PAS and LINK.PAS; a temporary file left by any of the three attempts would make it more.
  EXPECT_EQ(in_sub, 2u);
}

TEST_F(OutputFileTest, AnAbandonedFileLeavesNothingAndACommittedOneGetsItsDate) {
  OutputDirectory dir;
  std::string error;
  ASSERT_TRUE(dir.Open(root_, error));
  {
    OutputFile out;
    ASSERT_TRUE(out.Begin(dir, error));
    out.Write("partial", 7);
  }  // dropped without Commit
  EXPECT_EQ(Entries(), 0u);

  OutputFile out;
  ASSERT_TRUE(out.Begin(dir, error));
  out.Write("text", 4);
  // DOS times have two-second steps, so the even 20 seconds survive the round trip through the
  // host's file time.
  ASSERT_TRUE(out.Commit("A.PAS", platform::PackDosDateTime(1995, 2, 14, 10, 30, 20), false, error));
  struct stat st {};
  ASSERT_EQ(stat((root_ + "/A.PAS").c_str(), &st), 0);
  EXPECT_EQ(platform::PackHostTime(st.st_mtime), platform::PackDosDateTime(1995, 2, 14, 10, 30, 20));
}

}  // namespace
}  // namespace zamp::zmp
