// The choice of backend, and the headless one.
#include "platform/screen/screen_backend.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "platform/screen/bios_keyboard.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/terminal.h"
#include "platform/screen/video.h"

namespace zamp::platform {
namespace detail {
namespace {

// So many idle passes in a row without a key and without a hook that could
// bring one: the program waits for a key that no script will send.
constexpr long kStarvedIdleSlices = 1000000;

int g_key_wait_timeout = -1;

class HeadlessBackend final : public ScreenBackend {
 public:
  void Configure(const HeadlessOptions& options) { options_ = options; }
  void Flush() override {}
  void Scrolled(int, int, int, bool) override {}
  void Sleep(std::uint32_t ms) override {
    if (!options_.real_delays || ms == 0) return;
    timespec t{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
    // nanosleep writes the time left back into t when a signal cuts it short, so the loop sleeps
    // only the rest.
    while (nanosleep(&t, &t) != 0) {
    }
  }
  // The hook runs only while the queue is empty, and the queue is looked at again afterwards
  // because the hook may have filled it. With a hook set the count never grows, so such a wait can
  // go on without end.
  void Idle() override {
    if (KeysQueued() > 0) {
      starved_ = 0;
      return;
    }
    if (hook_) hook_();
    if (KeysQueued() > 0) {
      starved_ = 0;
    } else if (!hook_ && ++starved_ >= kStarvedIdleSlices) {
      Starved();
    }
  }
  void IdleUntilKey(int timeout_ms) override {
    g_key_wait_timeout = timeout_ms;
    Idle();
  }
  // Stricter than Idle: with wait set, the hook gets one chance to queue a key, and if the queue
  // is still empty the process aborts at once.
  void PollInput(bool wait) override {
    if (!wait || KeysQueued() > 0) return;
    if (hook_) hook_();
    if (KeysQueued() == 0) Starved();
  }
  void DiscardInput() override {}
  void Bell() override {}
  int TerminalRows() const override { return options_.terminal_rows; }
  bool Colour() const override { return options_.colour; }

  IdleHook hook_ = nullptr;

 private:
  [[noreturn]] static void Starved() {
    std::fputs("headless screen: the program waits for a key and none is queued or can come\n", stderr);
    std::abort();
  }
  HeadlessOptions options_;
  long starved_ = 0;
};

HeadlessBackend g_headless;
ScreenBackend* g_backend = &g_headless;
std::uint64_t g_delayed_ms = 0;

// The screen starts headless and blank, so code that draws needs no set-up.
const bool g_started = [] {
  ResetVideo();
  return true;
}();

// Both Start functions call this after g_backend is set, so a reset that asks Backend() gets the
// new one.
void Reset() {
  ResetVideo();
  ResetTextDevice();
  ResetKeyboard();
  g_delayed_ms = 0;
}

}  // namespace

ScreenBackend& Backend() { return *g_backend; }

void CountDelay(std::uint32_t ms) {
  g_delayed_ms += ms;
  ToneTime(ms);
}

void ResetDelayCount() { g_delayed_ms = 0; }

void BreakExit() {
  // std::exit also runs the StopScreen registered with atexit; by then the backend is headless, so
  // that second call returns at once.
  StopScreen();
  std::exit(kBreakExitCode);
}

}  // namespace detail

void StartHeadless(const HeadlessOptions& options) {
  StopScreen();
  detail::g_headless.Configure(options);
  // A hook from an earlier run is dropped here, so SetIdleHook has to come after this call.
  detail::g_headless.hook_ = nullptr;
  detail::g_backend = &detail::g_headless;
  detail::Reset();
}

bool StartTerminal(std::string_view message_prefix) {
  StopScreen();
  detail::ScreenBackend* terminal = detail::OpenTerminalBackend(message_prefix);
  // StopScreen has already made the headless backend current, so a failed start leaves that one in
  // use and skips Reset.
  if (!terminal) return false;
  detail::g_backend = terminal;
  detail::Reset();
  // The static is initialised once, so repeated starts register StopScreen with atexit a single
  // time.
  static const bool registered = [] { return std::atexit(StopScreen) == 0; }();
  (void)registered;
  return true;
}

void StopScreen() {
  if (detail::g_backend == &detail::g_headless) return;
  detail::CloseTerminalBackend();
  detail::g_backend = &detail::g_headless;
}

void RestoreTerminalFromSignal() { detail::RestoreTerminalNow(); }

bool TerminalActive() { return detail::g_backend != &detail::g_headless; }

std::uint64_t DelayedMilliseconds() { return detail::g_delayed_ms; }

void SetIdleHook(IdleHook hook) { detail::g_headless.hook_ = hook; }

int LastKeyWaitTimeout() { return detail::g_key_wait_timeout; }

}  // namespace zamp::platform
