#pragma once
// What the edit commands share: the selection clamped to data cells and the
// bookkeeping after a change.

#include "editing/EditCommands.h"

#include <algorithm>

namespace tavo::editing {

// R and C: the last grid row and column.
inline std::int32_t LastRow(const Workbook& wb) {
    return wb.data.Rows() - 1;
}
inline std::int32_t LastCol(const Workbook& wb) {
    return wb.data.Cols() - 1;
}

// The selection in order and inside the data cells (rows 1..R, columns
// 1..C): a command never writes the label row or the row numbers unless it
// says so.
struct Block {
    std::int32_t r0, r1, c0, c1;
    std::int32_t row, col;
};

inline Block DataBlock(const Workbook& wb, const EditSelection& s) {
    const std::int32_t rMax = std::max(LastRow(wb), 1), cMax = std::max(LastCol(wb), 1);
    auto clamp = [](std::int32_t v, std::int32_t hi) { return std::clamp<std::int32_t>(v, 1, hi); };
    Block b{};
    b.r0 = clamp(std::min(s.startRow, s.endRow), rMax);
    b.r1 = clamp(std::max(s.startRow, s.endRow), rMax);
    b.c0 = clamp(std::min(s.startCol, s.endCol), cMax);
    b.c1 = clamp(std::max(s.startCol, s.endCol), cMax);
    b.row = clamp(s.row, rMax);
    b.col = clamp(s.col, cMax);
    return b;
}

// Whether the grid has any data cell at all.
inline bool HasDataCells(const Workbook& wb) {
    return LastRow(wb) >= 1 && LastCol(wb) >= 1;
}

// Column indexes are 16-bit: the grid holds columns 0 to 32766.
inline constexpr std::int32_t kMaxGridColumns = 32767;

// Makes sure the grid has the column, growing it five columns at a time
// with the new columns named by their letters (as result columns do);
// false when it would pass the 16-bit column range.
inline bool EnsureColumn(Workbook& wb, std::int32_t col) {
    std::int32_t cols = wb.data.Cols();
    if (col < cols) return true;
    if (col >= kMaxGridColumns) return false;
    while (col >= cols)
        cols += 5;
    cols = std::min(cols, kMaxGridColumns);
    const std::int32_t first = wb.data.Cols();
    wb.data.SetCols(cols);
    for (std::int32_t c = first; c < cols; ++c)
        wb.data.SetCell(0, c, ColumnLetters(c));
    wb.SyncCounts();
    return true;
}

// After a command that changed cells: the counts follow the grid, the
// cells-changed flag is set, and the selection and current cell are those
// given (the editor and dialog bar follow them).
inline void Changed(Workbook& wb, std::int32_t r0, std::int32_t c0, std::int32_t r1,
                    std::int32_t c1, std::int32_t row, std::int32_t col) {
    wb.SyncCounts();
    wb.cellsChanged = true;
    const bool was = wb.updating;
    wb.updating = true;
    wb.data.SetRow(row);
    wb.data.SetCol(col);
    wb.data.Select(r0, c0, r1, c1);
    wb.updating = was;
    wb.current = &wb.data;
}

inline void Reselect(Workbook& wb, const EditSelection& s) {
    Changed(wb, s.startRow, s.startCol, s.endRow, s.endCol, s.row, s.col);
}

} // namespace tavo::editing
