#include "platform/run_time/run_time_error.h"

#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error_line.h"
#include "platform/screen/screen_backend.h"

namespace zamp::platform {
namespace {

std::uint16_t g_exit_code = 0;
bool g_has_address = false;
ErrorAddress g_address;
std::uint16_t g_io_result = 0;
TerminationInterceptor g_interceptor = nullptr;
volatile sig_atomic_t g_intercepting = 0;  // an interceptor call is under way

// The lowest address of the program's loadable segments: the load address.
int FirstObject(dl_phdr_info* info, std::size_t, void* data) {
  std::uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_LOAD && ph.p_vaddr < lowest) lowest = ph.p_vaddr;
  }
  if (lowest == UINTPTR_MAX) lowest = 0;
  *static_cast<std::uintptr_t*>(data) = info->dlpi_addr + lowest;
  return 1;  // the first object is the program itself
}

std::uintptr_t FindLoadAddress() {
  std::uintptr_t base = 0;
  dl_iterate_phdr(FirstObject, &base);
  return base;
}

// Found before main, as the crash handler may not look it up.
const std::uintptr_t g_load_address = FindLoadAddress();

char HexDigit(unsigned v) { return "0123456789ABCDEF"[v & 0xF]; }

void PutHex4(char* out, std::uint16_t v) {
  for (int i = 3; i >= 0; --i) {
    out[i] = HexDigit(v);
    v = static_cast<std::uint16_t>(v >> 4);
  }
}

// Hands the error to the interceptor; true when it asks to resume. An error
// raised while the interceptor is at work is not intercepted again.
bool Intercept(const RunTimeError& error) {
  g_exit_code = error.code;
  g_has_address = true;
  g_address = error.address;
  if (g_interceptor == nullptr || g_intercepting) return false;
  g_intercepting = 1;
  const bool resume = g_interceptor(error);
  g_intercepting = 0;
  return resume;
}

// Termination goes on with the exit code as the interceptor left it and the
// address the error was raised at.
[[noreturn]] void EndWith(const RunTimeError& error) {
  g_has_address = true;
  g_address = error.address;
  Terminate();
}

void Resumed() {
  g_exit_code = 0;
  g_has_address = false;
}

// The raising entries resume by returning to their caller.
void RaiseAt(std::uint16_t code, std::uintptr_t pc) {
  const ErrorAddress at = ErrorAddressOf(pc);
  const RunTimeError error{code, at, false, false, true, at};
  if (!Intercept(error)) EndWith(error);
  Resumed();
}

std::uintptr_t ProgramCounter(void* context, void* fallback) {
#if defined(__x86_64__)
  if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#elif defined(__i386__)
  if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EIP]);
#endif
  return reinterpret_cast<std::uintptr_t>(fallback);
}

// Where the trapped program goes on when the handler returns; false where
// this platform cannot move it.
bool SetProgramCounter(void* context, std::uintptr_t pc) {
#if defined(__x86_64__)
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(pc);
  return true;
#else
  (void)context;
  (void)pc;
  return false;
#endif
}

// A signal sent from outside (kill -FPE, sigqueue, the kernel for another
// process's sake) is no trap of this program: nothing of the program runs,
// the terminal is put back and the signal's own action ends the process.
bool SentFromOutside(const siginfo_t* info) { return info->si_code <= 0 || info->si_code == SI_KERNEL; }

void EndBySignal(int sig) {
  RestoreTerminalFromSignal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void DivideTrap(int sig, siginfo_t* info, void* context) {
  if (SentFromOutside(info)) {
    EndBySignal(sig);
    return;
  }
  std::uint16_t code = kErrorDivisionByZero;
  bool coprocessor = true;
  switch (info->si_code) {
    case FPE_INTDIV:
    case FPE_INTOVF:
      coprocessor = false;
      break;
    case FPE_FLTDIV:
      break;
    case FPE_FLTOVF:
      code = kErrorFloatOverflow;
      break;
    case FPE_FLTUND:
      code = kErrorFloatUnderflow;
      break;
    default:
      code = kErrorInvalidFloat;
      break;
  }
  const std::uintptr_t pc = ProgramCounter(context, info->si_addr);
#if defined(__x86_64__)
  const int step = coprocessor ? 0 : StepOverLength(reinterpret_cast<const std::uint8_t*>(pc));
#else
  const int step = 0;
#endif
  // An instruction that cannot be stepped over would only trap again.
  const RunTimeError error{code,    ErrorAddressOf(pc), true, coprocessor, step > 0,
                           ErrorAddressOf(pc + static_cast<std::uintptr_t>(step))};
  if (Intercept(error) && step > 0 && SetProgramCounter(context, pc + static_cast<std::uintptr_t>(step))) {
    Resumed();
    return;
  }
  EndWith(error);
}

// A crash: the program's data may be damaged, so nothing of it runs; the
// terminal is put back, the line written, and the process ends.
void CrashTrap(int, siginfo_t* info, void* context) {
  RestoreTerminalFromSignal();
  WriteRunTimeErrorLine(kErrorCrash, ErrorAddressOf(ProgramCounter(context, info->si_addr)));
  _exit(kErrorCrash);
}

alignas(16) char g_crash_stack[64 * 1024];

}  // namespace

