/*
 * Copies a grid column into a float series, writes a series back as a labelled result column, and
 * holds the program-wide decimals for such results. Reading and writing both leave row 0 to the
 * label and pair series index i with row i + 1, and both move the grid's selection.
 * WriteColumnSeries hands the current decimals to the grid along with the values, and
 * AddResultStep puts them in the recipe when they differ from what it last recorded.
 */
#include "engine/ColumnSeries.h"

#include "support/Progress.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>

namespace tavo {
namespace {

std::atomic<int> gResultDecimals{kDefaultResultDecimals};

} // namespace

bool ReadColumnSeries(Workbook& workbook, std::int16_t column, ColumnSeries& series) {
    Grid& grid = workbook.data;
    const std::int32_t n = workbook.rowCount - 1;
    if (column < 1 || column >= grid.Cols() || n < 0) {
        series.clear();
        return false;
    }
    try {
        // Every row is read over what the series held: a series of the
        // right size is not cleared first.
        series.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        // A failed resize can leave the old values in place, so the series is emptied here: a
        // false result must not come with stale numbers.
        series = ColumnSeries();
        return false;
    }
    if (n == 0) return true;
    grid.Select(1, column, n, column);
    grid.ReadSeries(column, 1, n, series.data());
    // Rows past the grid's read as 0, as a fresh series holds them.
    const std::int32_t read = std::clamp(grid.Rows() - 1, 0, n);
    // With 100 values wanted from a grid of 81 rows, read is 80 and indexes 80 to 99 are zeroed. A
    // reused series would otherwise keep its earlier values there.
    std::fill(series.begin() + read, series.end(), 0.0f);
    return true;
}

bool WriteColumnSeries(Workbook& workbook, const ColumnSeries& series, std::string_view label,
                       std::int16_t column) {
    Grid& grid = workbook.data;
    if (column < 1) return false;
    const std::int32_t rows = workbook.rowCount - 1;
    // The shorter of the two decides: a longer series is cut at the last data row, and a shorter
    // one leaves the rows after it unwritten.
    const std::int32_t n =
        rows < 0 ? 0 : std::min<std::int32_t>(rows, static_cast<std::int32_t>(series.size()));

    std::int32_t cols = grid.Cols();
    while (column >= cols)
        cols += 5;
    // Tested before the grid is touched, so a column out of range changes nothing. The count grows
    // by fives until the column fits: column 12 in a grid of 10 columns gives 15.
    if (cols > std::numeric_limits<std::int16_t>::max()) return false;

    // The values stay numbers: their texts are made when shown, dumped or
    // saved. The cell store can run out while it grows.
    try {
        grid.SetRow(0);
        if (cols != grid.Cols()) {
            const std::int32_t first = grid.Cols();
            grid.SetCols(cols);
            for (std::int32_t c = first; c < cols; ++c)
                if (c != column) grid.SetCell(0, c, ColumnLetters(c));
            workbook.SyncCounts();
        }
        grid.SetCell(0, column, label);
        // A cancelled run stops here; its caller takes back the column.
        if (n > 0 && !ReportProgress(1, static_cast<std::uint64_t>(n))) return false;
        grid.SetColumnNumbers(column, 1, series.data(), n, ResultDecimals(), 8);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The mark only rises here, so rewriting an earlier column does not hide later ones.
    if (column > workbook.lastUsedColumn) workbook.lastUsedColumn = column;
    workbook.cellsChanged = true;
    grid.SetRow(1);
    grid.SetCol(column);
    grid.Select(1, column, 1, column);
    return true;
}

int ResultDecimals() {
    // Relaxed order is enough because the number stands alone: no other data is published through
    // it.
    return gResultDecimals.load(std::memory_order_relaxed);
}

void SetResultDecimals(int decimals) {
    // Holds the value to what one digit or "full" can express, so that ParseResultDecimals can
    // read back the word ResultDecimalsWord makes.
    if (decimals != kShortestDecimals && (decimals < 0 || decimals > 9))
        decimals = kDefaultResultDecimals;
    gResultDecimals.store(decimals, std::memory_order_relaxed);
}

std::string ResultDecimalsWord(int decimals) {
    return decimals == kShortestDecimals ? std::string("full") : std::to_string(decimals);
}

std::optional<int> ParseResultDecimals(std::string_view word) {
    if (word == "full") return kShortestDecimals;
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') return word[0] - '0';
    return std::nullopt;
}

void AddResultStep(Recipe& recipe, RecipeStep step) {
    int recorded = kDefaultResultDecimals;
    const auto& steps = recipe.Steps();
    // Walks from the end because the latest digits step is the one in force. With no such step, or
    // a word that does not parse, the default of 4 is assumed.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->size() == 2 && (*it)[0] == "digits") {
            recorded = ParseResultDecimals((*it)[1]).value_or(kDefaultResultDecimals);
            break;
        }
    }
    // With 4 recorded and 6 in use, the recipe gets "digits 6" and then the step. The digits must
    // come first to apply to that step on replay.
    if (recorded != ResultDecimals()) recipe.Add({"digits", ResultDecimalsWord(ResultDecimals())});
    recipe.Add(std::move(step));
}

} // namespace tavo
