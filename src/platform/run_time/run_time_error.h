#pragma once
// Run-time errors: the one entry through which the program raises them, the
// traps that become run-time errors, and the interception point in the
// termination path.
//
// The run-time library's state is kept as the program knows it:
// - the exit code (the error number while an error is being handled);
// - the error address, the code address of the failure relative to the
//   program's load address, written SSSS:OOOO (high and low 16 bits); none
//   for a plain end;
// - the pending input/output status, which IoResult fetches and clears.
//
// An error goes to the interceptor first, when one is set. It answers true
// to resume. For an error the program raised through RunError or IoCheck the
// call then returns to its caller, which goes on after the failed check. After
// a division trap the program goes on after the division instruction, with
// the registers as the trap left them; this is offered only where the
// instruction can be stepped over (a division of the F7 group on x86-64; not
// a byte division, not a floating-point trap): otherwise a request to resume
// ends the program. Without an interceptor, or when it answers false, the
// program ends through Terminate (exit_chain.h): the exit chain runs, the
// terminal is restored, standard error gets "Runtime error N at SSSS:OOOO"
// and the exit code is N (modulo 256).
//
// Traps (InstallRunTimeTraps): SIGFPE is error 200 for an integer division
// by zero or overflow; a floating-point trap is 200 (division), 205
// (overflow), 206 (underflow) or 207 (anything else), marked as raised by the
// floating-point unit. SIGSEGV and SIGBUS are error 216: never intercepted,
// the chain does not run, only the terminal is restored before the line is
// written and the process ends with 216.
#include <cstdint>
#include <optional>
#include <string>

namespace zamp::platform {

struct ErrorAddress {
  std::uint16_t segment = 0;  // high 16 bits of the offset from the load address
  std::uint16_t offset = 0;   // low 16 bits
  friend bool operator==(const ErrorAddress&, const ErrorAddress&) = default;
};

// Run-time error numbers the program raises.
inline constexpr std::uint16_t kErrorDivisionByZero = 200;
inline constexpr std::uint16_t kErrorRangeCheck = 201;
inline constexpr std::uint16_t kErrorStackOverflow = 202;
inline constexpr std::uint16_t kErrorHeapOverflow = 203;
inline constexpr std::uint16_t kErrorInvalidPointer = 204;
inline constexpr std::uint16_t kErrorFloatOverflow = 205;
inline constexpr std::uint16_t kErrorFloatUnderflow = 206;
inline constexpr std::uint16_t kErrorInvalidFloat = 207;
inline constexpr std::uint16_t kErrorCrash = 216;

// ---- The run-time library's state --------------------------------------------------
std::uint16_t ExitCode();
void SetExitCode(std::uint16_t code);
std::optional<ErrorAddress> CurrentErrorAddress();
void SetErrorAddress(std::optional<ErrorAddress> address);
// Fetches the pending input/output status and clears it.
std::uint16_t IoResult();
void SetIoResult(std::uint16_t status);

// "SSSS:OOOO" in upper-case hexadecimal; "0000:0000" for none.
std::string ErrorAddressText(std::optional<ErrorAddress> address);
// A code address of this process as an error address.
ErrorAddress ErrorAddressOf(std::uintptr_t code_address);

// ---- Raising -----------------------------------------------------------------------
// Raises run-time error code at the caller's address. Returns only when the
// interceptor resumes the program.
void RunError(std::uint16_t code);
// The input/output check: nothing for status 0; otherwise the pending
// input/output status becomes status and run-time error status is raised at
// the caller's address.
void IoCheck(std::uint16_t status);

// ---- Interception ------------------------------------------------------------------
struct RunTimeError {
  std::uint16_t code = 0;
  ErrorAddress address;
  bool trap = false;          // raised by a processor trap
  bool coprocessor = false;   // a floating-point unit trap
  bool can_resume = true;     // false: a trap whose instruction cannot be stepped over
  ErrorAddress resume_address;  // where the program goes on: after the call or the instruction
};
// Answers true to resume, false to let termination go on. It may change the
// exit code and the error address, or end the program itself (Halt).
using TerminationInterceptor = bool (*)(const RunTimeError& error);
// nullptr: every error ends in the run-time library's own way.
void SetTerminationInterceptor(TerminationInterceptor interceptor);
TerminationInterceptor CurrentTerminationInterceptor();

// The length of the x86-64 instruction at code when it is one of the F7
// group (a 16-, 32- or 64-bit multiply or divide, with its prefixes, ModRM,
// SIB and displacement), so that a division trap can be stepped over; 0 for
// anything else (a byte division F6 included). Reads at most 15 bytes.
int StepOverLength(const std::uint8_t* code);

// Installs the SIGFPE, SIGSEGV and SIGBUS handlers (SIGSEGV and SIGBUS on an
// alternate stack, so a stack overflow still ends as error 216). The terminal
// takes these signals over when it starts: install again after StartTerminal
// (the interception's start-up does). Safe to call more than once.
void InstallRunTimeTraps();

}  // namespace zamp::platform
