#include "platform/screen/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/screen/bios_keyboard.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/renderer.h"
#include "platform/screen/video.h"

namespace zamp::platform::detail {
namespace {

// Entering: alternate screen, no auto-wrap (a cell in the last column never
// scrolls the terminal), keypad application mode (keypad + and - tell
// themselves apart), cursor hidden until a frame shows it.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?7l\x1b=\x1b[?25l\x1b[0m\x1b[2J";
// Leaving: colours off, no scroll region, cursor shown, auto-wrap and normal
// keypad back, the alternate screen left.
constexpr char kLeave[] = "\x1b[0m\x1b[r\x1b[?25h\x1b[?7h\x1b>\x1b[?1049l";

// Every signal whose default action ends the process (besides SIGKILL, which
// cannot be caught), and the real-time signals after them: each of them puts
// the terminal back first. SIGXFSZ comes from a write past `ulimit -f`.
constexpr int kFatalSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE,
                                 SIGABRT, SIGPIPE, SIGILL,  SIGTRAP, SIGSYS,    SIGXCPU, SIGXFSZ,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                                 SIGSTKFLT,
#endif
};

template <typename Each>
void ForEachFatalSignal(Each each) {
  for (int sig : kFatalSignals) each(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
}
constexpr int kIdleMs = 55;  // one timer tick

// State read by signal handlers.
volatile sig_atomic_t g_raw = 0;  // the terminal is in raw mode now
int g_fd = -1;
int g_pipe[2] = {-1, -1};
termios g_saved{};
termios g_raw_settings{};

struct sigaction g_old_actions[NSIG];

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Wake(char why) {
  const int saved_errno = errno;
  if (g_pipe[1] >= 0) {
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &why, 1);
  }
  errno = saved_errno;
}

void EnterRaw() {
  tcsetattr(g_fd, TCSANOW, &g_raw_settings);
  WriteAll(g_fd, kEnter, sizeof kEnter - 1);
  g_raw = 1;
}

// A signal that ends the program (INT, TERM, HUP, QUIT, PIPE, USR1 and the
// others from outside, a file grown past its limit, and a crash while nothing
// else has taken SEGV, BUS, FPE): the terminal is put
// back, then the signal's own action ends the process, so the parent sees
// which signal it was (a shell reports 128 + the signal number). The run-time
// library's exit codes belong to the program's own ends (Halt, run-time
// errors, Ctrl-Break); a hang-up or a kill is none of them.
void FatalSignal(int sig) {
  RestoreTerminalNow();
  signal(sig, SIG_DFL);
  raise(sig);
}

void StopSignal(int) {
  const int saved_errno = errno;
  RestoreTerminalNow();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  struct sigaction action{};
  action.sa_handler = StopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

void ContinueSignal(int) {
  const int saved_errno = errno;
  if (g_fd >= 0) EnterRaw();
  Wake('c');
  errno = saved_errno;
}

void ResizeSignal(int) { Wake('w'); }

bool g_installed[NSIG] = {};

// A signal that was ignored when the program started (nohup, trap '' HUP INT)
// stays ignored: the user asked for that, and the program keeps running
// through it. Only where the signal would have done something is a handler
// put in its place.
void Install(int sig, void (*handler)(int), int flags, bool keep_ignored) {
  g_installed[sig] = false;
  if (sigaction(sig, nullptr, &g_old_actions[sig]) != 0) return;
  const struct sigaction& old = g_old_actions[sig];
  const bool ignored = (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN;
  if (keep_ignored && ignored) return;
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  g_installed[sig] = sigaction(sig, &action, nullptr) == 0;
}

// Puts back what was there before, unless another part of the program has
// since put its own handler in place (the run-time traps take SEGV, BUS, FPE).
void Uninstall(int sig, void (*handler)(int)) {
  struct sigaction now{};
  if (g_installed[sig] && sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 &&
      now.sa_handler == handler) {
    sigaction(sig, &g_old_actions[sig], nullptr);
  }
  g_installed[sig] = false;
}

bool Utf8Locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string v(value);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
  }
  return false;
}

// Terminals known to have no colours, and the user's NO_COLOR wish.
bool ColourTerminal() {
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour && *no_colour) return false;
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  const std::string t(term);
  if (t == "dumb") return false;
  if (t.rfind("vt", 0) == 0 && t.find("color") == std::string::npos) return false;
  return true;
}

long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

