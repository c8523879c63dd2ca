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

// The shortest fixed-point text that reads back to v, padded with blanks to
// `width` as "%-8.4f" pads.
int FormatShortest(char* out, float v, int width) {
    const auto r = std::to_chars(out, out + kMaxFixedChars, v, std::chars_format::fixed);
    int n = r.ec == std::errc() ? static_cast<int>(r.ptr - out) : FormatFixed(out, v, 9, 0);
    while (n < width)
        out[n++] = ' ';
    return n;
}
// Room for one formatted value and its CR.
constexpr std::size_t kRoom = kMaxFixedChars + 8;
constexpr std::int32_t kBlockRows = 4096;
} // namespace

bool ReadColumnSeries(Workbook& workbook, std::int16_t column, ColumnSeries& series) {
    series.clear();
    Grid& grid = workbook.data;
    const std::int32_t n = workbook.rowCount - 1;
    if (column < 1 || column >= grid.Cols() || n < 0) return false;
    try {
        series.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        series = ColumnSeries();
        return false;
    }
    if (n == 0) return true;
    grid.Select(1, column, n, column);
    float* out = series.data();
    grid.ForEachSelectedCell([&](std::int32_t, std::int32_t, std::string_view text) {
        *out++ = SeriesTextToFloat(text);
    });
    return true;
}

bool WriteColumnSeries(Workbook& workbook, const ColumnSeries& series, std::string_view label,
                       std::int16_t column) {
    Grid& grid = workbook.data;
    if (column < 1) return false;
    const std::int32_t rows = workbook.rowCount - 1;
    const std::int32_t n =
        rows < 0 ? 0 : std::min<std::int32_t>(rows, static_cast<std::int32_t>(series.size()));

    std::int32_t cols = grid.Cols();
    while (column >= cols)
        cols += 5;
    if (cols > std::numeric_limits<std::int16_t>::max()) return false;

    // The text of one block of rows at a time: a buffer that stays in the
    // cache, taken before anything changes so that running out of memory
    // leaves the workbook as it was.
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(std::min(n, kBlockRows)) * kRoom);
    } catch (const std::bad_alloc&) {
        return false;
    }

    // The cell store can still run out while it grows.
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
        const int decimals = ResultDecimals();
        for (std::int32_t first = 1; first <= n; first += kBlockRows) {
            // A cancelled run stops here; its caller takes back the column.
            if ((first & 0xFFFF) == 1 && !ReportProgress(static_cast<std::uint64_t>(first), n))
                return false;
            const std::int32_t last = std::min(n, first + kBlockRows - 1);
            char* const begin = text.data();
            char* p = begin;
            for (std::int32_t r = first; r <= last; ++r) {
                const float v = series[static_cast<std::size_t>(r - 1)];
                if (v == EMPTY_VALUE) {
                    std::memcpy(p, "empty", 5);
                    p += 5;
                } else if (decimals == kShortestDecimals) {
                    p += FormatShortest(p, v, 8);
                } else {
                    p += FormatFloat(p, v, decimals, 8);
                }
                *p++ = '\r';
            }
            grid.Select(first, column, last, column);
            grid.SetClip(std::string_view(begin, static_cast<std::size_t>(p - begin)));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (column > workbook.lastUsedColumn) workbook.lastUsedColumn = column;
    workbook.cellsChanged = true;
    grid.SetRow(1);
    grid.SetCol(column);
    grid.Select(1, column, 1, column);
    return true;
}

int ResultDecimals() {
    return gResultDecimals.load(std::memory_order_relaxed);
}

void SetResultDecimals(int decimals) {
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
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (it->size() == 2 && (*it)[0] == "digits") {
            recorded = ParseResultDecimals((*it)[1]).value_or(kDefaultResultDecimals);
            break;
        }
    }
    if (recorded != ResultDecimals()) recipe.Add({"digits", ResultDecimalsWord(ResultDecimals())});
    recipe.Add(std::move(step));
}

} // namespace tavo
