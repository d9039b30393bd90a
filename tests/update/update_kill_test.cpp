// A run killed (SIGKILL) at every file-system call it makes, and at
// instants of time, then run again, ends with the collection of a run that
// was never stopped: the same archives byte for byte (members by key with
// their names, data, counts and titles) and no file of the program's own
// left anywhere. The kills come through strace's fault injection; where the
// system refuses ptrace the test is skipped (exit code 77).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

// The calls at which a kill is tried: every one that opens, changes, moves,
// flushes or closes a file or a directory entry.
constexpr const char* kKillCalls =
    "openat,write,pwrite64,ftruncate,fsync,fdatasync,close,rename,renameat,renameat2,"
    "link,linkat,unlink,unlinkat,mkdir,mkdirat,rmdir";
// At most this many kill points (spread over the run when it makes more
// calls), so the test stays well under a minute.
constexpr int kMostKillPoints = 600;
constexpr int kParallelJobs = 4;

// The files of a folder tree with their bytes ("" for a directory).
std::map<std::string, std::string> Tree(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel] = e.is_directory() ? std::string() : ReadHost(e.path().string());
  }
  return files;
}

// What differs between two archives, member by member.
std::string Describe(const ArchiveView& v) {
  std::ostringstream out;
  out << "status " << v.status << ", title \"" << v.title << "\", count " << v.count << ":";
  for (const MemberView& m : v.members) out << " " << m.name << "/" << std::hex << m.key << std::dec << "/" << m.data.size();
  return out.str();
}

class KillAtAnyInstant : public UpdateRunFixture {
 protected:
  // A collection in which the run deletes an obsolete snippet among others
  // (CRC, COMM), erases an archive whose only member is obsolete (SORTING,
  // then made anew), creates an archive (MATH) and adds between members.
  void SetUp() override {
    UpdateRunFixture::SetUp();
    MakeCollection({{"CRC.ZMP", "obsolete crc", 0xAFACF224},
                    {"CRC.ZMP", "kept crc", 0x101},
                    {"SORTING.ZMP", "obsolete and alone", 0xB3DBAC99},
                    {"COMM.ZMP", "kept comm", 0x201},
                    {"COMM.ZMP", "obsolete comm", 0x85719A19}},
                   {{"SORTING.ZMP", "OLD SORTING TITLE"}});
    MakePackage({{"CRC.ZMP", "new crc one", 0x102},
                 {"MATH.ZMP", "new math", 0x301},
                 {"SORTING.ZMP", "new sorting", 0x401},
                 {"COMM.ZMP", "new comm", 0x202},
                 {"CRC.ZMP", "new crc two", 0x103},
                 {"MATH.ZMP", "more math", 0x302}});
    fs::remove_all(root_ + "/PKGSRC");
    fs::remove_all(root_ + "/STAGE");
    // The trials in a memory file system where there is one: a kill needs
    // no disk, and the flushes to a real one would take most of the time.
    char templ[] = "/dev/shm/zamp-kill-XXXXXX";
    trials_ = ::mkdtemp(templ) != nullptr ? std::string(templ) : root_ + "/TRIALS";
    fs::create_directories(trials_);
    pristine_ = trials_ + "/PRISTINE";
    fs::create_directories(pristine_);
    fs::copy(run_dir(), pristine_ + "/RUN", fs::copy_options::recursive);
    fs::copy(zamp_dir(), pristine_ + "/ZAMP", fs::copy_options::recursive);
    // One uninterrupted run: what every interrupted one must end with.
    ASSERT_EQ(Run(RunOptions{"enter,esc", {}, {}, false}).code, 0);
    want_zamp_ = Tree(zamp_dir());
    want_run_ = Tree(run_dir());
    ASSERT_EQ(want_run_.count("ZAMP9502.EXE"), 1u);
    ASSERT_EQ(want_run_.size(), 1u);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(trials_, ignored);
    UpdateRunFixture::TearDown();
  }

  // The drive root of trial `name`.
  std::string TrialRoot(const std::string& name) const { return trials_ + "/" + name; }

  // The shell command of one trial in `root`: a fresh copy of the collection
  // before the run (made as the trial starts, so that every trial's folders
  // are as young as the counted run's, and the lookups read them as often),
  // the run `first` (a command prefix, such as strace with a kill), its exit
  // code into root/CODE, then the second, uninterrupted run. (The leak check
  // of a sanitized build cannot work under strace, and would end a traced
  // run with 1.)
  std::string Trial(const std::string& root, const std::string& first, bool rerun = true) const {
    const std::string driver = std::string(UPDATE_DRIVER) + " --root '" + root + "' --keys enter,esc";
    return "rm -rf '" + root + "' && cp -r '" + pristine_ + "' '" + root + "' && cd '" + root +
           "/RUN' && export ZAMP='C:\\ZAMP' PATH=/usr/bin:/bin; ASAN_OPTIONS=detect_leaks=0 " + first + " " +
           driver + " 2>/dev/null; echo $? > ../CODE" +
           (rerun ? "; " + driver + " 2>/dev/null; echo $? >> ../CODE" : "");
  }

