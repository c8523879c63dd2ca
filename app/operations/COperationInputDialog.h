#pragma once
// The modeless operation Input dialog: input columns picked by clicking the
// grid, the value typed in. One exists at a time; OK starts the run on its
// workbook.

#include "operations/OperationDialogs.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavo::app {

class CGridEntry;
class CMainFrame;

class COperationInputDialog : public QDialog {
    Q_OBJECT
public:
    // Sets the operation up and opens its dialog for the view's workbook,
    // closing the one open before.
    static COperationInputDialog* Begin(CMainFrame& frame, CGridEntry& view,
                                        const OperationRow& row);
    // The open dialog, or nullptr.
    static COperationInputDialog* Current();
    ~COperationInputDialog() override;

    OperationInputDialogLogic& Logic() { return *logic_; }
    CGridEntry* View() const { return view_; }

    void accept() override;
    void reject() override;

private:
    COperationInputDialog(CMainFrame& frame, CGridEntry& view, const OperationRow& row);
    void Show();
    void Finish();

    CMainFrame& frame_;
    QPointer<CGridEntry> view_;
    const OperationRow& row_;
    std::unique_ptr<OperationInputDialogLogic> logic_;
    QRadioButton* radio_[kInputSlots] = {};
    QLineEdit* labels_[kInputSlots] = {};
    QLineEdit* columns_[kInputSlots] = {};
    QLineEdit* value_ = nullptr;
    QLabel* hint_ = nullptr;
    bool finished_ = false;
};

} // namespace tavo::app
