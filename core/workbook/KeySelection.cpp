#include "workbook/KeySelection.h"

#include <algorithm>
#include <functional>

namespace tavo {

namespace {

std::int32_t LastRow(const Workbook& wb) {
    return std::max(wb.data.Rows() - 1, 1);
}
std::int32_t LastCol(const Workbook& wb) {
    return std::max(wb.data.Cols() - 1, 1);
}

// The current cell, brought onto the data cells (a label or a row number
// under the editor anchors its column or row).
CellPosition Anchor(const Workbook& wb) {
    return {std::clamp(wb.data.Row(), 1, LastRow(wb)), std::clamp(wb.data.Col(), 1, LastCol(wb))};
}

bool Filled(const Grid& g, std::int32_t row, std::int32_t col) {
    return !g.ShowCell(row, col).Text().empty();
}

// Ctrl+arrow along a row or column: from a filled cell with a filled
// neighbour to the last filled cell of the run; otherwise to the next
// filled cell, or to the edge when there is none.
std::int32_t JumpTo(std::int32_t from, std::int32_t step, std::int32_t first, std::int32_t last,
                    const std::function<bool(std::int32_t)>& filled) {
    std::int32_t at = from;
    if (at + step < first || at + step > last) return at;
    if (filled(at) && filled(at + step)) {
        while (at + step >= first && at + step <= last && filled(at + step))
            at += step;
        return at;
    }
    at += step;
    while (at + step >= first && at + step <= last && !filled(at))
        at += step;
    return at;
}

} // namespace

CellPosition MovingCorner(const Workbook& wb) {
    const CellPosition a = Anchor(wb);
    const Grid& g = wb.data;
    const std::int32_t r0 = std::max(g.SelStartRow(), 1), r1 = std::min(g.SelEndRow(), LastRow(wb));
    const std::int32_t c0 = std::max(g.SelStartCol(), 1), c1 = std::min(g.SelEndCol(), LastCol(wb));
    const bool onRowEdge = a.row == r0 || a.row == r1;
    const bool onColEdge = a.col == c0 || a.col == c1;
    if (r1 < r0 || c1 < c0 || !onRowEdge || !onColEdge) return a;
    return {a.row == r0 ? r1 : r0, a.col == c0 ? c1 : c0};
}

CellPosition ExtendSelection(Workbook& wb, SelectionKey key) {
    wb.CommitPendingEdit();
    wb.current = &wb.data;
    Grid& g = wb.data;
    const CellPosition anchor = Anchor(wb);
    CellPosition corner = MovingCorner(wb);
    const std::int32_t lastRow = LastRow(wb), lastCol = LastCol(wb);
    const std::int32_t lastUsed =
        wb.lastUsedColumn > 0 ? std::min(wb.lastUsedColumn, lastCol) : lastCol;
    const std::int32_t page = std::max<std::int32_t>(wb.pageRows, 1);
    auto inColumn = [&](std::int32_t row) { return Filled(g, row, corner.col); };
    auto inRow = [&](std::int32_t col) { return Filled(g, corner.row, col); };
    switch (key) {
    case SelectionKey::Left:
        --corner.col;
        break;
    case SelectionKey::Right:
        ++corner.col;
        break;
    case SelectionKey::Up:
        --corner.row;
        break;
    case SelectionKey::Down:
        ++corner.row;
        break;
    case SelectionKey::PageUp:
        corner.row -= std::min(corner.row, page);
        break;
    case SelectionKey::PageDown:
        corner.row = static_cast<std::int32_t>(
            std::min<std::int64_t>(std::int64_t{corner.row} + page, lastRow));
        break;
    case SelectionKey::Home:
        corner.col = 1;
        break;
    case SelectionKey::End:
        corner.col = lastUsed;
        break;
    case SelectionKey::CtrlHome:
        corner = {1, 1};
        break;
    case SelectionKey::CtrlEnd:
        corner = {lastRow, lastUsed};
        break;
    case SelectionKey::CtrlLeft:
        corner.col = JumpTo(corner.col, -1, 1, lastCol, inRow);
        break;
    case SelectionKey::CtrlRight:
        corner.col = JumpTo(corner.col, 1, 1, lastCol, inRow);
        break;
    case SelectionKey::CtrlUp:
        corner.row = JumpTo(corner.row, -1, 1, lastRow, inColumn);
        break;
    case SelectionKey::CtrlDown:
        corner.row = JumpTo(corner.row, 1, 1, lastRow, inColumn);
        break;
    case SelectionKey::Column:
    case SelectionKey::Row: {
        // As a click on the column label or the row number makes it.
        const bool column = key == SelectionKey::Column;
        const bool was = wb.updating;
        wb.updating = true;
        g.SetRow(anchor.row);
        g.SetCol(anchor.col);
        if (column)
            g.Select(1, anchor.col, lastRow, anchor.col);
        else
            g.Select(anchor.row, 1, anchor.row, lastCol);
        wb.updating = was;
        wb.OnDataGridClick();
        return anchor;
    }
    }
    corner.row = std::clamp(corner.row, 1, lastRow);
    corner.col = std::clamp(corner.col, 1, lastCol);
    const bool was = wb.updating;
    wb.updating = true;
    // The current cell stays; a label or row number under the editor stays
    // there too, so a whole column or row grows as such.
    g.Select(std::min(anchor.row, corner.row), std::min(anchor.col, corner.col),
             std::max(anchor.row, corner.row), std::max(anchor.col, corner.col));
    wb.updating = was;
    wb.selStartRow = static_cast<std::int16_t>(g.SelStartRow());
    wb.selEndRow = static_cast<std::int16_t>(g.SelEndRow());
    wb.selStartCol = static_cast<std::int16_t>(g.SelStartCol());
    wb.selEndCol = static_cast<std::int16_t>(g.SelEndCol());
    if ((g.SelEndRow() > g.SelStartRow() || g.SelEndCol() > g.SelStartCol()) &&
        wb.BuildClipperData(g.SelStartRow(), g.SelEndRow(), g.SelStartCol(), g.SelEndCol())) {
        WorkbookLinks::clipperSource = &wb;
        if (WorkbookLinks::clipperChanged) WorkbookLinks::clipperChanged(wb);
    }
    return corner;
}

} // namespace tavo
