#include "app/engine/CIndicatorInputDialog.h"

#include "app/engine/CIndicatorOutputDialog.h"
#include "app/engine/IndicatorPicks.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/GridModel.h"
#include "engine/RunIndicator.h"
#include "support/MemoryGuard.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace tavo::app {

namespace {
// Radio button, label box, column box of input rows 1 .. 5.
constexpr const char* kInputIds[kInputSlots][3] = {{"1091", "1032", "1028"},
                                                   {"1092", "1035", "1031"},
                                                   {"1093", "1034", "1030"},
                                                   {"1094", "1033", "1029"},
                                                   {"1095", "1053", "1043"}};
// Name text and value box of parameter rows 1 .. 5.
constexpr const char* kParameterIds[IndicatorInputDialogLogic::kParameterRows][2] = {
    {"1086", "1036"}, {"1087", "1039"}, {"1088", "1038"}, {"1089", "1037"}, {"1090", "1055"}};
} // namespace

CIndicatorInputDialog* CIndicatorInputDialog::Begin(CMainFrame& frame, CGridEntry& view,
                                                    const LibraryEntry& entry) {
    BeginIndicatorInput(view.GetWorkbook(), entry, ProgramInputBinding());
    auto* dialog = new CIndicatorInputDialog(frame, view, entry);
    IndicatorPicks().Opened(dialog);
    dialog->logic_->Initialise();
    dialog->show();
    return dialog;
}

