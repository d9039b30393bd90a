#pragma once
// The PC's time-of-day tick counter, on the host's clock.
//
// A tick is 92/1675 s (about 18.2 per second). The count is the time since
// local midnight and returns to 0 after kTicksPerDay ticks.
#include <cstdint>

namespace zamp::platform {

inline constexpr std::uint32_t kTicksPerDay = 1573040;  // 1800B0h ticks = 24 h

// Ticks since local midnight, 0 .. kTicksPerDay - 1.
std::uint32_t TickCount();

// Converts a time of day in milliseconds since midnight to ticks. The day is
// scaled to exactly kTicksPerDay ticks, as the BIOS counter wraps there.
constexpr std::uint32_t TicksFromMilliseconds(std::uint64_t ms) {
  return static_cast<std::uint32_t>((ms % 86400000) * kTicksPerDay / 86400000);
}

// The time ticks take, in whole milliseconds rounded up.
constexpr std::uint64_t MillisecondsFromTicks(std::uint64_t ticks) { return (ticks * 92000 + 1674) / 1675; }

// Tests may pin the counter; nullptr restores the host clock.
using TickSource = std::uint32_t (*)();
void SetTickSource(TickSource source);

}  // namespace zamp::platform
