#pragma once
// Divisions that really trap, for the tests of run-time errors. Both are kept
// out of the undefined-behaviour checker's sight, so that the trap handler,
// not the checker, sees them in the sanitizer build too.
#include <cstdint>

namespace zamp::testing {

// A 32-bit division (F7 group): a trap that can be stepped over.
__attribute__((noinline, no_sanitize("undefined"))) inline int Divide(int a, int b) { return a / b; }

#if defined(__x86_64__)
// A byte division (F6 group): a trap that cannot be stepped over.
__attribute__((noinline)) inline int ByteDivide(std::uint8_t divisor) {
  std::uint16_t ax = 7;
  asm volatile("divb %b1" : "+a"(ax) : "q"(divisor));
  return ax;
}
#endif

}  // namespace zamp::testing
