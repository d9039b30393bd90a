// zamp9502: the ZAMP Disk Update Program. It takes no arguments; the
// package it installs is appended to ZAMP9502.EXE in the current directory.
#include "platform/run_time/exit_chain.h"
#include "platform/screen/screen_backend.h"
#include "update/update_run.h"

int main() {
  // Without a terminal the screen component says so on standard error.
  if (!zamp::platform::StartTerminal()) return 1;
  zamp::update::StartModules();
  zamp::update::UpdateRun();
  zamp::platform::Halt(0);
}
