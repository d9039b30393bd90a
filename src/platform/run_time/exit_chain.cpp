#include "platform/run_time/exit_chain.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/run_time/run_time_error.h"
#include "platform/run_time/run_time_error_line.h"
#include "platform/screen/screen_backend.h"

namespace zamp::platform {
namespace {

std::vector<ExitProcedure>& Chain() {
  static std::vector<ExitProcedure> chain;
  return chain;
}

bool g_in_atexit = false;               // the chain runs from the host's exit handlers
bool g_registered = false;              // ChainAtExit is among the host's exit handlers
bool g_registered_after_screen = false;  // ... registered after StartTerminal registered StopScreen

// Each procedure leaves the chain before it runs, so a procedure that ends the
// program again (Halt) finds only the ones still to run.
void RunChain() {
  auto& chain = Chain();
  while (!chain.empty()) {
    const ExitProcedure proc = chain.back();
    chain.pop_back();
    proc();
  }
}

// A return from main (or any std::exit) runs the chain too.
void ChainAtExit() {
  g_in_atexit = true;
  RunChain();
}

}  // namespace

void InsertExitProcedure(ExitProcedure proc) {
  if (proc == nullptr) return;
  Chain().push_back(proc);
  // The host runs its exit handlers in reverse order of registration, and the
  // terminal registers its restore when it starts. The chain must run before
  // that restore, so it registers (again) once the terminal has started.
  const bool screen = TerminalActive();
  if (!g_registered || (screen && !g_registered_after_screen)) {
    if (std::atexit(ChainAtExit) == 0) {
      g_registered = true;
      g_registered_after_screen = g_registered_after_screen || screen;
    }
  }
}

void Terminate() {
  RunChain();
  StopScreen();
  if (const auto address = CurrentErrorAddress()) WriteRunTimeErrorLine(ExitCode(), *address);
  std::fflush(nullptr);
  const int code = ExitCode() & 0xFF;
  // Inside the host's exit handlers exit may not be called again.
  if (g_in_atexit) _exit(code);
  std::exit(code);
}

void Halt(int exit_code) {
  SetExitCode(static_cast<std::uint16_t>(exit_code));
  SetErrorAddress(std::nullopt);
  Terminate();
}

std::size_t ExitProceduresPending() { return Chain().size(); }

}  // namespace zamp::platform
