#pragma once
// Where the screen and the keyboard go: a real terminal or nowhere (headless).
//
// This is the one place the backend is chosen. Until one of the Start calls,
// the component runs headless with the default options, so tests can draw
// without any set-up.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::platform {

struct HeadlessOptions {
  int terminal_columns = 80;  // the pretend terminal's size (decides 8x8 rows)
  int terminal_rows = 25;
  bool colour = true;         // false: a monochrome adapter (mode 7)
  bool real_delays = false;   // false: Delay only counts, it does not sleep
};

// Headless: no terminal; keys come only from injection (platform/bios_keyboard.h).
// Resets the screen (80x25 mode 3 or 7, blanks in 0x07), the window, the
// cursor, the text device, the type-ahead buffer and the delay counter.
void StartHeadless(const HeadlessOptions& options = {});

// Terminal: /dev/tty in raw mode on the alternate screen, restored on every
// way out (exit, Ctrl-C break, the signals INT, TERM, HUP, QUIT, SEGV, BUS, FPE,
// ABRT, PIPE; put back while stopped by TSTP). When standard input or output is
// not a terminal, writes a message to standard error and returns false; the
// caller then ends with exit code 1. The message starts with
// `message_prefix` (a tool's "zmp: ").
bool StartTerminal(std::string_view message_prefix = {});

// Puts the terminal back as it was found (no-op when headless or already
// stopped). At a normal end input still on its way is drained.
void StopScreen();

// Safe inside a signal handler: one write of a prepared byte string (colours
// reset, cursor shown, alternate screen left) and the saved termios put back.
// For crash handlers elsewhere in the program that end the process themselves.
void RestoreTerminalFromSignal();

bool TerminalActive();

// Total milliseconds passed to Delay since the last Start (headless tests
// check the step delays of animations with it).
std::uint64_t DelayedMilliseconds();

// Headless: called on every IdleSlice while the type-ahead buffer is empty, so
// a test can inject the next keys. When no hook is set and a key is awaited
// with nothing queued, the program could never go on: the process reports it
// on standard error and aborts.
using IdleHook = void (*)();
void SetIdleHook(IdleHook hook);

// Headless: the time limit of the last idle pass of a key wait (IdleUntilKey),
// -1 when it had nothing due. On a terminal that is how long it sleeps.
int LastKeyWaitTimeout();

}  // namespace zamp::platform
