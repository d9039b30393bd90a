#pragma once
// What the fuzz targets share: a private folder as drive C: and the check
// that turns a broken promise into a finding.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/dos_files_drive.h"

namespace zamp::fuzzing {

// Reports what does not hold and aborts, so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* target, std::string_view what) {
  std::fprintf(stderr, "%s: %.*s\n", target, static_cast<int>(what.size()), what.data());
  std::abort();
}

// A fresh folder under $TMPDIR (the fuzz script points it at a folder it
// removes, as libFuzzer ends without running exit handlers), made drive C:
// on the first call.
inline const std::string& DriveFolder(const char* tag) {
  static const std::string folder = [tag] {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zamp-" + tag + "-XXXXXX";
    const char* made = mkdtemp(templ.data());
    if (!made) std::abort();
    platform::SetDriveRoot(made);
    return std::string(made);
  }();
  return folder;
}

// Writes bytes to a host file; false when it cannot be written.
inline bool WriteHostFile(const std::string& path, const void* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The whole content of a host file; false when it cannot be read.
inline bool ReadHostFile(const std::string& path, std::string& out) {
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, f)) > 0) out.append(block, got);
  std::fclose(f);
  return true;
}

}  // namespace zamp::fuzzing
