#pragma once
// The modeless Indicator Input dialog: input columns picked by clicking the
// grid, parameters typed in. OK starts the run on its workbook.

#include "engine/IndicatorDialogs.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavo::app {

class CGridEntry;
class CMainFrame;

class CIndicatorInputDialog : public QDialog {
    Q_OBJECT
public:
    // Binds the entry's inputs by label and opens the dialog for the view's
    // workbook (BeginIndicatorInput).
    static CIndicatorInputDialog* Begin(CMainFrame& frame, CGridEntry& view,
                                        const LibraryEntry& entry);
    ~CIndicatorInputDialog() override;

    IndicatorInputDialogLogic& Logic() { return *logic_; }
    CGridEntry* View() const { return view_; }

    void accept() override;
    void reject() override;

private:
    CIndicatorInputDialog(CMainFrame& frame, CGridEntry& view, const LibraryEntry& entry);
    void Show();
    void Finish();

    CMainFrame& frame_;
    QPointer<CGridEntry> view_;
    std::unique_ptr<IndicatorInputDialogLogic> logic_;
    QButtonGroup* radios_ = nullptr;
    QRadioButton* radio_[kInputSlots] = {};
    QLineEdit* labels_[kInputSlots] = {};
    QLineEdit* columns_[kInputSlots] = {};
    QLabel* parameterNames_[IndicatorInputDialogLogic::kParameterRows] = {};
    QLineEdit* parameters_[IndicatorInputDialogLogic::kParameterRows] = {};
    QLabel* hint_ = nullptr;
    QLabel* warning_ = nullptr; // the look-ahead warning, with its sign
    QLabel* warningSign_ = nullptr;
    bool finished_ = false;
};

} // namespace tavo::app
