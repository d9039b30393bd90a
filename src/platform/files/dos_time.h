#pragma once
// The DOS date and time: the packed 32-bit form the file system stores, and
// the local clock as the operating system reports it.
//
// Packed date-time (file time stamps, archive member dates):
//   bits 31-25  year - 1980      bits 15-11  hour
//   bits 24-21  month 1-12       bits 10-5   minute
//   bits 20-16  day 1-31         bits 4-0    seconds / 2
// The date is the high 16 bits, the time the low 16 bits.
#include <cstdint>

namespace zamp::platform {

inline constexpr int kDosEpochYear = 1980;  // year 0 of the packed date
inline constexpr int kDosLastYear = 2107;   // year 127, the last that fits

// A date-time as fields, seconds in full (0-59).
struct DosDateTime {
  int year = kDosEpochYear;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Packs the six fields. Seconds are halved (an odd second is rounded down).
// Dates before 1980 pack as 1 January 1980 00:00:00, years after 2107 as
// 2107; every other field is limited to its bit width, so an out-of-range
// field never spills into its neighbours.
std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second);
inline std::uint32_t PackDosDateTime(const DosDateTime& t) {
  return PackDosDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// The fields of a packed date-time (seconds doubled back).
DosDateTime UnpackDosDateTime(std::uint32_t packed);

// A host time (seconds since 1970 UTC) in local time, packed; a file's time
// stamp. Times before 1980 pack as 1 January 1980.
std::uint32_t PackHostTime(std::int64_t unix_seconds);

// The other way: a packed local date and time as host seconds since 1970
// UTC; -1 when the host cannot represent it.
std::int64_t HostTimeOfPacked(std::uint32_t packed);

// The local clock as the operating system's date and time services give it.
struct ClockReading {
  int year = kDosEpochYear;
  int month = 1;        // 1-12
  int day = 1;          // 1-31
  int day_of_week = 2;  // 0 = Sunday .. 6 = Saturday (1 Jan 1980 was a Tuesday)
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The current local date and time.
ClockReading ReadClock();

// Tests may pin the clock; nullptr restores the host clock.
using ClockSource = ClockReading (*)();
void SetClockSource(ClockSource source);

}  // namespace zamp::platform
