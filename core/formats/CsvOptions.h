#pragma once
// How a CSV file is read: its field separator, decimal mark, thousands
// separator, the texts that mean a missing value, header row and the form
// of its date column. Detected from the start of the file, shown
// in the import preview, changeable there and on the tavo-batch line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The forms a date column may take, each with an optional time of day
// after it ("2024-01-31 09:30", "2024-01-31T09:30:00", "31.01.2024 09:30").
enum class CsvDateFormat : std::uint8_t {
    None,         // no conversion: the column's texts stay as they are
    Iso,          // 2024-01-31
    DayMonthYear, // 31.01.2024
    MonthDayYear, // 01/31/2024
};

// The texts pandas reads as a missing value by default, and "-".
const std::vector<std::string>& DefaultCsvNaValues();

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
    // The mark between groups of three digits ("1,000.50", "1.000,50"),
    // 0 for none. Never the decimal mark.
    char thousands = 0;
    // A field that is one of these (blanks around it aside) is a missing
    // cell, as an empty field is.
    std::vector<std::string> naValues = DefaultCsvNaValues();

    bool operator==(const CsvOptions&) const = default;
};

// What the user (or the command line) has fixed; the rest is detected.
struct CsvChoice {
    std::optional<char> delimiter;
    std::optional<bool> decimalComma;
    std::optional<bool> header;
    std::optional<CsvDateFormat> dateFormat;
    std::optional<char> thousands; // 0: none
    std::optional<std::vector<std::string>> naValues;

    bool operator==(const CsvChoice&) const = default;
};

// The words tavo-batch's --date-format takes: "iso", "dmy", "mdy", "none".
std::string_view CsvDateFormatName(CsvDateFormat format);
std::optional<CsvDateFormat> CsvDateFormatFromName(std::string_view name);

// The word of a separator or thousands mark on the tavo-batch line ("tab",
// "comma", "semicolon", "point", "space", "none" for 0, else the character)
// and back; nothing for a word that names none.
std::string CsvMarkName(char mark);
std::optional<char> CsvMarkFromName(std::string_view name);
// A missing-value set as tavo-batch's --na-values takes it: the texts
// separated by commas ("" for the empty set).
std::string CsvNaValuesText(const std::vector<std::string>& values);
std::vector<std::string> CsvNaValuesFromText(std::string_view text);

} // namespace tavo
