#pragma once
// Edit > Go to row: finds the data row a user names by its number or by a
// date of the workbook's date column.

#include "workbook/Workbook.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// A calendar date as one number, YYYYMMDD.
using DateKey = std::int32_t;

// The date a text names, or none. Accepted: the cell forms of the readers
// (YYMMDD for the 1900s, 1YYMMDD from 2000 on, YYYYMMDD), and Y-M-D, Y/M/D
// or Y.M.D with a four-digit year, or M/D/Y with a four-digit year.
std::optional<DateKey> ParseDateText(std::string_view text);

struct GoToResult {
    std::int32_t row = 0; // the grid row to go to; 0 when none was found
    std::string message;  // why none was found
};

// A plain number below 100000 is a row number (1 to the last data row).
// Anything else is first taken as a date of the date column: its row, or
// when the table has no row of that day, the row of the nearest later day
// (a weekend or holiday goes to the next trading day). A number that names
// no date falls back to a row number.
GoToResult FindGoToRow(const Workbook& workbook, std::string_view input);

} // namespace tavo
