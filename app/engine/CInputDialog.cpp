#include "app/engine/CInputDialog.h"

#include "app/engine/ColumnDialogIds.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/ScreenFit.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/GridModel.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>

namespace tavo::app {

namespace {

// The narrowest the hint and the look-ahead warning get: both wrap onto
// as many lines as they need at this width.
constexpr int kTextWidth = 380;

// A box that only shows: the mouse may select its text, Tab passes it by.
void ShowOnly(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
}

} // namespace

CInputDialog::CInputDialog(CMainFrame& frame, CGridEntry& view,
                           std::unique_ptr<InputDialogLogic> logic)
    : QDialog(&frame), frame_(frame), view_(&view), logic_(std::move(logic)) {
    const InputDialogKind& kind = logic_->Kind();
    setWindowTitle(kind.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    logic_->changed = [this] { Show(); };

    auto* layout = new QGridLayout(this);
    int row = 0;
    layout->addWidget(new QLabel("Input From Data File", this), row, 0);
    auto* file = new QLineEdit(CellToQString(logic_->FileName()), this);
    file->setObjectName(ColumnDialogIds::kFileName);
    ShowOnly(file);
    layout->addWidget(file, row++, 1, 1, 2);
    layout->addWidget(new QLabel(kind.keywordLabel, this), row, 0);
    auto* keyword = new QLineEdit(CellToQString(logic_->Keyword()), this);
    keyword->setObjectName(ColumnDialogIds::kKeyword);
    ShowOnly(keyword);
    layout->addWidget(keyword, row++, 1, 1, 2);

    // One group, exclusive as radio buttons are: the arrow keys go from
    // one input to the next and choose it (the logic always has one
    // checked).
    auto* radios = new QButtonGroup(this);
    for (int s = 1; s <= kInputSlots; ++s) {
        const InputRowIds& ids = ColumnDialogIds::Input(s);
        auto* radio = new QRadioButton(QString("Input %1").arg(s), this);
        radio->setObjectName(ids.radio);
        radio->setEnabled(logic_->RadioEnabled(s));
        radios->addButton(radio, s);
        auto* label = new QLineEdit(this);
        label->setObjectName(ids.label);
        ShowOnly(label);
        auto* column = new QLineEdit(this);
        column->setObjectName(ids.column);
        ShowOnly(column);
        column->setMaximumWidth(60);
        // The rows of inputs the entry does not have stay blank, as their
        // radio buttons are.
        label->setEnabled(logic_->RadioEnabled(s));
        column->setEnabled(logic_->RadioEnabled(s));
        radio_[s - 1] = radio;
        labels_[s - 1] = label;
        columns_[s - 1] = column;
        layout->addWidget(radio, row, 0);
        layout->addWidget(label, row, 1);
        layout->addWidget(column, row++, 2);
    }
    connect(radios, &QButtonGroup::idClicked, this, [this](int k) {
        logic_->SelectSlot(k);
        Show();
    });

    for (int k = 1; k <= kind.parameterRows && k <= kRows; ++k) {
        const ParameterRowIds& ids = ColumnDialogIds::Parameter(k);
        auto* name = new QLabel(this);
        name->setObjectName(ids.name);
        auto* value = new QLineEdit(this);
        value->setObjectName(ids.value);
        value->setMaxLength(static_cast<int>(kDialogBoxChars));
        name->setVisible(logic_->ParameterShown(k));
        value->setVisible(logic_->ParameterShown(k));
        value->setEnabled(logic_->ParameterEnabled(k));
        connect(value, &QLineEdit::textEdited, this,
                [this, k](const QString& t) { logic_->ParameterText(k) = QStringToCell(t); });
        parameterNames_[k - 1] = name;
        parameters_[k - 1] = value;
        layout->addWidget(name, row, 0);
        layout->addWidget(value, row++, 1);
    }

    // A result that will look ahead says so while the inputs are chosen,
    // with the sign the Indicators dialog gives such entries.
    if (kind.keywordLooksAheadWarning) {
        auto* warningRow = new QHBoxLayout;
        warningSign_ = new QLabel(this);
        warningSign_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
        warning_ = new QLabel(this);
        warning_->setObjectName(ColumnDialogIds::kLookAheadWarning);
        warning_->setWordWrap(true);
        warning_->setMinimumWidth(kTextWidth - 40); // beside its sign
        warningRow->addWidget(warningSign_, 0, Qt::AlignTop);
        warningRow->addWidget(warning_, 1);
        layout->addLayout(warningRow, row++, 0, 1, 3);
    }

    hint_ = new QLabel(this);
    hint_->setObjectName(ColumnDialogIds::kHint);
    hint_->setWordWrap(true);
    hint_->setMinimumWidth(kTextWidth);
    layout->addWidget(hint_, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(kIdOk);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(kIdCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, row, 0, 1, 3);

    // The workbook goes with its window: so does its dialog.
    connect(&view, &QObject::destroyed, this, [this] {
        Finish();
        logic_->Cancel();
        deleteLater();
    });
}

CInputDialog::~CInputDialog() {
    // The subclass has stopped its picks (Finish) in its own destructor.
    if (logic_ && logic_->IsOpen()) logic_->Cancel();
}

void CInputDialog::Show() {
    InputDialogLogic& l = *logic_;
    for (int s = 1; s <= kInputSlots; ++s) {
        radio_[s - 1]->setChecked(l.RadioChecked(s));
        if (s <= l.InputCount()) {
            labels_[s - 1]->setText(CellToQString(l.SlotLabel(s)));
            columns_[s - 1]->setText(CellToQString(l.SlotColumnText(s)));
        }
    }
    for (int k = 1; k <= kRows && parameters_[k - 1]; ++k) {
        if (!l.ParameterShown(k)) continue;
        parameterNames_[k - 1]->setText(CellToQString(l.ParameterName(k)));
        const QString text = CellToQString(l.ParameterText(k));
        if (parameters_[k - 1]->text() != text) parameters_[k - 1]->setText(text);
    }
    hint_->setText(CellToQString(l.Hint()));
    FitWrappedLabel(hint_);
    if (warning_) {
        const std::string warning = l.LookAheadWarning();
        const bool wasShown = !warning_->isHidden();
        warning_->setText(CellToQString(warning));
        FitWrappedLabel(warning_);
        warning_->setVisible(!warning.empty());
        warningSign_->setVisible(!warning.empty());
        // The dialog grows by itself for a warning that comes (its layout
        // asks for the room); it gives the room back when the warning goes.
        if (wasShown && warning.empty() && isVisible() && layout()) {
            layout()->activate();
            resize(width(), minimumHeight());
        }
    }
}

void CInputDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (focusChosen_ || e->spontaneous()) return;
    focusChosen_ = true;
    // The keyboard starts where it can change something: the first
    // parameter, else the radio button of the input a pick will bind.
    if (parameters_[0] && parameters_[0]->isVisible() && parameters_[0]->isEnabled()) {
        parameters_[0]->setFocus(Qt::OtherFocusReason);
        parameters_[0]->selectAll();
        return;
    }
    for (QRadioButton* radio : radio_)
        if (radio->isChecked()) {
            radio->setFocus(Qt::OtherFocusReason);
            return;
        }
    radio_[0]->setFocus(Qt::OtherFocusReason);
}

void CInputDialog::Finish() {
    if (finished_) return;
    finished_ = true;
    StopPicks();
}

void CInputDialog::reject() {
    if (!finished_) {
        Finish();
        logic_->Cancel();
    }
    QDialog::reject(); // closes, and the dialog deletes itself
}

} // namespace tavo::app
