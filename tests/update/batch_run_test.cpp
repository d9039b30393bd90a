// The update program itself (the demo's package appended to the built
// zamp9502) run by a script: batch and dry runs through the whole demo,
// without a terminal (a new session, no controlling terminal), an empty
// environment (as under cron or env -i) and standard output in a pipe.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "update/run_fixture.h"

namespace zamp::update::testing {
namespace {

struct BatchResult {
  int code = -1;  // exit code, or 128 + signal
  std::vector<std::string> lines;  // standard output
  std::string err;
};

class BatchRunTest : public UpdateRunFixture {
 protected:
  void SetUp() override {
    UpdateRunFixture::SetUp();
    Zmp(DEMO_DIR, {"pack", "package.manifest", "-o", run("ZAMP9502.EXE"), "--program", UPDATE_BINARY});
    const ProcessResult r = RunProcess(DEMO_DIR, "/bin/bash", {"make-collection.sh", ZMP_BINARY, zamp_dir()});
    ASSERT_EQ(r.code, 0) << r.err;
    WriteHost(run("NEWFOR.311"), ReadHost(std::string(DEMO_DIR) + "/NEWFOR.311"));
  }

  // ./ZAMP9502.EXE ARGS in the run folder with only `env`; `on_line` sees
  // each line of standard output as it comes, with the child's pid.
  BatchResult Batch(const std::vector<std::string>& args, std::vector<std::string> env = {},
                    const std::function<void(const std::string&, pid_t)>& on_line = {}) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    char err_path[] = "/tmp/zamp-batch-err-XXXXXX";
    const int err_fd = ::mkstemp(err_path);
    const std::string dir = run_dir();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setsid();  // no controlling terminal: /dev/tty cannot be opened
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      const int in = ::open("/dev/null", O_RDONLY);
      ::dup2(in, 0);
      ::dup2(out[1], 1);
      if (stdout_to_ == "closed") {
        ::close(1);
      } else if (!stdout_to_.empty()) {
        ::dup2(::open(stdout_to_.c_str(), O_WRONLY), 1);
      }
      ::dup2(err_fd, 2);
      ::close(out[0]);
      std::vector<std::string> copy = wrapper_;
      copy.push_back("./ZAMP9502.EXE");
      copy.insert(copy.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      std::vector<char*> envp;
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    BatchResult r;
    std::string pending;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
      pending.append(buf, static_cast<std::size_t>(n));
      for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        r.lines.push_back(pending.substr(0, nl));
        pending.erase(0, nl + 1);
        if (on_line) on_line(r.lines.back(), pid);
      }
    }
    if (!pending.empty()) r.lines.push_back(pending + "<no newline>");
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::lseek(err_fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(err_fd, buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
    ::close(err_fd);
    ::unlink(err_path);
    return r;
  }

  // A command the program runs under (strace with a signal injected), empty
  // for none.
  std::vector<std::string> wrapper_;
  // Where the child's standard output goes: the pipe (empty), "closed", or
  // a file opened for writing (/dev/full).
  std::string stdout_to_;

  // Every file below the root (relative path to its bytes), and every folder.
  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root_)) {
      const std::string rel = e.path().string().substr(root_.size());
      files[rel] = e.is_directory() ? "<folder>" : ReadHost(e.path().string());
    }
    return files;
  }
  std::map<std::string, std::string> Collection() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : Names(zamp_dir())) files[name] = ReadHost(zamp(name));
    return files;
  }
  // The collection back as it was (made anew, its archives would carry the
  // dates of that moment).
  void RestoreCollection(const std::map<std::string, std::string>& files) const {
    fs::remove_all(zamp_dir());
    for (const auto& [name, bytes] : files) WriteHost(zamp(name), bytes);
    ASSERT_EQ(Collection(), files);
  }
};

