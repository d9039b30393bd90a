#pragma once
// Fatal-error interception: a hook between every run-time error and the
// run-time library's termination, so that the error dialog can report the
// error instead of the library's one-line message.
//
// Which errors the hook sees (ClassifyFatalError):
// - a plain end of the program (no error address) passes straight through;
// - so does every error once the floating-point unit has trapped;
// - 202 (stack overflow), 203 (heap overflow) and 208 upwards are never
//   intercepted: the library ends the program with its own line;
// - 200 and 205 to 207 are examined: one raised by the floating-point unit
//   passes through, any other reaches the hook (a division trap with the
//   address of the instruction after the division, where it can be stepped
//   over);
// - every other error (below 200, 201, 204) reaches the hook.
//
// The hook finds the error number in the library's exit code and the error
// address in the library's error address (platform/run_time_error.h). It
// answers true to resume, false to let termination go on. Resuming returns
// from the raising call (RunError, IoCheck) to the code after the failed
// check, or, after a division trap, goes on after the division instruction
// (its address is the one the hook sees). A trap whose instruction cannot be
// stepped over (a byte division) cannot resume: a hook that asks to resume
// then lets termination go on. With no hook set, an intercepted error is
// ignored (the program resumes) where it can be.
#include <cstdint>

namespace zamp::errors {

// Called for every intercepted error; true resumes the program.
using FatalErrorHook = bool (*)();

enum class FatalErrorRoute : std::uint8_t {
  kPassThrough,  // the library's own termination goes on
  kExamine,      // look at what raised it: the floating-point unit passes through
  kReport,       // the hook sees it
};

// The route of error `code`; `has_address` is false for a plain end,
// `coprocessor_fault` once the floating-point unit has trapped.
FatalErrorRoute ClassifyFatalError(std::uint16_t code, bool has_address, bool coprocessor_fault);

// Start-up, after the screen component and before the error dialog: takes the
// traps back from the terminal, becomes active and enables itself with no
// hook. Its exit procedure withdraws the interception at program end, so an
// error in the exit procedures that run after it ends in the library's line.
void InstallInterception();
bool InterceptInstalled();

// Does nothing unless installed. Enabled: the library's exit code is set to
// 0, hook stored, and every run-time error passes through the interception.
// Disabled: errors end in the library's own way again (the stored hook stays).
void SetFatalErrorHook(bool enabled, FatalErrorHook hook);

}  // namespace zamp::errors
