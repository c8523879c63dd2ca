/*
 * Shows one row per output, with a label to edit and a column to read, and on OK copies the labels
 * into the logic before calling its Ok with the binding. Logic and binding are held by reference
 * and must outlive the dialog. Cancel leaves the logic's labels as they were.
 */
#include "app/engine/CIndicatorOutputDialog.h"

#include "app/engine/ColumnDialogIds.h"
#include "app/workbook/GridModel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavo::app {

CIndicatorOutputDialog::CIndicatorOutputDialog(IndicatorOutputDialogLogic& logic,
                                               InputBinding& binding, QWidget* parent)
    : QDialog(parent), logic_(logic), binding_(binding) {
    setWindowTitle(kIndicatorOutputCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Output To Data File", this), 0, 0);
    auto* file = new QLineEdit(CellToQString(logic.FileName()), this);
    file->setObjectName(ColumnDialogIds::kFileName);
    // Read-only rather than disabled, so the name can still be selected and copied.
    file->setReadOnly(true);
    layout->addWidget(file, 0, 1, 1, 2);
    layout->addWidget(new QLabel("Output label", this), 1, 1);
    layout->addWidget(new QLabel("Column", this), 1, 2);
    // Outputs count from 1 and labels_ from 0: output 1 is labels_[0] on layout row 2. Three
    // outputs fill rows 2 to 4, just above the hint's fixed row 5.
    for (int i = 1; i <= logic.OutputCount(); ++i) {
        layout->addWidget(new QLabel(QString("Output %1").arg(i), this), i + 1, 0);
        auto* label = new QLineEdit(CellToQString(logic.LabelText(i)), this);
        label->setObjectName(ColumnDialogIds::Output(i).label);
        label->setMaxLength(static_cast<int>(kDialogBoxChars));
        labels_[i - 1] = label;
        layout->addWidget(label, i + 1, 1);
        // For information only: what is typed here changes nothing.
        auto* column = new QLineEdit(CellToQString(logic.ColumnText(i)), this);
        column->setObjectName(ColumnDialogIds::Output(i).column);
        layout->addWidget(column, i + 1, 2);
    }
    auto* hint = new QLabel(logic.Hint(), this);
    hint->setObjectName(ColumnDialogIds::kHint);
    hint->setWordWrap(true);
    layout->addWidget(hint, 5, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndicatorOutputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIndicatorOutputDialog::reject);
    layout->addWidget(buttons, 6, 0, 1, 3);
}

void CIndicatorOutputDialog::accept() {
    // The count must still be the one the constructor saw, since labels_ has boxes for those
    // outputs alone.
    for (int i = 1; i <= logic_.OutputCount(); ++i)
        logic_.LabelText(i) = QStringToCell(labels_[i - 1]->text());
    // Nothing is refused here: the dialog closes after Ok whatever the labels hold.
    logic_.Ok(binding_);
    QDialog::accept();
}

} // namespace tavo::app