// What the demo's update does, change by change.
const std::vector<std::string> kDemoLines = {
    "deleted CRC.ZMP 0001.PAS key AFACF224",
    "deleted SORTING.ZMP 0001.PAS key B3DBAC99",
    "deleted DIRS.ZMP 0001.PAS key 9492A996",
    "skipped CRC.ZMP 0002.PAS key 10000001 \"CRC-16 of a buffer\" (already present)",
    "added CRC.ZMP 0003.PAS key 10000002 \"CRC-32 with a lazy table (C)\"",
    "added CRC.ZMP 0004.PAS key 10000003 \"CRC-16 of a whole file\"",
    "added SORTING.ZMP 0001.PAS key 10000004 \"Quick sort of integers\"",
    "added SORTING.ZMP 0002.PAS key 10000005 \"Shell sort of strings\"",
    "added SORTING.ZMP 0003.PAS key 10000006 \"Insertion sort (C)\"",
    "added SORTING.ZMP 0004.PAS key 10000007 \"Bubble sort of bytes\"",
    "skipped STRINGS.ZMP 0001.PAS key 10000008 \"Trim blanks off both ends\" (already present)",
    "added STRINGS.ZMP 0003.PAS key 10000009 \"A string in capitals\"",
    "added STRINGS.ZMP 0004.PAS key 1000000A \"Replace every occurrence\"",
    "added STRINGS.ZMP 0005.PAS key 1000000B \"Reverse a string in place (C)\"",
    "skipped STRINGS.ZMP 0002.PAS key 1000000C \"Pad a string on the left\" (already present)",
    "added DATETIME.ZMP 0001.PAS key 1000000D \"Leap year test\"",
    "added DATETIME.ZMP 0002.PAS key 1000000E \"Day of the week (Zeller)\"",
    "added DATETIME.ZMP 0003.PAS key 1000000F \"Time of day as HH:MM:SS\"",
    "added DATETIME.ZMP 0004.PAS key 10000010 \"Seconds across midnight (C)\"",
    "added MATH.ZMP 0001.PAS key 10000011 \"Greatest common divisor\"",
    "added MATH.ZMP 0002.PAS key 10000012 \"Power by repeated squaring\"",
    "added MATH.ZMP 0003.PAS key 10000013 \"Integer square root (C)\"",
    "added MATH.ZMP 0004.PAS key 10000014 \"Sieve of Eratosthenes\"",
    "added SCREEN.ZMP 0001.PAS key 10000015 \"Write at a column and row\"",
    "added SCREEN.ZMP 0002.PAS key 10000016 \"A single-line frame\"",
    "added SCREEN.ZMP 0003.PAS key 10000017 \"Save and restore the screen (C)\"",
    "added KEYBOARD.ZMP 0001.PAS key 10000018 \"A key with its scan code\"",
    "added KEYBOARD.ZMP 0002.PAS key 10000019 \"Empty the keyboard buffer\"",
    "added KEYBOARD.ZMP 0003.PAS key 1000001A \"Ask yes or no (C)\"",
    "skipped FILES.ZMP 0001.PAS key 1000001B \"Does a file exist\" (already present)",
    "added FILES.ZMP 0002.PAS key 1000001C \"File size in bytes (C)\"",
    "added FILES.ZMP 0003.PAS key 1000001D \"Copy a file\"",
    "skipped MISC.ZMP (not a collection archive)",
    "added DIRS.ZMP 0001.PAS key 1000001F \"Make every directory of a path\"",
};

TEST_F(BatchRunTest, BatchRunTellsEveryChangeAndChangesWhatTheScreenRunChanges) {
  const auto before = Collection();
  // The same update on the screen (headless, Enter at the question).
  const ProcessResult screen = Run();
  ASSERT_EQ(screen.code, 0) << screen.err;
  const auto after_screen = Collection();
  ASSERT_NE(after_screen, before);
  RestoreCollection(before);

  const BatchResult r = Batch({"--batch", "--collection", "../ZAMP"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.lines, kDemoLines);
  EXPECT_TRUE(Collection() == after_screen) << "the batch run changed the collection otherwise";
  EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"NEWFOR.311", "ZAMP9502.EXE"}));

  // Again: everything is there now.
  const BatchResult again = Batch({"--batch", "--collection=../ZAMP"});
  EXPECT_EQ(again.code, 0) << again.err;
  for (const std::string& line : again.lines) EXPECT_EQ(line.rfind("skipped ", 0), 0u) << line;
  EXPECT_TRUE(Collection() == after_screen);
}

// A collection 300 characters deep, named on the command line by its host
// path: reached through a drive, it ends as the same collection does in a
// short folder.
TEST_F(BatchRunTest, ACollectionOfAnyDepthOnTheCommandLine) {
  std::string deep = root_ + "/Deep";
  while (deep.size() < root_.size() + 300) deep += "/a-rather-long-folder-name";
  fs::create_directories(deep);
  fs::copy(zamp_dir(), deep);
  const BatchResult far = Batch({"--batch", "--collection", deep});
  ASSERT_EQ(far.code, 0) << far.err;
  const BatchResult near = Batch({"--batch", "--collection", "../ZAMP"});
  ASSERT_EQ(near.code, 0) << near.err;
  EXPECT_EQ(far.lines.size(), near.lines.size());
  std::map<std::string, std::string> far_files;
  for (const std::string& name : Names(deep)) far_files[name] = ReadHost(deep + "/" + name);
  EXPECT_TRUE(far_files == Collection()) << "the deep collection differs from the short one";
}

