// The exit chain and the run-time library's own ending. Every case ends a
// process, so each runs as a death test in a child; exit procedures write to
// standard error, where the order shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/run_time/run_time_traps.h"
#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"

namespace zamp::platform {
namespace {

using zamp::testing::Divide;
#if defined(__x86_64__)
using zamp::testing::ByteDivide;
#endif

// Writes straight to the descriptor without a buffer, so the text keeps the order of the calls and
// is not lost when the process ends abruptly.
void Say(const char* text) { (void)!::write(STDERR_FILENO, text, __builtin_strlen(text)); }
void ProcA() { Say("A"); }
void ProcB() { Say("B"); }
void ProcC() { Say("C"); }
// Ends the program again from inside the chain: the rest still runs once.
void ProcHalts() {
  Say("H");
  Halt(7);
}
void InsertABC() {
  InsertExitProcedure(ProcA);
  InsertExitProcedure(ProcB);
  InsertExitProcedure(ProcC);
}

// The last procedure inserted runs first, so A, B, C come out as CBA. The pattern is anchored at
// both ends: a procedure that ran twice would add a letter and fail the test.
TEST(ExitChainDeathTest, HaltRunsTheChainInReverseOrderOnce) {
  EXPECT_EXIT(
      {
        InsertABC();
        Halt(3);
      },
      ::testing::ExitedWithCode(3), "^CBA$");
}

TEST(ExitChainDeathTest, AnOrdinaryExitRunsTheChainToo) {
  // What a return from main does: the host's exit handlers run the chain.
  EXPECT_EXIT(
      {
        InsertABC();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^CBA$");
}

// C runs, then H calls Halt(7), which replaces the exit code 0 and continues with A instead of
// starting the chain again: CHA. The second case does the same when the chain was entered through
// std::exit.
TEST(ExitChainDeathTest, HaltInsideAnExitProcedureRunsTheRestOnce) {
  EXPECT_EXIT(
      {
        InsertExitProcedure(ProcA);
        InsertExitProcedure(ProcHalts);
        InsertExitProcedure(ProcC);
        Halt(0);
      },
      ::testing::ExitedWithCode(7), "^CHA$");
  EXPECT_EXIT(
      {
        InsertExitProcedure(ProcA);
        InsertExitProcedure(ProcHalts);
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "^HA$");
}

// The chain runs before the message, so CBA stands directly in front of it. For status 300 the
// host sees 300 - 256 = 44, while the line still says 300.
TEST(RunTimeErrorDeathTest, AnErrorNobodyInterceptsEndsWithTheLibraryLine) {
  EXPECT_EXIT(
      {
        InsertABC();
        RunError(kErrorHeapOverflow);
      },
      ::testing::ExitedWithCode(203), "^CBARuntime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
  // Exit codes reach the host modulo 256; the line keeps the number.
  EXPECT_EXIT(IoCheck(300), ::testing::ExitedWithCode(300 % 256), "^Runtime error 300 at ");
}

// The message depends on the error address that is left once the chain has run: without one,
// nothing is printed, but the exit code stays 201.
TEST(RunTimeErrorDeathTest, AnExitProcedureCanClearTheErrorAddress) {
  EXPECT_EXIT(
      {
        InsertExitProcedure([] { SetErrorAddress(std::nullopt); });
        RunError(kErrorRangeCheck);
      },
      ::testing::ExitedWithCode(201), "^$");
}

// Volatile, so the compiler cannot know that the divisor is zero and must leave the division to
// run time.
volatile int g_zero = 0;

// The letter A tells the two endings apart: a division error runs the exit chain before its
// message, a crash prints the message alone.
TEST(RunTimeErrorDeathTest, TrapsBecomeRunTimeErrors) {
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        InsertExitProcedure(ProcA);
        std::printf("%d", Divide(7, g_zero));
      },
      ::testing::ExitedWithCode(200), "^ARuntime error 200 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
  // A crash runs none of the program's exit procedures.
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        InsertExitProcedure(ProcA);
        std::raise(SIGSEGV);
      },
      ::testing::ExitedWithCode(216), "^Runtime error 216 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        std::raise(SIGBUS);
      },
      ::testing::ExitedWithCode(216), "^Runtime error 216 at ");
}

// SIGFPE sent as a signal (kill -FPE; si_code no trap's) is no run-time
// error: nothing of the program runs, the signal itself ends the process.
TEST(RunTimeErrorDeathTest, ASignalledFpeIsNoRunTimeError) {
  // The empty output proves three things at once: ProcA did not run, no error line was written and
  // the call after kill was not reached.
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        InsertExitProcedure(ProcA);
        ::kill(::getpid(), SIGFPE);
        Say("survived");
      },
      ::testing::KilledBySignal(SIGFPE), "^$");
}

