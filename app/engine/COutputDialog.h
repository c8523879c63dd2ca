#pragma once
// The modal Output dialog of an indicator or an operation: the labels of
// the new columns, and the columns they go to.

#include "engine/OutputDialogLogic.h"

#include <QDialog>

class QLineEdit;

namespace tavo::app {

class COutputDialog : public QDialog {
    Q_OBJECT
public:
    COutputDialog(OutputDialogLogic& logic, InputBinding& binding, QWidget* parent = nullptr);
    void accept() override;

private:
    OutputDialogLogic& logic_;
    InputBinding& binding_;
    QLineEdit* labels_[kOutputSlots] = {};
};

} // namespace tavo::app
