#pragma once
// How a CSV file is read: its field separator, decimal mark, header row and
// the form of its date column. Detected from the start of the file, shown
// in the import preview, changeable there and on the tavo-batch line.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavo {

// The forms a date column may take, each with an optional time of day
// after it ("2024-01-31 09:30", "2024-01-31T09:30:00", "31.01.2024 09:30").
enum class CsvDateFormat : std::uint8_t {
    None,        // no conversion: the column's texts stay as they are
    Iso,         // 2024-01-31
    DayMonthYear, // 31.01.2024
    MonthDayYear, // 01/31/2024
};

struct CsvOptions {
    char delimiter = ',';
    bool decimalComma = false; // "1,5" is one and a half
    bool header = true;        // the first record holds the column labels
    CsvDateFormat dateFormat = CsvDateFormat::None;
    // The 0-based field of the dates, -1 for none. A date column without a
    // format keeps its texts but still gets the date role.
    std::int32_t dateColumn = -1;
    // The dates carry a time of day, which goes into a column of its own
    // right after the date column (the time role).
    bool timeColumn = false;

    bool operator==(const CsvOptions&) const = default;
};

// The words tavo-batch's --date-format takes: "iso", "dmy", "mdy", "none".
std::string_view CsvDateFormatName(CsvDateFormat format);
std::optional<CsvDateFormat> CsvDateFormatFromName(std::string_view name);

} // namespace tavo