  // Runs the shell commands, kParallelJobs at a time.
  static void RunAll(const std::vector<std::string>& commands) {
    std::vector<pid_t> running;
    const auto wait_one = [&running] {
      int status = 0;
      const pid_t done = ::wait(&status);
      running.erase(std::remove(running.begin(), running.end(), done), running.end());
    };
    for (const std::string& command : commands) {
      while (static_cast<int>(running.size()) >= kParallelJobs) wait_one();
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      running.push_back(pid);
    }
    while (!running.empty()) wait_one();
  }

  // The collection and the current directory of trial `root` as the
  // uninterrupted run left them; the first run's exit code in `first`.
  ::testing::AssertionResult EndedAsIfNeverStopped(const std::string& root, int& first) const {
    std::istringstream codes(ReadHost(root + "/CODE"));
    int second = -1;
    codes >> first >> second;
    if (second != 0) return ::testing::AssertionFailure() << "the second run ended with " << second;
    const std::map<std::string, std::string> zamp = Tree(root + "/ZAMP");
    const std::map<std::string, std::string> run = Tree(root + "/RUN");
    if (zamp == want_zamp_ && run == want_run_) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const auto& [name, bytes] : run) {
      if (want_run_.count(name) == 0) failure << "left in the current directory: " << name << "\n";
    }
    std::set<std::string> names;
    for (const auto& entry : zamp) names.insert(entry.first);
    for (const auto& entry : want_zamp_) names.insert(entry.first);
    for (const std::string& name : names) {
      const auto got = zamp.find(name);
      const auto want = want_zamp_.find(name);
      if (got == zamp.end()) {
        failure << name << ": missing\n";
      } else if (want == want_zamp_.end()) {
        failure << name << ": should not be there\n";
      } else if (got->second != want->second) {
        failure << name << ": " << Describe(ReadArchive(root + "/ZAMP/" + name)) << "\n  instead of "
                << Describe(ReadArchive(zamp_dir() + "/" + name)) << "\n";
      }
    }
    return failure;
  }

  std::string trials_;  // where the trials' drive roots lie
  std::string pristine_;
  std::map<std::string, std::string> want_zamp_, want_run_;
};

TEST_F(KillAtAnyInstant, KilledAtEveryFileCallThenRunAgain) {
  // How many of those calls one run makes.
  const std::string count_root = TrialRoot("COUNT");
  const std::string trace = trials_ + "/TRACE";
  RunAll({Trial(count_root, "strace -f -qq -o '" + trace + "' -e trace=" + std::string(kKillCalls))});
  // strace counts the calls of each name apart: a kill point is a name and
  // the number of its call.
  std::map<std::string, int> per_call;
  std::istringstream lines(ReadHost(trace));
  int calls = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("resumed>") != std::string::npos) continue;
    const std::size_t name = line.find_first_not_of("0123456789 ");
    const std::size_t paren = line.find('(', name);
    if (name == std::string::npos || paren == std::string::npos) continue;
    ++per_call[line.substr(name, paren - name)];
    ++calls;
  }
  ASSERT_GT(calls, 50) << ReadHost(trace);
  const int step = (calls + kMostKillPoints - 1) / kMostKillPoints;
  std::vector<std::pair<std::string, int>> points;
  for (const auto& [call, count] : per_call) {
    for (int n = 1; n <= count; n += step) points.emplace_back(call, n);
  }

  std::vector<std::string> commands;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string root = TrialRoot("K" + std::to_string(i));
    commands.push_back(Trial(root, "strace -f -qq -o /dev/null -e trace=" + points[i].first + " -e inject=" +
                                       points[i].first + ":signal=SIGKILL:when=" + std::to_string(points[i].second)));
  }
  RunAll(commands);
  int killed = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string root = trials_ + "/K" + std::to_string(i);
    int first = -1;
    EXPECT_TRUE(EndedAsIfNeverStopped(root, first))
        << "killed at " << points[i].first << " call " << points[i].second << " of " << per_call[points[i].first];
    if (first == 128 + SIGKILL) ++killed;
    fs::remove_all(root);
  }
  std::printf("%zu kill points over the %d calls of a run, %d of them inside it\n", points.size(), calls, killed);
  // Every point lies inside the run, bar a few that vary from run to run.
  EXPECT_GT(killed, static_cast<int>(points.size()) * 9 / 10) << killed << " of " << points.size();
}

