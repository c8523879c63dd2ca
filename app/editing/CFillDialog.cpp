/*
 * Shows the four kinds of fill with their text boxes and leaves the judging of the input to a
 * FillDialogLogic, held by reference, which must outlive the dialog. A click on a radio button
 * reaches the logic at once, whereas the texts are copied into it only on OK.
 */
#include "app/editing/CFillDialog.h"

#include "app/editing/FillDialogIds.h"
#include "app/workbook/GridModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tavo::app {

CFillDialog::CFillDialog(FillDialogLogic& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
    setWindowTitle(kFillCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(kFillPrompt, this), 0, 0, 1, 4);
    auto* group = new QButtonGroup(this);
    // The order of the rows counts: index i is the button's place in kinds_ and its id in the
    // group, and i + 1 is its layout row. Values thus lands on row 2 and strings on row 3, where
    // their boxes are added below.
    const struct {
        const char* text;
        const char* id;
        FillKind kind;
    } radios[] = {{"blanks", FillDialogIds::kBlanks, FillKind::Blanks},
                  {"values", FillDialogIds::kValues, FillKind::Values},
                  {"strings", FillDialogIds::kStrings, FillKind::Strings},
                  {"sequence", FillDialogIds::kSequence, FillKind::Sequence}};
    auto edit = [this](const char* id, const std::string& text) {
        auto* e = new QLineEdit(CellToQString(text), this);
        e->setObjectName(id);
        // The limit counts QString's UTF-16 units, and setting it also cuts a longer text that
        // came from the logic.
        e->setMaxLength(static_cast<int>(kFillTextChars));
        return e;
    };
    values_ = edit(FillDialogIds::kValuesBox, logic.ValuesText());
    strings_ = edit(FillDialogIds::kStringsBox, logic.StringsText());
    start_ = edit(FillDialogIds::kStartBox, logic.StartText());
    increment_ = edit(FillDialogIds::kIncrementBox, logic.IncrementText());
    for (int i = 0; i < 4; ++i) {
        kinds_[i] = new QRadioButton(radios[i].text, this);
        kinds_[i]->setObjectName(radios[i].id);
        group->addButton(kinds_[i], i);
        layout->addWidget(kinds_[i], i + 1, 0);
        // Each lambda needs its own copy of the kind, as radios is gone once the constructor
        // returns. The clicked signal comes from a user's click and not from setChecked, so
        // building the dialog doesn't call Choose.
        const FillKind kind = radios[i].kind;
        connect(kinds_[i], &QRadioButton::clicked, this, [this, kind] { logic_.Choose(kind); });
    }
    kinds_[0]->setChecked(logic.Kind() == FillKind::Blanks);
    layout->addWidget(values_, 2, 1, 1, 3);
    layout->addWidget(strings_, 3, 1, 1, 3);
    layout->addWidget(new QLabel("Start=", this), 4, 1);
    layout->addWidget(start_, 4, 2);
    layout->addWidget(new QLabel("Increment=", this), 5, 1);
    layout->addWidget(increment_, 5, 2);
    // Empty until OK refuses a number.
    hint_ = new QLabel(this);
    hint_->setObjectName(FillDialogIds::kHint);
    hint_->setWordWrap(true);
    layout->addWidget(hint_, 6, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFillDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFillDialog::reject);
    layout->addWidget(buttons, 7, 0, 1, 4);
}

// The four texts go to the logic whichever kind is chosen, before Ok is asked about them, and stay
// there if it refuses. Cancel skips this copy, but a kind already clicked has reached the logic by
// then.
void CFillDialog::accept() {
    logic_.ValuesText() = QStringToCell(values_->text());
    logic_.StringsText() = QStringToCell(strings_->text());
    logic_.StartText() = QStringToCell(start_->text());
    logic_.IncrementText() = QStringToCell(increment_->text());
    if (!logic_.Ok()) {
        hint_->setText(CellToQString(logic_.Hint()));
        QApplication::beep();
        // Returning without the base accept keeps the dialog open for another try.
        return;
    }
    QDialog::accept();
}

} // namespace tavo::app

// Compiled here rather than with the other meta-object code, where Qt's
// keywords would already be defined when the core headers come in.
#include "moc_CFillDialog.cpp"
