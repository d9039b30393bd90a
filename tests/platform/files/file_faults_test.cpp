// Host errors named by their DOS codes, and the failures a test can inject
// into the file services.
#include "platform/files/file_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

TEST(DosErrorFromErrno, NamesEachHostErrorByTheDosCodeThatNamesIt) {
  struct Row {
    int host_errno;
    HostAccess access;
    std::uint16_t want;
  };
  constexpr HostAccess R = HostAccess::kRead;
  constexpr HostAccess W = HostAccess::kWrite;
  // EIO shows why the access is passed along: it becomes 160 when writing and 161 when reading.
  // ENOSPC is listed under both kinds of access because it must give 101 either way, the code it
  // shares with EDQUOT and EFBIG.
  const Row rows[] = {
      {0, R, 0},           {ENOENT, R, 2},       {ENOTDIR, R, 3},     {ENAMETOOLONG, R, 3},
      {ELOOP, R, 3},       {EMFILE, R, 4},       {ENFILE, W, 4},      {EACCES, W, 5},
      {EPERM, W, 5},       {EROFS, W, 5},        {EBADF, R, 6},       {ENOMEM, R, 8},
      {EXDEV, W, 17},      {EEXIST, W, 80},      {ENOSPC, W, 101},    {EDQUOT, W, 101},
      {EFBIG, W, 101},     {ENOSPC, R, 101},     {ENOMEDIUM, R, 152}, {EIO, W, 160},
      {EIO, R, 161},       {EBUSY, W, 5},        {EISDIR, W, 5},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DosErrorFromErrno(row.host_errno, row.access), row.want)
        << std::strerror(row.host_errno) << (row.access == W ? " changing the disk" : " reading");
  }
  // With no access given, the error is taken as one from reading.
  EXPECT_EQ(DosErrorFromErrno(EIO), 161) << "a look at the disk reads";
}

class FileFaults : public ::testing::Test {
 protected:
  // Injected failures and the observer are set through free functions and do not belong to the
  // fixture, so they would outlast it. Clearing them here also covers a test that a failed ASSERT
  // ended early, and it happens before the drive is destroyed.
  void TearDown() override {
    ClearFileFaults();
    SetFileCallObserver(nullptr);
  }
  zamp::testing::TempDrive drive_;
};

