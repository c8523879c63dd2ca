/*
 * Shows where an operation's new column will go and lets the user change its label. The
 * constructor fills the boxes from the logic object; accept hands the label back to it, has it
 * work on the binding and closes the dialog. Both objects are held by reference and must outlive
 * the dialog, and this class writes to neither on Cancel.
 */
#include "app/operations/COperationOutputDialog.h"

#include "app/engine/ColumnDialogIds.h"
#include "app/workbook/GridModel.h"
#include "engine/IndicatorDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavo::app {

COperationOutputDialog::COperationOutputDialog(OperationOutputDialogLogic& logic,
                                               InputBinding& binding, QWidget* parent)
    : QDialog(parent), logic_(logic), binding_(binding) {
    setWindowTitle(kOperationOutputCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Output To Data File", this), 0, 0);
    auto* file = new QLineEdit(CellToQString(logic.FileName()), this);
    file->setObjectName(ColumnDialogIds::kFileName);
    file->setReadOnly(true);
    layout->addWidget(file, 0, 1, 1, 2);
    layout->addWidget(new QLabel("Output label", this), 1, 1);
    layout->addWidget(new QLabel("Column", this), 1, 2);
    // An operation has one output: the other two rows stay blank.
    for (int i = 0; i < kOutputSlots; ++i) {
        auto* label = new QLineEdit(this);
        label->setObjectName(ColumnDialogIds::kOutputs[i].label);
        // Set before the text goes in, so a longer label is cut to this length as well.
        label->setMaxLength(static_cast<int>(kDialogBoxChars));
        auto* column = new QLineEdit(this);
        column->setObjectName(ColumnDialogIds::kOutputs[i].column);
        if (i == 0) {
            layout->addWidget(new QLabel("Output 1", this), 2, 0);
            label->setText(CellToQString(logic.LabelText()));
            column->setText(CellToQString(logic.ColumnText()));
            // Only the first row's box is kept. accept and the focus calls below use it untested,
            // so the loop must run at least once.
            label_ = label;
        } else {
            label->setEnabled(false);
            column->setEnabled(false);
        }
        // Slots start under the headings in row 2: slot 0 takes row 2 and slot 2 takes row 4, just
        // above the hint's fixed row 5.
        layout->addWidget(label, i + 2, 1);
        layout->addWidget(column, i + 2, 2);
    }
    auto* hint = new QLabel(logic.Hint(), this);
    hint->setObjectName(ColumnDialogIds::kHint);
    hint->setWordWrap(true);
    layout->addWidget(hint, 5, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &COperationOutputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COperationOutputDialog::reject);
    layout->addWidget(buttons, 6, 0, 1, 3);
    label_->setFocus();
    // With the whole label selected, typing replaces it.
    label_->selectAll();
}

void COperationOutputDialog::accept() {
    // The label goes into the logic first, because Ok is given only the binding and has no other
    // way to learn what was typed.
    logic_.LabelText() = QStringToCell(label_->text());
    logic_.Ok(binding_);
    QDialog::accept();
}

} // namespace tavo::app

#include "moc_COperationOutputDialog.cpp"
