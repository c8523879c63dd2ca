#include "app/editing/EditingCommands.h"

#include "app/editing/CFillDialog.h"
#include "app/editing/QtClipboard.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "editing/EditCommands.h"
#include "editing/EditHistory.h"

#include <QMenu>

namespace tavo::app {

namespace {

void RunEdit(CommandContext& c, const EditCommandRow& row) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    EditServices services(AppMessages(), AppClipboard());
    services.showFillDialog = [&c](FillDialogLogic& logic) {
        CFillDialog dialog(logic, &c.frame);
        return dialog.exec() == QDialog::Accepted;
    };
    RunEditCommand(row, wb, SelectionOf(wb.data), services);
    // The editor and the dialog bar follow the current cell (a change of
    // shape has already reset the view and its geometry).
    c.view->SyncViewFromGrid();
    c.view->PlaceEditor();
}

void UndoOrRedo(CommandContext& c, bool undo) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    // Typing not yet written is a change like any other: written first, it
    // is what Undo takes back.
    wb.CommitPendingEdit();
    if (undo ? wb.history.Undo(wb) : wb.history.Redo(wb)) {
        // The editor and the dialog bar show the cell that is current now;
        // the view moves only when that cell is out of sight.
        c.view->SyncViewFromGrid();
        c.view->PlaceEditor();
    }
    c.frame.UpdateCommandStates();
}

bool WorkbookActive(const CommandContext& c) {
    return c.view != nullptr;
}

// The context menu's items: the Edit menu, then the row and column copies
// and pastes.
constexpr int kContextItems[] = {
    ID_EDIT_COPY,   ID_EDIT_ERASE,  ID_EDIT_PASTE, 0, ID_ROW_COPY, ID_ROW_PASTE, 0,
    ID_COLUMN_COPY, ID_COLUMN_PASTE};

QString ContextText(int id) {
    if (id == ID_ROW_COPY) return "Copy row";
    if (id == ID_COLUMN_COPY) return "Copy column";
    const CommandRow* row = FindCommandRow(id);
    if (!row) return {};
    QString text = QString::fromStdString(std::string(row->text));
    // The Row and Column menus' mnemonics would clash with the Edit items'
    // here.
    if (row->menu != MenuId::Edit) text.remove('&');
    return text;
}

CMainFrame* FrameOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CMainFrame*>(w)) return frame;
    return nullptr;
}

} // namespace

void ShowGridContextMenu(CGridEntry& view, const QPoint& globalPos) {
    CMainFrame* frame = FrameOf(&view);
    if (!frame) return;
    QMenu menu(&view);
    for (int id : kContextItems) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(ContextText(id));
        a->setEnabled(frame->CommandEnabled(id));
        if (QAction* main = frame->Action(id)) a->setStatusTip(main->statusTip());
        QObject::connect(a, &QAction::triggered, frame, [frame, id] { frame->RunCommand(id); });
    }
    menu.exec(globalPos);
}

void RegisterEditingCommands() {
    for (const EditCommandRow& row : EditCommandTable())
        RegisterCommand(row.command,
                        {[&row](CommandContext& c) { RunEdit(c, row); }, WorkbookActive});
    RegisterCommand(ID_EDIT_UNDO, {[](CommandContext& c) { UndoOrRedo(c, true); },
                                   [](const CommandContext& c) {
                                       if (!c.view) return false;
                                       const Workbook& wb = c.view->GetWorkbook();
                                       return wb.history.CanUndo() || wb.editPending;
                                   }});
    RegisterCommand(ID_EDIT_REDO, {[](CommandContext& c) { UndoOrRedo(c, false); },
                                   [](const CommandContext& c) {
                                       return c.view && c.view->GetWorkbook().history.CanRedo();
                                   }});
}

} // namespace tavo::app
