/*
 * Checks the packing of dates and times into 32-bit DOS values, the way back, the conversion to
 * and from host seconds, and a clock that can be replaced. The date sits in the high 16 bits and
 * the time in the low 16, with seconds stored in steps of two, so an odd second is lost. Two tests
 * change state of the whole process, the TZ variable and the clock source, and put it back before
 * they end.
 */
#include "platform/files/dos_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace zamp::platform {
namespace {

TEST(DosTime, PacksFieldsIntoTheirBits) {
  struct Row {
    DosDateTime in;
    std::uint32_t packed;
  };
  // In the 1994 row the year is stored as 1994 - 1980 = 14 and second 31 as 15. Month 16 does not
  // fit in four bits: it leaves a month of 0 and must not raise the year.
  const Row rows[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x00210000u},
      {{1994, 12, 25, 13, 45, 31}, (((14u << 9) | (12u << 5) | 25u) << 16) | (13u << 11) | (45u << 5) | 15u},
      {{2107, 12, 31, 23, 59, 59}, 0xFF9FBF7Du},
      {{1979, 12, 31, 23, 59, 58}, 0x00210000u},  // before 1980: 1 Jan 1980 00:00:00
      {{0, 5, 5, 5, 5, 5}, 0x00210000u},
      // Out-of-range fields keep to their own bits instead of carrying into the next one.
      {{1990, 16, 1, 0, 0, 0}, (((10u << 9) | 1u) << 16)},
      {{1990, 1, 1, 32, 64, 0}, (((10u << 9) | (1u << 5) | 1u) << 16)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.in.year << "-" << r.in.month << "-" << r.in.day << " "
                                    << r.in.hour << ":" << r.in.minute << ":" << r.in.second);
    EXPECT_EQ(PackDosDateTime(r.in), r.packed);
  }
}

TEST(DosTime, UnpackingReversesPackingWithEvenSeconds) {
  const DosDateTime t = UnpackDosDateTime(PackDosDateTime(2024, 2, 29, 23, 7, 59));
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 7);
  EXPECT_EQ(t.second, 58);
  EXPECT_EQ(UnpackDosDateTime(0xFF9FBF7Du).year, 2107);
}

TEST(DosTime, HostTimesAreLocalAndStartIn1980) {
  const char* old_tz = std::getenv("TZ");
  // Copied because setenv may change the storage that getenv points into. The pointer itself still
  // tells an unset TZ from an empty one.
  const std::string saved = old_tz ? old_tz : "";
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(PackHostTime(0), PackDosDateTime(1980, 1, 1, 0, 0, 0));
  EXPECT_EQ(PackHostTime(315532799), PackDosDateTime(1980, 1, 1, 0, 0, 0));  // 1979-12-31 23:59:59
  // 788918400 is the start of 1995 in UTC, and 3661 adds one hour, one minute and one second.
  EXPECT_EQ(PackHostTime(788918400 + 3661), PackDosDateTime(1995, 1, 1, 1, 1, 1));
  if (old_tz) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

ClockReading PinnedClock() {
  ClockReading r;
  r.year = 1995;
  r.month = 3;
  r.day = 7;
  r.day_of_week = 2;
  r.hour = 14;
  r.minute = 5;
  return r;
}

TEST(DosTime, PackedTimesGoBackToTheSameHostSecond) {
  // Starting from packed values keeps lost odd seconds out of the comparison. No zone is set here,
  // so both directions must agree on the host's own.
  for (const std::uint32_t packed : {PackDosDateTime(1995, 3, 7, 14, 5, 2),
                                     PackDosDateTime(1980, 1, 1, 0, 0, 0),
                                     PackDosDateTime(2026, 7, 15, 23, 59, 58)}) {
    const std::int64_t host = HostTimeOfPacked(packed);
    ASSERT_NE(host, -1) << std::hex << packed;
    EXPECT_EQ(PackHostTime(host), packed) << std::hex << packed;
  }
}

TEST(DosTime, TestsCanPinTheClock) {
  SetClockSource(PinnedClock);
  EXPECT_EQ(ReadClock().year, 1995);
  EXPECT_EQ(ReadClock().minute, 5);
  // A null source brings the host clock back; without it the pinned 1995 reading would reach later
  // tests in the same process.
  SetClockSource(nullptr);
  const ClockReading host = ReadClock();
  EXPECT_GE(host.year, 2000);
  EXPECT_GE(host.day_of_week, 0);
  EXPECT_LE(host.day_of_week, 6);
  EXPECT_LT(host.hundredths, 100);
}

}  // namespace
}  // namespace zamp::platform
