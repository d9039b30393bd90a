#include "util/elapsed_timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/run_time/ticks.h"

namespace zamp::util {
namespace {

std::uint32_t g_ticks = 0;
std::uint32_t PinnedTicks() { return g_ticks; }

class PinnedTicksTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetTickSource(PinnedTicks); }
  void TearDown() override { platform::SetTickSource(nullptr); }
};

// Ticks for a whole number of seconds, rounded down, as the counter would show.
std::uint32_t Ticks(std::uint32_t seconds) { return seconds * 1675u / 92u; }

TEST_F(PinnedTicksTest, StartSetsTheEndAtMostOneDayAhead) {
  g_ticks = 1000;
  ElapsedTimer t;
  StartTimer(t, 92);
  EXPECT_EQ(t.Start, 1000);
  EXPECT_EQ(t.End, 1000 + 1675);
  StartTimer(t, std::numeric_limits<std::int32_t>::max());  // as the update run does
  EXPECT_EQ(t.End, 1000 + static_cast<std::int32_t>(platform::kTicksPerDay));
}

TEST_F(PinnedTicksTest, ElapsedTimeAcrossMidnight) {
  struct Row {
    std::uint32_t start, now;
    std::int32_t seconds;
    const char* text;
  };
  const Row rows[] = {
      {500, 500, 0, "00:00"},
      {500, 500 + Ticks(65) + 1, 65, "01:05"},
      {500, 500 + Ticks(3725) + 1, 3725, "62:05"},  // minutes do not wrap into hours
      {500, 500 + Ticks(3599) + 1, 3599, "59:59"},
      {500, 500 + Ticks(3600) + 1, 3600, "60:00"},
      {0, 10, 1, "00:01"},  // 10 ticks (0.55 s) round up...
      {0, 9, 0, "00:00"},   // ...9 ticks (0.49 s) down
      // Started 10 seconds before midnight, read 20 seconds after it.
      {platform::kTicksPerDay - Ticks(10), Ticks(20), 30, "00:30"},
      {platform::kTicksPerDay - 1, 0, 0, "00:00"},
  };
  for (const Row& r : rows) {
    g_ticks = r.start;
    ElapsedTimer t;
    StartTimer(t, std::numeric_limits<std::int32_t>::max());
    g_ticks = r.now;
    EXPECT_EQ(ElapsedSeconds(t), r.seconds) << "start " << r.start << " now " << r.now;
    EXPECT_EQ(ElapsedText(t), r.text) << "start " << r.start << " now " << r.now;
  }
}

}  // namespace
}  // namespace zamp::util