TEST_F(BatchRunTest, OutputThatCannotBeWrittenEndsWithOneAfterTheWholeRun) {
  const auto before = Collection();
  const BatchResult whole = Batch({"--batch", "--collection", "../ZAMP"});
  ASSERT_EQ(whole.code, 0) << whole.err;
  const auto done = Collection();
  // A closed descriptor 1 must not be taken by an archive the run opens (the
  // lines would be written into it).
  for (const char* to : {"/dev/full", "closed"}) {
    RestoreCollection(before);
    stdout_to_ = to;
    const BatchResult r = Batch({"--batch", "--collection", "../ZAMP"});
    EXPECT_EQ(r.code, 1) << to << "\n" << r.err;
    EXPECT_EQ(r.err, "zamp9502: standard output failed\n") << to;
    EXPECT_TRUE(Collection() == done) << to << ": the collection differs from the run's";
    EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"NEWFOR.311", "ZAMP9502.EXE"})) << to;
  }
}

TEST_F(BatchRunTest, DryRunTellsTheSameAndChangesNothingAnywhere) {
  fs::create_directories(root_ + "/TMP");
  // Even what a killed run left in its work folder stays for a real run, and
  // so does its extracted package.
  WriteHost(run("ZAMP9502.)W(/0002.PAS"), "left by a killed run");
  WriteHost(run("ZAMP9502.DDD"), "a killed run's package");
  const auto before = Tree();
  const BatchResult r = Batch({"--dry-run", "--collection", "../ZAMP"}, {"TMPDIR=" + root_ + "/TMP"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.lines, kDemoLines);
  EXPECT_TRUE(Tree() == before) << "the dry run changed a file or left one";

  // Without TMPDIR (or with one that is no folder) the scratch folder goes to
  // /tmp. (Whether it is gone from there afterwards cannot be told apart
  // from other runs on the machine; the removal itself is checked above.)
  for (const std::vector<std::string>& env : {std::vector<std::string>{}, {"TMPDIR=" + root_ + "/NONE"}}) {
    const BatchResult plain = Batch({"--dry-run", "--collection", "../ZAMP"}, env);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(plain.lines, kDemoLines);
  }
  EXPECT_TRUE(Tree() == before);
}

TEST_F(BatchRunTest, DryRunEndedBySignalOrKillLeavesNoScratchFolder) {
  fs::create_directories(root_ + "/TMP");
  const auto before = Tree();
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
    const BatchResult r = Batch({"--dry-run", "--collection", "../ZAMP"}, {"TMPDIR=" + root_ + "/TMP"},
                                [sig](const std::string& line, pid_t pid) {
                                  if (line.rfind("added ", 0) == 0) ::kill(pid, sig);
                                });
    if (r.code == 0) continue;  // the run ended before the signal came
    EXPECT_EQ(r.code, 128 + sig);
    // The scratch folder goes once the run has ended, by a process of its own.
    for (int i = 0; i < 100 && !fs::is_empty(root_ + "/TMP"); ++i) ::usleep(50 * 1000);
    EXPECT_TRUE(Tree() == before) << "signal " << sig << ": the dry run left a file";
  }
}

TEST_F(BatchRunTest, DryRunSignalledAsItMakesItsScratchFolderLeavesNone) {
  if (std::system("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace a process here";
  }
  fs::create_directories(root_ + "/TMP");
  const auto before = Tree();
  // The signal comes as the folder is made, before anything watches it.
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    wrapper_ = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=mkdir",
                "-e", "inject=mkdir:signal=" + std::to_string(sig) + ":when=1"};
    const BatchResult r = Batch({"--dry-run", "--collection", "../ZAMP"}, {"TMPDIR=" + root_ + "/TMP"});
    EXPECT_EQ(r.code, 128 + sig) << r.err;
    for (int i = 0; i < 100 && !fs::is_empty(root_ + "/TMP"); ++i) ::usleep(50 * 1000);
    EXPECT_TRUE(Tree() == before) << "signal " << sig << ": the dry run left its scratch folder";
  }
}

