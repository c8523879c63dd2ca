/*
 * Turns a cell's text into a checked calendar date, and a date into ISO text or a day number.
 * DateOfCell tries the trimmed text as a whole number first and as ISO text only when that fails.
 * Both routes end in Checked, which rejects impossible months and days.
 */
#include "support/DateCell.h"

#include "support/Calendar.h"
#include "support/TextCase.h"

namespace tavo {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<CalendarDate> Checked(long long year, long long month, long long day) {
    // The month is tested first because DaysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(month)))
        return std::nullopt;
    return CalendarDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

// Digits, then optionally a point and zeros; more than eight digits after
// the leading zeros is no date in any form.
std::optional<long long> WholeNumber(std::string_view t) {
    std::size_t i = 0;
    long long v = 0;
    int significant = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
        // Leading zeros are not counted; the limit of eight keeps v at 99999999 or less, so it
        // cannot overflow.
        if (v > 0 || t[i] != '0') ++significant;
        if (significant > 8) return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    if (i == 0) return std::nullopt;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size(); ++i)
            if (t[i] != '0') return std::nullopt;
    if (i != t.size()) return std::nullopt;
    return v;
}

std::optional<CalendarDate> IsoDate(std::string_view t) {
    // The length test comes first, so the fixed positions read below exist.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    long long field[3] = {0, 0, 0};
    const std::size_t start[3] = {0, 5, 8}, end[3] = {4, 7, 10};
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = start[k]; i < end[k]; ++i) {
            if (!IsDigit(t[i])) return std::nullopt;
            field[k] = field[k] * 10 + (t[i] - '0');
        }
    return Checked(field[0], field[1], field[2]);
}

} // namespace

std::optional<CalendarDate> DateOfCell(std::string_view cell) {
    const std::string_view t = TrimBlanks(cell);
    if (const std::optional<long long> n = WholeNumber(t)) {
        if (*n >= 10000000) return Checked(*n / 10000, *n / 100 % 100, *n % 100);
        // 1240102 / 10000 is 124, giving 2024.
        return Checked(1900 + *n / 10000, *n / 100 % 100, *n % 100);
    }
    return IsoDate(t);
}

void PutIsoDate(char* out, const CalendarDate& date) {
    // Keeps only the last digit, so a year above 9999 would lose its front.
    const auto digit = [](int v) { return static_cast<char>('0' + v % 10); };
    out[0] = digit(date.year / 1000);
    out[1] = digit(date.year / 100);
    out[2] = digit(date.year / 10);
    out[3] = digit(date.year);
    out[4] = '-';
    out[5] = digit(date.month / 10);
    out[6] = digit(date.month);
    out[7] = '-';
    out[8] = digit(date.day / 10);
    out[9] = digit(date.day);
}

std::string IsoDateText(const CalendarDate& date) {
    char buf[kIsoDateChars];
    PutIsoDate(buf, date);
    return std::string(buf, sizeof buf);
}

std::int64_t DaysSince1970(const CalendarDate& date) {
    std::int64_t y = date.year;
    const auto m = static_cast<unsigned>(date.month), d = static_cast<unsigned>(date.day);
    // Years run from March, which puts the leap day last.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 has y = -1 and era -1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace tavo
