/*
 * Checks the file tests, sizes, drive queries and deletion on a temporary drive C. The fixture
 * builds a small tree through host paths, and the tests then ask about it by DOS path, in either
 * letter case. Every test gets a new fixture object, so files removed in one are there again for
 * the next. The last two tests cover names of 80 characters, one more than a DOS path string
 * holds.
 */
#include "util/file_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/files/drive_table.h"
#include "platform/files/temp_drive.h"

namespace zamp::util {
namespace {

class FileChecksTest : public ::testing::Test {
 protected:
  FileChecksTest() {
    // The two files differ in length, 8 and 3 bytes, so a size tells which one a lookup found.
    drive_.MakeFile("foo/korvel.ini", "12345678");
    drive_.MakeFile("foo/.hidden", "abc");
    drive_.MakeDir("foo/sub");
    mkfifo(drive_.Host("foo/pipe").c_str(), 0666);
  }
  zamp::testing::TempDrive drive_;
};

TEST_F(FileChecksTest, ExistenceTests) {
  using Check = bool (*)(std::string_view);
  // The checks share one signature, so a single table can drive them all; op only names the check
  // in a failure message.
  struct Row {
    const char* op;
    Check fn;
    std::string in;
    bool out;
  };
  // IsDirectory drops a last part with an extension and tests what is before it, while
  // PathIsDirectory takes the path as a whole, so they differ on C:\FOO\X.INI. They differ on a
  // bare drive too: with C the highest, IsDirectory accepts A: but PathIsDirectory wants the drive
  // to exist.
  const Row rows[] = {
      {"IsPlainFile", IsPlainFile, "C:\\FOO\\KORVEL.INI", true},
      {"IsPlainFile", IsPlainFile, "c:/foo/korvel.ini", true},
      {"IsPlainFile", IsPlainFile, "C:\\FOO\\SUB", false},
      {"IsPlainFile", IsPlainFile, "C:\\FOO\\PIPE", false},  // a named pipe is no file
      {"IsPlainFile", IsPlainFile, "C:\\FOO\\NONE.INI", false},
      {"IsPlainFile", IsPlainFile, "C:\\FOO\\*.INI", false},
      {"IsPlainFile", IsPlainFile, "", false},
      {"IsDirectory", IsDirectory, "C:\\FOO\\X.INI", true},  // tests C:\FOO
      {"IsDirectory", IsDirectory, "c:\\foo", true},
      {"IsDirectory", IsDirectory, "C:\\FOO\\SUB\\", true},
      {"IsDirectory", IsDirectory, "C:\\NOPE\\X.INI", false},
      {"IsDirectory", IsDirectory, "C:\\FOO\\KORVEL", false},  // a file, not a directory
      {"IsDirectory", IsDirectory, "X.INI", false},
      {"IsDirectory", IsDirectory, "C:", true},
      {"IsDirectory", IsDirectory, "C:\\", true},
      {"IsDirectory", IsDirectory, "c", true},
      {"IsDirectory", IsDirectory, "A:", true},  // not above the highest drive
      {"IsDirectory", IsDirectory, "D:\\", false},
      {"PathIsDirectory", PathIsDirectory, "C:\\FOO\\", true},
      {"PathIsDirectory", PathIsDirectory, "C:\\FOO\\SUB", true},
      {"PathIsDirectory", PathIsDirectory, "C:\\FOO\\KORVEL.INI", false},
      {"PathIsDirectory", PathIsDirectory, "C:\\FOO\\X.INI", false},
      {"PathIsDirectory", PathIsDirectory, "C:\\", true},
      {"PathIsDirectory", PathIsDirectory, "A:\\", false},  // no such drive
      {"PathIsDirectory", PathIsDirectory, "D:", false},
      {"AnyFileMatches", AnyFileMatches, "C:\\FOO\\*.INI", true},
      {"AnyFileMatches", AnyFileMatches, "C:\\FOO\\*.ZMP", false},
      {"AnyFileMatches", AnyFileMatches, "C:\\FOO\\SUB", true},  // every attribute
      {"AnyFileMatches", AnyFileMatches, "C:\\FOO\\.HIDDEN", true},
      {"AnyFileMatches", AnyFileMatches, "C:\\FOO\\PIPE", false},
      {"AnyFileMatches", AnyFileMatches, "C:\\NOPE\\*.*", false},
      {"AnyFileMatches", AnyFileMatches, "", false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.fn(row.in), row.out) << row.op << "(" << row.in << ")";
}

TEST_F(FileChecksTest, SizesAndDrives) {
  EXPECT_EQ(FileSizeOf("C:\\FOO\\KORVEL.INI"), 8u);
  EXPECT_EQ(FileSizeOf("C:\\FOO\\*.*"), 3u);  // the first entry found: .hidden
  EXPECT_EQ(FileSizeOf("C:\\FOO\\NONE"), 0u);
  EXPECT_EQ(FileSizeOf(""), 0u);
  EXPECT_EQ(HighestDrive(), 'C');
  // Validity is more than a range test: A lies below the highest drive but is not mounted.
  EXPECT_TRUE(DriveIsValid('C'));
  EXPECT_FALSE(DriveIsValid('A'));
  EXPECT_FALSE(DriveIsValid('D'));
  EXPECT_FALSE(DriveIsValid('c'));  // the letter must be upper case
}

TEST_F(FileChecksTest, RemoveFileErasesOnlyTheFileNamed) {
  drive_.MakeFile("foo/a.txt");
  drive_.MakeFile("foo/b.txt");
  // Both files made above match this mask, so the existence checks below show that a refused mask
  // deletes neither.
  EXPECT_FALSE(RemoveFile("C:\\FOO\\*.TXT"));
  EXPECT_FALSE(RemoveFile("C:\\FOO\\SUB"));
  EXPECT_FALSE(RemoveFile("C:\\FOO\\NONE.TXT"));
  EXPECT_FALSE(RemoveFile(""));
  EXPECT_TRUE(drive_.Exists("foo/a.txt"));
  EXPECT_TRUE(drive_.Exists("foo/b.txt"));
  EXPECT_TRUE(drive_.Exists("foo/sub"));

  // A name over 79 characters whose first 79 name an existing file.
  const std::string long_dir = "foo/" + std::string(67, 'd');
  drive_.MakeFile(long_dir + "/abcd");
  // 7 characters for C:\FOO\, 67 for the folder and 6 for \ABCDE make 80. Cut to 79, the name
  // would end in \ABCD, the only file in that folder, and the wrong file would go.
  const std::string dos = "C:\\FOO\\" + std::string(67, 'D') + "\\ABCDE";
  ASSERT_EQ(dos.size(), 80u);
  EXPECT_FALSE(RemoveFile(dos));
  EXPECT_TRUE(drive_.Exists(long_dir + "/abcd"));

  EXPECT_TRUE(RemoveFile("c:\\foo\\a.txt"));
  EXPECT_FALSE(drive_.Exists("foo/a.txt"));
  EXPECT_TRUE(drive_.Exists("foo/b.txt"));
}

// Names past 79 characters are never cut: the checks answer for the name
// itself, through a drive given to its folder, and a name that fits on no
// drive names nothing (its first 79 characters name another file, ABCD).
TEST_F(FileChecksTest, LongNamesAreTakenThroughTheDrivesNeverCut) {
  const std::string long_dir = "foo/" + std::string(67, 'd');
  // Sizes 4 and 5 tell the two files apart when FileSizeOf answers below.
  drive_.MakeFile(long_dir + "/abcd", "1234");
  drive_.MakeFile(long_dir + "/abcde", "12345");
  const std::string name = "C:\\FOO\\" + std::string(67, 'D') + "\\ABCDE";
  ASSERT_EQ(name.size(), 80u);
  // The file exists on the host, but through C alone its path is too long. The refused RemoveFile
  // must also leave it in place for the second half of the test.
  EXPECT_FALSE(IsPlainFile(name));
  EXPECT_EQ(FileSizeOf(name), 0u);
  EXPECT_FALSE(RemoveFile(name));
  // With D mounted on the long folder, the file is also D:\ABCDE, 8 characters, so the same
  // 80-character name now resolves.
  ASSERT_EQ(platform::MountDrive('D', drive_.Host(long_dir)), 0);
  EXPECT_TRUE(IsPlainFile(name));
  EXPECT_EQ(FileSizeOf(name), 5u);
  EXPECT_TRUE(RemoveFile(name));
  EXPECT_FALSE(drive_.Exists(long_dir + "/abcde"));
  EXPECT_TRUE(drive_.Exists(long_dir + "/abcd"));
}

}  // namespace
}  // namespace zamp::util
