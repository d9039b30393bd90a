#include "platform/files/drive_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/files/dos_files.h"
#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

// A folder path of `depth` host characters below the drive's root, made of
// 20-character names ("deep-folder-0000001/..."), and its DOS form on C:.
std::string DeepRelative(std::size_t depth) {
  std::string rel;
  for (int i = 1; rel.size() < depth; ++i) {
    std::string name = "deep-folder-" + std::to_string(1000000 + i);
    rel += (rel.empty() ? "" : "/") + name;
  }
  return rel;
}

std::string UpperDos(std::string host_rel) {
  for (char& c : host_rel) c = c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  return "C:\\" + host_rel;
}

class DriveTable : public ::testing::Test {
 protected:
  DriveTable() : deep_(DeepRelative(200)) { drive_.MakeDir(deep_ + "/Zamp"); }
  zamp::testing::TempDrive drive_;
  std::string deep_;
};

TEST_F(DriveTable, AMountedFolderIsReachedAndShownThroughItsLetter) {
  ASSERT_EQ(MountDrive('d', drive_.Host(deep_)), kDosOk);
  EXPECT_TRUE(DriveIsMounted('D'));
  EXPECT_EQ(DriveFolder('D'), drive_.Host(deep_));
  // A file service on D: works in the folder, whatever the case on disk.
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateFile("D:\\ZAMP\\crc.zmp", h), kDosOk);
  CloseFile(h);
  EXPECT_TRUE(drive_.Exists(deep_ + "/Zamp/CRC.ZMP"));
  FindRecord rec;
  ASSERT_EQ(FindFirst("d:/zamp/*.ZMP", kAttrAnyFile, rec), kDosOk);
  EXPECT_EQ(rec.name, "CRC.ZMP");
  std::string host;
  ASSERT_EQ(HostPathOf("D:\\ZAMP\\CRC.ZMP", host), kDosOk);
  EXPECT_EQ(host, drive_.Host(deep_ + "/Zamp/CRC.ZMP"));
  // Shown in the shortest form: the host path and its long C: form alike.
  EXPECT_EQ(DosPathOfHost(host), "D:\\ZAMP\\CRC.ZMP");
  EXPECT_EQ(ExpandPath(UpperDos(deep_) + "\\zamp\\crc.zmp"), "D:\\ZAMP\\CRC.ZMP");
  EXPECT_EQ(ExpandPath(UpperDos(deep_)), "D:\\");
  EXPECT_EQ(ExpandPath("D:\\ZAMP\\..\\.."), "D:\\");  // ".." stays on the drive
  // A name beside the folder is on C: only, and too long there.
  EXPECT_EQ(ExpandPath(UpperDos(deep_) + "X\\Y"), "");
  EXPECT_EQ(HostPathOf("E:\\X", host), kDosInvalidDrive);
}

TEST_F(DriveTable, LettersAreGivenOnlyOnceAndOnlyToFolders) {
  drive_.MakeFile("file.txt");
  EXPECT_EQ(MountDrive('C', drive_.Host("")), kDosInvalidDrive);
  EXPECT_EQ(MountDrive('[', drive_.Host("")), kDosInvalidDrive);
  EXPECT_EQ(MountDrive('D', drive_.Host("file.txt")), kDosPathNotFound);
  EXPECT_EQ(MountDrive('D', "relative/folder"), kDosPathNotFound);
  ASSERT_EQ(MountDrive('D', drive_.Host(deep_)), kDosOk);
  EXPECT_EQ(MountDrive('D', drive_.Host(deep_) + "/"), kDosOk);  // the same folder
  EXPECT_EQ(MountDrive('D', drive_.Host(deep_ + "/Zamp")), kDosInvalidDrive);
  EXPECT_EQ(DriveFolder('D'), drive_.Host(deep_));
  EXPECT_EQ(LogicalDrives(), 4);
  UnmountDrives();
  EXPECT_FALSE(DriveIsMounted('D'));
  EXPECT_EQ(LogicalDrives(), kLogicalDrives);
}

TEST_F(DriveTable, FixedMappingsPassOverWrongEntries) {
  drive_.MakeFile("file.txt");
  const std::string text = "D=" + drive_.Host(deep_) + ";bad;E=relative;F=" + drive_.Host("file.txt") +
                           ";;g=" + drive_.Host(deep_ + "/Zamp") + ";D=" + drive_.Host("");
  EXPECT_EQ(MountDrivesFrom(text), 2);
  EXPECT_EQ(DriveFolder('D'), drive_.Host(deep_));
  EXPECT_EQ(DriveFolder('G'), drive_.Host(deep_ + "/Zamp"));
  EXPECT_FALSE(DriveIsMounted('E'));
  EXPECT_FALSE(DriveIsMounted('F'));
  // The shortest form wins: G: for the collection, D: beside it.
  EXPECT_EQ(DosPathOfHost(drive_.Host(deep_ + "/Zamp/X")), "G:\\X");
  EXPECT_EQ(ExpandPath("D:\\ZAMP\\X"), "G:\\X");
}

