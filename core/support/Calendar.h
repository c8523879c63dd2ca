#pragma once
// The Gregorian calendar, as dates in cells and files need it.

namespace tavo {

inline bool IsLeapYear(long long year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of month 1 ... 12 of a year.
inline int DaysInMonth(long long year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

} // namespace tavo
