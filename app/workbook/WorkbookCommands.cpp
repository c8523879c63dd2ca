// Commands of the workbook's grid view that move the current cell.

#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "workbook/GoToRow.h"

#include <QInputDialog>

namespace tavo::app {

// Registers Go to row with its handler and its enabling test, which needs a view. The handler runs
// a modal dialog, has FindGoToRow resolve the text against the workbook, and moves the current
// cell through the view.
void RegisterWorkbookCommands() {
    RegisterCommand(ID_EDIT_GOTO_ROW,
                    {[](CommandContext& c) {
                         if (!c.view) return;
                         QInputDialog dialog(&c.frame);
                         dialog.setObjectName("goToRowDialog");
                         dialog.setWindowTitle("Go to row");
                         dialog.setLabelText("Row number, or a date of the date column:");
                         dialog.setInputMode(QInputDialog::TextInput);
                         if (dialog.exec() != QDialog::Accepted) return;
                         Workbook& wb = c.view->GetWorkbook();
                         const GoToResult found =
                             FindGoToRow(wb, QStringToCell(dialog.textValue()));
                         // Row 0 or below means no row was found: the message is shown and the
                         // current cell stays put.
                         if (found.row <= 0) {
                             AppMessages().Inform(found.message);
                             return;
                         }
                         // The column is kept when the data grid is current, but not below 1,
                         // where the data cells begin; from the header grid it becomes 1.
                         const std::int32_t col =
                             wb.current == &wb.data ? std::max(wb.data.Col(), 1) : 1;
                         c.view->GoToCell(found.row, col);
                     },
                     [](const CommandContext& c) { return c.view != nullptr; }});
}

} // namespace tavo::app
