#pragma once
// Whole runs of the update program in a child process (update_driver, on a
// headless screen with scripted keys), on a drive made of a temporary folder:
//
//   <root>/RUN/    the current directory: ZAMP9502.EXE, NEWFOR.311
//   <root>/ZAMP/   the collection
//
// C: is <root>, so the collection is C:\ZAMP\ on every screen. Archives are
// made with the built zmp and read back with the archive module.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "platform/files/dos_files_drive.h"
#include "update/package_image.h"

namespace zamp::update::testing {

namespace fs = std::filesystem;

inline std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void WriteHost(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct ProcessResult {
  int code = -1;  // exit code, or 128 + signal
  std::string err;
};

// Runs binary with args in dir; env entries "NAME=value" replace or add.
inline ProcessResult RunProcess(const std::string& dir, const std::string& binary,
                                const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {}) {
  char err_path[] = "/tmp/zamp-run-err-XXXXXX";
  const int err_fd = ::mkstemp(err_path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(err_fd, 2);
    for (const std::string& e : env) {
      const std::size_t eq = e.find('=');
      ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    std::string b = binary;
    argv.push_back(b.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(b.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProcessResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  ::lseek(err_fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = ::read(err_fd, buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
  ::close(err_fd);
  ::unlink(err_path);
  return r;
}

// One member of an archive as read back.
struct MemberView {
  std::string name;
  std::uint32_t key = 0;
  std::string category, subject, from;
  std::uint16_t date = 0, time = 0;
  std::string data;
};

struct ArchiveView {
  archive::Status status = 0;  // of reading it
  std::vector<MemberView> members;
  std::string title;
  std::uint16_t count = 0;
  bool banner = false;
};

inline std::string g_sink;
inline void CollectSink(const std::uint8_t* block, std::size_t length) {
  g_sink.append(reinterpret_cast<const char*>(block), length);
}

// The DOS name of a host file; a folder too deep for a DOS path is reached
// through a drive of its own.
inline std::string DosOfHost(const std::string& host_path) {
  std::string dos_dir;
  const std::size_t slash = host_path.rfind('/');
  return platform::ReachHostFolder(host_path.substr(0, slash), dos_dir) == 0
             ? dos_dir + host_path.substr(slash + 1)
             : platform::DosPathOfHost(host_path);
}

inline ArchiveView ReadArchive(const std::string& host_path) {
  ArchiveView v;
  const std::string dos = DosOfHost(host_path);
  archive::MemberList list;
  archive::ReadDirectory(dos, list);
  v.status = archive::ArchiveStatus;
  if (v.status == 0) {
    archive::ArchiveTrailer trailer;
    archive::ReadTrailer(trailer);
    if (archive::ArchiveStatus != 0) v.status = archive::ArchiveStatus;
    v.title = trailer.Title().str();
    v.count = trailer.MemberCount();
    v.banner = trailer.HasBannerWord();
    archive::SetMemorySink(&CollectSink);
    for (const archive::MemberEntry* e = list.first; e != nullptr; e = e->next) {
      MemberView m;
      m.name = e->header.name.str();
      m.key = e->header.Key();
      m.category = e->header.CategoryFile().str();
      m.subject = e->header.Subject().str();
      m.from = e->header.From().str();
      m.date = e->header.FileDate();
      m.time = e->header.FileTime();
      g_sink.clear();
      archive::ExtractMember(*e);
      if (archive::ArchiveStatus != 0) v.status = archive::ArchiveStatus;
      m.data = g_sink;
      v.members.push_back(m);
    }
  }
  archive::FreeDirectory(list);
  return v;
}

// The names in a host directory, sorted.
inline std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A snippet of a fixture package or collection.
struct Snippet {
  std::string category;  // archive file name
  std::string text;
  std::uint32_t key;
  std::string subject = "Subject";
  std::string from = "Somebody";
};

class UpdateRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/zamp-update-XXXXXX";
    root_ = ::mkdtemp(templ);
    fs::create_directories(run_dir());
    fs::create_directories(zamp_dir());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The current directory and the collection, below the drive's root (the
  // tests of deep folders move them further down).
  std::string run_dir() const { return root_ + run_sub_; }
  std::string zamp_dir() const { return root_ + zamp_sub_; }
  std::string run(const std::string& name) const { return run_dir() + "/" + name; }
  std::string zamp(const std::string& name) const { return zamp_dir() + "/" + name; }

  // zmp with args in dir; the test fails when it does not succeed.
  void Zmp(const std::string& dir, const std::vector<std::string>& args) const {
    const ProcessResult r = RunProcess(dir, ZMP_BINARY, args);
    ASSERT_EQ(r.code, 0) << r.err;
  }

  // Writes a package of `snippets` (in this order) appended to a program
  // image as `exe` (ZAMP9502.EXE in the run folder by default).
  void MakePackage(const std::vector<Snippet>& snippets, const std::string& exe = "") const {
    const std::string src = root_ + "/PKGSRC";
    fs::create_directories(src);
    std::ostringstream manifest;
    manifest << "title = FIXTURE PACKAGE\n";
    for (std::size_t i = 0; i < snippets.size(); ++i) {
      const std::string file = "s" + std::to_string(i) + ".txt";
      WriteHost(src + "/" + file, snippets[i].text);
      char key[16];
      std::snprintf(key, sizeof key, "%08X", snippets[i].key);
      manifest << file << " | " << snippets[i].category << " | " << snippets[i].subject << " | "
               << snippets[i].from << " | " << key << "\n";
    }
    WriteHost(src + "/package.manifest", manifest.str());
    Zmp(src, {"pack", "package.manifest", "-o", exe.empty() ? run("ZAMP9502.EXE") : exe,
              "--program", CARRIER_PROGRAM});
  }

  // Adds snippets to collection archives as members 0001.PAS, 0002.PAS, ...
  // (numbered per archive), with the archive's title.
  void MakeCollection(const std::vector<Snippet>& snippets,
                      const std::map<std::string, std::string>& titles = {}) const {
    const std::string stage = root_ + "/STAGE";
    fs::create_directories(stage);
    std::map<std::string, int> numbers;
    for (const Snippet& s : snippets) {
      char name[32];
      std::snprintf(name, sizeof name, "%04d.PAS", ++numbers[s.category]);
      WriteHost(stage + "/" + name, s.text);
      char key[16];
      std::snprintf(key, sizeof key, "%08X", s.key);
      const auto title = titles.find(s.category);
      Zmp(stage, {"a", zamp(s.category), name, "--key", key, "--category", s.category, "--subject",
                  s.subject, "--from", s.from, "--title",
                  title == titles.end() ? std::string("FIXTURE TITLE") : title->second});
      fs::remove(stage + "/" + name);
    }
  }

  // The package members as read from ZAMP9502.EXE (or `exe`).
  ArchiveView ReadPackage(const std::string& exe = "") const {
    const std::string path = exe.empty() ? run("ZAMP9502.EXE") : exe;
    std::int32_t size = 0, offset = 0;
    const std::string dos = DosOfHost(path);
    ImageSize(dos, size, offset);
    const std::string copy = root_ + "/PACKAGE.COPY";
    CopyPayload(dos, DosOfHost(copy), offset);
    ArchiveView v = ReadArchive(copy);
    fs::remove(copy);
    return v;
  }

  struct RunOptions {
    std::string keys = "enter,esc";  // confirm the offered path; leave the viewer
    std::vector<std::string> extra;  // more driver arguments
    std::vector<std::string> env;    // ZAMP is set to C:\ZAMP unless given here
    bool screens = true;
  };

  // Runs the program once; screens() then holds the dumps of the run.
  ProcessResult Run(const RunOptions& o) {
    std::vector<std::string> args = {"--root", root_, "--keys", o.keys};
    const std::string screens = root_ + "/SCREENS.TXT";
    fs::remove(screens);
    if (o.screens) {
      args.push_back("--screens");
      args.push_back(screens);
    }
    args.insert(args.end(), o.extra.begin(), o.extra.end());
    std::vector<std::string> env = {"ZAMP=C:\\ZAMP", "PATH=/nonexistent"};
    env.insert(env.end(), o.env.begin(), o.env.end());
    const ProcessResult r = RunProcess(run_dir(), UPDATE_DRIVER, args, env);
    screens_ = ReadHost(screens);
    return r;
  }
  ProcessResult Run() { return Run(RunOptions{}); }

  // The dump that follows "=== heading" in the screens of the last run.
  std::string Screen(const std::string& heading) const {
    const std::string mark = "=== " + heading + "\n";
    const std::size_t at = screens_.find(mark);
    if (at == std::string::npos) return "";
    const std::size_t start = at + mark.size();
    const std::size_t end = screens_.find("\n=== ", start);
    return screens_.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (std::size_t at = screens_.find("=== " + prefix); at != std::string::npos;
         at = screens_.find("=== " + prefix, at + 1)) {
      ++n;
    }
    return n;
  }

  std::string root_;
  std::string run_sub_ = "/RUN";
  std::string zamp_sub_ = "/ZAMP";
  std::string screens_;
};

// A screen dump equal to golden/<name>.txt (written anew with
// ZAMP_UPDATE_GOLDEN=1, to be reviewed before committing). The elapsed time
// "Time : MM:SS" is compared as "Time : ??:??".
inline ::testing::AssertionResult ScreenIsGolden(std::string dump, const std::string& name) {
  for (std::size_t at = dump.find("Time : "); at != std::string::npos; at = dump.find("Time : ", at + 1)) {
    if (at + 12 <= dump.size() && dump[at + 9] == ':') dump.replace(at + 7, 5, "??:??");
  }
  const std::string path = std::string(UPDATE_GOLDEN_DIR) + "/" + name + ".txt";
  const char* update = std::getenv("ZAMP_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    WriteHost(path, dump);
    return ::testing::AssertionSuccess();
  }
  const std::string want = ReadHost(path);
  if (want == dump) return ::testing::AssertionSuccess();
  std::istringstream a(want), b(dump);
  std::string la, lb;
  int line = 1;
  while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
  return ::testing::AssertionFailure() << "screen differs from " << path << " at line " << line
                                       << "\n  golden: " << la << "\n  screen: " << lb << "\n"
                                       << dump;
}

}  // namespace zamp::update::testing

namespace zamp::update::testing {

// A package written with the archive module itself, so that its headers may
// hold what zmp would refuse (a category with a directory, an empty one).
// The members are 0001.PAS, 0002.PAS, ... in the order given; the result is
// the carrier program with the package appended, at `exe`.
inline Snippet g_raw_snippet;
inline void RawFiller(archive::MemberHeader& h) {
  h.SetKey(g_raw_snippet.key);
  h.SetCategoryFile(archive::CategoryText(g_raw_snippet.category));
  h.SetSubject(archive::SubjectText(g_raw_snippet.subject));
  h.SetFrom(archive::FromText(g_raw_snippet.from));
}
inline void MakeRawPackage(const std::string& stage_dir, const std::vector<Snippet>& snippets,
                           const std::string& exe) {
  fs::create_directories(stage_dir);
  const std::string package = stage_dir + "/PACKAGE.ZMP";
  archive::SetHeaderFiller(&RawFiller);
  archive::SetArchiveOption(archive::kStorePlainNames);
  for (std::size_t i = 0; i < snippets.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%04u.PAS", static_cast<unsigned>(i + 1));
    WriteHost(stage_dir + "/" + name, snippets[i].text);
    g_raw_snippet = snippets[i];
    if (i == 0) {
      archive::CreateArchive(platform::DosPathOfHost(package));
    } else {
      archive::OpenArchive(platform::DosPathOfHost(package));
    }
    ASSERT_EQ(archive::ArchiveStatus, 0);
    archive::AddFile(platform::DosPathOfHost(stage_dir + "/" + name));
    ASSERT_EQ(archive::ArchiveStatus, 0);
    archive::CloseArchive();
    fs::remove(stage_dir + "/" + name);
  }
  archive::OpenArchive(platform::DosPathOfHost(package));
  archive::ArchiveTrailer trailer = archive::ArchiveTrailer::Defaults();
  archive::WriteTrailer(trailer, static_cast<std::uint16_t>(snippets.size()));
  archive::CloseArchive();
  archive::SetHeaderFiller(nullptr);
  WriteHost(exe, ReadHost("/bin/true") + ReadHost(package));
  fs::remove(package);
}

}  // namespace zamp::update::testing