CIndicatorInputDialog::CIndicatorInputDialog(CMainFrame& frame, CGridEntry& view,
                                             const LibraryEntry& entry)
    : QDialog(&frame), frame_(frame), view_(&view) {
    setWindowTitle(kIndicatorInputCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    logic_ = std::make_unique<IndicatorInputDialogLogic>(view.GetWorkbook(), entry, AppMessages());
    logic_->changed = [this] { Show(); };

    auto* layout = new QGridLayout(this);
    int row = 0;
    layout->addWidget(new QLabel("Input From Data File", this), row, 0);
    auto* file = new QLineEdit(CellToQString(logic_->FileName()), this);
    file->setObjectName("1096");
    file->setReadOnly(true);
    layout->addWidget(file, row++, 1, 1, 2);
    layout->addWidget(new QLabel("Indicator Selected", this), row, 0);
    auto* keyword = new QLineEdit(CellToQString(logic_->Keyword()), this);
    keyword->setObjectName("1085");
    keyword->setReadOnly(true);
    layout->addWidget(keyword, row++, 1, 1, 2);

    radios_ = new QButtonGroup(this);
    radios_->setExclusive(false);
    for (int s = 1; s <= kInputSlots; ++s) {
        auto* radio = new QRadioButton(QString("Input %1").arg(s), this);
        radio->setObjectName(kInputIds[s - 1][0]);
        radio->setAutoExclusive(false);
        radio->setEnabled(logic_->RadioEnabled(s));
        radios_->addButton(radio, s);
        auto* label = new QLineEdit(this);
        label->setObjectName(kInputIds[s - 1][1]);
        label->setReadOnly(true);
        auto* column = new QLineEdit(this);
        column->setObjectName(kInputIds[s - 1][2]);
        column->setReadOnly(true);
        column->setMaximumWidth(60);
        radio_[s - 1] = radio;
        labels_[s - 1] = label;
        columns_[s - 1] = column;
        layout->addWidget(radio, row, 0);
        layout->addWidget(label, row, 1);
        layout->addWidget(column, row++, 2);
    }
    connect(radios_, &QButtonGroup::idClicked, this, [this](int k) {
        logic_->SelectSlot(k);
        Show(); // a click on the checked radio must not uncheck it
    });

    for (int k = 1; k <= IndicatorInputDialogLogic::kParameterRows; ++k) {
        auto* name = new QLabel(this);
        name->setObjectName(kParameterIds[k - 1][0]);
        auto* value = new QLineEdit(this);
        value->setObjectName(kParameterIds[k - 1][1]);
        value->setMaxLength(static_cast<int>(kDialogBoxChars));
        const bool shown = k <= logic_->ParameterCount();
        name->setVisible(shown);
        value->setVisible(shown);
        connect(value, &QLineEdit::textEdited, this,
                [this, k](const QString& t) { logic_->ParameterText(k) = QStringToCell(t); });
        parameterNames_[k - 1] = name;
        parameters_[k - 1] = value;
        layout->addWidget(name, row, 0);
        layout->addWidget(value, row++, 1);
    }

    // A result that will look ahead says so while the inputs are chosen,
    // with the sign the Indicators dialog gives such entries.
    auto* warningRow = new QHBoxLayout;
    warningSign_ = new QLabel(this);
    warningSign_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    warning_ = new QLabel(this);
    warning_->setObjectName("lookAheadWarning");
    warning_->setWordWrap(true);
    warningRow->addWidget(warningSign_, 0, Qt::AlignTop);
    warningRow->addWidget(warning_, 1);
    layout->addLayout(warningRow, row++, 0, 1, 3);

    hint_ = new QLabel(this);
    hint_->setObjectName("1077");
    hint_->setWordWrap(true);
    hint_->setMinimumWidth(380);
    layout->addWidget(hint_, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndicatorInputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIndicatorInputDialog::reject);
    layout->addWidget(buttons, row, 0, 1, 3);

    // The workbook goes with its window: so does its dialog.
    connect(&view, &QObject::destroyed, this, [this] {
        Finish();
        logic_->Cancel();
        deleteLater();
    });
}

CIndicatorInputDialog::~CIndicatorInputDialog() {
    IndicatorPicks().Closed(this);
    if (logic_ && logic_->IsOpen()) logic_->Cancel();
}

void CIndicatorInputDialog::Show() {
    IndicatorInputDialogLogic& l = *logic_;
    for (int s = 1; s <= kInputSlots; ++s) {
        radio_[s - 1]->setChecked(l.RadioChecked(s));
        if (s <= l.InputCount()) {
            labels_[s - 1]->setText(CellToQString(l.SlotLabel(s)));
            columns_[s - 1]->setText(CellToQString(l.SlotColumnText(s)));
        }
    }
    for (int k = 1; k <= l.ParameterCount(); ++k) {
        parameterNames_[k - 1]->setText(CellToQString(l.ParameterName(k)));
        const QString text = CellToQString(l.ParameterText(k));
        if (parameters_[k - 1]->text() != text) parameters_[k - 1]->setText(text);
    }
    hint_->setText(CellToQString(l.Hint()));
    const std::string warning = l.LookAheadWarning();
    warning_->setText(CellToQString(warning));
    warning_->setVisible(!warning.empty());
    warningSign_->setVisible(!warning.empty());
}

void CIndicatorInputDialog::Finish() {
    if (finished_) return;
    finished_ = true;
    IndicatorPicks().Closed(this);
}

void CIndicatorInputDialog::accept() {
    if (finished_ || !logic_->Ok()) return;
    Finish();
    QPointer<CGridEntry> view = view_;
    const LibraryEntry entry = logic_->Entry();
    hide();
    deleteLater();
    if (!view) return;
    Workbook& wb = view->GetWorkbook();
    InputBinding& binding = ProgramInputBinding();
    QWidget* parent = &frame_;
    // Reached from the dialog's own button, outside any command.
    const bool written = RunGuardingMemory(AppMessages(), false, [&] {
        return RunIndicator(wb, entry, binding, AppMessages(),
                            [&](IndicatorOutputDialogLogic& output) {
                                CIndicatorOutputDialog dialog(output, binding, parent);
                                dialog.exec();
                            });
    });
    if (written && view) {
        view->SyncViewFromGrid();
        view->PlaceEditor();
    }
}

void CIndicatorInputDialog::reject() {
    if (!finished_) {
        Finish();
        logic_->Cancel();
    }
    QDialog::reject(); // closes, and the dialog deletes itself
}

} // namespace tavo::app
