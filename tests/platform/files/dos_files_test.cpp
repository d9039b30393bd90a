#include "platform/files/dos_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/dos_path_internal.h"
#include "platform/files/dos_time.h"
#include "platform/files/temp_drive.h"

namespace zamp::platform {
namespace {

class DosFilesTest : public ::testing::Test {
 protected:
  zamp::testing::TempDrive drive_;
};

// A DOS path for a failure message, character 0 written as "\0".
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  return out;
}

std::string HostOf(std::string_view dos) {
  std::string host;
  const std::uint16_t rc = HostPathOf(dos, host);
  return rc == kDosOk ? host : "error " + std::to_string(rc);
}

TEST_F(DosFilesTest, LooksUpNamesCaseInsensitivelyExactMatchFirst) {
  drive_.MakeFile("home/alice/crc.zmp");
  drive_.MakeFile("home/alice/Foo.txt");
  drive_.MakeFile("home/alice/FOO.TXT");
  drive_.MakeFile("home/alice/aBc");
  drive_.MakeFile("home/alice/Abc");
  drive_.MakeFile("plain");
  const std::string r = drive_.root();
  struct Row {
    std::string dos;
    std::string host;
  };
  const Row rows[] = {
      {"C:\\HOME\\ALICE\\CRC.ZMP", r + "/home/alice/crc.zmp"},
      {"/home/ALICE/crc.zmp", r + "/home/alice/crc.zmp"},
      {"C:\\HOME\\ALICE\\FOO.TXT", r + "/home/alice/FOO.TXT"},  // exact match wins
      {"C:\\HOME\\ALICE\\ABC", r + "/home/alice/Abc"},          // first in byte order
      {"C:\\HOME\\ALICE\\NEW.ZMP", r + "/home/alice/NEW.ZMP"},  // created as spelled
      {"C:\\HOME\\ALICE\\new.zmp", r + "/home/alice/NEW.ZMP"},  // in upper case
      {"C:\\", r},
      {"C:\\HOME\\BOB\\X", "error 3"},
      {"C:\\PLAIN\\X", "error 3"},  // a name inside a file
      {"D:\\X", "error 15"},
      {std::string("C:\\PLAIN\0X", 10), "error 3"},  // never the host file "plain"
  };
  for (const Row& row : rows) EXPECT_EQ(HostOf(row.dos), row.host) << Shown(row.dos);

  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateFile("C:\\HOME\\ALICE\\new.zmp", h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
  EXPECT_TRUE(drive_.Exists("home/alice/NEW.ZMP"));
}

// Sets a directory's modification time back an hour, as tar or touch can;
// its change time stays the moment of the call.
void SetModificationTimeBack(const std::string& host) {
  struct timespec times[2] {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = 1000000000;
  ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
}

// Lets the kernel's coarse clock move on, so that a change made now cannot
// carry the stamps of the change before it.
void NextClockTick() { usleep(25000); }

// Runs the name cache's settling clock ahead for a test, so that directories
// count as settled at once.
class ClockAhead {
 public:
  explicit ClockAhead(std::int64_t seconds) { detail::SetNameCacheClockAhead(seconds); }
  ~ClockAhead() { detail::SetNameCacheClockAhead(0); }
  ClockAhead(const ClockAhead&) = delete;
  ClockAhead& operator=(const ClockAhead&) = delete;
};

TEST_F(DosFilesTest, LookupSeesEveryChangeOfTheDirectory) {
  const std::string d = drive_.root() + "/d";
  // Fresh directories are read at every lookup; settled ones (the clock run
  // ahead) are kept and must still show every change, also a directory made
  // again under the same name.
  for (const bool settled : {false, true}) {
    const ClockAhead ahead(settled ? 10 : -10);
    std::filesystem::remove_all(d);
    drive_.MakeDir("d");
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/FOO") << settled;
    EXPECT_EQ(detail::NamesKept(d), settled);
    NextClockTick();
    drive_.MakeFile("d/foo");
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/foo") << settled;
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/foo") << settled;
    NextClockTick();
    drive_.MakeFile("d/FOo");
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/FOo") << settled;  // now first in byte order
    NextClockTick();
    std::filesystem::remove(d + "/FOo");
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/foo") << settled;
    NextClockTick();
    std::filesystem::remove_all(d);
    drive_.MakeDir("d");  // often with the inode number of the one removed
    EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/FOO") << settled;
  }
}

TEST_F(DosFilesTest, KeptNamesAndKnownDirectoriesGiveWhatAFreshLookupGives) {
  drive_.MakeFile("home/alice/crc.zmp");
  drive_.MakeFile("home/alice/Foo.txt");
  drive_.MakeFile("home/alice/FOO.TXT");
  drive_.MakeFile("home/alice/aBc");
  drive_.MakeFile("home/alice/Abc");
  drive_.MakeFile("home/alice/name.");
  drive_.MakeFile("home/alice/Sub/file.pas");
  drive_.MakeFile("home/alice/plain");
  const char* const names[] = {
      "C:\\HOME\\ALICE\\CRC.ZMP", "C:\\HOME\\ALICE\\FOO.TXT",      "C:\\HOME\\ALICE\\ABC",
      "C:\\HOME\\ALICE\\NAME",    "C:\\HOME\\ALICE\\NAME.",        "C:\\HOME\\ALICE\\SUB\\FILE.PAS",
      "C:\\HOME\\ALICE\\SUB\\",   "C:\\HOME\\ALICE\\SUB\\NEW.PAS", "C:\\HOME\\ALICE\\MISSING",
      "C:\\HOME\\NOPE\\X",        "C:\\HOME\\ALICE\\PLAIN\\X",     "home\\alice\\sub\\file.pas",
  };
  std::vector<std::string> fresh;
  for (const char* name : names) {
    SetDriveRoot(drive_.root());  // nothing remembered
    fresh.push_back(HostOf(name));
  }
  const ClockAhead ahead(10);  // every directory settled: its names are kept
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(HostOf(names[i]), fresh[i]) << names[i];
  }
  EXPECT_TRUE(detail::NamesKept(drive_.root() + "/home/alice"));
}

TEST_F(DosFilesTest, ADirectoryOnTheWayChangedFromOutsideIsLookedUpAgain) {
  const std::string r = drive_.root();
  drive_.MakeFile("coll/sub/x.zmp");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\X.ZMP"), r + "/coll/sub/x.zmp");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\NEW.ZMP"), r + "/coll/sub/NEW.ZMP");
  // Moved away, and made again under another spelling.
  std::filesystem::rename(r + "/coll", r + "/old");
  drive_.MakeFile("Coll/SUB/x.zmp");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\X.ZMP"), r + "/Coll/SUB/x.zmp");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\NEW.ZMP"), r + "/Coll/SUB/NEW.ZMP");
  // Replaced by a file: no directory on the way any more.
  std::filesystem::remove_all(r + "/Coll");
  drive_.MakeFile("Coll/SUB");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\X.ZMP"), "error 3");
  EXPECT_EQ(HostOf("C:\\COLL\\SUB\\NEW.ZMP"), "error 3");
}

