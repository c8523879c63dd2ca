/*
 * Both questions commit a pending edit before testing for unsaved changes, so that the edit counts
 * too; ConfirmQuit sends the changed workbooks through ConfirmClose in span order.
 */
#include "shell/CloseQuestion.h"

namespace tavo {

std::string SaveChangesQuestion(const Workbook& workbook) {
    return "Save changes to " + workbook.title + "?";
}

bool ConfirmClose(Workbook& workbook, Messages& messages, const SaveWorkbookFunction& save) {
    workbook.CommitPendingEdit();
    if (!workbook.HasUnsavedChanges()) return true;
    switch (messages.Ask(SaveChangesQuestion(workbook), Buttons::SaveDiscardCancel)) {
    case Answer::Yes:
        // An empty save function counts as a failed save: the workbook stays open.
        return save && save(workbook);
    case Answer::No:
        return true;
    default:
        return false;
    }
}

bool ConfirmQuit(std::span<Workbook* const> workbooks, Messages& messages,
                 const SaveWorkbookFunction& save, const std::function<void(Workbook&)>& showing) {
    for (Workbook* wb : workbooks) {
        if (!wb) continue;
        wb->CommitPendingEdit();
        // Tested before ConfirmClose does so again, to keep showing from being called for
        // unchanged workbooks.
        if (!wb->HasUnsavedChanges()) continue;
        if (showing) showing(*wb);
        if (!ConfirmClose(*wb, messages, save)) return false;
    }
    return true;
}

} // namespace tavo