TEST_F(BatchRunTest, DryRunNumbersMembersAsTheRealRunDoes) {
  // Snippet files of the user's in the current directory, under names a
  // member file takes: the member files pass through the program's own work
  // folder, so neither run touches them or shifts a member's number.
  WriteHost(run("0003.PAS"), "mine");
  WriteHost(run("0001.PAS"), "mine too");
  const BatchResult dry = Batch({"--dry-run", "--collection", "../ZAMP"});
  EXPECT_EQ(dry.code, 0) << dry.err;
  EXPECT_EQ(dry.lines, kDemoLines);
  const BatchResult real = Batch({"--batch", "--collection", "../ZAMP"});
  EXPECT_EQ(real.code, 0) << real.err;
  EXPECT_EQ(dry.lines, real.lines);
  EXPECT_EQ(ReadHost(run("0003.PAS")), "mine");
  EXPECT_EQ(ReadHost(run("0001.PAS")), "mine too");
}

TEST_F(BatchRunTest, WhatEndsEarlyTellsWhyAndTouchesNothing) {
  const auto before = Tree();
  struct Row {
    std::vector<std::string> args;
    int code;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
  };
  const std::vector<Row> rows = {
      {{"--help"}, 0, "--collection DIR", ""},
      {{"--version"}, 0, "zamp9502 ", ""},
      {{"--bogus"}, 2, "", "zamp9502: unknown option \"--bogus\""},
      {{"--batch"}, 2, "", "--batch needs --collection DIR"},
      {{"ZAMP"}, 2, "", "unexpected argument"},
      {{"--batch", "--collection", "../NOWHERE"}, 0, "", "zamp9502: ../NOWHERE is no directory: nothing changed"},
      {{"--batch", "--collection", "NEWFOR.311"}, 0, "", "NEWFOR.311 is no directory"},
      {{"--dry-run", "--collection", "../NOWHERE"}, 0, "", "no directory"},
  };
  for (const Row& row : rows) {
    const BatchResult r = Batch(row.args, {"TMPDIR=" + root_ + "/RUN"});
    std::string out;
    for (const std::string& l : r.lines) out += l + "\n";
    EXPECT_EQ(r.code, row.code) << row.args[0] << "\n" << out << r.err;
    EXPECT_NE(out.find(row.out), std::string::npos) << row.args[0] << "\n" << out;
    EXPECT_NE(r.err.find(row.err), std::string::npos) << row.args[0] << "\n" << r.err;
    EXPECT_TRUE(Tree() == before) << row.args[0] << " changed something";
  }
  // A fatal message goes to standard error, with exit code 1.
  fs::rename(run("ZAMP9502.EXE"), run("UPDATE"));
  fs::copy_file(UPDATE_BINARY, run("ZAMP9502.EXE"));
  fs::remove(run("UPDATE"));
  const BatchResult r = Batch({"--batch", "--collection", "../ZAMP"});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_NE(r.err.find("zamp9502: ERROR : "), std::string::npos) << r.err;
}

TEST_F(BatchRunTest, TerminatedBatchRunLeavesWholeArchivesAndARerunCompletesIt) {
  const auto before = Collection();
  const BatchResult whole = Batch({"--batch", "--collection", "../ZAMP"});
  ASSERT_EQ(whole.code, 0) << whole.err;
  const auto done = Collection();
  RestoreCollection(before);

  // SIGTERM as soon as the first snippet is told as added: it waits for no
  // more than the snippet in hand.
  const BatchResult cut = Batch({"--batch", "--collection", "../ZAMP"}, {}, [](const std::string& line, pid_t pid) {
    if (line.rfind("added ", 0) == 0) ::kill(pid, SIGTERM);
  });
  if (cut.code == 0) {
    GTEST_SKIP() << "the run ended before the signal came";
  }
  EXPECT_EQ(cut.code, 128 + SIGTERM);
  ASSERT_LT(cut.lines.size(), kDemoLines.size());
  for (std::size_t i = 0; i < cut.lines.size(); ++i) EXPECT_EQ(cut.lines[i], kDemoLines[i]);
  for (const std::string& name : Names(zamp_dir())) {
    if (name == "MISC.ZMP") continue;
    EXPECT_EQ(ReadArchive(zamp(name)).status, 0) << name;
  }
  const BatchResult rest = Batch({"--batch", "--collection", "../ZAMP"});
  EXPECT_EQ(rest.code, 0) << rest.err;
  const auto after = Collection();
  for (const auto& [name, bytes] : done) {
    EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " differs after the rerun";
  }
  for (const auto& [name, bytes] : after) EXPECT_TRUE(done.count(name)) << name << " left after the rerun";
  EXPECT_EQ(Names(run_dir()), (std::set<std::string>{"NEWFOR.311", "ZAMP9502.EXE"}));
}

}  // namespace
}  // namespace zamp::update::testing
