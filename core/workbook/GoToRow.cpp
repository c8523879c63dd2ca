/*
 * Turns what a user types into a grid row, trying it as a row number, a date or both. FindGoToRow
 * sends short plain numbers straight to a bounds check; other input becomes a DateKey through
 * ParseDateText and is compared with the cells of the date column. Those cells pass through the
 * same parser, so input and table may write a day differently and still match.
 */
#include "workbook/GoToRow.h"

#include "support/TextCase.h"

#include <charconv>
#include <limits>
#include <vector>

namespace tavo {
namespace {

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Digits, optionally followed by a decimal point and zeros (a date written
// as a value): the whole number, or none.
std::optional<std::int64_t> WholeNumber(std::string_view s) {
    const std::size_t dot = s.find('.');
    std::string_view digits = s.substr(0, dot);
    if (dot != std::string_view::npos)
        for (char c : s.substr(dot + 1))
            if (c != '0') return std::nullopt;
    // Twelve digits at most fit 64 bits with room to spare, so the conversion below cannot
    // overflow and its result needs no check.
    if (!AllDigits(digits) || digits.size() > 12) return std::nullopt;
    std::int64_t v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

std::optional<DateKey> MakeDate(std::int64_t y, std::int64_t m, std::int64_t d) {
    if (y < 1800 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    // With the year in the highest digits, the order of the integers is the order of the dates,
    // which the search for the nearest later day relies on.
    return static_cast<DateKey>(y * 10000 + m * 100 + d);
}

std::optional<DateKey> DateOfNumber(std::int64_t n) {
    if (n >= 18000101 && n <= 99991231) return MakeDate(n / 10000, n / 100 % 100, n % 100);
    // 1000103 gives 2000 + 100 - 100 = 2000, month 1, day 3; 950103 takes the next branch and
    // gives 1900 + 95 = 1995.
    if (n >= 1000000 && n < 2000000)
        return MakeDate(2000 + n / 10000 - 100, n / 100 % 100, n % 100);
    if (n >= 101 && n < 1000000) return MakeDate(1900 + n / 10000, n / 100 % 100, n % 100);
    return std::nullopt;
}

} // namespace

std::optional<DateKey> ParseDateText(std::string_view text) {
    text = TrimBlanks(text, LineEnds::Trimmed);
    if (text.empty()) return std::nullopt;
    if (auto n = WholeNumber(text)) return DateOfNumber(*n);
    // Three fields of digits between one kind of separator.
    char sep = 0;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // i runs one past the last character, so that the end of the text closes the last field as a
    // separator would.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') continue;
        if (i < text.size()) {
            const char c = text[i];
            if (c != '-' && c != '/' && c != '.') return std::nullopt;
            if (sep && c != sep) return std::nullopt;
            sep = c;
        }
        parts.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    std::int64_t v[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view p = parts[k];
        if (!AllDigits(p) || p.size() > 4) return std::nullopt;
        std::from_chars(p.data(), p.data() + p.size(), v[k]);
    }
    if (parts[0].size() == 4) return MakeDate(v[0], v[1], v[2]);
    if (parts[2].size() == 4 && sep == '/') return MakeDate(v[2], v[0], v[1]);
    return std::nullopt;
}

GoToResult FindGoToRow(const Workbook& wb, std::string_view input) {
    const std::string_view text = TrimBlanks(input, LineEnds::Trimmed);
    const std::int32_t lastRow = wb.data.Rows() - 1;
    GoToResult result;
    auto asRow = [&](std::int64_t n) {
        if (n >= 1 && n <= lastRow) {
            result.row = static_cast<std::int32_t>(n);
        } else {
            result.message = "There is no row " + std::string(text) +
                             ": the rows are numbered 1 to " + std::to_string(lastRow) + ".";
        }
        return result;
    };
    if (text.empty()) {
        result.message = "Type a row number or a date.";
        return result;
    }
    // The length decides, not the value: 00012 is row 12 at once, while 000012 is first tried as a
    // date and comes back to row 12 at the end.
    const std::optional<std::int64_t> number = AllDigits(text) ? WholeNumber(text) : std::nullopt;
    if (number && text.size() < 6) return asRow(*number);

    const std::optional<DateKey> date = ParseDateText(text);
    const std::int16_t role = wb.roles[kRoleDate];
    const std::int32_t dateCol = role >= 0 ? role + 1 : 0;
    if (date && dateCol > 0 && dateCol < wb.data.Cols()) {
        DateKey nearest = std::numeric_limits<DateKey>::max();
        std::int32_t nearestRow = 0;
        // The rows need not be in date order, so only an exact match ends the scan early. For
        // 1995-01-07 in a table with 950106 and 950109, the row of 950109 is chosen; of several
        // rows with that day, the first.
        for (std::int32_t r = 1; r <= lastRow; ++r) {
            const std::optional<DateKey> d = ParseDateText(wb.data.ShowCell(r, dateCol).Text());
            if (!d) continue;
            if (*d == *date) {
                result.row = r;
                return result;
            }
            if (*d > *date && *d < nearest) {
                nearest = *d;
                nearestRow = r;
            }
        }
        if (nearestRow > 0) {
            result.row = nearestRow;
            return result;
        }
        if (!number) {
            result.message = "No row has the date " + std::string(text) + " or a later one.";
            return result;
        }
    }
    if (number) return asRow(*number);
    // A date that gets here found no usable date column: with one, the search above returns for
    // any date that is not also a plain number.
    result.message = date ? "This table has no date column: type a row number."
                          : "Type a row number or a date (such as 950103 or 1995-01-03).";
    return result;
}

} // namespace tavo
