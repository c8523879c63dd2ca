/*
 * Opens the modeless input dialog and, on OK, runs the indicator on the view's workbook, showing
 * the output dialog when the run asks for it. Begin binds the inputs before it creates the dialog,
 * and registers the dialog for picks before showing it.
 */
#include "app/engine/CIndicatorInputDialog.h"

#include "app/engine/COutputDialog.h"
#include "app/engine/IndicatorPicks.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "engine/RunIndicator.h"
#include "support/MemoryGuard.h"

namespace tavo::app {

CIndicatorInputDialog* CIndicatorInputDialog::Begin(CMainFrame& frame, CGridEntry& view,
                                                    const LibraryEntry& entry) {
    BeginIndicatorInput(view.GetWorkbook(), entry, ProgramInputBinding());
    auto* dialog = new CIndicatorInputDialog(frame, view, entry);
    IndicatorPicks().Opened(dialog);
    dialog->Logic().Initialise();
    dialog->show();
    return dialog;
}

CIndicatorInputDialog::CIndicatorInputDialog(CMainFrame& frame, CGridEntry& view,
                                             const LibraryEntry& entry)
    : CInputDialog(
          frame, view,
          std::make_unique<IndicatorInputDialogLogic>(view.GetWorkbook(), entry, AppMessages())) {}

CIndicatorInputDialog::~CIndicatorInputDialog() {
    // Virtual calls still reach this class's StopPicks here; from the base destructor they no
    // longer would.
    Finish();
}

void CIndicatorInputDialog::StopPicks() {
    IndicatorPicks().Closed(this);
}

void CIndicatorInputDialog::accept() {
    if (Finished() || !Logic().Ok()) return;
    Finish();
    QPointer<CGridEntry> view = View();
    // Entry and parent are taken into locals before deleteLater, so that the run needs nothing
    // from this dialog.
    const LibraryEntry entry = Logic().Entry();
    QWidget* parent = &Frame();
    hide();
    deleteLater();
    if (!view) return;
    Workbook& wb = view->GetWorkbook();
    InputBinding& binding = ProgramInputBinding();
    // Reached from the dialog's own button, outside any command.
    const bool written = RunGuardingMemory(AppMessages(), false, [&] {
        return RunIndicator(wb, entry, binding, AppMessages(),
                            [&](IndicatorOutputDialogLogic& output) {
                                COutputDialog dialog(output, binding, parent);
                                dialog.exec();
                            });
    });
    // The output dialog's exec runs an event loop in which the view may be destroyed, so the
    // QPointer is tested again.
    if (written && view) {
        view->SyncViewFromGrid();
        view->PlaceEditor();
    }
}

} // namespace tavo::app
