/*
 * Converts between host time and the packed 32-bit DOS date-time, and reads the local clock.
 * PackHostTime breaks the seconds down with localtime_r and hands the fields to PackDosDateTime;
 * HostTimeOfPacked goes back through UnpackDosDateTime and mktime, so both depend on the host's
 * time zone. ReadClock answers from g_clock when one is set, which the conversions do not consult.
 */
#include "platform/files/dos_time.h"

#include <algorithm>
#include <ctime>

namespace zamp::platform {
namespace {

ClockSource g_clock = nullptr;

// The low `bits` bits of a field, so that it stays inside its own bits.
std::uint32_t Field(int value, int bits) {
  return static_cast<std::uint32_t>(value) & ((1u << bits) - 1u);
}

ClockReading HostClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  time_t secs = now.tv_sec;
  tm local{};
  localtime_r(&secs, &local);
  ClockReading r;
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  r.day_of_week = local.tm_wday;
  r.hour = local.tm_hour;
  r.minute = local.tm_min;
  r.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
  // Nanoseconds within the second, divided by 10,000,000, give 0 to 99.
  r.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return r;
}

}  // namespace

std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < kDosEpochYear) {
    year = kDosEpochYear;
    month = day = 1;
    hour = minute = second = 0;
  }
  // Without this cap 2108 would give 128, which the 7-bit mask turns into 0, and the date would
  // read as 1980.
  year = std::min(year, kDosLastYear);
  const std::uint32_t date =
      (Field(year - kDosEpochYear, 7) << 9) | (Field(month, 4) << 5) | Field(day, 5);
  const std::uint32_t time = (Field(hour, 5) << 11) | (Field(minute, 6) << 5) | Field(second / 2, 5);
  // 2024-03-15 13:45:31 gives date 0x586F and time 0x6DAF, so 0x586F6DAF; its second unpacks as
  // 30.
  return (date << 16) | time;
}

DosDateTime UnpackDosDateTime(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFFu;
  DosDateTime t;
  t.year = kDosEpochYear + static_cast<int>(date >> 9);
  t.month = static_cast<int>((date >> 5) & 0x0Fu);
  t.day = static_cast<int>(date & 0x1Fu);
  t.hour = static_cast<int>(time >> 11);
  t.minute = static_cast<int>((time >> 5) & 0x3Fu);
  t.second = static_cast<int>(time & 0x1Fu) * 2;
  return t;
}

std::uint32_t PackHostTime(std::int64_t unix_seconds) {
  time_t secs = static_cast<time_t>(unix_seconds);
  tm local{};
  // localtime_r returns null when the year does not fit in tm_year.
  if (!localtime_r(&secs, &local)) return PackDosDateTime(kDosEpochYear, 1, 1, 0, 0, 0);
  return PackDosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, std::min(local.tm_sec, 59));
}

std::int64_t HostTimeOfPacked(std::uint32_t packed) {
  const DosDateTime t = UnpackDosDateTime(packed);
  tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;  // whatever daylight saving time held on that day
  // mktime normalises fields outside their range: a packed 0 (month 0, day 0) is taken as 30
  // November 1979.
  return static_cast<std::int64_t>(mktime(&local));
}

ClockReading ReadClock() { return g_clock ? g_clock() : HostClock(); }

void SetClockSource(ClockSource source) { g_clock = source; }

}  // namespace zamp::platform