// A stack overflow still reaches the crash handler (alternate stack).
__attribute__((noinline)) int Deep(int n) {
  // Each level takes at least 1 KB, and pad is read after the inner call, so the recursion cannot
  // become a loop. 1 << 30 levels would need a terabyte of stack.
  volatile char pad[1024];
  pad[0] = static_cast<char>(n);
  return n == 0 ? pad[0] : Deep(n - 1) + pad[0];
}

TEST(RunTimeErrorDeathTest, StackOverflowIsACrash) {
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        std::printf("%d", Deep(1 << 30));
      },
      ::testing::ExitedWithCode(216), "^Runtime error 216 at ");
}

// Null until an interceptor has run; afterwards it points to g_last, a copy, so that tests need
// not keep the reference passed to the interceptor.
const RunTimeError* g_seen = nullptr;
RunTimeError g_last;
int g_answers_resume = 0;
// Returning true asks for the program to go on after the error, false lets it end.
bool Interceptor(const RunTimeError& error) {
  g_last = error;
  g_seen = &g_last;
  return g_answers_resume != 0;
}

// Relies on g_seen being null at the start to show that IoCheck(0) calls nobody, and sets it back
// to null at the end.
TEST(RunTimeErrorTest, ARaisedErrorResumesAfterTheCallWhenTheInterceptorSaysSo) {
  g_answers_resume = 1;
  SetTerminationInterceptor(Interceptor);
  SetIoResult(0);
  IoCheck(0);
  EXPECT_EQ(g_seen, nullptr) << "status 0 is no error";
  IoCheck(2);
  ASSERT_NE(g_seen, nullptr);
  EXPECT_EQ(g_last.code, 2);
  EXPECT_FALSE(g_last.trap);
  EXPECT_EQ(IoResult(), 2) << "the pending status is kept for the interceptor";
  EXPECT_EQ(IoResult(), 0) << "fetching clears it";
  RunError(kErrorRangeCheck);
  EXPECT_EQ(g_last.code, kErrorRangeCheck);
  // Resumed: the state is clean again.
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(CurrentErrorAddress().has_value());
  // The interceptor outlasts the test unless removed, and errors in later tests would reach it.
  SetTerminationInterceptor(nullptr);
  g_seen = nullptr;
}

#if defined(__x86_64__)
TEST(RunTimeErrorTest, ADivisionTrapResumesAfterTheDivisionInstruction) {
  g_seen = nullptr;
  // The lambda captures nothing and reports through the globals, as Interceptor does, but always
  // asks to resume.
  SetTerminationInterceptor([](const RunTimeError& e) {
    g_last = e;
    g_seen = &g_last;
    return true;
  });
  InstallRunTimeTraps();
  std::printf("%d\n", Divide(7, g_zero));  // goes on with whatever the registers hold
  SetTerminationInterceptor(nullptr);
  ASSERT_NE(g_seen, nullptr);
  EXPECT_TRUE(g_last.trap);
  EXPECT_FALSE(g_last.coprocessor);
  EXPECT_TRUE(g_last.can_resume);
  EXPECT_EQ(g_last.code, kErrorDivisionByZero);
  // Joins segment and offset into one number, so that subtracting two addresses gives a distance
  // in bytes.
  const auto at = [](ErrorAddress a) { return (std::uint32_t{a.segment} << 16) | a.offset; };
  const std::uint32_t step = at(g_last.resume_address) - at(g_last.address);
  // The distance is the length of the division instruction: 2 bytes between registers, up to 7
  // with a direct address, as in the table of StepOverLengthTest.
  EXPECT_GE(step, 2u);
  EXPECT_LE(step, 7u);
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_FALSE(CurrentErrorAddress().has_value());
}

