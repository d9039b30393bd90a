/*
 * Checks how DOS paths are completed, split and searched for. Expansion and search run on a
 * temporary drive whose current directory is C:\WORK, because their answers depend on that
 * directory or on the files present; splitting works on the string alone and needs no drive. The
 * table tests print the input of a failing row, so a broken case names itself.
 */
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    drive_.MakeDir("work/sub");
    drive_.ChangeTo("work");
  }
  zamp::testing::TempDrive drive_;
};

TEST_F(DosPathTest, ExpandPathCompletesAndResolves) {
  struct Row {
    const char* in;
    const char* out;
  };
  // Relative rows start from C:\WORK: "..\a" drops WORK and gives C:\A, while "\..\..\a" gives the
  // same because climbing stops at the root. A bare "C:" means the root, yet "C:X" is completed
  // from the current directory. A trailing backslash is kept, but a trailing "\." takes its
  // backslash with it unless only the root is left.
  const Row rows[] = {
      {"", "C:\\WORK"},
      {"x.ini", "C:\\WORK\\X.INI"},
      {".\\x.ini", "C:\\WORK\\X.INI"},
      {"\\.", "C:\\"},
      {"C:", "C:\\"},
      {"c:", "C:\\"},
      {"C:X", "C:\\WORK\\X"},
      {"c:/home/alice/zamp", "C:\\HOME\\ALICE\\ZAMP"},
      {"/home//alice/", "C:\\HOME\\ALICE\\"},
      {"..\\a", "C:\\A"},
      {"\\..\\..\\a", "C:\\A"},
      {"sub\\..\\x", "C:\\WORK\\X"},
      {"C:\\FOO\\", "C:\\FOO\\"},
      {"C:\\FOO\\.", "C:\\FOO"},
      {"C:\\FOO\\..\\", "C:\\"},
      {"C:\\FOO\\..", "C:\\"},
      {"D:FOO", "D:\\FOO"},
      {"C:\\\xe4x", "C:\\\xe4X"},  // only a to z change case
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ExpandPath(row.in), row.out) << "input: " << row.in;
  }
}

TEST_F(DosPathTest, ExpandPathNeverCutsAPathIntoAnother) {
  // Cut to 79 characters, the path would name another file: it fits on no
  // drive, so it expands to nothing; the uncut expansion keeps it whole.
  const std::string long_name = "C:\\" + std::string(100, 'a');
  EXPECT_EQ(ExpandPath(long_name), "");
  EXPECT_EQ(ExpandPathUncut(long_name), "C:\\" + std::string(100, 'A'));
  // "C:\" and 76 letters make 79 characters, the longest form accepted; the name above makes 103.
  const std::string fits = "C:\\" + std::string(76, 'a');
  EXPECT_EQ(ExpandPath(fits), "C:\\" + std::string(76, 'A'));
}

TEST(SplitPath, KeepsLongNamesAndSplitsAtTheLastDot) {
  struct Row {
    const char* in;
    const char* dir;
    const char* name;
    const char* ext;
  };
  // Joining the three parts gives back the input in each row. A dot inside a directory name, as in
  // V1.2, must not start an extension.
  const Row rows[] = {
      {"C:\\COLL\\CRC.ZMP", "C:\\COLL\\", "CRC", ".ZMP"},
      {"C:README", "C:", "README", ""},
      {"A.B.C", "", "A.B", ".C"},
      {"C:\\V1.2\\README", "C:\\V1.2\\", "README", ""},
      {"/home/alice/long_file_name.text", "/home/alice/", "long_file_name", ".text"},
      {"C:\\DIR\\", "C:\\DIR\\", "", ""},
      {"NAME.", "", "NAME", "."},
  };
  for (const Row& row : rows) {
    const SplitParts p = SplitPath(row.in);
    EXPECT_EQ(p.dir, row.dir) << "input: " << row.in;
    EXPECT_EQ(p.name, row.name) << "input: " << row.in;
    EXPECT_EQ(p.ext, row.ext) << "input: " << row.in;
  }
}

TEST_F(DosPathTest, SearchPathTriesTheNameThenEachDirectoryInOrder) {
  drive_.MakeFile("work/here.txt");
  drive_.MakeFile("a/only_a.txt");
  drive_.MakeFile("b/both.txt");
  drive_.MakeFile("c/both.txt");
  drive_.MakeDir("c/adir");
  // The list holds a missing directory, an empty entry, one with a trailing backslash and one with
  // a forward slash. The first two are passed over, and the join must not double the backslash
  // after C:\B.
  const std::string list = "C:\\NOPE;;C:\\A;C:\\B\\;C:/C";
  EXPECT_EQ(SearchPath("HERE.TXT", list), "HERE.TXT");
  EXPECT_EQ(SearchPath("ONLY_A.TXT", list), "C:\\A\\ONLY_A.TXT");
  EXPECT_EQ(SearchPath("BOTH.TXT", list), "C:\\B\\BOTH.TXT");  // first entry wins
  EXPECT_EQ(SearchPath("ADIR", list), "");                      // a directory is no file
  EXPECT_EQ(SearchPath("MISSING.TXT", list), "");
  // HERE.TXT would match this pattern, but a wildcard must not count as a file name.
  EXPECT_EQ(SearchPath("*.TXT", list), "");
  EXPECT_EQ(SearchPath("", list), "");
}

}  // namespace
}  // namespace zamp::platform
