// The guess of the collection directory.
#include "settings/collection_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files/drive_table.h"
#include "settings_fixture.h"

namespace zamp::settings {
namespace {

using testing::ScopedEnv;
using testing::SettingsTest;

class CollectionDirTest : public SettingsTest {
 protected:
  CollectionDirTest() {
    drive_.MakeDir("WORK");
    drive_.ChangeTo("WORK");
  }
  static std::string Guess(std::string dir = {}) {
    FindCollectionDir(dir);
    return dir;
  }
};

TEST_F(CollectionDirTest, WithNothingReachableTheCurrentDirectoryWithoutBackslash) {
  drive_.MakeFile("WORK/NOTES.TXT");
  EXPECT_EQ(Guess(), "C:\\WORK");
  // A ZAMP variable that names no directory does not count.
  ScopedEnv zamp("ZAMP", "C:\\GONE");
  EXPECT_EQ(Guess(), "C:\\WORK");
}

TEST_F(CollectionDirTest, ArchivesInTheCurrentDirectoryGiveItWithBackslash) {
  drive_.MakeFile("WORK/sorting.zmp");
  drive_.MakeFile("ELSEWHERE/CRT.ZMP");
  EXPECT_EQ(Guess(), "C:\\WORK\\");
}

// The walk of the drive takes the first directory, in byte order of the
// paths, that holds any archive.
TEST_F(CollectionDirTest, TheSearchWalksTheWholeDrive) {
  drive_.MakeFile("ZLAST/CRC.ZMP");
  drive_.MakeFile("DEEP/DOWN/HERE/ansi.zmp");
  drive_.MakeFile("DEEP/DOWN/notes.txt");
  EXPECT_EQ(Guess(), "C:\\DEEP\\DOWN\\HERE\\");
}

TEST_F(CollectionDirTest, TheZampVariableAndTheCrtProbeComeFirst) {
  drive_.MakeFile("WORK/A.ZMP");  // would be found by the search
  drive_.MakeDir("zampfiles");
  ScopedEnv zamp("ZAMP", "c:/zampfiles");
  EXPECT_EQ(Guess(), "C:\\ZAMPFILES\\");
  // A directory given that holds CRT.ZMP is taken before the variable.
  drive_.MakeFile("MINE/CRT.ZMP");
  EXPECT_EQ(Guess("C:\\MINE"), "C:\\MINE\\");
  // Without CRT.ZMP there, the given directory is not looked at.
  drive_.MakeDir("EMPTY");
  EXPECT_EQ(Guess("C:\\EMPTY"), "C:\\ZAMPFILES\\");
}

// A candidate whose DOS form passes 79 characters was once cut, the cut path
// was no directory, and the walk of the drive offered an unrelated folder
// holding archives (or, for a relative ZAMP, the collection's grandparent).
// It is reached through a drive of its own instead, and where no letter is
// free nothing is guessed.
TEST_F(CollectionDirTest, ACandidateTooDeepForAPathStringIsNeverTakenForAnotherFolder) {
  std::string deep = "WORK";
  while (deep.size() < 95) deep += "/a-rather-long-folder-name";
  drive_.MakeFile(deep + "/zamp/CRC.ZMP");
  drive_.MakeFile("OTHER/UNRELATED.ZMP");  // the first folder the walk finds
  {
    ScopedEnv zamp("ZAMP", "/" + deep + "/zamp");  // a host path (C: is the temporary root)
    EXPECT_EQ(Guess(), "D:\\");
    EXPECT_EQ(platform::DriveFolder('D'), drive_.Host(deep + "/zamp"));
  }
  platform::UnmountDrives();
  {
    // ZAMP naming a file of the folder means that folder, as a short path does.
    ScopedEnv zamp("ZAMP", "/" + deep + "/zamp/CRC.ZMP");
    EXPECT_EQ(Guess(), "D:\\");
    EXPECT_EQ(platform::DriveFolder('D'), drive_.Host(deep + "/zamp"));
  }
  platform::UnmountDrives();
  drive_.ChangeTo(deep);
  {
    ScopedEnv zamp("ZAMP", "zamp");
    EXPECT_EQ(Guess(), "D:\\");
    EXPECT_EQ(platform::DriveFolder('D'), drive_.Host(deep + "/zamp"));
  }
  platform::UnmountDrives();
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    drive_.MakeDir("LETTERS/" + std::string(1, letter));
    ASSERT_EQ(platform::MountDrive(letter, drive_.Host("LETTERS/" + std::string(1, letter))), 0);
  }
  ScopedEnv zamp("ZAMP", "/" + deep + "/zamp");
  EXPECT_EQ(Guess(), "");
}

}  // namespace
}  // namespace zamp::settings