// can_resume outranks the interceptor's answer: it returns true, yet the process ends with code
// 200 and the usual line.
TEST(RunTimeErrorDeathTest, AByteDivisionTrapIsNotResumedWhateverTheInterceptorSays) {
  EXPECT_EXIT(
      {
        InstallRunTimeTraps();
        SetTerminationInterceptor([](const RunTimeError& e) {
          Say(e.trap && !e.can_resume ? "trap " : "other ");
          return true;
        });
        std::printf("%d", ByteDivide(static_cast<std::uint8_t>(g_zero)));
      },
      ::testing::ExitedWithCode(200), "^trap Runtime error 200 at ");
}
#endif

TEST(StepOverLengthTest, CoversTheDivisionEncodings) {
  // A length of 0 means that the instruction is not to be stepped over. For 48 F7 74 24 08 the
  // count is one byte each for prefix, opcode, ModRM, SIB and displacement: 5.
  const struct {
    std::vector<std::uint8_t> code;
    int length;
    const char* what;
  } rows[] = {
      {{0xF7, 0xF9}, 2, "idiv ecx"},
      {{0x48, 0xF7, 0xF9}, 3, "idiv rcx"},
      {{0x41, 0xF7, 0xF8}, 3, "idiv r8d"},
      {{0x66, 0xF7, 0xF9}, 3, "idiv cx"},
      {{0xF7, 0x39}, 2, "idiv dword [rcx]"},
      {{0xF7, 0x7D, 0xFC}, 3, "idiv dword [rbp-4]: 8-bit displacement"},
      {{0xF7, 0xBD, 0x00, 0x01, 0x00, 0x00}, 6, "idiv dword [rbp+256]: 32-bit displacement"},
      {{0xF7, 0x3D, 0x10, 0x00, 0x00, 0x00}, 6, "idiv dword [rip+16]"},
      {{0xF7, 0x3C, 0x24}, 3, "idiv dword [rsp]: SIB"},
      {{0x48, 0xF7, 0x74, 0x24, 0x08}, 5, "div qword [rsp+8]"},
      {{0xF7, 0x3C, 0x25, 0x00, 0x10, 0x00, 0x00}, 7, "idiv dword [4096]: direct address"},
      {{0xF6, 0xF1}, 0, "div cl: a byte division"},
      {{0x90, 0x90}, 0, "nop"},
      {{0xD8, 0xF1}, 0, "fdiv: the floating-point unit's"},
  };
  for (const auto& row : rows) {
    std::vector<std::uint8_t> code = row.code;
    // Fills up with nops to 16 bytes, more than the longest x86 instruction, so that decoding a
    // short row stays inside the buffer.
    code.resize(16, 0x90);
    EXPECT_EQ(StepOverLength(code.data()), row.length) << row.what;
  }
}

// A code set by the interceptor replaces the error's number in the message too, hence "error 42".
// Halt called there still runs the exit chain, but prints no message.
TEST(RunTimeErrorDeathTest, TheInterceptorMayChangeTheExitCodeOrEndTheProgram) {
  EXPECT_EXIT(
      {
        SetTerminationInterceptor([](const RunTimeError&) {
          SetExitCode(42);
          return false;
        });
        RunError(kErrorInvalidPointer);
      },
      ::testing::ExitedWithCode(42), "^Runtime error 42 at ");
  EXPECT_EXIT(
      {
        SetTerminationInterceptor([](const RunTimeError&) -> bool { Halt(0); });
        InsertExitProcedure(ProcB);
        RunError(kErrorInvalidPointer);
      },
      ::testing::ExitedWithCode(0), "^B$");
}

TEST(RunTimeErrorTest, ErrorAddressesAreRelativeToTheLoadAddress) {
  EXPECT_EQ(ErrorAddressText(std::nullopt), "0000:0000");
  EXPECT_EQ(ErrorAddressText(ErrorAddress{0x01A3, 0x02F0}), "01A3:02F0");
  // Code of this program lies within its first few megabytes.
  const ErrorAddress own = ErrorAddressOf(reinterpret_cast<std::uintptr_t>(&ProcA));
  EXPECT_LT(own.segment, 0x0400);
  // A missing address prints as 0000:0000, so that of real code must differ from it.
  EXPECT_NE(own, (ErrorAddress{0, 0}));
}

}  // namespace
}  // namespace zamp::platform