TEST_F(DriveTable, ReachFolderGivesADriveOnlyWhereNoFormFits) {
  drive_.MakeDir("short");
  drive_.MakeFile(deep_ + "/notes.txt");
  std::string dos;
  ASSERT_EQ(ReachFolder("/short", dos), kDosOk);
  EXPECT_EQ(dos, "C:\\SHORT\\");
  EXPECT_FALSE(DriveIsMounted('D'));
  // A deep folder by host path, by its long C: form, relative: one drive.
  ASSERT_EQ(ReachFolder("/" + deep_ + "/zamp", dos), kDosOk);
  EXPECT_EQ(dos, "D:\\");
  ASSERT_EQ(ReachFolder(UpperDos(deep_) + "\\ZAMP\\", dos), kDosOk);
  EXPECT_EQ(dos, "D:\\");
  drive_.ChangeTo(deep_);
  ASSERT_EQ(ReachFolder("Zamp", dos), kDosOk);
  EXPECT_EQ(dos, "D:\\");
  EXPECT_FALSE(DriveIsMounted('E'));
  EXPECT_EQ(ReachFolder("notes.txt", dos), kDosPathNotFound);
  EXPECT_EQ(ReachFolder("missing", dos), kDosPathNotFound);
  EXPECT_EQ(dos, "");
  // The working directory gets a drive of its own: it is then D:\ or E:\.
  ASSERT_EQ(ReachHostFolder(drive_.Host(deep_), dos), kDosOk);
  EXPECT_EQ(dos, "E:\\");
  std::string cwd;
  ASSERT_EQ(GetCurrentDirectory(0, cwd), kDosOk);
  EXPECT_EQ(cwd, "E:\\");
  EXPECT_EQ(CurrentDrive(), 4);
  EXPECT_EQ(ExpandPath("zamp\\crc.zmp"), "D:\\CRC.ZMP");
  EXPECT_EQ(ExpandPath("notes.txt"), "E:\\NOTES.TXT");
  // A host path lies on C: whatever the current drive; "\" is the current
  // drive's root, as on DOS.
  EXPECT_EQ(ExpandPath("/short/x"), "C:\\SHORT\\X");
  EXPECT_EQ(ExpandPath("\\x"), "E:\\X");
  // A relative path climbs out of a drive given to a folder as the host
  // would from that folder; a rooted one stays on the drive, as on DOS.
  EXPECT_EQ(ExpandPathUncut(".."), UpperDos(deep_.substr(0, deep_.rfind('/'))));
  EXPECT_EQ(ExpandPath("..\\" + deep_.substr(deep_.rfind('/') + 1) + "\\zamp"), "D:\\");
  EXPECT_EQ(ExpandPath("\\.."), "E:\\");
  EXPECT_GT(DiskFree(0), 0);
  EXPECT_GT(DiskFree(5), 0);
  EXPECT_EQ(DiskFree(6), -1);
}

TEST_F(DriveTable, NoFreeLetterRefusesTheFolder) {
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const std::string rel = "letters/" + std::string(1, letter);
    drive_.MakeDir(rel);
    ASSERT_EQ(MountDrive(letter, drive_.Host(rel)), kDosOk);
  }
  std::string dos;
  EXPECT_EQ(ReachFolder("/" + deep_, dos), kDosInvalidDrive);
  EXPECT_EQ(dos, "");
  EXPECT_EQ(LogicalDrives(), 26);
}

TEST_F(DriveTable, EachDriveKeepsItsCurrentDirectory) {
  drive_.MakeDir("work");
  drive_.ChangeTo("work");
  ASSERT_EQ(MountDrive('D', drive_.Host(deep_)), kDosOk);
  ASSERT_EQ(ChangeDirectory("D:\\ZAMP"), kDosOk);
  std::string dir;
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "D:\\ZAMP");
  EXPECT_EQ(SelectDrive(2), 4);  // C: again, where it was left
  EXPECT_EQ(CurrentDrive(), 2);
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "C:\\WORK");
  ASSERT_EQ(GetCurrentDirectory(4, dir), kDosOk);
  EXPECT_EQ(dir, "D:\\ZAMP");
  SelectDrive(3);
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "D:\\ZAMP");
  EXPECT_EQ(ExpandPath("C:x"), "C:\\WORK\\X");
  SelectDrive(7);  // H: stands for nothing
  EXPECT_EQ(CurrentDrive(), 3);
}

}  // namespace
}  // namespace zamp::platform
