#pragma once
// The Edit, Row and Column commands of the active workbook, and the data
// grid's context menu that offers the edit commands (Copy row and Copy
// column among them).

#include <QPoint>

namespace tavo::app {

class CGridEntry;

// Shows the context menu of the view's data grid at a global position.
void ShowGridContextMenu(CGridEntry& view, const QPoint& globalPos);

} // namespace tavo::app
