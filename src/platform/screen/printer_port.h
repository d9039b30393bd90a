#pragma once
// The BIOS printer service (interrupt 17h) for LPT1 to LPT3.
//
// Each port appends to a host file: the file named by the environment variable
// ZAMPLPT1 (ZAMPLPT2, ZAMPLPT3), or else LPT1.PRN (LPT2.PRN, LPT3.PRN) in the
// directory the program started in. The file is opened on the first character
// and stays open until ClosePrinterPorts. A port whose file cannot be opened or
// written answers kPrinterIoError without kPrinterSelected ("not selected").
#include <cstdint>

namespace zamp::platform {

inline constexpr int kPrinterPorts = 3;  // the BIOS reports three printers

// Status byte bits, as the BIOS returns them in AH.
inline constexpr std::uint8_t kPrinterTimeOut = 0x01;
inline constexpr std::uint8_t kPrinterIoError = 0x08;
inline constexpr std::uint8_t kPrinterSelected = 0x10;
inline constexpr std::uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr std::uint8_t kPrinterAcknowledge = 0x40;
inline constexpr std::uint8_t kPrinterNotBusy = 0x80;
// What a working port answers.
inline constexpr std::uint8_t kPrinterReady = kPrinterNotBusy | kPrinterSelected;

// port is 0, 1 or 2 (LPT1..LPT3); any other port answers kPrinterIoError.
// Function 00h: prints one character.
std::uint8_t PrinterPrint(int port, std::uint8_t ch);
// Function 01h: initialises the port (opens its file).
std::uint8_t PrinterInitialise(int port);
// Function 02h: the port's status (opens its file to find out).
std::uint8_t PrinterStatus(int port);
// Closes every open port file. Safe to call more than once.
void ClosePrinterPorts();

}  // namespace zamp::platform