std::uint16_t ExitCode() { return g_exit_code; }
void SetExitCode(std::uint16_t code) { g_exit_code = code; }

std::optional<ErrorAddress> CurrentErrorAddress() {
  if (!g_has_address) return std::nullopt;
  return g_address;
}

void SetErrorAddress(std::optional<ErrorAddress> address) {
  g_has_address = address.has_value();
  g_address = address.value_or(ErrorAddress{});
}

std::uint16_t IoResult() {
  const std::uint16_t status = g_io_result;
  g_io_result = 0;
  return status;
}

void SetIoResult(std::uint16_t status) { g_io_result = status; }

std::string ErrorAddressText(std::optional<ErrorAddress> address) {
  const ErrorAddress a = address.value_or(ErrorAddress{});
  char text[9];
  PutHex4(text, a.segment);
  text[4] = ':';
  PutHex4(text + 5, a.offset);
  return std::string(text, 9);
}

ErrorAddress ErrorAddressOf(std::uintptr_t code_address) {
  const auto relative = static_cast<std::uint32_t>(code_address - g_load_address);
  return {static_cast<std::uint16_t>(relative >> 16), static_cast<std::uint16_t>(relative & 0xFFFF)};
}

void WriteRunTimeErrorLine(std::uint16_t code, ErrorAddress address) {
  char line[48] = "Runtime error ";
  std::size_t n = std::strlen(line);
  char digits[5];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + code % 10);
    code = static_cast<std::uint16_t>(code / 10);
  } while (code != 0);
  while (count > 0) line[n++] = digits[--count];
  std::memcpy(line + n, " at ", 4);
  n += 4;
  PutHex4(line + n, address.segment);
  line[n + 4] = ':';
  PutHex4(line + n + 5, address.offset);
  n += 9;
  line[n++] = '\n';
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(STDERR_FILENO, line + done, n - done);
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
}

__attribute__((noinline)) void RunError(std::uint16_t code) {
  RaiseAt(code, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

__attribute__((noinline)) void IoCheck(std::uint16_t status) {
  if (status == 0) return;
  g_io_result = status;
  RaiseAt(status, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

int StepOverLength(const std::uint8_t* code) {
  int n = 0;
  // Legacy prefixes: operand and address size, segments, lock and repeats.
  for (; n < 14; ++n) {
    const std::uint8_t b = code[n];
    const bool prefix = b == 0x66 || b == 0x67 || b == 0xF0 || b == 0xF2 || b == 0xF3 ||
                        b == 0x2E || b == 0x36 || b == 0x3E || b == 0x26 || b == 0x64 || b == 0x65;
    if (!prefix) break;
  }
  if ((code[n] & 0xF0) == 0x40) ++n;  // REX
  if (code[n] != 0xF7) return 0;
  const std::uint8_t modrm = code[n + 1];
  const int mod = modrm >> 6;
  const int rm = modrm & 7;
  int length = n + 2;
  if (mod == 3) return length;
  if (rm == 4) {  // a SIB byte follows; base 5 without displacement means disp32
    const int base = code[n + 2] & 7;
    ++length;
    if (mod == 0 && base == 5) length += 4;
  } else if (mod == 0 && rm == 5) {
    length += 4;  // RIP-relative disp32
  }
  if (mod == 1) length += 1;
  if (mod == 2) length += 4;
  return length <= 15 ? length : 0;
}

void SetTerminationInterceptor(TerminationInterceptor interceptor) { g_interceptor = interceptor; }
TerminationInterceptor CurrentTerminationInterceptor() { return g_interceptor; }

void InstallRunTimeTraps() {
  static bool stack_ready = [] {
    stack_t stack{};
    stack.ss_sp = g_crash_stack;
    stack.ss_size = sizeof g_crash_stack;
    return sigaltstack(&stack, nullptr) == 0;
  }();
  struct sigaction divide{};
  divide.sa_sigaction = DivideTrap;
  sigemptyset(&divide.sa_mask);
  // A trap inside the error dialog must reach the handler again.
  divide.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigaction(SIGFPE, &divide, nullptr);

  struct sigaction crash{};
  crash.sa_sigaction = CrashTrap;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_SIGINFO | (stack_ready ? SA_ONSTACK : 0);
  sigaction(SIGSEGV, &crash, nullptr);
  sigaction(SIGBUS, &crash, nullptr);
}

}  // namespace zamp::platform
