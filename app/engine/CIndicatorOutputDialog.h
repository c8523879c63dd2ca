#pragma once
// The modal Indicator Output dialog: the labels of the new columns, and
// the columns they go to.

#include "engine/IndicatorDialogs.h"

#include <QDialog>

class QLineEdit;

namespace tavo::app {

class CIndicatorOutputDialog : public QDialog {
    Q_OBJECT
public:
    CIndicatorOutputDialog(IndicatorOutputDialogLogic& logic, InputBinding& binding,
                           QWidget* parent = nullptr);
    void accept() override;

private:
    IndicatorOutputDialogLogic& logic_;
    InputBinding& binding_;
    QLineEdit* labels_[kOutputSlots] = {};
};

} // namespace tavo::app
