#pragma once
// Date and clock texts and the packing of date and time texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace zamp::util {

// "Sunday" .. "Saturday" for 0..6 (0 = Sunday); empty outside.
std::string DayName(int day_of_week);
// "January" .. "December" for 1..12; empty outside.
std::string MonthName(int month);

// Day name, two blanks, month name, a blank, day of month, ", ", four-digit
// year: "Tuesday  March 7, 1995".
std::string LongDateText();

// The 12-hour clock: "2:05 pm", "12:30 am".
std::string ClockText();

// The current year rounded down to a multiple of 100 (1900 for 1995).
std::uint16_t CurrentCentury();

// Packs a month-day-year text ("12/25/94", "12-25-1994", "122594") and an
// hour-minute-second text ("13:45:30", "1345", "") into the packed date-time
// (date high, time low). Separators are dropped and fixed positions read; a
// field that does not convert is 0; a year below 1900 gets the current
// century added. Dates before 1980 pack as 1 January 1980 00:00:00.
std::uint32_t PackDateTime(std::string_view date_text, std::string_view time_text);

// The date half of PackDateTime (date_text, "000000").
std::uint16_t PackDate(std::string_view date_text);

}  // namespace zamp::util
