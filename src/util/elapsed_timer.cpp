/*
 * Measures elapsed time from the platform's tick count, which starts again at midnight. StartTimer
 * must come first; the reading functions leave the timer unchanged, so they can be called
 * repeatedly.
 */
#include "util/elapsed_timer.h"

#include <algorithm>

#include "platform/run_time/ticks.h"
#include "util/number_text.h"

namespace zamp::util {
namespace {

// The BIOS rate: 1675 ticks every 92 seconds.
constexpr std::int64_t kTicksPer92Seconds = 1675;
constexpr std::int64_t kTickDay = platform::kTicksPerDay;

std::string TwoDigits(std::int32_t n) { return (n < 10 ? "0" : "") + NumberText(n); }

}  // namespace

void StartTimer(ElapsedTimer& timer, std::int32_t seconds) {
  const std::uint32_t now = platform::TickCount();
  // In 64 bits: the update run passes the largest 32-bit value.
  const std::int64_t duration =
      std::min<std::int64_t>(static_cast<std::int64_t>(seconds) * kTicksPer92Seconds / 92, kTickDay);
  timer.Start = static_cast<std::int32_t>(now);
  timer.End = static_cast<std::int32_t>(now + duration);
}

std::int32_t ElapsedSeconds(const ElapsedTimer& timer) {
  const std::int64_t now = platform::TickCount();
  // A count below Start means midnight has passed: the rest of the old day is added to the new
  // day's ticks.
  const std::int64_t ticks = now >= timer.Start ? now - timer.Start : (kTickDay - timer.Start) + now;
  // Nine ticks are about half a second, so the cutting division rounds: 27 ticks give 1, 28 give
  // 2.
  return static_cast<std::int32_t>((ticks + 9) * 92 / kTicksPer92Seconds);
}

std::string ElapsedText(const ElapsedTimer& timer) {
  const std::int32_t s = ElapsedSeconds(timer);
  const std::int32_t minutes = s / 60;
  return TwoDigits(minutes) + ":" + TwoDigits(s - minutes * 60);
}

}  // namespace zamp::util
