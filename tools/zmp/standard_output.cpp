#include "zmp/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "zmp/command_line.h"
#include "zmp/reporting.h"

namespace zamp::zmp {
namespace {

std::string g_failure;  // the reason of the first failed write, empty while none failed

bool Failed(int error) {
  if (g_failure.empty()) g_failure = std::strerror(error != 0 ? error : EIO);
  return false;
}

}  // namespace

bool Out(std::string_view bytes) {
  if (!g_failure.empty()) return false;
  if (bytes.empty()) return true;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return Failed(errno);
  return true;
}

bool FlushOut() {
  if (!g_failure.empty()) return false;
  errno = 0;
  if (std::fflush(stdout) != 0) return Failed(errno);
  return true;
}

bool OutputFailed() { return !g_failure.empty(); }

namespace {

bool CloseStandardOutput() {
  FlushOut();
  errno = 0;
  // Closing reports what the last write could not (a file system that
  // reports errors only at close); after a failure the stream is shut all
  // the same.
  if (std::fclose(stdout) != 0) Failed(errno);
  if (g_failure.empty()) return true;
  Error("standard output", g_failure);
  return false;
}

}  // namespace

int ExitAfterOutput(int code) {
  if (!CloseStandardOutput() && code == kExitOk) return kExitFailed;
  return code;
}

}  // namespace zamp::zmp
