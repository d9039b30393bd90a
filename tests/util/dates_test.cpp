/*
 * Checks the long date, the clock text, the century and the packing of typed dates against a clock
 * the tests control. The fixture installs PinnedClock before each test, and a test moves the time
 * by writing to g_now, which the next reading returns. Packed results are compared with
 * PackDosDateTime, whose upper 16 bits are the date. The name lookups need no clock and use a
 * plain TEST.
 */
#include "util/dates.h"

#include <gtest/gtest.h>

#include "platform/files/dos_time.h"

namespace zamp::util {
namespace {

platform::ClockReading g_now;
platform::ClockReading PinnedClock() { return g_now; }

// Pins the local clock for one test.
class PinnedClockTest : public testing::Test {
 protected:
  void SetUp() override {
    // g_now outlives each test, so it is reset here; a year left at 2026 would turn "94" into 2094
    // in the packing test.
    g_now = {};
    g_now.year = 1995;
    g_now.month = 3;
    g_now.day = 7;
    g_now.day_of_week = 2;
    platform::SetClockSource(PinnedClock);
  }
  void TearDown() override { platform::SetClockSource(nullptr); }
};

TEST_F(PinnedClockTest, LongDateHasTwoBlanksAfterTheDayName) {
  EXPECT_EQ(LongDateText(), "Tuesday  March 7, 1995");
  g_now = {2026, 12, 23, 3, 0, 0, 0, 0};
  EXPECT_EQ(LongDateText(), "Wednesday  December 23, 2026");
  EXPECT_LE(LongDateText().size(), 40u);
}

TEST_F(PinnedClockTest, ClockTextUsesTheTwelveHourClock) {
  struct Row {
    int hour, minute;
    const char* expected;
  };
  // Hours 0 and 12 both show as 12, and 13 becomes 1. Minutes are padded to two digits, the hour
  // is not.
  const Row rows[] = {{0, 5, "12:05 am"},  {12, 0, "12:00 pm"}, {13, 7, "1:07 pm"},
                      {14, 5, "2:05 pm"},  {0, 30, "12:30 am"}, {11, 59, "11:59 am"},
                      {23, 59, "11:59 pm"}, {1, 0, "1:00 am"}};
  for (const Row& r : rows) {
    g_now.hour = r.hour;
    g_now.minute = r.minute;
    EXPECT_EQ(ClockText(), r.expected) << r.hour << ":" << r.minute;
  }
}

TEST_F(PinnedClockTest, CenturyRoundsTheYearDown) {
  EXPECT_EQ(CurrentCentury(), 1900);
  g_now.year = 2000;
  EXPECT_EQ(CurrentCentury(), 2000);
  g_now.year = 2099;
  EXPECT_EQ(CurrentCentury(), 2000);
}

TEST_F(PinnedClockTest, PackDateTimeReadsFixedPositions) {
  const std::uint32_t christmas = platform::PackDosDateTime(1994, 12, 25, 0, 0, 0);
  struct Row {
    const char* date;
    const char* time;
    std::uint32_t expected;
  };
  // Two rows lean on the packed format: DOS keeps seconds in steps of two, so 59 is stored as 58,
  // and its years start at 1980, so earlier dates become January 1, 1980. A bad month leaves the
  // day and year as they were.
  const Row rows[] = {
      {"12/25/94", "", christmas},                 // empty time is 0:00:00
      {"12-25-1994", "00:00:00", christmas},       // four-digit year used as is
      {"122594", "0", christmas},                   // no separators: fixed positions
      {"12/25/94", "13:45:30", platform::PackDosDateTime(1994, 12, 25, 13, 45, 30)},
      {"12/25/94", "1345", platform::PackDosDateTime(1994, 12, 25, 13, 45, 0)},
      {"12/25/94", "1-2", platform::PackDosDateTime(1994, 12, 25, 12, 0, 0)},  // "12" then zeros
      {"12/25/94", "1", platform::PackDosDateTime(1994, 12, 25, 10, 0, 0)},    // filled on the right
      {"12/25/94", "13:45:30 extra", platform::PackDosDateTime(1994, 12, 25, 13, 45, 30)},
      {"01/02/2003", "235959", platform::PackDosDateTime(2003, 1, 2, 23, 59, 58)},
      {" 1/ 2/95", "", platform::PackDosDateTime(1995, 1, 2, 0, 0, 0)},  // leading blanks convert
      {"1x/25/94", "", platform::PackDosDateTime(1994, 0, 25, 0, 0, 0)}, // a bad field is 0
      {"12/25/79", "", platform::PackDosDateTime(1980, 1, 1, 0, 0, 0)},  // 1979: before 1980
      {"", "12:00", platform::PackDosDateTime(1980, 1, 1, 0, 0, 0)},     // year 0 is 1900
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PackDateTime(r.date, r.time), r.expected)
        << "\"" << r.date << "\" \"" << r.time << '"';
  }
  EXPECT_EQ(PackDate("12/25/94"), christmas >> 16);
}

TEST_F(PinnedClockTest, TwoDigitYearsTakeTheCurrentCentury) {
  // The century comes from the clock: 2000 + 94 is 2094. "0101" has no year digits, so its year is
  // 0, giving 2000. Four digits ignore the clock.
  g_now.year = 2026;
  EXPECT_EQ(PackDate("12/25/94"), platform::PackDosDateTime(2094, 12, 25, 0, 0, 0) >> 16);
  EXPECT_EQ(PackDate("0101"), platform::PackDosDateTime(2000, 1, 1, 0, 0, 0) >> 16);
  EXPECT_EQ(PackDate("12/25/1994"), platform::PackDosDateTime(1994, 12, 25, 0, 0, 0) >> 16);
}

// Days count from 0 and months from 1; a number outside the range gives an empty name.
TEST(Dates, DayAndMonthNames) {
  EXPECT_EQ(DayName(0), "Sunday");
  EXPECT_EQ(DayName(6), "Saturday");
  EXPECT_EQ(DayName(7), "");
  EXPECT_EQ(MonthName(1), "January");
  EXPECT_EQ(MonthName(9), "September");
  EXPECT_EQ(MonthName(12), "December");
  EXPECT_EQ(MonthName(0), "");
}

}  // namespace
}  // namespace zamp::util
