#pragma once
// The one reading of a date cell, for every part that turns the date
// column into calendar dates (the CSV writer, the training arrays and
// their metadata, the chart's date labels).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct CalendarDate {
    int year = 0;
    int month = 0; // 1 ... 12
    int day = 0;   // 1 ... the days of the month
};

// A date cell as a calendar date; none when the cell is no date. Blanks and
// tabs around the text do not count. The dates are:
// - a whole number, optionally followed by a decimal point and zeros (a
//   date that went through a value format): below 10000000 the readers'
//   YYMMDD with an optional century digit (1240102 is 2024-01-02, 950321
//   is 1995-03-21), from 10000000 to 99999999 YYYYMMDD as other programs
//   write it;
// - ISO text, YYYY-MM-DD, as CSV files hold dates the workbook's form
//   cannot.
// A day past its month's end is no date. Slashed and dotted forms are not
// read: "01/02/24" is the 2nd of January or the 1st of February by the
// file it came from, which the cell no longer says.
std::optional<CalendarDate> DateOfCell(std::string_view cell);

// "2024-01-02".
std::string IsoDateText(const CalendarDate& date);
// The same ten characters into out, for a date of DateOfCell (years 0 to
// 9999).
inline constexpr std::size_t kIsoDateChars = 10;
void PutIsoDate(char* out, const CalendarDate& date);

// Days from 1970-01-01 (proleptic Gregorian), as NumPy's datetime64[D].
std::int64_t DaysSince1970(const CalendarDate& date);

} // namespace tavo
