#pragma once
// The BIOS keyboard service (interrupt 16h) over the terminal's input.
//
// A key word holds the character in its low byte and the US-keyboard scan
// code in its high byte; a key without a character has 0 in the low byte
// (Down is 0x5000, F1 0x3B00, Ctrl-Left 0x7300, Alt-D 0x2000). Terminal bytes
// are decoded into key words (platform/key_decoder.h) and queue up in the
// type-ahead buffer; injected keys (tests, the headless mode) join the same
// queue. Keys that BIOS function 0 never delivered (character 0 with a scan
// code of 85h or more: F11, F12, Ctrl-Up, Alt-Left ...) are dropped on the way
// in, from the terminal and from injection alike. Shift and lock states
// cannot be read from a terminal: always 0.
//
// Ctrl-C (0x2E03) while BreakCheck is on ends the program as the run-time
// library does on Ctrl-Break: terminal restored, exit code 255. While
// BreakCheck is off it is an ordinary key.
//
// Ctrl-Z (0x2C1A) typed at the terminal suspends the program as it does any
// full-screen program (the terminal put back, the shell's prompt; the screen
// drawn again when it continues), unless CtrlZSuspends is off: where the
// program gives character 26 a meaning of its own (the pick list's Down), it
// turns it off and Ctrl-Z is an ordinary key. Keys injected by tests never
// suspend.
#include <cstdint>
#include <span>
#include <string_view>

namespace zamp::platform {

inline constexpr std::uint16_t kKeyCtrlC = 0x2E03;
inline constexpr int kBreakExitCode = 255;
inline constexpr std::uint16_t kKeyCtrlZ = 0x2C1A;
extern bool CtrlZSuspends;  // on at start

// Function 01h: true when a key is waiting; the key stays in the buffer.
// Reads terminal input that has arrived without waiting for more.
bool BiosKeyWaiting();
// The waiting key word without removing it, or 0 when none waits.
std::uint16_t BiosPeekKey();
// Function 00h: removes the first key and returns it; when none waits, waits
// for one (flushing the screen and sleeping, never spinning).
std::uint16_t BiosReadKey();
// Removes and returns the first key when one waits.
bool BiosTryReadKey(std::uint16_t& word);
// Empties the type-ahead buffer and discards terminal input not yet read.
void BiosFlushKeyboard();
// Function 02h: the shift and lock flags (the word at 0040:0017). Always 0.
std::uint16_t BiosShiftFlags();

// ---- Injection ---------------------------------------------------------------
// Appends key words to the type-ahead buffer.
void InjectKeys(std::span<const std::uint16_t> words);
void InjectKey(std::uint16_t word);
// Feeds bytes through the terminal decoder as if they had arrived in one read
// and then nothing more (so an Esc at the end is the Esc key).
void InjectTerminalBytes(std::string_view bytes);
// Number of key words in the type-ahead buffer.
int KeysQueued();

}  // namespace zamp::platform
