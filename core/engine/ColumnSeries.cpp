#include "engine/ColumnSeries.h"

#include "support/Progress.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace tavo {
namespace {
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
                } else {
                    p += FormatFloat(p, v, 4, 8);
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

} // namespace tavo
