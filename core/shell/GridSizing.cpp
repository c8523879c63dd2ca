/*
 * Fits or enlarges the data cells of a grid, leaving the sizes of label row 0 and column 0 alone.
 * Widths are measured through a callback, so no font is needed here.
 */
#include "shell/GridSizing.h"

#include <algorithm>

namespace tavo {

namespace {
// Truncation makes 601 into 721, and a size below 5 does not grow at all.
std::int32_t Enlarged(std::int32_t twips) {
    return static_cast<std::int32_t>(static_cast<double>(twips) * 1.2);
}
void SetDataRowHeights(Grid& grid, std::int32_t twips) {
    grid.SetRowHeightsFrom(1, twips);
}
} // namespace

std::int32_t FittedColWidth(const Grid& grid, std::int32_t col, const TextWidth& width,
                            std::int32_t minimum) {
    std::int32_t widest = std::max(minimum, width(grid.Cell(0, col)));
    // With 1000 rows this reads 1 to 300, with 5 rows 1 to 4; with only the label row the loop is
    // skipped.
    const std::int32_t last = std::min(grid.Rows() - 1, kFitSampleRows);
    for (std::int32_t r = 1; r <= last; ++r) {
        // The text as the cell shows it, padding blanks and all.
        const ShownCell shown = grid.ShowCell(r, col);
        const std::string_view t = shown.Text();
        if (!t.empty()) widest = std::max(widest, width(t));
    }
    return widest;
}

void FitDataColumns(Grid& grid, std::int32_t lastCol, const TextWidth& width,
                    std::int32_t minimum) {
    lastCol = std::min(lastCol, grid.Cols() - 1);
    for (std::int32_t c = 1; c <= lastCol; ++c)
        grid.SetColWidth(c, FittedColWidth(grid, c, width, minimum));
}

void RestoreDataGridSize(Grid& grid, const TextWidth& width) {
    FitDataColumns(grid, grid.Cols() - 1, width, kRestoredColWidth);
    SetDataRowHeights(grid, kRestoredRowHeight);
}

void IncreaseDataGridWidth(Grid& grid) {
    for (std::int32_t c = 1; c < grid.Cols(); ++c)
        grid.SetColWidth(c, Enlarged(grid.ColWidth(c)));
}

void IncreaseDataGridHeight(Grid& grid) {
    // Row 1 must exist to be measured. Its height goes to all data rows, so differing heights are
    // evened out.
    if (grid.Rows() > 1) SetDataRowHeights(grid, Enlarged(grid.RowHeight(1)));
}

} // namespace tavo