TEST_F(DosFilesTest, TheProgramsOwnChangesUpdateTheKeptNames) {
  // The names stay kept through the program's own changes (no new reading),
  // and every lookup sees what the changes did: a name erased or renamed
  // away is no longer found under another spelling, a name made is found.
  const std::string d = drive_.root() + "/d";
  drive_.MakeFile("d/foo", "outside");
  drive_.MakeFile("d/Bar", "outside");
  const ClockAhead ahead(10);
  EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/foo");
  ASSERT_TRUE(detail::NamesKept(d));
  const std::uint64_t readings = detail::DirectoryReadings();
  struct Step {
    const char* what;
    std::uint16_t (*change)();
    std::vector<std::pair<const char*, std::string>> lookups;
  };
  const Step steps[] = {
      {"rename foo to NEW", [] { return RenameFile("C:\\D\\FOO", "C:\\D\\NEW"); },
       {{"C:\\D\\FOO", d + "/FOO"}, {"C:\\D\\NEW", d + "/NEW"}}},
      {"link NEW as THIRD", [] { return LinkFile("C:\\D\\NEW", "C:\\D\\THIRD"); },
       {{"C:\\D\\THIRD", d + "/THIRD"}, {"C:\\D\\NEW", d + "/NEW"}}},
      {"erase Bar", [] { return EraseFile("C:\\D\\BAR"); }, {{"C:\\D\\BAR", d + "/BAR"}}},
      {"create FOO", [] {
         FileHandle h = kNoHandle;
         const std::uint16_t rc = CreateNewFile("C:\\D\\foo", h);
         CloseFile(h);
         return rc;
       },
       {{"C:\\D\\FOO", d + "/FOO"}}},
      {"rename FOO over NEW", [] { return RenameReplacing("C:\\D\\FOO", "C:\\D\\NEW"); },
       {{"C:\\D\\FOO", d + "/FOO"}, {"C:\\D\\NEW", d + "/NEW"}}},
  };
  for (const Step& step : steps) {
    NextClockTick();
    ASSERT_EQ(step.change(), kDosOk) << step.what;
    EXPECT_TRUE(detail::NamesKept(d)) << step.what;
    for (const auto& [dos, host] : step.lookups) EXPECT_EQ(HostOf(dos), host) << step.what << ": " << dos;
  }
  // A directory the program makes is known without reading it.
  ASSERT_EQ(MakeDirectory("C:\\D\\WORK"), kDosOk);
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateNewFile("C:\\D\\WORK\\0001.PAS", h), kDosOk);
  CloseFile(h);
  EXPECT_EQ(HostOf("C:\\D\\WORK\\0002.PAS"), d + "/WORK/0002.PAS");
  EXPECT_EQ(HostOf("C:\\D\\WORK\\0001.PAS"), d + "/WORK/0001.PAS");
  ASSERT_EQ(EraseFile("C:\\D\\WORK\\0001.PAS"), kDosOk);
  ASSERT_EQ(RemoveDirectory("C:\\D\\WORK"), kDosOk);
  EXPECT_EQ(HostOf("C:\\D\\WORK"), d + "/WORK");
  EXPECT_EQ(detail::DirectoryReadings(), readings) << "a directory was read again";
  EXPECT_TRUE(drive_.Exists("d/NEW") && drive_.Exists("d/THIRD"));
  EXPECT_FALSE(drive_.Exists("d/FOO") || drive_.Exists("d/foo") || drive_.Exists("d/Bar"));
  // A change from outside after them still shows.
  NextClockTick();
  drive_.MakeFile("d/later");
  EXPECT_EQ(HostOf("C:\\D\\LATER"), d + "/later");
}

