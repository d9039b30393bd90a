/*
 * Builds date and clock texts from the system clock and turns date and time texts into one packed
 * DOS value. The packing path strips the separators, reads numbers at fixed positions, completes a
 * short year and hands six numbers to the platform packer. Nothing is kept between calls: the
 * clock is read anew whenever it is needed.
 */
#include "util/dates.h"

#include <array>

#include "platform/files/dos_time.h"
#include "util/char_edit.h"
#include "util/number_text.h"
#include "util/short_string.h"
#include "util/text_fit.h"

namespace zamp::util {
namespace {

constexpr std::size_t kDateTextLimit = 40;   // characters of LongDateText and of PackDateTime's inputs
constexpr std::size_t kClockTextLimit = 10;  // characters of ClockText

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Characters first..first+count-1 (from 1) of s converted as an integer; 0
// when they are missing or do not convert.
int Field(const std::string& s, std::size_t first, std::size_t count) {
  // The test comes first because substr throws when its start lies past the end; a short text
  // gives a partial or empty field instead.
  const std::string part = first - 1 < s.size() ? s.substr(first - 1, count) : std::string();
  std::int16_t value = 0;
  ParseInteger(part, value);  // value stays 0 on failure
  return value;
}

// Removes every character of `drop` from s, when s contains any of them.
void DropSeparators(std::string& s, std::string_view drop) {
  if (s.find_first_of(drop) != std::string::npos) DeleteCharsInSet(s, MakeCharSet(drop));
}

}  // namespace

std::string DayName(int day_of_week) {
  return day_of_week >= 0 && day_of_week < 7 ? kDayNames[static_cast<std::size_t>(day_of_week)] : "";
}

std::string MonthName(int month) {
  return month >= 1 && month <= 12 ? kMonthNames[static_cast<std::size_t>(month - 1)] : "";
}

std::string LongDateText() {
  const platform::ClockReading now = platform::ReadClock();
  return Cut(DayName(now.day_of_week) + "  " + MonthName(now.month) + " " + NumberText(now.day) +
                 ", " + FormatNumber(now.year, 4, true),
             kDateTextLimit);
}

std::string ClockText() {
  const platform::ClockReading now = platform::ReadClock();
  int hour = now.hour;
  const char* suffix = "am";
  // Midnight and noon both show as 12: 0:30 gives 12:30 am, 12:05 gives 12:05 pm and 14:05 gives
  // 2:05 pm.
  if (hour >= 12) {
    suffix = "pm";
    if (hour != 12) hour -= 12;
  }
  if (hour == 0) hour = 12;
  return Cut(NumberText(hour) + ":" + FormatNumber(now.minute, 2, true) + " " + suffix,
             kClockTextLimit);
}

std::uint16_t CurrentCentury() {
  return static_cast<std::uint16_t>(platform::ReadClock().year / 100 * 100);
}

std::uint32_t PackDateTime(std::string_view date_text, std::string_view time_text) {
  std::string date = Cut(date_text, kDateTextLimit);
  std::string time = Cut(time_text, kDateTextLimit);
  DropSeparators(date, "-/");
  DropSeparators(time, ":-");
  time = ZeroFillRight(time, 6);

  // Month and day need both their digits, since the separators no longer mark where a field ends:
  // 03/07/95 has become 030795 and gives 3, 7 and 95.
  const int month = Field(date, 1, 2);
  const int day = Field(date, 3, 2);
  int year = Field(date, 5, 4);
  const int hour = Field(time, 1, 2);
  const int minute = Field(time, 3, 2);
  const int second = Field(time, 5, 2);
  // The result depends on the clock: 94 becomes 1994 while the current year is in the 1900s. A
  // missing year was read as 0 and becomes the century itself.
  if (year < 1900) year += CurrentCentury();
  return platform::PackDosDateTime(year, month, day, hour, minute, second);
}

std::uint16_t PackDate(std::string_view date_text) {
  return static_cast<std::uint16_t>(PackDateTime(date_text, "000000") >> 16);
}

}  // namespace zamp::util
