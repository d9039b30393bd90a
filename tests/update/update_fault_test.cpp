// Runs that fail or are cut short: a full disk (on a small mount, and
// injected through the file services with other host failures), a kill at
// any instant, a hang-up or termination. Afterwards every archive is valid and wholly old
// or wholly new, nothing is left under a temporary name, and a second run
// completes the merge with every snippet present once.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

// Bytes that do not compress, so archives grow by their whole size; none is
// the end mark, at which a snippet's text would end.
std::string Noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) {
    do {
      c = static_cast<char>(gen() & 0xFF);
    } while (c == '\x1A');
  }
  return s;
}

// Equal texts, or a short note of how they differ (they may be large).
::testing::AssertionResult SameText(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure() << got.size() << " bytes instead of " << want.size()
                                       << ", first difference at " << at;
}

class UpdateFaults : public UpdateRunFixture {
 protected:
  // Six package snippets for two archives that hold two snippets each
  // (one of them obsolete), and one for a new archive.
  void SetUp() override {
    UpdateRunFixture::SetUp();
    before_ = {{"CRC.ZMP", Noise(9000, 1), 0xAFACF224}, {"CRC.ZMP", Noise(9000, 2), 0x101},
               {"COMM.ZMP", Noise(9000, 3), 0x201}, {"COMM.ZMP", Noise(9000, 4), 0x85719A19}};
    package_ = {{"CRC.ZMP", Noise(12000, 11), 0x102},   {"COMM.ZMP", Noise(12000, 12), 0x202},
                {"CRC.ZMP", Noise(12000, 13), 0x103},   {"MATH.ZMP", Noise(12000, 14), 0x301},
                {"COMM.ZMP", Noise(12000, 15), 0x203},  {"CRC.ZMP", Noise(12000, 16), 0x104},
                {"CRC.ZMP", "a short one", 0x105}};
  }

  void MakeFixture() {
    MakeCollection(before_);
    MakePackage(package_);
  }

  // Every archive valid; each snippet at most once; what the collection
  // held before (less the obsolete ones, which may be gone) is all there;
  // no temporary names (a SIGKILL may leave a rewrite's temporary files and
  // the work folder with a member file, which the next run clears: `killed`
  // allows them). With `complete`, every package snippet is there.
  void ExpectConsistent(bool complete, bool killed = false) {
    std::map<std::uint32_t, std::string> found;
    for (const std::string& name : Names(zamp_dir())) {
      const bool temporary = name.find(")1(") != std::string::npos || name.find(")2(") != std::string::npos;
      EXPECT_TRUE(killed || !temporary) << name;
      if (temporary) continue;
      const ArchiveView v = ReadArchive(zamp(name));
      ASSERT_EQ(v.status, 0) << name;
      EXPECT_TRUE(v.banner) << name;
      for (const MemberView& m : v.members) {
        EXPECT_TRUE(found.emplace(m.key, m.data).second) << "key " << m.key << " twice";
        EXPECT_EQ(m.category, name);
      }
    }
    for (const Snippet& s : before_) {
      if (s.key == 0xAFACF224 || s.key == 0x85719A19) continue;
      EXPECT_TRUE(SameText(found[s.key], s.text)) << s.key;
    }
    for (const Snippet& s : package_) {
      const auto it = found.find(s.key);
      if (it == found.end()) {
        EXPECT_FALSE(complete) << "package key " << s.key << " missing";
      } else {
        EXPECT_TRUE(SameText(it->second, s.text + "\x1A")) << s.key;
      }
    }
    if (complete) {
      EXPECT_EQ(found.count(0xAFACF224), 0u);
      EXPECT_EQ(found.count(0x85719A19), 0u);
    }
    for (const std::string& name : Names(run_dir())) {
      EXPECT_TRUE(killed || (name.find(".PAS") == std::string::npos && name.find(")W(") == std::string::npos))
          << name;
    }
  }

  std::vector<Snippet> before_, package_;
};

