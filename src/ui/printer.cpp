#include "ui/printer.h"

#include <algorithm>
#include <array>

#include "platform/screen/printer_port.h"

namespace zamp::ui {
namespace {

struct PrinterDevice {
  int port = 0;
  bool open = false;
  std::array<std::uint8_t, kPrinterBufferBytes> buffer{};
  std::size_t used = 0;
};

PrinterDevice& Device() {
  static PrinterDevice device;
  return device;
}

// The I/O result of one printed character's status. A status of 0 has no bit
// to report; it is an I/O error rather than a silent success.
// The run-time library's I/O result for a write to a closed file.
constexpr std::uint16_t kFileNotOpen = 103;

std::uint16_t ResultOf(std::uint8_t status) {
  if ((status & platform::kPrinterSelected) != 0) return 0;
  return status != 0 ? status : platform::kPrinterIoError;
}

}  // namespace

void SelectPrinter(int n) {
  PrinterDevice& d = Device();
  d.port = (n >= 1 && n <= 3) ? n - 1 : 0;
  d.used = 0;
  d.open = true;  // opening a device does nothing else and succeeds
}

int PrinterPort() { return Device().port; }
bool PrinterOpen() { return Device().open; }
std::size_t PrinterBuffered() { return Device().used; }

std::uint16_t FlushPrinter() {
  PrinterDevice& d = Device();
  std::size_t sent = 0;
  std::uint16_t result = 0;
  while (sent < d.used) {
    result = ResultOf(platform::PrinterPrint(d.port, d.buffer[sent]));
    if (result != 0) break;
    ++sent;
  }
  // What was not sent moves to the buffer's front and waits there.
  std::copy(d.buffer.begin() + static_cast<std::ptrdiff_t>(sent),
            d.buffer.begin() + static_cast<std::ptrdiff_t>(d.used), d.buffer.begin());
  d.used -= sent;
  return result;
}

std::uint16_t PrinterWrite(std::string_view text) {
  PrinterDevice& d = Device();
  if (!d.open) return kFileNotOpen;
  for (const char ch : text) {
    if (d.used == d.buffer.size()) {
      if (const std::uint16_t result = FlushPrinter(); result != 0) return result;
    }
    d.buffer[d.used++] = static_cast<std::uint8_t>(ch);
  }
  return FlushPrinter();
}

std::uint16_t PrinterWriteLine(std::string_view text) {
  if (const std::uint16_t result = PrinterWrite(text); result != 0) return result;
  return PrinterWrite("\r\n");
}

void ClosePrinter() {
  PrinterDevice& d = Device();
  d.open = false;
  d.used = 0;
  platform::ClosePrinterPorts();
}

void StartPrinter() { SelectPrinter(1); }

void StopPrinter() {
  if (Device().open) ClosePrinter();
}

}  // namespace zamp::ui
