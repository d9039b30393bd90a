#pragma once
// A stopwatch on the BIOS tick counter, for the elapsed time of the update run.
#include <cstdint>
#include <string>

namespace zamp::util {

struct ElapsedTimer {
  std::int32_t Start = 0;  // tick count when started
  std::int32_t End = 0;    // Start + the duration asked for, in ticks
};

// Starts the timer now; End lies `seconds` ahead, at most one day.
void StartTimer(ElapsedTimer& timer, std::int32_t seconds);

// Seconds since the start, rounded to the nearest second; a start before the
// last midnight is counted across it (up to one day).
std::int32_t ElapsedSeconds(const ElapsedTimer& timer);

// The elapsed time as minutes and seconds, "01:05"; minutes are not wrapped
// into hours ("62:05").
std::string ElapsedText(const ElapsedTimer& timer);

}  // namespace zamp::util
