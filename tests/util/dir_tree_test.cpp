#include "util/dir_tree.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/dos_files_drive.h"
#include "platform/run_time/memory.h"
#include "platform/files/temp_drive.h"
#include "util/case_tables.h"
#include "util/file_checks.h"
#include "util/locate.h"
#include "util/paths.h"
#include "util/short_string.h"

namespace zamp::util {
namespace {

using Paths = std::vector<std::string>;

Paths WalkAll() {
  DirectoryTree walker;
  TreeReset(walker);
  TreeFirst(walker);
  Paths seen;
  while (!walker.current.empty() && seen.size() < 1000) {
    seen.push_back(walker.current);
    TreeNext(walker);
  }
  TreeReset(walker);
  return seen;
}

// Sets PATH for the lifetime of the object.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) {
    const char* old = getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() {
    if (had_) setenv("PATH", old_.c_str(), 1);
    else unsetenv("PATH");
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

class DirTreeTest : public ::testing::Test {
 protected:
  DirTreeTest() {
    drive_.MakeDir("b");
    drive_.MakeDir("a/b/c");
    drive_.MakeDir(".git/objects");
    drive_.MakeDir("x$$FM$$y");
    drive_.MakeFile("file.txt");
    drive_.MakeDir("work");
    drive_.MakeDir("bin");
    std::filesystem::create_directory_symlink(drive_.Host("a"), drive_.Host("loop"));
    std::filesystem::create_directory_symlink(drive_.root(), drive_.Host("a/up"));
    drive_.ChangeTo("work");
  }
  zamp::testing::TempDrive drive_;
};

TEST_F(DirTreeTest, WalkVisitsEveryDirectoryInPathOrder) {
  // Deep enough that the full path passes 79 characters: those are left out.
  std::string deep = "deep";
  while (deep.size() < 90) deep += "/nested_dir";
  drive_.MakeDir(deep);
  // Byte order: "C:\BIN\" sorts before "C:\B\" ("I" is below "\").
  Paths want = {"C:\\", "C:\\A\\", "C:\\A\\B\\", "C:\\A\\B\\C\\", "C:\\BIN\\", "C:\\B\\"};
  std::string dos = "C:\\DEEP\\";
  std::vector<std::string> deep_dirs;
  while (dos.size() <= 79) {
    deep_dirs.push_back(dos);
    dos += "NESTED_DIR\\";
  }
  want.insert(want.end(), deep_dirs.begin(), deep_dirs.end());
  want.push_back("C:\\WORK\\");
  EXPECT_EQ(WalkAll(), want);
}

TEST_F(DirTreeTest, ScanCountsAndResetFrees) {
  DirectoryTree walker;
  TreeReset(walker);
  EXPECT_EQ(walker.current, "C:\\");
  std::uint16_t count = 0;
  TreeScan("C:\\A", walker, count);
  EXPECT_EQ(count, 3);  // A, B, C
  EXPECT_EQ(walker.list.Count, 3);
  TreeReset(walker);
  EXPECT_EQ(walker.list.Count, 0);

  walker.current = "C:\\NOT\\THERE\\";  // not a directory: the walk starts at the root
  TreeFirst(walker);
  EXPECT_EQ(walker.current, "C:\\");
  EXPECT_EQ(walker.active, 7);
  TreeReset(walker);
  EXPECT_EQ(walker.active, 0);
  TreeNext(walker);  // no walk in progress
  EXPECT_EQ(walker.current, "");
}

TEST_F(DirTreeTest, EachDosNameIsWalkedOnceWhereItsLookupLeads) {
  // Host names that differ only in case (or in a trailing dot) are one DOS
  // name, walked once, into the directory the lookup of that name finds: the
  // one spelled in upper case when there is one, else the first spelling in
  // byte order ("Qq" before "qq"). A file spelled in upper case hides the
  // directory "foo"; a name holding "\\" is two names.
  drive_.MakeDir("mix/d0/a");
  drive_.MakeDir("mix/D0/b");
  drive_.MakeDir("mix/qq/q1");
  drive_.MakeDir("mix/Qq/q2");
  drive_.MakeDir("mix/dot./d1");
  drive_.MakeDir("mix/foo/inner");
  drive_.MakeFile("mix/FOO");
  drive_.MakeDir("mix/back\\slash/s1");
  DirectoryTree walker;
  TreeReset(walker);
  std::uint16_t count = 0;
  TreeScan("C:\\MIX", walker, count);
  Paths seen;
  for (const ItemNode* node = walker.list.Head; node != nullptr; node = node->Next) {
    seen.emplace_back(reinterpret_cast<const char*>(node->Data + 1), node->Data[0]);
  }
  TreeReset(walker);
  const Paths want = {"C:\\MIX\\",       "C:\\MIX\\BACK\\SLASH\\", "C:\\MIX\\D0\\",
                      "C:\\MIX\\D0\\B\\",   "C:\\MIX\\DOT\\",         "C:\\MIX\\DOT\\D1\\",
                      "C:\\MIX\\QQ\\",     "C:\\MIX\\QQ\\Q2\\"};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(count, want.size());
}

TEST_F(DirTreeTest, ShortMemoryLeavesDirectoriesOut) {
  platform::ScopedMemoryBudget budget(1200);  // room for one slot above the insert reserve
  const Paths seen = WalkAll();
  EXPECT_EQ(seen, Paths{"C:\\"});
}

// Enters a user namespace of its own as its root, the user's own ids mapped
// to 0, so that it may mount file systems and make files on them.
bool BecomeRootOfOwnNamespace() {
  const std::string uid = std::to_string(geteuid());
  const std::string gid = std::to_string(getegid());
  const auto write = [](const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.close();  // the kernel takes the map in one write, in this order
    return !file.fail();
  };
  return unshare(CLONE_NEWUSER) == 0 && write("/proc/self/setgroups", "deny") &&
         write("/proc/self/uid_map", "0 " + uid + " 1") &&
         write("/proc/self/gid_map", "0 " + gid + " 1");
}

TEST_F(DirTreeTest, WalkStaysOnOneFileSystem) {
  // A tmpfs mounted inside the drive, in a child with a mount namespace of its
  // own (and a user namespace when not root), so nothing stays mounted.
  drive_.MakeDir("mnt");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() != 0 && !BecomeRootOfOwnNamespace()) _exit(77);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("zamp-test", drive_.Host("mnt").c_str(), "tmpfs", 0, "size=1m") != 0 ||
        mkdir(drive_.Host("mnt/inside").c_str(), 0755) != 0) {
      _exit(77);
    }
    const Paths seen = WalkAll();
    bool entered = false;
    for (const std::string& p : seen) entered = entered || p.find("MNT") != std::string::npos;
    _exit(entered ? 1 : seen.size() == 7 ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no right to mount a tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the walk entered the mount, 2: it missed directories";
}

TEST_F(DirTreeTest, LocateFileTriesNameCurrentDirectoryPathThenTheTree) {
  drive_.MakeFile("work/here.txt");
  drive_.MakeFile("bin/onpath.exe");
  drive_.MakeFile("a/b/c/found.txt");
  drive_.MakeFile("a/b/twice.txt");
  drive_.MakeFile("b/twice.txt");
  drive_.MakeFile(".git/objects/secret.txt");
  drive_.MakeFile("x$$FM$$y/secret.txt");
  drive_.MakeFile("a/pathfirst.txt");  // C:\A\ comes before C:\BIN\ in the tree
  drive_.MakeFile("bin/pathfirst.txt");
  drive_.MakeFile("work/herefirst.txt");
  drive_.MakeFile("bin/herefirst.txt");
  drive_.MakeFile("b/cat.zmp");  // the walk reaches C:\B\ after C:\BIN\ and before C:\WORK\ too
  drive_.MakeFile("a/b/.profile");
  drive_.MakeFile("a/" + std::string(68, 'n') + "/longname.txt");  // 86 characters in all
  ScopedPath path(drive_.Host("bin"));
  struct Row {
    const char* name;
    const char* found;
  };
  const Row rows[] = {
      {"here.txt", "C:\\WORK\\HERE.TXT"},
      {"C:\\A\\B\\C\\FOUND.TXT", "C:\\A\\B\\C\\FOUND.TXT"},
      {"ONPATH.EXE", "C:\\BIN\\ONPATH.EXE"},
      {"FOUND.TXT", "C:\\A\\B\\C\\FOUND.TXT"},
      {"TWICE.TXT", "C:\\A\\B\\TWICE.TXT"},  // the first directory in path order
      {"PATHFIRST.TXT", "C:\\BIN\\PATHFIRST.TXT"},  // PATH before the tree
      {"HEREFIRST.TXT", "C:\\WORK\\HEREFIRST.TXT"},  // the current directory before PATH
      {"*.TXT", "C:\\WORK\\*.TXT"},         // a mask that matches is its own result
      {"*.ZMP", "C:\\B\\*.ZMP"},            // ... also where the walk finds it
      {"c", "C:\\A\\B\\c"},                // every attribute: a directory matches
      {".profile", "C:\\A\\B\\.profile"},  // ... and a hidden file
      {"C\\FOUND.TXT", "C:\\A\\B\\C\\FOUND.TXT"},  // a name with a directory part
      {"LONGNAME.TXT", ""},                 // its full path would not fit
      {"SECRET.TXT", ""},                   // only in skipped directories
      {"NOWHERE.TXT", ""},
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(LocateFile(row.name), row.found) << row.name;
}

TEST_F(DirTreeTest, TheWalkFindsWhatLookingUpEachDirectoryFinds) {
  // LocateFile matches a plain name in each directory's listing as the walk
  // reads it; that must agree with looking the name up in each directory the
  // walk hands out, in order, also where spellings share a DOS name.
  drive_.MakeFile("a/crc.zmp");
  drive_.MakeFile("a/b/CRC.ZMP");
  drive_.MakeFile("a/b/x.txt", "lower");
  drive_.MakeFile("a/b/X.TXT", "upper");
  drive_.MakeFile("a/b/c/name.");
  drive_.MakeFile("b/.profile");
  drive_.MakeDir("b/Dir.V2");
  drive_.MakeFile("bin/q.txt");
  std::filesystem::create_symlink(drive_.Host("a/gone"), drive_.Host("b/DANGLING.ZMP"));
  drive_.MakeFile("b/dangling.zmp");  // the link's spelling wins, and names nothing
  ScopedPath path(drive_.Host("nowhere"));
  const char* names[] = {"*.ZMP",  "CRC.ZMP", "x.txt", "X.TXT", "NAME", "NAME.",  ".PROFILE",
                         "DIR.V2", "?.TXT",   "*",     "*.*",   "DANGLING.ZMP", "NOWHERE"};
  for (const char* name : names) {
    DirectoryTree walker;
    TreeReset(walker);
    TreeFirst(walker);
    std::string looked_up;
    for (; !walker.current.empty(); TreeNext(walker)) {
      if (AnyFileMatches(walker.current + name)) {
        looked_up = walker.current + name;
        break;
      }
    }
    TreeReset(walker);
    EXPECT_EQ(LocateFile(name), looked_up) << name;
  }
}

TEST_F(DirTreeTest, LocateBesideProgramLooksHereBesideTheProgramThenOnPath) {
  drive_.MakeFile("prog/newfor.311");
  drive_.MakeFile("work/local.txt");
  drive_.MakeFile("bin/tool.exe");
  drive_.MakeDir("work/adir");
  drive_.MakeFile("work/first.txt");  // here, beside the program and on PATH
  drive_.MakeFile("prog/first.txt");
  drive_.MakeFile("bin/first.txt");
  drive_.MakeFile("prog/second.txt");  // beside the program and on PATH
  drive_.MakeFile("bin/second.txt");
  ScopedPath path(drive_.Host("bin"));
  platform::SetProgramPath("C:\\PROG\\ZAMP9502.EXE");
  struct Row {
    const char* name;
    bool result;
    const char* path;
  };
  const Row rows[] = {
      {"local.txt", true, "C:\\WORK\\LOCAL.TXT"},
      {"NEWFOR.311", true, "C:\\PROG\\NEWFOR.311"},
      {"TOOL.EXE", true, "C:\\BIN\\TOOL.EXE"},
      {"first.txt", true, "C:\\WORK\\FIRST.TXT"},
      {"SECOND.TXT", true, "C:\\PROG\\SECOND.TXT"},
      {"ADIR", false, "ADIR"},  // a directory is no file
      {"missing.txt", false, "missing.txt"},
      {"", false, ""},
  };
  for (const Row& row : rows) {
    std::string found = "unchanged";
    EXPECT_EQ(LocateBesideProgram(row.name, found), row.result) << row.name;
    EXPECT_EQ(found, row.path) << row.name;
  }
  // The program's directory is that of its path taken as a file path, with
  // or without extension, whatever the directory's name.
  drive_.MakeFile("opt/zamp.v3/beside.txt");
  drive_.MakeFile("beside.txt");
  const char* programs[][2] = {
      {"C:\\PROG\\ZAMP9502", "C:\\PROG\\NEWFOR.311"},
      {"C:\\OPT\\ZAMP.V3\\ZAMP9502", "C:\\OPT\\ZAMP.V3\\BESIDE.TXT"},
      {"C:\\OPT\\ZAMP.V3\\ZAMP9502.EXE", "C:\\OPT\\ZAMP.V3\\BESIDE.TXT"},
      {"C:\\ZAMP9502", "C:\\BESIDE.TXT"},
  };
  for (const auto& [program, want] : programs) {
    platform::SetProgramPath(program);
    std::string found;
    EXPECT_TRUE(LocateBesideProgram(FileNameOnly(want), found)) << program;
    EXPECT_EQ(found, want) << program;
  }
  platform::SetProgramPath(std::nullopt);
}

TEST(LocateBesideProgramOnTheHost, FindsAFileBesideTheRunningProgram) {
  // The real program path, as Linux names programs (no extension), and the
  // same path with one.
  char exe[PATH_MAX + 1] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, PATH_MAX), 0);
  const std::filesystem::path host_dir = std::filesystem::path(exe).parent_path();
  const std::string name = "zamp-beside-" + std::to_string(getpid()) + ".txt";
  // A build folder too deep for a DOS path gets a drive, as at a program's start.
  platform::MountStartDrives();
  const std::string want = platform::DosPathOfHost((host_dir / name).string());
  ASSERT_LE(want.size(), kMaxPath) << want;
  if (!(std::ofstream(host_dir / name) << "x")) GTEST_SKIP() << "cannot write beside " << exe;
  char away[] = "/tmp/zamp-away-XXXXXX";  // neither the file's folder nor on PATH
  ASSERT_NE(mkdtemp(away), nullptr);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(away);
  ScopedPath path(away);
  for (const bool with_extension : {false, true}) {
    platform::SetProgramPath(std::nullopt);
    if (with_extension) platform::SetProgramPath(platform::ProgramPath() + ".EXE");
    std::string found;
    EXPECT_TRUE(LocateBesideProgram(UpperText(name), found)) << platform::ProgramPath();
    EXPECT_EQ(found, want) << platform::ProgramPath();
  }
  platform::SetProgramPath(std::nullopt);
  platform::UnmountDrives();
  std::filesystem::current_path(previous);
  std::filesystem::remove(host_dir / name);
  std::filesystem::remove(away);
}

TEST_F(DirTreeTest, PathsPastAPathStringAreSkippedNotCut) {
  // From a current directory of 74 characters, CRC.ZMP there would be 81:
  // cut to 79 it would name CRC.Z, another file.
  const std::string long_dir(70, 'l');
  const std::string dos_long = "C:\\" + UpperText(long_dir);
  drive_.MakeFile(long_dir + "/crc.zmp", "the one here");
  drive_.MakeFile(long_dir + "/crc.z", "another file");
  drive_.MakeFile("short/crc.zmp", "the one that fits");
  drive_.ChangeTo(long_dir);
  ScopedPath path(drive_.Host("bin"));
  EXPECT_EQ(LocateFile("CRC.ZMP"), "C:\\SHORT\\CRC.ZMP");
  std::string found;
  platform::SetProgramPath("C:\\SHORT\\ZAMP9502");
  EXPECT_TRUE(LocateBesideProgram("CRC.ZMP", found));
  EXPECT_EQ(found, "C:\\SHORT\\CRC.ZMP");
  // Beside a program whose directory leaves no room for the name.
  drive_.ChangeTo("work");
  platform::SetProgramPath(dos_long + "\\ZAMP9502");
  EXPECT_FALSE(LocateBesideProgram("CRC.ZMP", found));
  EXPECT_EQ(found, "CRC.ZMP");
  platform::SetProgramPath(std::nullopt);
}

}  // namespace
}  // namespace zamp::util
