/*
 * Blocks three signals through the signal mask, so one that arrives stays pending until unblocking
 * delivers it. Holds are not counted: the first release ends them all.
 */
#include "update/signal_hold.h"

#include <signal.h>

#include "settings/archive_errors.h"

namespace zamp::update {
namespace {

sigset_t HeldSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

SignalHold::SignalHold() {
  const sigset_t set = HeldSet();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

SignalHold::~SignalHold() { ReleaseHeldSignals(); }

void ReleaseHeldSignals() {
  const sigset_t set = HeldSet();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void ReportStatus(unsigned short status) {
  // Multiples of 10000, such as 0, keep the hold.
  if (status % 10000 != 0) ReleaseHeldSignals();
  settings::ReportArchiveStatus(status);
}

}  // namespace zamp::update
