#pragma once
// A hang-up, a termination or an interrupt that comes while one snippet is
// being merged waits until that snippet is in its archive (or the rewrite
// failed) and its member file is erased; it then takes effect as usual (the
// terminal is restored and the program ends). So such a signal never leaves
// a member file behind or a rewrite half done.
namespace zamp::update {

class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;
};

// Lets the held signals through at once; before a fatal message, which waits
// for a key, so that a hang-up still ends the program there.
void ReleaseHeldSignals();

// ReportArchiveStatus (settings) after ReleaseHeldSignals when the status is
// a failure.
void ReportStatus(unsigned short status);

}  // namespace zamp::update
