#pragma once
// The terminal backend: /dev/tty in raw mode on the alternate screen.
//
// Owns the terminal file, the saved settings, the signal handlers, the
// wake-up pipe (SIGWINCH, SIGCONT) and the key decoder. Everything a signal
// handler touches is prepared beforehand: the restore is one write of a fixed
// byte string and one tcsetattr.
#include <string_view>

#include "platform/screen/screen_internal.h"

namespace zamp::platform::detail {

// Opens the terminal; false (with a message on standard error) when standard
// input or output is not a terminal or /dev/tty cannot be set up.
// Messages about a missing terminal start with `message_prefix`.
ScreenBackend* OpenTerminalBackend(std::string_view message_prefix);
// Puts the terminal back and releases it; the backend object stays valid but
// inactive. Safe to call more than once.
void CloseTerminalBackend();
// Async-signal-safe restore (see platform/screen_backend.h).
void RestoreTerminalNow();

}  // namespace zamp::platform::detail
