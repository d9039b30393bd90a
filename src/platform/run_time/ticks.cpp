/*
 * Answers the tick count from a pinned source when one is set, otherwise from the host's local
 * wall clock.
 */
#include "platform/run_time/ticks.h"

#include <ctime>

namespace zamp::platform {
namespace {

TickSource g_source = nullptr;

std::uint32_t HostTicks() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  time_t secs = now.tv_sec;
  localtime_r(&secs, &local);
  const std::uint64_t ms_of_day =
      (static_cast<std::uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
      static_cast<std::uint64_t>(now.tv_nsec / 1000000);
  // Noon, 43200000 ms, gives tick 786520; a leap second at 23:59:60 wraps to 0.
  return TicksFromMilliseconds(ms_of_day);
}

}  // namespace

std::uint32_t TickCount() { return g_source ? g_source() : HostTicks(); }

void SetTickSource(TickSource source) { g_source = source; }

}  // namespace zamp::platform
