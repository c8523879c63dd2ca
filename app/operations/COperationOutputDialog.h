#pragma once
// The modal operation Output dialog: the label of the new column.

#include "operations/OperationDialogs.h"

#include <QDialog>

class QLineEdit;

namespace tavo::app {

class COperationOutputDialog : public QDialog {
    Q_OBJECT
public:
    COperationOutputDialog(OperationOutputDialogLogic& logic, InputBinding& binding,
                           QWidget* parent = nullptr);
    void accept() override;

private:
    OperationOutputDialogLogic& logic_;
    InputBinding& binding_;
    QLineEdit* label_ = nullptr;
};

} // namespace tavo::app
