/*
 * Takes one operation from the picking of its inputs to its result on the grid. Begin replaces a
 * dialog that is still open, sets the operation up and routes column picks to the new dialog
 * through one shared router; accept then ends the picking, runs the operation and refreshes the
 * grid that shows the result. The open dialog is kept in one static guarded pointer, which
 * Current, the router and StopPicks all read.
 */
#include "app/operations/COperationInputDialog.h"

#include "app/engine/COutputDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"

namespace tavo::app {

namespace {

// A QPointer turns null when its dialog is deleted, so callers need only test for null.
QPointer<COperationInputDialog>& OpenDialog() {
    static QPointer<COperationInputDialog> dialog;
    return dialog;
}

// Clicks bind a column only in the dialog's own workbook.
class OperationPickRouter : public ColumnPickTarget {
public:
    CMainFrame* frame = nullptr;
    bool WaitsForColumn() const override {
        COperationInputDialog* d = Target();
        return d && d->Logic().WaitsForColumn();
    }
    void PickColumn(std::int32_t column, const std::string& label, std::int32_t rowCount) override {
        if (COperationInputDialog* d = Target()) d->Logic().PickColumn(column, label, rowCount);
    }

private:
    // Picks count only while the dialog's own view is the active one; with another workbook in
    // front there is no target and a click binds nothing.
    COperationInputDialog* Target() const {
        COperationInputDialog* d = OpenDialog();
        if (!d || !frame || !d->View() || frame->ActiveView() != d->View()) return nullptr;
        return d;
    }
};

OperationPickRouter& Router() {
    static OperationPickRouter router;
    return router;
}

} // namespace

COperationInputDialog* COperationInputDialog::Current() {
    return OpenDialog();
}

COperationInputDialog* COperationInputDialog::Begin(CMainFrame& frame, CGridEntry& view,
                                                    const OperationRow& row) {
    // The old dialog goes before the set-up, so that it is not left open over a binding set up for
    // another operation.
    if (COperationInputDialog* old = OpenDialog()) old->reject();
    SetUpOperation(row, ProgramInputBinding());
    auto* dialog = new COperationInputDialog(frame, view, row);
    // Stored before the router is put in place, because Target finds the dialog through this
    // pointer.
    OpenDialog() = dialog;
    Router().frame = &frame;
    WorkbookLinks::operationPick = &Router();
    dialog->Logic().Initialise();
    dialog->show();
    return dialog;
}

COperationInputDialog::COperationInputDialog(CMainFrame& frame, CGridEntry& view,
                                             const OperationRow& row)
    : CInputDialog(
          frame, view,
          std::make_unique<OperationInputDialogLogic>(view.GetWorkbook(), row, AppMessages())) {}

// While this destructor runs, virtual calls still reach this class's StopPicks; from the base
// destructor they would not.
COperationInputDialog::~COperationInputDialog() {
    Finish();
}

// Does nothing unless this is still the open dialog, so an old dialog deleted after a new one has
// begun leaves the new one's pointer and router alone.
void COperationInputDialog::StopPicks() {
    if (OpenDialog() == this) {
        OpenDialog() = nullptr;
        if (WorkbookLinks::operationPick == &Router()) WorkbookLinks::operationPick = nullptr;
    }
}

void COperationInputDialog::accept() {
    // A dialog already finished, or input the logic refuses, stops here before anything is hidden
    // or run.
    if (Finished() || !Logic().Ok()) return;
    Finish();
    QPointer<CGridEntry> view = View();
    const OperationRow& row = Logic().Row();
    CMainFrame& frame = Frame();
    hide();
    // The deletion waits for the event loop that delivered this OK, not the nested one of the
    // Output dialog, so the logic behind row lasts through the run.
    deleteLater();
    if (!view) return;
    Workbook& wb = view->GetWorkbook();
    InputBinding& binding = ProgramInputBinding();
    CGridEntry* statisticsView = nullptr;
    const bool done = RunOperation(
        wb, row, binding, AppMessages(),
        [&](OperationOutputDialogLogic& output) {
            COutputDialog dialog(output, binding, &frame);
            dialog.exec();
        },
        [&]() -> Workbook* {
            // As File New does, titled for what it holds.
            auto stats = std::make_unique<Workbook>();
            stats->fileType = kFileNew;
            stats->title = kStatisticsTitle;
            frame.AppSettings().header = 0;
            frame.AppSettings().displayCharts = 0;
            CSplitterFrame* window = frame.OpenWorkbookWindow(std::move(stats), nullptr);
            if (!window) return nullptr;
            statisticsView = window->GridEntry();
            return &statisticsView->GetWorkbook();
        });
    if (!done) return;
    // A statistics window, if one was opened, is refreshed instead of the source view. The guarded
    // pointer covers a source view that went away during the run.
    CGridEntry* shown = statisticsView ? statisticsView : view.data();
    if (!shown) return;
    shown->ApplyGridGeometry();
    shown->SyncViewFromGrid();
    shown->PlaceEditor();
}

} // namespace tavo::app

#include "moc_COperationInputDialog.cpp"