TEST_F(DosFilesTest, NamesOfADirectoryWithAnOldModificationTimeAreNotKeptWhileItChanges) {
  // The modification time says nothing about when the names changed: a change
  // followed by setting the old time back within one clock tick would leave
  // both time stamps as they were kept. Only the change time, which no program
  // can set, lets a directory count as settled.
  drive_.MakeDir("d");
  const std::string d = drive_.root() + "/d";
  SetModificationTimeBack(d);
  EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/FOO");
  EXPECT_FALSE(detail::NamesKept(d));
  drive_.MakeFile("d/foo");
  SetModificationTimeBack(d);
  EXPECT_EQ(HostOf("C:\\D\\FOO"), d + "/foo");
  EXPECT_FALSE(detail::NamesKept(d));
}

TEST_F(DosFilesTest, HandlesReadWriteSeekAndTruncate) {
  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateFile("DATA.BIN", h), kDosOk);
  std::uint32_t done = 0;
  ASSERT_EQ(WriteFile(h, "abcdefghij", 10, done), kDosOk);
  EXPECT_EQ(done, 10u);
  std::uint32_t pos = 0;
  ASSERT_EQ(SeekFile(h, 4, SeekOrigin::kStart, pos), kDosOk);
  EXPECT_EQ(pos, 4u);
  ASSERT_EQ(SeekFile(h, -1, SeekOrigin::kCurrent, pos), kDosOk);
  EXPECT_EQ(pos, 3u);
  char buf[16] = {};
  ASSERT_EQ(ReadFile(h, buf, 4, done), kDosOk);
  EXPECT_EQ(std::string(buf, done), "defg");
  ASSERT_EQ(FilePosition(h, pos), kDosOk);
  EXPECT_EQ(pos, 7u);
  ASSERT_EQ(ReadFile(h, buf, 16, done), kDosOk);  // the end of the file is no failure
  EXPECT_EQ(std::string(buf, done), "hij");
  ASSERT_EQ(SeekFile(h, -4, SeekOrigin::kEnd, pos), kDosOk);
  ASSERT_EQ(TruncateFile(h), kDosOk);
  std::uint32_t size = 0;
  ASSERT_EQ(FileSize(h, size), kDosOk);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(SeekFile(h, -1, SeekOrigin::kStart, pos), kDosAccessDenied);
  ASSERT_EQ(FlushFile(h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
  EXPECT_EQ(drive_.Read("DATA.BIN"), "abcdef");

  // A closed handle, or one this layer never opened, is refused.
  EXPECT_EQ(ReadFile(h, buf, 1, done), kDosInvalidHandle);
  EXPECT_EQ(CloseFile(h), kDosInvalidHandle);
  EXPECT_EQ(WriteFile(STDOUT_FILENO, "x", 1, done), kDosInvalidHandle);
  EXPECT_EQ(LastExtendedError().code, kDosInvalidHandle);
}

TEST_F(DosFilesTest, CopyFileBytesCopiesFromPositionToPosition) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 23);
  drive_.MakeFile("FROM.BIN", bytes);
  FileHandle from = kNoHandle;
  FileHandle to = kNoHandle;
  ASSERT_EQ(OpenFile("FROM.BIN", OpenMode::kRead, ShareMode::kDenyWrite, from), kDosOk);
  ASSERT_EQ(CreateFile("TO.BIN", to), kDosOk);
  std::uint32_t done32 = 0;
  std::uint32_t pos = 0;
  ASSERT_EQ(WriteFile(to, "head", 4, done32), kDosOk);
  ASSERT_EQ(SeekFile(from, 1000, SeekOrigin::kStart, pos), kDosOk);
  std::uint64_t done = 0;
  const std::uint16_t rc = CopyFileBytes(from, to, 200000, done);
  if (rc == kDosInvalidFunction) GTEST_SKIP() << "no copy within the kernel here";
  ASSERT_EQ(rc, kDosOk);
  EXPECT_EQ(done, 200000u);
  // Both positions moved on; a copy past the source's end stops there.
  ASSERT_EQ(CopyFileBytes(from, to, 500000, done), kDosOk);
  EXPECT_EQ(done, bytes.size() - 201000);
  ASSERT_EQ(WriteFile(to, "tail", 4, done32), kDosOk);
  ASSERT_EQ(CloseFile(from), kDosOk);
  ASSERT_EQ(CloseFile(to), kDosOk);
  EXPECT_TRUE(drive_.Read("TO.BIN") == "head" + bytes.substr(1000) + "tail");
  EXPECT_EQ(CopyFileBytes(from, to, 1, done), kDosInvalidHandle);
}

