#include "errors/interception.h"

#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"

namespace zamp::errors {
namespace {

bool g_installed = false;
FatalErrorHook g_hook = nullptr;

// The termination entry: every run-time error of the program comes here
// while the interception is enabled.
bool TerminationEntry(const platform::RunTimeError& error) {
  platform::ErrorAddress address = error.address;
  // A floating-point unit trap ends the program whatever follows, so the
  // fault needs no keeping beyond this error.
  switch (ClassifyFatalError(error.code, true, error.coprocessor)) {
    case FatalErrorRoute::kPassThrough:
      return false;
    case FatalErrorRoute::kExamine:
      // The unit's traps passed through above; a division trap that can be
      // stepped over is reported at the instruction after it.
      if (error.trap && error.can_resume) address = error.resume_address;
      break;
    case FatalErrorRoute::kReport:
      break;
  }
  platform::SetExitCode(error.code);
  platform::SetErrorAddress(address);
  const bool resume = g_hook == nullptr || g_hook();
  // Termination goes on with the error number from the exit code and the
  // address the error was raised at (the platform puts it back).
  return resume && error.can_resume;
}

void WithdrawInterception() { platform::SetTerminationInterceptor(nullptr); }

}  // namespace

FatalErrorRoute ClassifyFatalError(std::uint16_t code, bool has_address, bool coprocessor_fault) {
  if (!has_address || coprocessor_fault) return FatalErrorRoute::kPassThrough;
  if (code == 200 || (code >= 205 && code <= 207)) return FatalErrorRoute::kExamine;
  if (code == 202 || code == 203 || code >= 208) return FatalErrorRoute::kPassThrough;
  return FatalErrorRoute::kReport;
}

void InstallInterception() {
  if (g_installed) return;
  // The terminal takes the trap signals when it starts; they come back here.
  platform::InstallRunTimeTraps();
  platform::InsertExitProcedure(WithdrawInterception);
  g_installed = true;
  SetFatalErrorHook(true, nullptr);
}

bool InterceptInstalled() { return g_installed; }

void SetFatalErrorHook(bool enabled, FatalErrorHook hook) {
  if (!g_installed) return;
  if (enabled) {
    platform::SetExitCode(0);
    g_hook = hook;
    platform::InstallRunTimeTraps();
    platform::SetTerminationInterceptor(TerminationEntry);
  } else {
    platform::SetTerminationInterceptor(nullptr);
  }
}

}  // namespace zamp::errors
