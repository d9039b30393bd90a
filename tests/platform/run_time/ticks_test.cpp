/*
 * Tests the conversion from milliseconds to timer ticks, which starts again at midnight, and the
 * counter that a test can replace.
 */
#include "platform/run_time/ticks.h"

#include <gtest/gtest.h>

namespace zamp::platform {
namespace {

TEST(Ticks, ConversionFollowsTheBiosRate) {
  EXPECT_EQ(TicksFromMilliseconds(0), 0u);
  EXPECT_EQ(TicksFromMilliseconds(1000), 18u);          // 18.2 ticks a second
  EXPECT_EQ(TicksFromMilliseconds(3600000), 65543u);    // one hour
  EXPECT_EQ(TicksFromMilliseconds(86400000), 0u);       // midnight wraps
  EXPECT_EQ(TicksFromMilliseconds(86399999), kTicksPerDay - 1);
}

TEST(Ticks, HostCounterStaysInsideOneDay) {
  EXPECT_LT(TickCount(), kTicksPerDay);
}

TEST(Ticks, TestsCanPinTheCounter) {
  SetTickSource([] { return 1234u; });
  EXPECT_EQ(TickCount(), 1234u);
  // Null brings the host's counter back; without this the pinned value would stay for later tests.
  SetTickSource(nullptr);
  EXPECT_LT(TickCount(), kTicksPerDay);
}

}  // namespace
}  // namespace zamp::platform
