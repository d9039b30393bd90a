#include "platform/screen/printer_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace zamp::platform {
namespace {

// The directory the program started in, taken before main runs, so a later
// change of directory does not move the printer files.
std::string StartDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}
const std::string g_start_directory = StartDirectory();

int g_fd[kPrinterPorts] = {-1, -1, -1};

std::string PortFile(int port) {
  const std::string n = std::to_string(port + 1);
  const char* named = std::getenv(("ZAMPLPT" + n).c_str());
  if (named && *named) return named;
  return g_start_directory + "/LPT" + n + ".PRN";
}

bool ValidPort(int port) { return port >= 0 && port < kPrinterPorts; }

// Opens the port's file when it is not open yet; false when it cannot be.
bool Open(int port) {
  if (g_fd[port] >= 0) return true;
  g_fd[port] = ::open(PortFile(port).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  return g_fd[port] >= 0;
}

}  // namespace

std::uint8_t PrinterPrint(int port, std::uint8_t ch) {
  if (!ValidPort(port) || !Open(port)) return kPrinterIoError;
  for (;;) {
    const ssize_t n = ::write(g_fd[port], &ch, 1);
    if (n == 1) return kPrinterReady;
    if (n < 0 && errno == EINTR) continue;
    return kPrinterIoError;
  }
}

std::uint8_t PrinterInitialise(int port) { return PrinterStatus(port); }

std::uint8_t PrinterStatus(int port) {
  return ValidPort(port) && Open(port) ? kPrinterReady : kPrinterIoError;
}

void ClosePrinterPorts() {
  for (int& fd : g_fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace zamp::platform
