#pragma once
// Moving a grid column between the workbook and a float series.

#include "indicators/IndicatorRun.h"
#include "workbook/Recipe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

class Workbook;

// Rows 1 .. N of the column as a series (N = row count - 1), by the series
// rule: empty text or text beginning with 'e' or '?' after leading blanks
// is EMPTY_VALUE, anything else reads like atof. The rows stay selected.
// False, with the series empty, when the column is not a data column of the
// grid or memory runs out.
bool ReadColumnSeries(Workbook& workbook, std::int16_t column, ColumnSeries& series);

// Writes the label into row 0 and the values into rows 1 .. N of the column
// ("empty", or FormatFloat with the result decimals padded to 8 as "%-8.4f"
// pads): kept as numbers, their texts made when shown, dumped or saved, and
// read back by ReadColumnSeries as those texts read. When the column is not below
// the column count the grid grows by five columns, the new ones named by their letters. The last
// used column, the cells-changed flag and the current cell follow. False,
// with the workbook unchanged, when memory runs out or the grid would grow
// past the 16-bit column range.
bool WriteColumnSeries(Workbook& workbook, const ColumnSeries& series, std::string_view label,
                       std::int16_t column);

// The decimals of the values WriteColumnSeries writes, for the whole
// program: 0 ... 9, or kShortestDecimals for the shortest text that reads
// back to the same float. 4 unless the user chose otherwise.
inline constexpr int kDefaultResultDecimals = 4;
int ResultDecimals();
void SetResultDecimals(int decimals); // out of range: the default
// "0" ... "9" or "full", as settings and recipes write them.
std::string ResultDecimalsWord(int decimals);
std::optional<int> ParseResultDecimals(std::string_view word);

// Records a step that writes result columns: after a "digits" step when
// the decimals differ from those of the recipe's earlier result steps, so
// that a replay writes the same texts.
void AddResultStep(Recipe& recipe, RecipeStep step);

} // namespace tavo
