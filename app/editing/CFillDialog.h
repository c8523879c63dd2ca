#pragma once
// The Fill dialog of Fill rows and Fill columns: blanks, a value, a string
// or a sequence.

#include "editing/FillSettings.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace tavo::app {

class CFillDialog : public QDialog {
    Q_OBJECT
public:
    CFillDialog(FillDialogLogic& logic, QWidget* parent = nullptr);
    void accept() override;

private:
    FillDialogLogic& logic_;
    QRadioButton* kinds_[4] = {};
    QLineEdit* values_ = nullptr;
    QLineEdit* strings_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* increment_ = nullptr;
    QLabel* hint_ = nullptr;
};

} // namespace tavo::app
