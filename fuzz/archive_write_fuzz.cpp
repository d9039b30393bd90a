// libFuzzer target for the operations that rewrite an archive. The input is
// written as C:\FUZZ.ZMP; its last bytes (up to kMaxOps) also choose a short
// sequence of operations: open, read directory, add a small file under a new
// name or under an existing member's name, delete by mask, read or write the
// trailer, close. After every operation the folder is checked:
// - the archive's name still exists (it existed before the first operation),
// - no temporary FUZZ.)1( or FUZZ.)2( is left behind,
// - the archive stays below the input size plus what the adds can bring,
// - an archive made by CreateArchive (C:\FRESH.ZMP) shows up only through a
//   successful add, and then stays, with the same bounds.
// Any violation aborts (a finding), like a crash, sanitizer report or hang.
// The folder is emptied before every run so no state carries over.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive.h"
#include "archive/lzhuf.h"
#include "platform/files/dos_files.h"
#include "platform/run_time/memory.h"

namespace {

namespace za = zamp::archive;

constexpr std::size_t kMaxOps = 6;
constexpr std::size_t kSmallFileSize = 96;
// One added member: header (189 + name) and at most its stored bytes, plus the
// trailer a rewrite may append.
constexpr std::size_t kPerAddBound = 512;
constexpr std::size_t kSlack = 4096;
// What the compressor allocates for one rewrite.
constexpr std::uint32_t kCodecBytes =
    static_cast<std::uint32_t>(zamp::archive::kOutputSize + zamp::archive::kRingSize + zamp::archive::kRingPadding +
                               sizeof(zamp::archive::HuffmanTree) + sizeof(zamp::archive::MatchTrees) +
                               zamp::archive::kBlockSize);

void CountingSink(const std::uint8_t* block, std::size_t length) {
  std::uint8_t x = 0;
  for (std::size_t i = 0; i < length; ++i) x = static_cast<std::uint8_t>(x ^ block[i]);
  (void)x;
}

void EmptyFolder(const std::string& dir, bool remove_self) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = dir + "/" + name;
      struct stat st {};
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        EmptyFolder(path, true);
      } else {
        unlink(path.c_str());
      }
    }
    closedir(d);
  }
  if (remove_self) rmdir(dir.c_str());
}

const std::string& Folder() {
  static const std::string folder = [] {
    // Under $TMPDIR when set: libFuzzer ends without running exit handlers,
    // so the script that runs the target points it at a folder it removes.
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zamp-fuzzw-XXXXXX";
    const char* made = mkdtemp(templ.data());
    if (!made) std::abort();
    zamp::platform::SetDriveRoot(made);
    za::SetMemorySink(&CountingSink);
    std::atexit([] { EmptyFolder(zamp::platform::DriveRoot(), true); });
    return std::string(made);
  }();
  return folder;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

void Fail(const char* what, std::size_t op) {
  std::fprintf(stderr, "archive_write_fuzz: %s after operation %zu\n", what, op);
  std::abort();
}

bool WriteHostFile(const std::string& path, std::uint8_t seed) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  for (std::size_t i = 0; i < kSmallFileSize; ++i) {
    std::fputc(static_cast<int>((seed + i * (i & 7)) & 0xFF), f);
  }
  std::fclose(f);
  return true;
}

// A plain 8.3 name of upper-case letters and digits, which FindFirst finds
// again under the same spelling.
bool IsPlainName(std::string_view name) {
  std::size_t base = 0, ext = 0;
  bool dot = false;
  for (char c : name) {
    if (c == '.') {
      if (dot || base == 0) return false;
      dot = true;
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      (dot ? ext : base) += 1;
    } else {
      return false;
    }
  }
  return base >= 1 && base <= 8 && ext <= 3 && !(dot && ext == 0);
}

struct Run {
  std::string folder;
  std::string archive;
  std::size_t bound = 0;
  std::string member_name;  // first member of the last directory read, when plain
  std::uint16_t member_count = 0;
  za::ArchiveTrailer trailer;
  bool fresh_seen = false;  // C:\FRESH.ZMP, made by CreateArchive, has shown up
  std::size_t fresh_bound = kSlack;
};

void Check(const Run& run, std::size_t op) {
  struct stat st {};
  if (lstat(run.archive.c_str(), &st) != 0) Fail("archive missing", op);
  if (static_cast<std::size_t>(st.st_size) > run.bound) Fail("archive grew past its bound", op);
  if (Exists(run.folder + "/FUZZ.)1(")) Fail("temporary FUZZ.)1( left", op);
  if (Exists(run.folder + "/FUZZ.)2(")) Fail("temporary FUZZ.)2( left", op);
}

