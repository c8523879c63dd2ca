#pragma once
// Selecting cells from the keyboard, as in any spreadsheet: the current
// cell stays where it is (the anchor) and the keys move the selection's
// opposite corner; Ctrl+Space takes the current column, Shift+Space the
// current row.

#include "workbook/Workbook.h"

namespace tavo {

enum class SelectionKey {
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,     // to column 1
    End,      // to the last used column
    CtrlHome, // to the first data cell
    CtrlEnd,  // to the last row of the last used column
    CtrlLeft, // Ctrl+Shift+arrows: to the edge of the run of filled cells
    CtrlRight,
    CtrlUp,
    CtrlDown,
    Column, // Ctrl+Space
    Row,    // Shift+Space
};

// The corner of the data grid's selection that the keys move: the one
// opposite the current cell, or the current cell itself when the
// selection is not a block with the current cell on a corner.
struct CellPosition {
    std::int32_t row = 1, col = 1;
};
CellPosition MovingCorner(const Workbook& workbook);

// Extends the data grid's selection by one key. A pending edit is written
// first. The whole column and row selections then act as a click on the
// column label or the row number does (the Clipper follows, a column pick
// goes to the dialog waiting for it); a block of several cells feeds the
// Clipper. Returns the corner that moved, for the view to scroll to.
CellPosition ExtendSelection(Workbook& workbook, SelectionKey key);

} // namespace tavo
