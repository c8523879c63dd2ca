#include "shell/GridSizing.h"

namespace tavo {

namespace {
std::int32_t Enlarged(std::int32_t twips) {
    return static_cast<std::int32_t>(static_cast<double>(twips) * 1.2);
}
void SetDataColWidths(Grid& grid, std::int32_t twips) {
    for (std::int32_t c = 1; c < grid.Cols(); ++c)
        grid.SetColWidth(c, twips);
}
void SetDataRowHeights(Grid& grid, std::int32_t twips) {
    for (std::int32_t r = 1; r < grid.Rows(); ++r)
        grid.SetRowHeight(r, twips);
}
} // namespace

void RestoreDataGridSize(Grid& grid) {
    SetDataColWidths(grid, kRestoredColWidth);
    SetDataRowHeights(grid, kRestoredRowHeight);
}

void IncreaseDataGridWidth(Grid& grid) {
    if (grid.Cols() > 1) SetDataColWidths(grid, Enlarged(grid.ColWidth(1)));
}

void IncreaseDataGridHeight(Grid& grid) {
    if (grid.Rows() > 1) SetDataRowHeights(grid, Enlarged(grid.RowHeight(1)));
}

} // namespace tavo