class TerminalBackend final : public ScreenBackend {
 public:
  bool Open(std::string_view message_prefix) {
    const auto say = [message_prefix](const char* text) {
      std::string line(message_prefix);
      std::fputs(line.append(text).c_str(), stderr);
    };
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      say("This program needs a terminal: standard input and output must not be redirected.\n");
      return false;
    }
    g_fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (g_fd < 0 || tcgetattr(g_fd, &g_saved) != 0 || pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      say("This program cannot set up the terminal /dev/tty.\n");
      if (g_fd >= 0) ::close(g_fd);
      g_fd = -1;
      return false;
    }
    g_raw_settings = g_saved;
    g_raw_settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    g_raw_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    g_raw_settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    g_raw_settings.c_cflag = (g_raw_settings.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    g_raw_settings.c_cc[VMIN] = 1;
    g_raw_settings.c_cc[VTIME] = 0;

    utf8_ = Utf8Locale();
    colour_ = ColourTerminal();
    decoder_ = KeyDecoder(utf8_);
    renderer_.SetOptions({utf8_, colour_});
    ReadSize();

    ForEachFatalSignal([](int sig) { Install(sig, FatalSignal, 0, true); });
    Install(SIGTSTP, StopSignal, SA_RESTART, true);
    // These two only wake the loop; they are wanted even when ignored.
    Install(SIGCONT, ContinueSignal, SA_RESTART, false);
    Install(SIGWINCH, ResizeSignal, SA_RESTART, false);
    EnterRaw();
    return true;
  }

  void Close() {
    if (g_fd < 0) return;
    Flush();
    ForEachFatalSignal([](int sig) { Uninstall(sig, FatalSignal); });
    Uninstall(SIGTSTP, StopSignal);
    Uninstall(SIGCONT, ContinueSignal);
    Uninstall(SIGWINCH, ResizeSignal);
    WriteAll(g_fd, kLeave, sizeof kLeave - 1);
    tcsetattr(g_fd, TCSAFLUSH, &g_saved);  // also drops input still on its way
    g_raw = 0;
    ::close(g_fd);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_fd = g_pipe[0] = g_pipe[1] = -1;
  }

  void Flush() override {
    if (g_fd < 0) return;
    TakeWakeUps();
    const std::string out = renderer_.Frame(VideoMemory(), CurrentFrameState());
    if (!out.empty()) WriteAll(g_fd, out.data(), out.size());
  }

  void Scrolled(int top, int bottom, int lines, bool up) override {
    if (g_fd >= 0) renderer_.Scrolled(top, bottom, lines, up);
  }

  void Sleep(std::uint32_t ms) override {
    const long deadline = NowMs() + static_cast<long>(ms);
    for (;;) {
      const long left = deadline - NowMs();
      if (left <= 0) return;
      if (g_fd < 0) {
        timespec t{left / 1000, (left % 1000) * 1000000};
        nanosleep(&t, nullptr);
        return;
      }
      pollfd fds[1] = {{g_pipe[0], POLLIN, 0}};
      if (poll(fds, 1, static_cast<int>(left)) > 0) Flush();  // a resize repaints at once
    }
  }

  void Idle() override { Wait(kIdleMs, false); }

  // Nothing but a key is awaited: poll sleeps until terminal input, a signal,
  // a resize or the timeout, so a wait with nothing due takes no wake-ups.
  void IdleUntilKey(int timeout_ms) override {
    if (g_fd < 0) return;
    const int before = KeysQueued();
    const long deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
    while (KeysQueued() == before) {
      const long left = deadline < 0 ? -1 : deadline - NowMs();
      if (deadline >= 0 && left <= 0) return;
      Wait(static_cast<int>(left), true);
    }
  }

  // A look at the keyboard is where the program pauses between drawing
  // steps (the merge checks for Esc once per snippet), so what it drew is
  // brought to the terminal first.
  void PollInput(bool wait) override {
    Flush();
    if (!wait) {
      Wait(0, false);
      return;
    }
    const int before = KeysQueued();
    while (KeysQueued() == before) Wait(-1, true);
  }

  void DiscardInput() override {
    if (g_fd >= 0) tcflush(g_fd, TCIFLUSH);
    decoder_.Reset();
  }

  void Bell() override { renderer_.Bell(); }
  int TerminalRows() const override { return rows_; }
  bool Colour() const override { return colour_; }

