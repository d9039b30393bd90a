#pragma once
// The printer device: a text output whose 128-byte buffer is emptied into one
// parallel port, LPT1 to LPT3, a character at a time through the BIOS printer
// service (platform/printer_port.h).
//
// Writes report an I/O result as the run-time library's text files do: 0 for
// success, else the printer's status byte. A status with the "selected" bit
// counts as success. The first failing character stops the output and stays,
// with the rest, in the buffer.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zamp::ui {

inline constexpr std::size_t kPrinterBufferBytes = 128;

// Binds the device to LPTn (n 1 to 3; any other n: LPT1) and opens it.
void SelectPrinter(int n);
// The bound port number: 0, 1 or 2.
int PrinterPort();
bool PrinterOpen();

// Appends text to the buffer, sending it out whenever it is full and at the
// end. Returns the I/O result (103 while the device is closed); on an error
// the text not yet buffered is not taken.
std::uint16_t PrinterWrite(std::string_view text);
// text, then CR LF.
std::uint16_t PrinterWriteLine(std::string_view text);
// Sends the buffered characters; an empty buffer sends nothing.
std::uint16_t FlushPrinter();
// Bytes waiting in the buffer.
std::size_t PrinterBuffered();
// Closes the device (its buffer is dropped) and the port files.
void ClosePrinter();

// Start-up: SelectPrinter(1). StopPrinter is its exit step: closes the device
// when it is open.
void StartPrinter();
void StopPrinter();

}  // namespace zamp::ui