bool WriteProc(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

// Mounts a small tmpfs over `dir` in a mount namespace of this process (in a
// user namespace of its own first when not root, where the system allows
// one); false when the system does not allow it.
bool MountSmallDisk(const std::string& dir, const std::string& size) {
  static const bool isolated = [] {
    if (::geteuid() != 0) {
      const std::string uid = std::to_string(::geteuid());
      const std::string gid = std::to_string(::getegid());
      if (::unshare(CLONE_NEWUSER) != 0 || !WriteProc("/proc/self/setgroups", "deny") ||
          !WriteProc("/proc/self/uid_map", "0 " + uid + " 1") ||
          !WriteProc("/proc/self/gid_map", "0 " + gid + " 1")) {
        return false;
      }
    }
    if (::unshare(CLONE_NEWNS) != 0) return false;
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  if (!isolated) return false;
  return ::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

TEST_F(UpdateFaults, FullDiskEndsTheRunAndASecondRunCompletes) {
  if (!MountSmallDisk(zamp_dir(), "64k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  MakeFixture();
  const ProcessResult r = Run(RunOptions{"enter,esc", {}, {}, true});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(screens_.find("ERROR : ZAMP file. Disk is full"), std::string::npos) << screens_.substr(0, 3000);
  EXPECT_TRUE(fs::exists(run("ZAMP9502.DDD")));  // left as after every fatal message
  ExpectConsistent(false);
  // Some snippets went in before the disk was full, not all.
  const int members = Count("member ");
  EXPECT_GT(members, 0);
  EXPECT_LT(members, 7);

  ASSERT_EQ(::mount("tmpfs", zamp_dir().c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
  ASSERT_EQ(Run().code, 0);
  ExpectConsistent(true);
  EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
  ::umount(zamp_dir().c_str());
}

TEST_F(UpdateFaults, TooLittleRoomForThePackageOrNoWayToWriteIt) {
  // The package takes about 200 KB; the current directory gets 300 KB.
  if (!MountSmallDisk(run_dir(), "300k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  MakeCollection(before_);
  package_ = {{"CRC.ZMP", Noise(200000, 7), 0x102}};
  MakePackage(package_);
  const std::int64_t package_size =
      static_cast<std::int64_t>(fs::file_size(run("ZAMP9502.EXE")) - fs::file_size("/bin/true"));
  const std::string collection = ReadHost(zamp("CRC.ZMP"));
  ProcessResult r = Run();
  EXPECT_EQ(r.code, 1) << r.err;
  const std::string text =
      "We Need AT LEAST " + std::to_string(package_size * 2) + " bytes of FREE disk space";
  EXPECT_NE(Screen("wait 1").find(text), std::string::npos) << text << "\n" << Screen("wait 1");
  EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
  EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), collection);

  // Room enough, but the current directory takes no new file.
  ASSERT_EQ(::mount("tmpfs", run_dir().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=2m"), 0);
  r = Run();
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(Screen("wait 1").find("ERROR : ZAMP9502.DDD could not be extracted !!"), std::string::npos)
      << Screen("wait 1");
  EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), collection);
  ::umount(run_dir().c_str());
}

TEST_F(UpdateFaults, MemberFileThatCannotBeWrittenWholeIsNeverAdded) {
  // 300 KB of text that packs to a few KB: the disk-space check passes, but
  // the member file does not fit in the current directory.
  if (!MountSmallDisk(run_dir(), "100k")) GTEST_SKIP() << "no tmpfs can be mounted here";
  MakeCollection(before_);
  std::string text;
  while (text.size() < 300000) text += "procedure Repeated; begin WriteLn('the same line'); end;\r\n";
  package_ = {{"CRC.ZMP", text, 0x102}};
  MakePackage(package_);
  const ProcessResult r = Run();
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(screens_.find("ERROR : ZAMP file. Disk is full"), std::string::npos) << screens_.substr(0, 3000);
  // The obsolete snippet went; the cut text did not become a member.
  const ArchiveView crc = ReadArchive(zamp("CRC.ZMP"));
  ASSERT_EQ(crc.status, 0);
  ASSERT_EQ(crc.members.size(), 1u);
  EXPECT_EQ(crc.members[0].key, 0x101u);
  for (const std::string& name : Names(run_dir())) EXPECT_EQ(name.find(".PAS"), std::string::npos) << name;
  ::umount(run_dir().c_str());
}

TEST_F(UpdateFaults, ReadOnlyCollectionStopsWithTheReason) {
  if (!MountSmallDisk(zamp_dir(), "1m")) GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Case {
    const char* what;
    std::vector<Snippet> collection, package;
  } cases[] = {{"an archive to be made in an empty collection", {}, {{"MATH.ZMP", "new", 0x21}}},
               {"an archive to be made", {{"CRC.ZMP", "kept", 0x11}}, {{"MATH.ZMP", "new", 0x21}}},
               {"an archive that is there", {{"CRC.ZMP", "kept", 0x11}}, {{"CRC.ZMP", "new", 0x12}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::mount("tmpfs", zamp_dir().c_str(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
    for (const std::string& name : Names(zamp_dir())) fs::remove(zamp(name));
    MakeCollection(c.collection);
    std::map<std::string, std::string> before;
    for (const std::string& name : Names(zamp_dir())) before[name] = ReadHost(zamp(name));
    ASSERT_EQ(::mount("tmpfs", zamp_dir().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
    MakePackage(c.package);
    const ProcessResult r = Run();
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(screens_.find("ERROR : ZAMP file. File access denied"), std::string::npos)
        << screens_.substr(0, 3000);
    std::map<std::string, std::string> after;
    for (const std::string& name : Names(zamp_dir())) after[name] = ReadHost(zamp(name));
    EXPECT_EQ(after, before);
    for (const std::string& name : Names(run_dir())) EXPECT_EQ(name.find(".PAS"), std::string::npos) << name;
  }
  ::umount(zamp_dir().c_str());
}

// The same failures injected through the file services, so that they are
// tested on every machine (the tests above need a mount of their own).
TEST_F(UpdateFaults, HostFailuresInjectedIntoTheRunStopItWithTheirNameAndASecondRunCompletes) {
  struct Case {
    const char* what;
    const char* fail;  // --fail KIND,N,ERRNO,PART
    const char* text;
    bool unchanged;    // the collection as it was before the run
  } cases[] = {
      {"a full disk writing a new archive", "write,1,28,MATH.)2(", "ERROR : ZAMP file. Disk is full", false},
      {"a full disk on the flush of a rewrite", "flush,3,28,.)2(", "ERROR : ZAMP file. Disk is full", false},
      {"a full disk writing the member file", "write,1,28,.PAS", "ERROR : ZAMP file. Disk is full", false},
      {"a write fault on a new archive", "write,2,5,.)2(", "ERROR : ZAMP file. Device write error", false},
      {"a read fault on an old archive", "read,1,5,.)1(", "ERROR : ZAMP file. Device read error", true},
      // Telling whether a file is a collection archive: a device error is no
      // answer (the obsolete snippet was kept, silently, with exit code 0).
      {"a read fault opening an archive to tell what it is", "open,1,5,CRC.ZMP", "ERROR : ZAMP file. Device read error",
       true},
      {"a read fault on an archive's first bytes", "read,1,5,CRC.ZMP", "ERROR : ZAMP file. Device read error", true},
      {"a read-only collection: no link", "link,1,30,\\ZAMP\\", "ERROR : ZAMP file. File access denied", true},
      {"a read-only collection: no new file", "create,1,30,\\ZAMP\\", "ERROR : ZAMP file. File access denied", true},
  };
  MakePackage(package_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(zamp_dir());
    fs::create_directories(zamp_dir());
    MakeCollection(before_);
    std::map<std::string, std::string> before;
    for (const std::string& name : Names(zamp_dir())) before[name] = ReadHost(zamp(name));
    RunOptions o;
    o.extra = {"--fail", c.fail};
    const ProcessResult r = Run(o);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(screens_.find(c.text), std::string::npos) << screens_.substr(0, 3000);
    ExpectConsistent(false);
    if (c.unchanged) {
      std::map<std::string, std::string> after;
      for (const std::string& name : Names(zamp_dir())) after[name] = ReadHost(zamp(name));
      EXPECT_EQ(after, before);
    }
    EXPECT_LT(Count("member "), 7);
    ASSERT_EQ(Run().code, 0);
    ExpectConsistent(true);
    EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
  }
}

TEST_F(UpdateFaults, APackageThatCannotBeExtractedWholeIsRemovedBeforeTheMessage) {
  MakeCollection(before_);
  package_ = {{"CRC.ZMP", Noise(200000, 7), 0x102}};  // four writes of the copy
  MakePackage(package_);
  const std::string collection = ReadHost(zamp("CRC.ZMP"));
  for (const char* fail : {"write,2,28,ZAMP9502.DDD", "write,3,5,ZAMP9502.DDD"}) {
    SCOPED_TRACE(fail);
    RunOptions o;
    o.extra = {"--fail", fail};
    const ProcessResult r = Run(o);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(Screen("wait 1").find("ERROR : ZAMP9502.DDD could not be extracted !!"), std::string::npos)
        << Screen("wait 1");
    // A fatal message leaves an extracted package where it is: a partial
    // one is gone only when it was removed before the message.
    EXPECT_FALSE(fs::exists(run("ZAMP9502.DDD")));
    EXPECT_EQ(ReadHost(zamp("CRC.ZMP")), collection);
  }
}

TEST_F(UpdateFaults, ATerminationDuringTheObsoleteStepWaitsForItsEnd) {
  MakeFixture();
  // Inside the rewrites of the obsolete removal: CRC.ZMP's new archive about
  // to take its name, COMM.ZMP's about to be made.
  for (const char* at : {"rename,1,15,CRC.)2(", "create,1,15,COMM.)2("}) {
    SCOPED_TRACE(at);
    fs::remove_all(zamp_dir());
    fs::create_directories(zamp_dir());
    MakeCollection(before_);
    RunOptions o;
    o.extra = {"--signal-at", at};
    EXPECT_EQ(Run(o).code, 128 + SIGTERM);
    EXPECT_EQ(Count("member "), 0);
    ExpectConsistent(false);
    // Both obsolete snippets went, and each count is its archive's.
    for (const char* name : {"CRC.ZMP", "COMM.ZMP"}) {
      const ArchiveView v = ReadArchive(zamp(name));
      ASSERT_EQ(v.status, 0) << name;
      EXPECT_EQ(v.members.size(), 1u) << name;
      EXPECT_EQ(v.count, v.members.size()) << name;
    }
  }
}

// Every new archive is on the disk before it takes the archive's name: the
// flush of its temporary file comes after its last write and before the
// rename.
TEST_F(UpdateFaults, EveryNewArchiveIsFlushedBeforeItTakesTheArchiveName) {
  MakeFixture();
  RunOptions o;
  o.extra = {"--call-log", root_ + "/CALLS.LOG"};
  ASSERT_EQ(Run(o).code, 0);
  std::istringstream log(ReadHost(root_ + "/CALLS.LOG"));
  std::map<std::string, bool> flushed;  // a temporary file: flushed since its last write
  int renames = 0;
  for (std::string line; std::getline(log, line);) {
    std::istringstream fields(line);
    std::string kind, name, new_name;
    fields >> kind >> name >> new_name;
    if (name.find(".)2(") == std::string::npos) continue;
    if (kind == "write" || kind == "truncate" || kind == "create") flushed[name] = false;
    if (kind == "flush") flushed[name] = true;
    if (kind == "rename") {
      ++renames;
      EXPECT_TRUE(flushed[name]) << line;
    }
  }
  // Two deletions and seven adds.
  EXPECT_EQ(renames, 9);
}

TEST_F(UpdateFaults, KilledBetweenMembersThenRunAgain) {
  MakeFixture();
  for (const char* after : {"1", "3", "6"}) {
    SCOPED_TRACE(after);
    fs::remove_all(zamp_dir());
    fs::create_directories(zamp_dir());
    MakeCollection(before_);
    RunOptions o;
    o.extra = {"--kill-after", after};
    EXPECT_EQ(Run(o).code, 128 + SIGKILL);
    EXPECT_EQ(Count("member "), std::stoi(after));
    ExpectConsistent(false);
    ASSERT_EQ(Run().code, 0);
    ExpectConsistent(true);
  }
}

// Starts a run and sends `sig` after `delay`, while it merges.
ProcessResult RunAndSignal(UpdateRunFixture& f, const std::string& driver_root, int sig,
                           std::chrono::microseconds delay) {
  (void)f;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("ZAMP", "C:\\ZAMP", 1);
    ::setenv("PATH", "/nonexistent", 1);
    if (::chdir((driver_root + "/RUN").c_str()) != 0) ::_exit(127);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 2);
    ::execl(UPDATE_DRIVER, UPDATE_DRIVER, "--root", driver_root.c_str(), "--keys", "enter,esc",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(delay);
  ::kill(pid, sig);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

TEST_F(UpdateFaults, KilledOrHungUpAtAnyInstantThenRunAgain) {
  // Larger members, so that the signals land inside rewrites too.
  for (Snippet& s : package_) s.text += Noise(200000, static_cast<unsigned>(s.key));
  MakeFixture();
  int cut_short = 0;
  const int signals[] = {SIGKILL, SIGTERM, SIGHUP};
  for (int round = 0; round < 9; ++round) {
    SCOPED_TRACE(round);
    fs::remove_all(zamp_dir());
    fs::create_directories(zamp_dir());
    MakeCollection(before_);
    fs::remove(run("ZAMP9502.DDD"));
    const int sig = signals[round % 3];
    const ProcessResult r =
        RunAndSignal(*this, root_, sig, std::chrono::microseconds(20000 + 25000 * round));
    if (r.code == 128 + sig) ++cut_short;
    // A hang-up or termination waits for the snippet in hand: nothing is
    // left half done.
    ExpectConsistent(r.code == 0, sig == SIGKILL);
    ASSERT_EQ(Run().code, 0);
    // The second run leaves nothing of the first behind.
    ExpectConsistent(true);
  }
  EXPECT_GT(cut_short, 0) << "no signal came while the run was merging";
}

}  // namespace
}  // namespace zamp::update::testing