TEST_F(DosFilesTest, OpenAndCreateReportDosErrors) {
  drive_.MakeFile("OLD.ZMP", "keep me");
  drive_.MakeDir("DIR");
  FileHandle h = kNoHandle;
  struct Row {
    const char* what;
    std::uint16_t got;
    std::uint16_t want;
  };
  const Row rows[] = {
      {"open missing", OpenFile("NONE.ZMP", OpenMode::kRead, ShareMode::kDenyNone, h), 2},
      {"open in missing dir", OpenFile("C:\\NO\\X", OpenMode::kRead, ShareMode::kDenyNone, h), 3},
      {"open directory", OpenFile("DIR", OpenMode::kRead, ShareMode::kDenyNone, h), 5},
      {"open wildcard", OpenFile("*.ZMP", OpenMode::kRead, ShareMode::kDenyNone, h), 2},
      {"create directory", CreateFile("DIR", h), 5},
      {"create wildcard", CreateFile("A?.ZMP", h), 3},
      {"create in missing dir", CreateFile("C:\\NO\\X", h), 3},
      {"exclusive over a file", CreateNewFile("old.zmp", h), 80},
      {"empty name", OpenFile("", OpenMode::kRead, ShareMode::kDenyNone, h), 2},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.what;
  EXPECT_EQ(drive_.Read("OLD.ZMP"), "keep me");
  const ExtendedErrorInfo info = LastExtendedError();
  EXPECT_EQ(info.code, 2u);
  EXPECT_EQ(info.locus, kLocusBlockDevice);
  EXPECT_EQ(DosVersion() & 0xFF, 5);

  ASSERT_EQ(CreateNewFile("NEW.ZMP", h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
  ASSERT_EQ(OpenFile("OLD.ZMP", OpenMode::kReadWrite, ShareMode::kDenyWrite, h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
}

TEST_F(DosFilesTest, ANamedPipeIsNoFileAndOpeningItNeverWaits) {
  ASSERT_EQ(mkfifo(drive_.Host("pipe").c_str(), 0666), 0);
  // In a child process with an alarm: an open that waited for the pipe's
  // other end would hang the test instead of failing it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(5);
    FileHandle h = kNoHandle;
    int failed = 0;
    if (OpenFile("PIPE", OpenMode::kRead, ShareMode::kDenyNone, h) != kDosAccessDenied) failed |= 1;
    if (OpenFile("PIPE", OpenMode::kWrite, ShareMode::kDenyNone, h) != kDosAccessDenied) failed |= 2;
    if (OpenFile("PIPE", OpenMode::kReadWrite, ShareMode::kDenyNone, h) != kDosAccessDenied) {
      failed |= 4;
    }
    if (CreateFile("PIPE", h) != kDosAccessDenied) failed |= 8;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "bit mask of the failed checks";
  // Its attributes are no file's either.
  std::uint8_t attr = 0;
  EXPECT_EQ(GetFileAttributes("PIPE", attr), kDosAccessDenied);
}

// The services on the way through directories the user may not search
// (mode 0000) or may read but not search (0444). Returns the
// number of the first failed check, 0 when all hold.
int ForbiddenDirectoryChecks() {
  struct Row {
    const char* name;
    std::uint16_t open;  // OpenFile
    std::uint16_t find;  // FindFirst of the name with every attribute
  };
  const Row rows[] = {
      {"C:\\LOCKED\\SUB\\X.TXT", kDosAccessDenied, kDosAccessDenied},
      {"C:\\LOCKED\\X.TXT", kDosAccessDenied, kDosAccessDenied},
      {"C:\\LOCKED\\*.*", kDosFileNotFound, kDosAccessDenied},
      {"C:\\READABLE\\SUB\\X.TXT", kDosAccessDenied, kDosAccessDenied},
      {"C:\\READABLE\\SUB\\*.*", kDosFileNotFound, kDosAccessDenied},
      {"C:\\OPEN\\NOWHERE\\X.TXT", kDosPathNotFound, kDosPathNotFound},  // still 3
  };
  int check = 0;
  for (const Row& row : rows) {
    FileHandle h = kNoHandle;
    if (++check, OpenFile(row.name, OpenMode::kRead, ShareMode::kDenyNone, h) != row.open) return check;
    FindRecord rec;
    if (++check, FindFirst(row.name, kAttrAnyFile, rec) != row.find) return check;
  }
  std::uint8_t attr = 0;
  if (++check, GetFileAttributes("C:\\READABLE\\SUB\\X.TXT", attr) != kDosAccessDenied) return check;
  if (++check, ChangeDirectory("C:\\LOCKED\\SUB") != kDosAccessDenied) return check;
  if (++check, ChangeDirectory("C:\\READABLE\\SUB") != kDosAccessDenied) return check;
  return 0;
}

TEST_F(DosFilesTest, ADirectoryTheUserMayNotSearchIsAccessDenied) {
  drive_.MakeFile("locked/sub/x.txt");
  drive_.MakeFile("readable/sub/x.txt");
  drive_.MakeDir("open");
  chmod(drive_.root().c_str(), 0755);
  chmod(drive_.Host("locked").c_str(), 0000);
  chmod(drive_.Host("readable").c_str(), 0444);
  if (geteuid() != 0) {
    EXPECT_EQ(ForbiddenDirectoryChecks(), 0) << "the first failed check";
  } else {
    // As root the checks run in a child that gives up its rights first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      _exit(setgid(65534) == 0 && setuid(65534) == 0 ? ForbiddenDirectoryChecks() : 255);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the first failed check";
  }
  chmod(drive_.Host("locked").c_str(), 0755);
  chmod(drive_.Host("readable").c_str(), 0755);
}

TEST_F(DosFilesTest, AttributesFollowTheHostFile) {
  drive_.MakeFile("plain.txt");
  drive_.MakeFile(".profile");
  drive_.MakeDir("dir");
  std::filesystem::create_symlink(drive_.Host("dir"), drive_.Host("link"));
  struct Row {
    const char* name;
    std::uint8_t attr;
  };
  const Row rows[] = {
      {"PLAIN.TXT", kAttrArchive},
      {".PROFILE", kAttrArchive | kAttrHidden},
      {"DIR", kAttrDirectory},
      {"LINK", kAttrDirectory},
      {"C:\\", kAttrDirectory},
  };
  for (const Row& row : rows) {
    std::uint8_t attr = 0xFF;
    ASSERT_EQ(GetFileAttributes(row.name, attr), kDosOk) << row.name;
    EXPECT_EQ(attr, row.attr) << row.name;
  }
  std::uint8_t attr = 0;
  EXPECT_EQ(GetFileAttributes("MISSING", attr), kDosFileNotFound);
  EXPECT_EQ(GetFileAttributes("PLAIN.*", attr), kDosFileNotFound);
}

// Checks read-only handling as an unprivileged user; as root the checks run
// in a child process that gives up its rights first. Returns the failed checks.
int ReadOnlyChecks() {
  int failed = 0;
  std::uint8_t attr = 0;
  if (GetFileAttributes("RO.TXT", attr) != kDosOk || attr != (kAttrArchive | kAttrReadOnly)) {
    failed |= 1;
  }
  FileHandle h = kNoHandle;
  if (OpenFile("RO.TXT", OpenMode::kReadWrite, ShareMode::kDenyNone, h) != kDosAccessDenied) {
    failed |= 2;
  }
  if (OpenFile("RO.TXT", OpenMode::kRead, ShareMode::kDenyNone, h) != kDosOk) failed |= 4;
  if (CreateFile("RO.TXT", h) != kDosAccessDenied) failed |= 8;
  if (EraseFile("RO.TXT") != kDosAccessDenied) failed |= 16;
  return failed;
}

TEST_F(DosFilesTest, ReadOnlyIsAFileTheUserCannotWrite) {
  drive_.MakeFile("ro.txt", "data");
  chmod(drive_.Host("ro.txt").c_str(), 0444);
  if (geteuid() != 0) {
    EXPECT_EQ(ReadOnlyChecks(), 0);
  } else {
    chmod(drive_.root().c_str(), 0777);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int failed = setgid(65534) == 0 && setuid(65534) == 0 ? ReadOnlyChecks() : 64;
      _exit(failed);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit mask of the failed checks";
  }
  EXPECT_EQ(drive_.Read("ro.txt"), "data");
}

TEST_F(DosFilesTest, TimeStampsArePackedLocalTime) {
  drive_.MakeFile("t.txt");
  std::tm local{};
  local.tm_year = 1995 - 1900;
  local.tm_mon = 1;
  local.tm_mday = 14;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 31;
  local.tm_isdst = -1;
  struct timespec times[2] {};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = std::mktime(&local);
  ASSERT_EQ(utimensat(AT_FDCWD, drive_.Host("t.txt").c_str(), times, 0), 0);
  std::uint32_t packed = 0;
  ASSERT_EQ(GetFileTimeOf("T.TXT", packed), kDosOk);
  EXPECT_EQ(packed, PackDosDateTime(1995, 2, 14, 13, 45, 30));

  times[1].tv_sec = 86400 * 365;  // 1971
  ASSERT_EQ(utimensat(AT_FDCWD, drive_.Host("t.txt").c_str(), times, 0), 0);
  ASSERT_EQ(GetFileTimeOf("T.TXT", packed), kDosOk);
  EXPECT_EQ(packed, PackDosDateTime(1980, 1, 1, 0, 0, 0));

  FileHandle h = kNoHandle;
  ASSERT_EQ(OpenFile("T.TXT", OpenMode::kReadWrite, ShareMode::kCompatibility, h), kDosOk);
  const std::uint32_t stamp = PackDosDateTime(2001, 12, 31, 23, 59, 58);
  ASSERT_EQ(SetFileTime(h, stamp), kDosOk);
  ASSERT_EQ(GetFileTime(h, packed), kDosOk);
  EXPECT_EQ(packed, stamp);
  ASSERT_EQ(CloseFile(h), kDosOk);
}

TEST_F(DosFilesTest, EraseAndRenameNeverReplace) {
  drive_.MakeFile("a.txt", "A");
  drive_.MakeFile("b.txt", "B");
  drive_.MakeDir("dir");
  EXPECT_EQ(RenameFile("A.TXT", "B.TXT"), kDosAccessDenied);
  EXPECT_EQ(drive_.Read("a.txt"), "A");
  EXPECT_EQ(drive_.Read("b.txt"), "B");
  EXPECT_EQ(RenameFile("MISSING", "C.TXT"), kDosFileNotFound);
  EXPECT_EQ(RenameFile("A.TXT", "C:\\NO\\C.TXT"), kDosPathNotFound);
  ASSERT_EQ(RenameFile("A.TXT", "C:\\DIR\\C.TXT"), kDosOk);
  EXPECT_EQ(drive_.Read("dir/C.TXT"), "A");
  EXPECT_FALSE(drive_.Exists("a.txt"));

  EXPECT_EQ(EraseFile("DIR"), kDosAccessDenied);
  EXPECT_EQ(EraseFile("MISSING"), kDosFileNotFound);
  EXPECT_EQ(EraseFile("*.TXT"), kDosFileNotFound);
  EXPECT_TRUE(drive_.Exists("b.txt"));
  EXPECT_EQ(EraseFile("B.TXT"), kDosOk);
  EXPECT_FALSE(drive_.Exists("b.txt"));
}

TEST_F(DosFilesTest, DirectoriesAreMadeAndRemovedOnlyWhenEmpty) {
  drive_.MakeFile("file.txt", "F");
  ASSERT_EQ(MakeDirectory("WORK.)W("), kDosOk);
  EXPECT_TRUE(std::filesystem::is_directory(drive_.Host("WORK.)W(")));
  EXPECT_EQ(MakeDirectory("work.)w("), kDosAccessDenied);  // there already, in any case
  EXPECT_EQ(MakeDirectory("FILE.TXT"), kDosAccessDenied);
  EXPECT_EQ(MakeDirectory("C:\\NO\\WORK"), kDosPathNotFound);
  // A new directory is named as spelled (a new file would be in capitals).
  drive_.MakeDir(".config");
  ASSERT_EQ(MakeDirectory("C:\\.CONFIG\\korvel"), kDosOk);
  EXPECT_TRUE(std::filesystem::is_directory(drive_.Host(".config/korvel")));
  EXPECT_EQ(MakeDirectory("C:\\.config\\KORVEL"), kDosAccessDenied);
  drive_.MakeFile("WORK.)W(/0001.PAS", "member");
  EXPECT_EQ(RemoveDirectory("WORK.)W("), kDosAccessDenied);  // not empty
  EXPECT_EQ(RemoveDirectory("FILE.TXT"), kDosAccessDenied);
  EXPECT_EQ(RemoveDirectory("MISSING"), kDosPathNotFound);
  EXPECT_TRUE(drive_.Exists("file.txt"));
  ASSERT_EQ(EraseFile("WORK.)W(\\0001.PAS"), kDosOk);
  EXPECT_EQ(RemoveDirectory("WORK.)W("), kDosOk);
  EXPECT_FALSE(drive_.Exists("WORK.)W("));
}

TEST_F(DosFilesTest, RewritePrimitivesKeepANameAtEveryStep) {
  drive_.MakeFile("crc.zmp", "old archive");
  ASSERT_EQ(LinkFile("CRC.ZMP", "CRC.)1("), kDosOk);
  EXPECT_EQ(drive_.Read("CRC.)1("), "old archive");
  EXPECT_EQ(LinkFile("CRC.ZMP", "CRC.)1("), kDosFileExists);
  EXPECT_EQ(LinkFile("MISSING", "X"), kDosFileNotFound);

  FileHandle h = kNoHandle;
  ASSERT_EQ(CreateNewFile("CRC.)2(", h), kDosOk);
  std::uint32_t done = 0;
  ASSERT_EQ(WriteFile(h, "new archive", 11, done), kDosOk);
  ASSERT_EQ(FlushFile(h), kDosOk);
  ASSERT_EQ(CloseFile(h), kDosOk);
  ASSERT_EQ(RenameReplacing("CRC.)2(", "CRC.ZMP"), kDosOk);
  EXPECT_EQ(drive_.Read("crc.zmp"), "new archive");  // replaced under its own spelling
  EXPECT_FALSE(drive_.Exists("CRC.)2("));
  EXPECT_EQ(drive_.Read("CRC.)1("), "old archive");  // the link kept the old bytes
  EXPECT_EQ(FlushDirectoryOf("CRC.ZMP"), kDosOk);
  EXPECT_EQ(RenameReplacing("MISSING", "CRC.ZMP"), kDosFileNotFound);
}

}  // namespace
}  // namespace zamp::platform
