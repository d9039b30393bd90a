#include "update/dry_run.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/files/dos_files.h"
#include "platform/run_time/exit_chain.h"
#include "settings/archive_errors.h"
#include "settings/browser_settings.h"
#include "update/collection_path.h"
#include "update/obsolete.h"
#include "update/run_mode.h"
#include "update/run_state.h"
#include "update/signal_hold.h"
#include "update/update_run.h"
#include "util/file_checks.h"
#include "util/case_tables.h"
#include "util/paths.h"
#include "util/text_fit.h"

namespace zamp::update {
namespace {

std::string g_scratch_host;  // the scratch folder, "" when there is none
std::string g_scratch_dos;

constexpr const char* kCollectionCopy = "COLL";
// Room the scratch folder's DOS path leaves for "\COLL\" and a 12-character name.
constexpr std::size_t kLongestScratch = util::kMaxPath - 19;

void RemoveScratch() {
  if (g_scratch_host.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(g_scratch_host, ignored);
  g_scratch_host.clear();
}

// A process of its own removes the scratch folder once this one has ended,
// however it ends: a hang-up, an interrupt or a termination ends the run by
// the signal's own action (no exit procedure runs), and a kill cannot be
// caught at all. It waits, blocked, for the end of a pipe whose only writer
// is this process; the exit procedure has removed the folder already when
// the run came to its end. Nothing is left to chance if it cannot be
// started: the exit procedure still removes the folder on every other end.
void StartScratchKeeper(const std::string& folder) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Signals meant for the run (Ctrl-C and a kill of the process group, a
    // hang-up of the terminal) leave the keeper to its work: it has a
    // session of its own, ignores them, and holds no stream of the run's.
    ::setsid();
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGTSTP, SIGPIPE}) ::signal(sig, SIG_IGN);
    ::close(ends[1]);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != ends[0]) ::close(fd);
    }
    char byte;
    for (;;) {
      const ssize_t n = ::read(ends[0], &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ::_exit(0);
  }
  ::close(ends[0]);
  // The write end stays open, unused, until this process ends.
  if (pid < 0) ::close(ends[1]);
}

// A new folder under `parent` (a host directory below drive C:'s root) whose
// DOS path leaves room for the copies; false when none can be made there.
bool MakeScratchIn(const std::string& parent) {
  const std::string& root = platform::DriveRoot();
  if (parent.empty() || parent[0] != '/' || (!root.empty() && parent.rfind(root + "/", 0) != 0)) return false;
  std::string templ = parent + (parent.back() == '/' ? "" : "/") + "zamp9502-dry-run-XXXXXX";
  // A hang-up, a termination or an interrupt between the making of the
  // folder and the start of its keeper waits until the keeper watches it.
  const SignalHold hold;
  if (::mkdtemp(templ.data()) == nullptr) return false;
  const std::string dos = platform::DosPathOfHost(templ);
  if (dos.size() > kLongestScratch) {
    std::error_code ignored;
    std::filesystem::remove(templ, ignored);
    return false;
  }
  g_scratch_host = templ;
  g_scratch_dos = dos;
  StartScratchKeeper(templ);
  return true;
}

// Copies one file whole; false when it cannot be read or written whole.
bool CopyFile(const std::string& from, const std::string& to) {
  platform::FileHandle in = platform::kNoHandle;
  platform::FileHandle out = platform::kNoHandle;
  if (platform::OpenFile(from, platform::OpenMode::kRead, platform::ShareMode::kDenyNone, in) != 0) return false;
  bool ok = platform::CreateNewFile(to, out) == 0;
  std::vector<std::uint8_t> block(64 * 1024);
  while (ok) {
    std::uint32_t got = 0;
    std::uint32_t put = 0;
    ok = platform::ReadFile(in, block.data(), static_cast<std::uint32_t>(block.size()), got) == 0;
    if (!ok || got == 0) break;
    ok = platform::WriteFile(out, block.data(), got, put) == 0 && put == got;
  }
  platform::CloseFile(in);
  if (out != platform::kNoHandle) platform::CloseFile(out);
  return ok;
}

}  // namespace

std::string ExtractionTarget() {
  if (!Mode.dry_run) return std::string(kExtractedPackage);
  if (g_scratch_host.empty()) {
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string root = platform::DriveRoot();
    if (!(tmpdir != nullptr && MakeScratchIn(tmpdir)) && !MakeScratchIn(root + "/tmp")) {
      settings::Fatal("ERROR : no scratch folder for the dry run in $TMPDIR or /tmp !!");
    }
    platform::InsertExitProcedure(&RemoveScratch);
  }
  return util::JoinPath(g_scratch_dos, kExtractedPackage);
}

void StageDryRun() {
  // The names the run can touch: each package member's category archive
  // and the archives of the obsolete list.
  std::set<std::string> names;
  FillObsoleteTable();
  for (const ObsoleteEntry& entry : ObsoleteTable) {
    if (!util::IsBlank(entry.ArchiveName)) names.insert(util::UpperText(entry.ArchiveName));
  }
  for (const archive::MemberEntry* m = settings::PackageList->first; m != nullptr; m = m->next) {
    const std::string category = CategoryFileOf(*m);
    if (!category.empty()) names.insert(util::UpperText(category));
  }
  const std::string copy = util::JoinPath(g_scratch_dos, kCollectionCopy);
  std::error_code ec;
  std::filesystem::create_directory(g_scratch_host + "/" + kCollectionCopy, ec);
  for (const std::string& name : names) {
    const std::string from = CollectionArchivePath(name);
    if (!util::IsPlainFile(from)) continue;
    if (!CopyFile(from, util::JoinPath(copy, name))) {
      settings::Fatal("ERROR : " + name + " could not be copied for the dry run !!");
    }
  }
  CollectionDir = util::EnsureBackslash(copy);
  // The member files pass through the work folder of the current directory,
  // the scratch folder from now on.
  platform::ChangeDirectory(g_scratch_dos);
}

}  // namespace zamp::update
