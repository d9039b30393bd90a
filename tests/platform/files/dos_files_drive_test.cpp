#include "platform/files/dos_files_drive.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/files/dos_files_error.h"
#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

TEST(DosDrive, OneDriveCalledC) {
  EXPECT_EQ(CurrentDrive(), kDriveC);
  EXPECT_EQ(SelectDrive(0), kLogicalDrives);
  EXPECT_EQ(CurrentDrive(), kDriveC);  // A cannot be selected
  EXPECT_GT(DiskFree(0), 0);
  // Drive 0 is the current drive, C. Other tests write files meanwhile, so
  // the free space may move between two calls: the same figure must come up
  // within a few tries.
  bool same_drive = false;
  for (int attempt = 0; attempt < 50 && !same_drive; ++attempt) {
    same_drive = DiskFree(0) == DiskFree(3);
  }
  EXPECT_TRUE(same_drive);
  EXPECT_EQ(DiskFree(1), -1);
  EXPECT_EQ(DiskFree(4), -1);
  std::string dir;
  EXPECT_EQ(GetCurrentDirectory(1, dir), kDosInvalidDrive);
}

TEST(DosDrive, FreeSpaceIsA64BitFigure) {
  // A fresh 6 GiB tmpfs as the current directory, in a child with a mount
  // namespace of its own (a user namespace too when not root), so nothing
  // stays mounted: its free space is exactly 6 GiB, which no 32-bit figure holds.
  zamp::testing::TempDrive drive;
  drive.MakeDir("big");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int flags = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (unshare(flags) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("zamp-test", drive.Host("big").c_str(), "tmpfs", 0, "size=6g") != 0 ||
        chdir(drive.Host("big").c_str()) != 0) {
      _exit(77);
    }
    _exit(DiskFree(0) == (std::int64_t{6} << 30) && DiskFree(3) == DiskFree(0) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the free space of a 6 GiB tmpfs";
}

TEST(DosDrive, FreeSpaceIsLimitedForSignedComparisons) {
  EXPECT_EQ(FreeSpace32(0), 0);
  EXPECT_EQ(FreeSpace32(399999), 399999);
  EXPECT_EQ(FreeSpace32(2147483647LL), 2147483647);
  EXPECT_EQ(FreeSpace32(2147483648LL), 2147483647);
  EXPECT_EQ(FreeSpace32(80LL << 30), 2147483647);
}

TEST(DosDrive, CurrentDirectoryFollowsChangeDirectory) {
  zamp::testing::TempDrive drive;
  drive.MakeDir("Work/Sub");
  std::string dir;
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "C:\\");
  ASSERT_EQ(ChangeDirectory("c:/work/sub"), kDosOk);
  ASSERT_EQ(GetCurrentDirectory(3, dir), kDosOk);
  EXPECT_EQ(dir, "C:\\WORK\\SUB");
  ASSERT_EQ(ChangeDirectory(".."), kDosOk);
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "C:\\WORK");
  EXPECT_EQ(ChangeDirectory("NOWHERE"), kDosPathNotFound);
  drive.MakeFile("Work/file");
  EXPECT_EQ(ChangeDirectory("FILE"), kDosPathNotFound);
  EXPECT_EQ(ChangeDirectory(""), kDosPathNotFound);
  ASSERT_EQ(GetCurrentDirectory(0, dir), kDosOk);
  EXPECT_EQ(dir, "C:\\WORK");
}

TEST(DosDrive, HostStringsEnterInDosForm) {
  EXPECT_EQ(DosPathOfHost("/"), "C:\\");
  EXPECT_EQ(DosPathOfHost("/home/alice/zamp"), "C:\\HOME\\ALICE\\ZAMP");

  const char* saved = getenv("PATH");
  const std::string old_path = saved != nullptr ? saved : "";
  setenv("PATH", "/usr/bin:/bin::/opt/Zamp", 1);
  EXPECT_EQ(GetEnvironment("PATH"), "C:\\USR\\BIN;C:\\BIN;C:\\OPT\\ZAMP");
  setenv("PATH", old_path.c_str(), 1);
  setenv("ZAMP", "/home/alice/zamp", 1);
  EXPECT_EQ(GetEnvironment("ZAMP"), "/home/alice/zamp");  // other variables as they are
  unsetenv("ZAMP");
  EXPECT_EQ(GetEnvironment("ZAMP"), "");

  const std::string program = ProgramPath();
  EXPECT_EQ(program.substr(0, 3), "C:\\");
  EXPECT_NE(program.find("PLATFORM_FILES_TESTS"), std::string::npos) << program;
  SetProgramPath("C:\\ZAMP\\ZAMP9502.EXE");
  EXPECT_EQ(ProgramPath(), "C:\\ZAMP\\ZAMP9502.EXE");
  SetProgramPath(std::nullopt);
  EXPECT_EQ(ProgramPath(), program);
}

TEST(DosDrive, MappedRootNamesFilesInsideIt) {
  zamp::testing::TempDrive drive;
  drive.MakeDir("etc");
  EXPECT_EQ(DosPathOfHost(drive.Host("a/b")), "C:\\A\\B");
  EXPECT_EQ(DosPathOfHost(drive.root()), "C:\\");
  std::string host;
  ASSERT_EQ(HostPathOf("\\..\\..\\ETC\\PASSWD", host), kDosOk);
  EXPECT_EQ(host, drive.root() + "/etc/PASSWD");  // ".." never climbs above C:\.
}

}  // namespace
}  // namespace zamp::platform
