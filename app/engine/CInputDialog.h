#pragma once
// The modeless Input dialog of an indicator or an operation: input columns
// picked by clicking the grid, parameters typed in. Its controls are built
// from the logic's kind; the two dialogs add where grid picks go and what
// OK runs.

#include "engine/InputDialogLogic.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavo::app {

class CGridEntry;
class CMainFrame;

class CInputDialog : public QDialog {
    Q_OBJECT
public:
    ~CInputDialog() override;

    CGridEntry* View() const { return view_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    CInputDialog(CMainFrame& frame, CGridEntry& view, std::unique_ptr<InputDialogLogic> logic);

    InputDialogLogic& BaseLogic() const { return *logic_; }
    CMainFrame& Frame() const { return frame_; }
    bool Finished() const { return finished_; }
    // Stops grid picks coming here; once, whether the dialog ends by OK,
    // Cancel, its workbook's closing or its deletion.
    void Finish();
    virtual void StopPicks() = 0;

private:
    void Show();

    CMainFrame& frame_;
    QPointer<CGridEntry> view_;
    std::unique_ptr<InputDialogLogic> logic_;
    QRadioButton* radio_[kInputSlots] = {};
    QLineEdit* labels_[kInputSlots] = {};
    QLineEdit* columns_[kInputSlots] = {};
    static constexpr int kRows = 5;
    QLabel* parameterNames_[kRows] = {};
    QLineEdit* parameters_[kRows] = {};
    QLabel* hint_ = nullptr;
    QLabel* warning_ = nullptr; // the look-ahead warning, with its sign
    QLabel* warningSign_ = nullptr;
    bool finished_ = false;
    bool focusChosen_ = false;
};

} // namespace tavo::app