TEST_F(KillAtAnyInstant, KilledAfterAnyTimeThenRunAgain) {
  // How long a whole run takes here.
  const std::string time_root = TrialRoot("TIME");
  const auto start = std::chrono::steady_clock::now();
  RunAll({Trial(time_root, "")});
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 2;
  constexpr int kTrials = 40;
  std::vector<std::string> commands;
  for (int i = 0; i < kTrials; ++i) {
    const std::string root = TrialRoot("T" + std::to_string(i));
    const double seconds = static_cast<double>(whole.count()) * i / kTrials / 1e6;
    commands.push_back(Trial(root, "timeout -s KILL " + std::to_string(seconds + 0.001)));
  }
  RunAll(commands);
  int killed = 0;
  for (int i = 0; i < kTrials; ++i) {
    const std::string root = trials_ + "/T" + std::to_string(i);
    int first = -1;
    EXPECT_TRUE(EndedAsIfNeverStopped(root, first)) << "killed after " << i << "/" << kTrials << " of a run";
    if (first == 128 + SIGKILL) ++killed;
    fs::remove_all(root);
  }
  EXPECT_GT(killed, 0);
}

TEST_F(KillAtAnyInstant, ADeviceErrorWhereTheRunLooksIsNeverASilentSkip) {
  // EIO where the run looks at the collection (the folder read, a file's
  // status, the look at an open file), at each of the first calls of each
  // kind: the run either ends with its message (1) or has made the whole
  // update. (A device error once took an archive for a missing file or for
  // no archive: the obsolete snippet stayed, or a snippet was not added,
  // with exit code 0.) A second name of a rewritten archive that could not
  // be erased is no failure: the next run removes it.
  const std::string calls = "newfstatat,fstat,statx,getdents64";
  constexpr int kPoints = 24;
  std::vector<std::string> commands;
  for (int n = 1; n <= kPoints; ++n) {
    const std::string root = TrialRoot("E" + std::to_string(n));
    commands.push_back(Trial(root,
                             "strace -f -qq -o /dev/null -P '" + root + "/ZAMP' -P '" + root + "/ZAMP/CRC.ZMP' -e trace=" +
                                 calls + " -e inject=" + calls + ":error=EIO:when=" + std::to_string(n),
                             false));
  }
  RunAll(commands);
  const auto without_second_names = [](std::map<std::string, std::string> tree) {
    std::erase_if(tree, [](const auto& entry) { return entry.first.ends_with(".)1("); });
    return tree;
  };
  int stopped = 0;
  for (int n = 1; n <= kPoints; ++n) {
    const std::string root = TrialRoot("E" + std::to_string(n));
    int code = -1;
    std::istringstream(ReadHost(root + "/CODE")) >> code;
    if (code == 1) {
      ++stopped;
    } else {
      EXPECT_EQ(code, 0) << "EIO at call " << n;
      EXPECT_TRUE(without_second_names(Tree(root + "/ZAMP")) == want_zamp_) << "EIO at call " << n << ": exit code 0, but the collection is not the update's";
      EXPECT_TRUE(Tree(root + "/RUN") == want_run_) << "EIO at call " << n;
    }
    fs::remove_all(root);
  }
  EXPECT_GT(stopped, 0);
}

TEST_F(KillAtAnyInstant, AFailedClearUpAfterTheNewArchiveIsInPlaceIsNoFailedAdd) {
  // Erasing the old archive's second name fails (EIO) after the last of
  // the three rewrites of CRC.ZMP (a delete, two adds): the add is done all
  // the same, and the next run removes the name.
  const std::string root = TrialRoot("EIO");
  const std::string old_name = root + "/ZAMP/CRC.)1(";
  RunAll({Trial(root, "strace -f -qq -o /dev/null -P '" + old_name +
                          "' -e trace=unlink,unlinkat -e inject=unlink,unlinkat:error=EIO:when=3")});
  int first = -1;
  EXPECT_TRUE(EndedAsIfNeverStopped(root, first));
  EXPECT_EQ(first, 0);
}

}  // namespace
}  // namespace zamp::update::testing

// Skipped (77) where ptrace is refused: strace cannot follow the run.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    std::puts("strace cannot trace a process here (ptrace refused): skipped");
    return 77;
  }
  return RUN_ALL_TESTS();
}
