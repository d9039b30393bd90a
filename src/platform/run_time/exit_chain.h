#pragma once
// The chain of exit procedures and the program's one way to end.
//
// Modules that need a clean-up at program end insert an exit procedure; the
// procedures run in reverse order of insertion (the one inserted last runs
// first), each once, on every ordinary end: Halt, a return from main, the end
// after the error dialog, and a run-time error that nobody intercepts. After
// the chain the screen's own restore runs (StopScreen), then the run-time
// error line when an error address is still set (platform/run_time_error.h),
// and the process ends with the exit code.
//
// An exit procedure may itself call Halt: the procedures not yet run still
// run (once), and the program then ends with the new exit code.
// A crash (SIGSEGV, SIGBUS) does not run the chain: the program's data may be
// damaged, so only the terminal is restored (see run_time_error.h).
#include <cstddef>

namespace zamp::platform {

using ExitProcedure = void (*)();

// Inserts proc into the chain; at program end procedures run in reverse order
// of insertion (the one inserted last runs first), each once.
void InsertExitProcedure(ExitProcedure proc);

// Ends the program: runs the exit chain, then the screen's own restore
// (StopScreen), and exits with exit_code (its low 8 bits reach the host).
[[noreturn]] void Halt(int exit_code);

// The common termination path behind Halt and every run-time error that is not
// resumed: the chain, the screen's restore, the "Runtime error" line when an
// error address is set, and the exit with the current exit code.
[[noreturn]] void Terminate();

// Procedures waiting in the chain (for tests and diagnostics).
std::size_t ExitProceduresPending();

}  // namespace zamp::platform