// Each service, with one host failure injected, answers the DOS code, and the
// extended-error query names it too.
TEST_F(FileFaults, AnInjectedHostFailureTakesTheWayOfARealOne) {
  drive_.MakeFile("A.ZMP", "archive bytes");
  struct Row {
    const char* what;
    FileCall call;
    int host_errno;
    std::uint16_t want;
  };
  // The same EIO is expected as a read fault from read and open, and as a write fault from the
  // calls that change the disk, closing included.
  const Row rows[] = {
      {"read EIO", FileCall::kRead, EIO, kDosReadFault},
      {"write EIO", FileCall::kWrite, EIO, kDosWriteFault},
      {"fsync ENOSPC", FileCall::kFlush, ENOSPC, kDosWriteError},
      {"fsync EIO", FileCall::kFlush, EIO, kDosWriteFault},
      {"ftruncate EIO", FileCall::kTruncate, EIO, kDosWriteFault},
      {"close EIO", FileCall::kClose, EIO, kDosWriteFault},
      {"rename EIO", FileCall::kRename, EIO, kDosWriteFault},
      {"rename EXDEV", FileCall::kRename, EXDEV, kDosNotSameDevice},
      {"unlink EIO", FileCall::kErase, EIO, kDosWriteFault},
      {"open EIO", FileCall::kOpen, EIO, kDosReadFault},
      {"create ENOSPC", FileCall::kCreate, ENOSPC, kDosWriteError},
      {"link EIO", FileCall::kLink, EIO, kDosWriteFault},
      {"directory fsync EIO", FileCall::kFlushDirectory, EIO, kDosWriteFault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The count of 1 picks the next call of that kind. It is set before the file is opened, so in
    // the open row OpenFile itself fails, the switch is skipped and rc already holds the answer.
    // In the other rows the open passes, being a different kind of call.
    FailFileCall(row.call, 1, row.host_errno);
    FileHandle h = kNoHandle;
    std::uint16_t rc = OpenFile("A.ZMP", OpenMode::kReadWrite, ShareMode::kDenyNone, h);
    char buffer[4];
    std::uint32_t done = 0;
    if (rc == kDosOk) {
      switch (row.call) {
        case FileCall::kRead: rc = ReadFile(h, buffer, 4, done); break;
        case FileCall::kWrite: rc = WriteFile(h, "new", 3, done); break;
        case FileCall::kFlush: rc = FlushFile(h); break;
        case FileCall::kTruncate: rc = TruncateFile(h); break;
        // The handle is given up even though the close reports a failure, so the cleanup after the
        // switch does not close it a second time.
        case FileCall::kClose: rc = CloseFile(h); h = kNoHandle; break;
        case FileCall::kRename: rc = RenameFile("A.ZMP", "B.ZMP"); break;
        case FileCall::kErase: rc = EraseFile("A.ZMP"); break;
        case FileCall::kCreate: rc = CreateNewFile("C.ZMP", h); break;
        case FileCall::kLink: rc = LinkFile("A.ZMP", "A.)1("); break;
        case FileCall::kFlushDirectory: rc = FlushDirectoryOf("A.ZMP"); break;
        default: break;
      }
    }
    // This close runs before the extended error is queried, so a close that succeeds must leave
    // the code of the earlier failure in place.
    if (h != kNoHandle) CloseFile(h);
    EXPECT_EQ(rc, row.want);
    EXPECT_EQ(LastExtendedError().code, row.want);
    // The file stays as it was: nothing of the failed call happened.
    EXPECT_EQ(drive_.Read("A.ZMP"), "archive bytes");
    EXPECT_FALSE(std::filesystem::exists(drive_.Host("B.ZMP")));
    EXPECT_FALSE(std::filesystem::exists(drive_.Host("A.)1(")));
  }
  // The create was made to fail, so there is normally nothing to delete; remove then returns false
  // without raising an error.
  std::filesystem::remove(drive_.Host("C.ZMP"));
}

TEST_F(FileFaults, AFullDiskOnAWriteIsAShortWriteAtTheChosenCall) {
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateFile("OUT.BIN", h), kDosOk);
  // Writes one and two pass and the third meets the full disk. Unlike EIO, which gives an error
  // code, ENOSPC on a write answers kDosOk with done at 0, so a caller notices a full disk only by
  // comparing done with the length it asked for.
  FailFileCall(FileCall::kWrite, 3, ENOSPC);
  std::uint32_t done = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(WriteFile(h, "ab", 2, done), kDosOk);
    EXPECT_EQ(done, 2u);
  }
  EXPECT_EQ(WriteFile(h, "cd", 2, done), kDosOk);  // the third: the disk is full
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(WriteFile(h, "ef", 2, done), kDosOk);  // and only that one
  EXPECT_EQ(done, 2u);
  CloseFile(h);
  // "cd" is missing without a gap: the failed write did not move the file position, so "ef"
  // follows directly after "abab".
  EXPECT_EQ(drive_.Read("OUT.BIN"), "ababef");

  // nth 0 takes a failure back.
  FailFileCall(FileCall::kErase, 1, EIO);
  FailFileCall(FileCall::kErase, 0, 0);
  // Had the failure set first still been waiting, this erase would have met its EIO.
  EXPECT_EQ(EraseFile("OUT.BIN"), kDosOk);
}

// LogCall is a free function without a context argument, so the lines it gathers live at namespace
// scope. They would survive into a repeated run in the same process, which is why the test clears
// them first.
std::vector<std::string> g_log;
void LogCall(FileCall call, std::string_view name, std::string_view new_name) {
  std::string line = std::string(FileCallName(call)) + " " + std::string(name);
  // The second name is empty for calls that act on one file. Both views are copied into strings
  // because the log is read after the calls have returned.
  if (!new_name.empty()) line += " " + std::string(new_name);
  g_log.push_back(line);
}

TEST_F(FileFaults, TheObserverSeesEachCallWithTheNameItActsOn) {
  g_log.clear();
  SetFileCallObserver(&LogCall);
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateNewFile("NEW.)2(", h), kDosOk);
  std::uint32_t done = 0;
  ASSERT_EQ(WriteFile(h, "x", 1, done), kDosOk);
  ASSERT_EQ(FlushFile(h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
  // This one service makes two observed calls, the rename and then a flush of the directory that
  // holds the new name.
  ASSERT_EQ(RenameReplacing("NEW.)2(", "NEW.ZMP"), kDosOk);
  ASSERT_EQ(EraseFile("NEW.ZMP"), kDosOk);
  SetFileCallObserver(nullptr);
  // Six services give seven lines, in the order the calls were made. Write, flush and close
  // receive only a handle, yet they must be reported under the name the file was created with.
  EXPECT_EQ(g_log, (std::vector<std::string>{"create NEW.)2(", "write NEW.)2(", "flush NEW.)2(",
                                             "close NEW.)2(", "rename NEW.)2( NEW.ZMP",
                                             "flush-dir NEW.ZMP", "erase NEW.ZMP"}));
}

}  // namespace
}  // namespace zamp::platform
