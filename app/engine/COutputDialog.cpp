/*
 * Builds the Output dialog from an OutputDialogLogic and, on OK, gives the edited labels back to
 * it. The constructor copies captions, labels and column texts out of the logic into the controls,
 * and nothing flows back while the user types. Only accept() writes the labels to the logic and
 * then runs its Ok with the binding, so Cancel leaves both as they were. The logic and the binding
 * are held by reference and must outlive the dialog.
 */
#include "app/engine/COutputDialog.h"

#include "app/engine/ColumnDialogIds.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/GridModel.h"
#include "engine/InputDialogLogic.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavo::app {

COutputDialog::COutputDialog(OutputDialogLogic& logic, InputBinding& binding, QWidget* parent)
    : QDialog(parent), logic_(logic), binding_(binding) {
    setWindowTitle(logic.Caption());
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Output To Data File", this), 0, 0);
    auto* file = new QLineEdit(CellToQString(logic.FileName()), this);
    file->setObjectName(ColumnDialogIds::kFileName);
    // Boxes that only show: the mouse may select their text, Tab passes
    // them by.
    file->setReadOnly(true);
    file->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(file, 0, 1, 1, 2);
    layout->addWidget(new QLabel("Output label", this), 1, 1);
    layout->addWidget(new QLabel("Column", this), 1, 2);
    // The rows of outputs the run does not have stay blank.
    for (int i = 1; i <= kOutputSlots; ++i) {
        auto* label = new QLineEdit(this);
        label->setObjectName(ColumnDialogIds::Output(i).label);
        // A typed label can be no longer than the dialog's box limit, which the Input dialog sets
        // on its parameter boxes too.
        label->setMaxLength(static_cast<int>(kDialogBoxChars));
        // For information only: the columns are fixed when the run starts.
        auto* column = new QLineEdit(this);
        column->setObjectName(ColumnDialogIds::Output(i).column);
        column->setReadOnly(true);
        column->setFocusPolicy(Qt::ClickFocus);
        // Slot i sits in grid row i + 1, below the file row 0 and the heading row 1, so Output 1
        // is in row 2. labels_ is filled only for outputs the run has; a null entry marks a blank
        // row.
        if (i <= logic.OutputCount()) {
            layout->addWidget(new QLabel(QString("Output %1").arg(i), this), i + 1, 0);
            label->setText(CellToQString(logic.LabelText(i)));
            column->setText(CellToQString(logic.ColumnText(i)));
            labels_[i - 1] = label;
        } else {
            label->setEnabled(false);
            column->setEnabled(false);
        }
        layout->addWidget(label, i + 1, 1);
        layout->addWidget(column, i + 1, 2);
    }
    auto* hint = new QLabel(logic.Hint(), this);
    hint->setObjectName(ColumnDialogIds::kHint);
    hint->setWordWrap(true);
    hint->setMinimumWidth(380);
    FitWrappedLabel(hint);
    layout->addWidget(hint, kOutputSlots + 2, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &COutputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COutputDialog::reject);
    layout->addWidget(buttons, kOutputSlots + 3, 0, 1, 3);
    // Renaming the first result is what the dialog is for.
    if (labels_[0]) {
        labels_[0]->setFocus();
        labels_[0]->selectAll();
    }
}

void COutputDialog::accept() {
    // The loop stops at OutputCount() because the entries of labels_ beyond it are null. The texts
    // must be in the logic before its Ok runs on the next step.
    for (int i = 1; i <= logic_.OutputCount(); ++i)
        logic_.LabelText(i) = QStringToCell(labels_[i - 1]->text());
    logic_.Ok(binding_);
    QDialog::accept();
}

} // namespace tavo::app
