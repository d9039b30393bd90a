// libFuzzer target: the input is an archive file. It is opened, its
// directory and trailer are read and every member is extracted into the
// memory sink. Any crash, sanitizer report, leak or hang is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/archive.h"
#include "platform/files/dos_files.h"

namespace {

std::size_t g_sunk = 0;

void CountingSink(const std::uint8_t* block, std::size_t length) {
  // Touch the bytes so a read beyond the block is seen by the sanitizer.
  std::uint8_t x = 0;
  for (std::size_t i = 0; i < length; ++i) x = static_cast<std::uint8_t>(x ^ block[i]);
  g_sunk += length + x;
}

// A private folder as drive C: for the whole run.
const std::string& Folder() {
  static const std::string folder = [] {
    // Under $TMPDIR when set: libFuzzer ends without running exit handlers,
    // so the script that runs the target points it at a folder it removes.
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zamp-fuzz-XXXXXX";
    const char* made = mkdtemp(templ.data());
    if (!made) std::abort();
    zamp::platform::SetDriveRoot(made);
    zamp::archive::SetMemorySink(&CountingSink);
    std::atexit([] {
      const std::string dir = zamp::platform::DriveRoot();
      std::remove((dir + "/FUZZ.ZMP").c_str());
      rmdir(dir.c_str());
    });
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/FUZZ.ZMP";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  using namespace zamp::archive;
  MemberList list;
  ReadDirectory("C:\\FUZZ.ZMP", list);
  ArchiveTrailer trailer;
  ReadTrailer(trailer);
  for (MemberEntry* e = list.first; e; e = e->next) ExtractMember(*e);
  FreeDirectory(list);
  return 0;
}
