#pragma once
// The modeless operation Input dialog: input columns picked by clicking the
// grid, the value typed in. One exists at a time; OK starts the run on its
// workbook.

#include "app/engine/CInputDialog.h"
#include "operations/OperationDialogs.h"

namespace tavo::app {

class COperationInputDialog : public CInputDialog {
    Q_OBJECT
public:
    // Sets the operation up and opens its dialog for the view's workbook,
    // closing the one open before.
    static COperationInputDialog* Begin(CMainFrame& frame, CGridEntry& view,
                                        const OperationRow& row);
    // The open dialog, or nullptr.
    static COperationInputDialog* Current();
    ~COperationInputDialog() override;

    OperationInputDialogLogic& Logic() const {
        return static_cast<OperationInputDialogLogic&>(BaseLogic());
    }

    void accept() override;

private:
    COperationInputDialog(CMainFrame& frame, CGridEntry& view, const OperationRow& row);
    void StopPicks() override;
};

} // namespace tavo::app
