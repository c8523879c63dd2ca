#pragma once
// The modeless Indicator Input dialog: input columns picked by clicking the
// grid, parameters typed in. Several may be open; a pick goes to the newest
// of the clicked workbook. OK starts the run on its workbook.

#include "app/engine/CInputDialog.h"
#include "engine/IndicatorDialogs.h"

namespace tavo::app {

class CIndicatorInputDialog : public CInputDialog {
    Q_OBJECT
public:
    // Binds the entry's inputs by label and opens the dialog for the view's
    // workbook (BeginIndicatorInput).
    static CIndicatorInputDialog* Begin(CMainFrame& frame, CGridEntry& view,
                                        const LibraryEntry& entry);
    ~CIndicatorInputDialog() override;

    IndicatorInputDialogLogic& Logic() const {
        return static_cast<IndicatorInputDialogLogic&>(BaseLogic());
    }

    void accept() override;

private:
    CIndicatorInputDialog(CMainFrame& frame, CGridEntry& view, const LibraryEntry& entry);
    void StopPicks() override;
};

} // namespace tavo::app
