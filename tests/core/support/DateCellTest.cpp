// Which date-column cells are dates, for every part that reads them as
// calendar dates. Day counts from Python's datetime.date arithmetic.

#include "support/DateCell.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

struct DateCase {
    const char* cell;
    const char* iso; // "" when the cell is no date
    std::int64_t days = 0;
};

const DateCase kCases[] = {
    // The readers' YYMMDD, padded as "%-6.0f" leaves it, and a century digit.
    {"950321", "1995-03-21", 9210},
    {"950321  ", "1995-03-21", 9210},
    {"\t950321\t", "1995-03-21", 9210},
    {"1240102", "2024-01-02", 19724},
    {"1000229", "2000-02-29", 11016},
    {"9991231", "2899-12-31", 339675},
    {"691231", "1969-12-31", -1},
    {"000101", "1900-01-01", -25567},
    {"50321", "1905-03-21", -23662},
    {"930", "1900-09-30", -25295},
    // A date through a value format.
    {"1240102.0000", "2024-01-02", 19724},
    {"950321.", "1995-03-21", 9210},
    {"1240102.5", ""},
    // YYYYMMDD of other programs; leading zeros do not make it one.
    {"20240102", "2024-01-02", 19724},
    {"12401021", "1240-10-21", -266333},
    {"01240102", "2024-01-02", 19724},
    {"100000101", ""},
    // ISO text.
    {"2024-01-02", "2024-01-02", 19724},
    {" 2000-02-29 ", "2000-02-29", 11016},
    {"0001-01-01", "0001-01-01", -719162},
    {"2023-02-29", ""},
    {"2024-1-02", ""},
    {"2024-01-0x", ""},
    // Days past the month's end, months out of range.
    {"990229", ""},
    {"1000230", ""},
    {"20230230", ""},
    {"1241301", ""},
    {"951200", ""},
    {"0", ""},
    // Neither form.
    {"01/02/24", ""},
    {"02.01.2024", ""},
    {"-950321", ""},
    {"+950321", ""},
    {"9.5e5", ""},
    {"empty", ""},
    {"abc", ""},
    {"", ""},
    {"  ", ""},
    {".0", ""},
    {"950321\r", ""},
};

class DateOfCellCase : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateOfCellCase, ReadsTheOneSetOfForms) {
    const DateCase& c = GetParam();
    const std::optional<CalendarDate> date = DateOfCell(c.cell);
    EXPECT_EQ(date ? IsoDateText(*date) : std::string(), c.iso);
    if (date) {
        EXPECT_EQ(DaysSince1970(*date), c.days);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, DateOfCellCase, ::testing::ValuesIn(kCases));

} // namespace