// The archive made by CreateArchive appears only through an add that
// succeeded, and once there it stays.
void CheckFresh(Run& run, std::size_t op, bool added) {
  struct stat st {};
  const bool exists = lstat((run.folder + "/FRESH.ZMP").c_str(), &st) == 0;
  if (run.fresh_seen && !exists) Fail("new archive vanished", op);
  if (exists && !run.fresh_seen && !(added && za::ArchiveStatus == 0)) Fail("new archive appeared without an add", op);
  run.fresh_seen = exists;
  if (exists && static_cast<std::size_t>(st.st_size) > run.fresh_bound) Fail("new archive grew past its bound", op);
  if (Exists(run.folder + "/FRESH.)1(")) Fail("temporary FRESH.)1( left", op);
  // Until its first add the new archive is written under its temporary name,
  // which must go when it is closed.
  const bool open_fresh = za::ArchiveIsOpen() && za::ArchiveName().find("FRESH") != std::string_view::npos;
  if (!open_fresh && Exists(run.folder + "/FRESH.)2(")) Fail("temporary FRESH.)2( left", op);
}

void ReadDir(Run& run) {
  za::MemberList list;
  za::ReadDirectory("C:\\FUZZ.ZMP", list);
  run.member_name.clear();
  run.member_count = static_cast<std::uint16_t>(list.count);
  if (list.first && IsPlainName(list.first->header.name.view())) {
    run.member_name = std::string(list.first->header.name.view());
  }
  // ReadDirectory leaves the archive open; the entries are not needed.
  za::ClearList(list);
}

void Delete(const Run& run, std::uint8_t param) {
  static const char* const kMasks[] = {"*.*", "NEW.TXT", "*", "?", "*.TXT", "C:\\SRC\\*.*", "", nullptr};
  const char* text = kMasks[param & 7];
  const std::string mask = text ? std::string(text) : run.member_name;
  za::MaskList masks;
  if (!za::AddMask(mask, masks, true)) return;
  if (param & 8) za::AddMask("*.ZMP", masks, true);
  za::DeleteMembers(masks);
  za::FreeMasks(masks);
}

void Add(Run& run, bool existing, std::uint8_t param) {
  std::string name = "NEW.TXT";
  if (existing) {
    if (run.member_name.empty()) return;
    name = run.member_name;
  }
  if (!WriteHostFile(run.folder + "/SRC/" + name, param)) return;
  if (param & 1) {
    za::SetArchiveOption(za::kStorePlainNames);
  } else {
    za::ClearArchiveOption(za::kStorePlainNames);
  }
  // Parameters 4-7 leave the add little memory: just below or just above
  // what the compressor takes, so that running out meets each later step.
  const std::uint8_t budget = static_cast<std::uint8_t>((param >> 1) & 7);
  if (budget >= 4) {
    static constexpr std::uint32_t kBudgets[] = {kCodecBytes - 1, kCodecBytes + 64, kCodecBytes + 400, kCodecBytes + 1500};
    zamp::platform::ScopedMemoryBudget limit(kBudgets[budget - 4]);
    za::AddFile("C:\\SRC\\" + name);
  } else {
    za::AddFile("C:\\SRC\\" + name);
  }
  run.bound += kPerAddBound;
  run.fresh_bound += kPerAddBound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  run.folder = Folder();
  run.archive = run.folder + "/FUZZ.ZMP";
  EmptyFolder(run.folder, false);
  mkdir((run.folder + "/SRC").c_str(), 0755);
  FILE* f = std::fopen(run.archive.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
  run.bound = size + kSlack;

  za::ClearArchiveOption(za::kStorePlainNames);
  const std::size_t ops = size < kMaxOps ? size : kMaxOps;
  for (std::size_t i = 0; i < ops; ++i) {
    const std::uint8_t byte = data[size - ops + i];
    const std::uint8_t param = static_cast<std::uint8_t>(byte >> 3);
    // A rewrite leaves the archive closed; the operations that need it open
    // reopen it first unless the top bit asks for the closed case.
    const int op = byte & 7;
    if (op >= 2 && op <= 6 && !(byte & 0x80) && !za::ArchiveIsOpen()) za::OpenArchive("C:\\FUZZ.ZMP");
    switch (op) {
      case 0:
        // An odd parameter makes a new archive instead, while none is open.
        if ((param & 1) && !za::ArchiveIsOpen()) {
          za::CreateArchive("C:\\FRESH.ZMP");
        } else {
          za::OpenArchive("C:\\FUZZ.ZMP");
        }
        break;
      case 1: ReadDir(run); break;
      case 2: Add(run, false, param); break;
      case 3: Add(run, true, param); break;
      case 4: Delete(run, param); break;
      case 5: za::ReadTrailer(run.trailer); break;
      case 6: za::WriteTrailer(run.trailer, param & 1 ? run.member_count : static_cast<std::uint16_t>(param)); break;
      case 7: za::CloseArchive(); break;
    }
    Check(run, i);
    CheckFresh(run, i, op == 2 || op == 3);
  }
  za::CloseArchive();
  Check(run, ops);
  CheckFresh(run, ops, false);
  return 0;
}