 private:
  void ReadSize() {
    winsize size{};
    if (ioctl(g_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    }
    renderer_.Resize(columns_, rows_);
  }

  // Reads what the pipe says: a resize or a continue after a stop.
  void TakeWakeUps() {
    char buffer[64];
    bool any = false;
    for (;;) {
      const ssize_t n = ::read(g_pipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      any = true;
    }
    if (any) ReadSize();
  }

  // Queues decoded keys; true when any was queued. While the screen is hidden
  // behind the request to enlarge the terminal, typed keys are thrown away
  // with the bell, so that nothing acts where the user cannot see it. Ctrl-C
  // with break checking on still ends the program; Ctrl-Z suspends it
  // wherever it is no key of the program's.
  bool Deliver(const std::vector<std::uint16_t>& keys) {
    if (keys.empty()) return false;
    if (renderer_.ShowingRequest()) {
      for (std::uint16_t k : keys) {
        if (k == kKeyCtrlC && BreakCheck) QueueKey(k);
        if (k == kKeyCtrlZ && CtrlZSuspends) Suspend();
      }
      renderer_.Bell();
      Flush();
      return false;
    }
    const int before = KeysQueued();
    for (std::uint16_t k : keys) {
      if (k == kKeyCtrlZ && CtrlZSuspends) {
        Suspend();
      } else {
        QueueKey(k);
      }
    }
    return KeysQueued() != before;
  }

  // Ctrl-Z: the job stops as the terminal's own suspend character would stop
  // it (the whole process group); this process goes through the TSTP
  // handler, which puts the terminal back, and through CONT, which sets it up
  // again and wakes the loop to draw the screen anew. Where TSTP was ignored
  // when the program started (no job control), nothing happens.
  void Suspend() {
    if (!g_installed[SIGTSTP]) return;
    Flush();
    ::kill(0, SIGTSTP);
  }

  // Waits up to timeout_ms (-1: no limit) for terminal input or a wake-up,
  // decodes what came and settles a pending Esc whose time is up. With
  // until_key it returns only once a key was queued.
  void Wait(int timeout_ms, bool until_key) {
    if (g_fd < 0) return;
    const long deadline = timeout_ms < 0 ? -1 : NowMs() + timeout_ms;
    for (;;) {
      const long now = NowMs();
      int timeout = deadline < 0 ? -1 : static_cast<int>(std::max(0L, deadline - now));
      if (decoder_.Pending()) {
        const long left = last_byte_ms_ + decoder_.PendingTimeoutMs() - now;
        if (left <= 0) {
          std::vector<std::uint16_t> keys;
          decoder_.Expire(keys);
          if (Deliver(keys) || !until_key) return;
          continue;
        }
        if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
      }
      pollfd fds[2] = {{g_fd, POLLIN, 0}, {g_pipe[0], POLLIN, 0}};
      const int ready = poll(fds, 2, timeout);
      if (ready < 0 && errno != EINTR) return;
      if (ready > 0 && (fds[1].revents & POLLIN)) Flush();  // resized or continued: repaint
      if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        char buffer[256];
        const ssize_t n = ::read(g_fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
          // The terminal is gone: nobody can answer any more.
          RestoreTerminalNow();
          std::_Exit(1);
        }
        if (n > 0) {
          last_byte_ms_ = NowMs();
          std::vector<std::uint16_t> keys;
          decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), keys);
          if (Deliver(keys) || !until_key) return;
        }
      }
      if (decoder_.Pending() && (deadline < 0 || NowMs() < deadline)) continue;  // settle the Esc first
      if (deadline >= 0 && NowMs() >= deadline) return;
      if (!until_key && ready > 0) return;
    }
  }

  bool utf8_ = true, colour_ = true;
  int columns_ = 80, rows_ = 25;
  KeyDecoder decoder_;
  Renderer renderer_;
  long last_byte_ms_ = 0;
};

TerminalBackend g_terminal;

}  // namespace

ScreenBackend* OpenTerminalBackend(std::string_view message_prefix) {
  return g_terminal.Open(message_prefix) ? &g_terminal : nullptr;
}

void CloseTerminalBackend() { g_terminal.Close(); }

void RestoreTerminalNow() {
  if (!g_raw || g_fd < 0) return;
  g_raw = 0;
  WriteAll(g_fd, kLeave, sizeof kLeave - 1);
  tcsetattr(g_fd, TCSANOW, &g_saved);
}

}  // namespace zamp::platform::detail
