#include "app/operations/COperationInputDialog.h"

#include "app/operations/COperationOutputDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/GridModel.h"
#include "engine/IndicatorDialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace tavo::app {

namespace {

// Radio button, label box, column box of input rows 1 .. 5.
constexpr const char* kInputIds[kInputSlots][3] = {{"1091", "1032", "1028"},
                                                   {"1092", "1035", "1031"},
                                                   {"1093", "1034", "1030"},
                                                   {"1094", "1033", "1029"},
                                                   {"1095", "1053", "1043"}};

QPointer<COperationInputDialog>& OpenDialog() {
    static QPointer<COperationInputDialog> dialog;
    return dialog;
}

// Clicks bind a column only in the dialog's own workbook.
class OperationPickRouter : public ColumnPickTarget {
public:
    CMainFrame* frame = nullptr;
    bool WaitsForColumn() const override {
        COperationInputDialog* d = Target();
        return d && d->Logic().WaitsForColumn();
    }
    void PickColumn(std::int32_t column, const std::string& label, std::int32_t rowCount) override {
        if (COperationInputDialog* d = Target()) d->Logic().PickColumn(column, label, rowCount);
    }

private:
    COperationInputDialog* Target() const {
        COperationInputDialog* d = OpenDialog();
        if (!d || !frame || !d->View() || frame->ActiveView() != d->View()) return nullptr;
        return d;
    }
};

OperationPickRouter& Router() {
    static OperationPickRouter router;
    return router;
}

} // namespace

COperationInputDialog* COperationInputDialog::Current() {
    return OpenDialog();
}

COperationInputDialog* COperationInputDialog::Begin(CMainFrame& frame, CGridEntry& view,
                                                    const OperationRow& row) {
    if (COperationInputDialog* old = OpenDialog()) old->reject();
    SetUpOperation(row, ProgramInputBinding());
    auto* dialog = new COperationInputDialog(frame, view, row);
    OpenDialog() = dialog;
    Router().frame = &frame;
    WorkbookLinks::operationPick = &Router();
    dialog->logic_->Initialise();
    dialog->show();
    return dialog;
}

COperationInputDialog::COperationInputDialog(CMainFrame& frame, CGridEntry& view,
                                             const OperationRow& row)
    : QDialog(&frame), frame_(frame), view_(&view), row_(row) {
    setWindowTitle(kOperationInputCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    logic_ = std::make_unique<OperationInputDialogLogic>(view.GetWorkbook(), row, AppMessages());
    logic_->changed = [this] { Show(); };

    auto* layout = new QGridLayout(this);
    int line = 0;
    layout->addWidget(new QLabel("Input From Data File", this), line, 0);
    auto* file = new QLineEdit(CellToQString(logic_->FileName()), this);
    file->setObjectName("1096");
    file->setReadOnly(true);
    layout->addWidget(file, line++, 1, 1, 2);
    layout->addWidget(new QLabel("Operation", this), line, 0);
    auto* keyword = new QLineEdit(CellToQString(logic_->Keyword()), this);
    keyword->setObjectName("1085");
    keyword->setReadOnly(true);
    layout->addWidget(keyword, line++, 1, 1, 2);

    auto* radios = new QButtonGroup(this);
    radios->setExclusive(false);
    for (int s = 1; s <= kInputSlots; ++s) {
        auto* radio = new QRadioButton(QString("Input %1").arg(s), this);
        radio->setObjectName(kInputIds[s - 1][0]);
        radio->setAutoExclusive(false);
        radio->setEnabled(logic_->RadioEnabled(s));
        radios->addButton(radio, s);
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
        layout->addWidget(radio, line, 0);
        layout->addWidget(label, line, 1);
        layout->addWidget(column, line++, 2);
    }
    connect(radios, &QButtonGroup::idClicked, this, [this](int k) {
        logic_->SelectSlot(k);
        Show(); // a click on the checked radio must not uncheck it
    });

    auto* name = new QLabel(CellToQString(logic_->ValueName()), this);
    name->setObjectName("1086");
    value_ = new QLineEdit(this);
    value_->setObjectName("1036");
    value_->setMaxLength(static_cast<int>(kDialogBoxChars));
    value_->setEnabled(logic_->HasValue());
    connect(value_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_->ValueText() = QStringToCell(t); });
    layout->addWidget(name, line, 0);
    layout->addWidget(value_, line++, 1);

    hint_ = new QLabel(this);
    hint_->setObjectName("1077");
    hint_->setWordWrap(true);
    hint_->setMinimumWidth(380);
    layout->addWidget(hint_, line++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("2");
    connect(buttons, &QDialogButtonBox::accepted, this, &COperationInputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COperationInputDialog::reject);
    layout->addWidget(buttons, line, 0, 1, 3);

    // Closing the workbook window closes its operation dialog.
    connect(&view, &QObject::destroyed, this, [this] {
        Finish();
        logic_->Cancel();
        deleteLater();
    });
}

COperationInputDialog::~COperationInputDialog() {
    Finish();
    if (logic_ && logic_->IsOpen()) logic_->Cancel();
}

void COperationInputDialog::Show() {
    OperationInputDialogLogic& l = *logic_;
    for (int s = 1; s <= kInputSlots; ++s) {
        radio_[s - 1]->setChecked(l.RadioChecked(s));
        if (s <= l.InputCount()) {
            labels_[s - 1]->setText(CellToQString(l.SlotLabel(s)));
            columns_[s - 1]->setText(CellToQString(l.SlotColumnText(s)));
        }
    }
    const QString value = CellToQString(l.ValueText());
    if (value_->text() != value) value_->setText(value);
    hint_->setText(CellToQString(l.Hint()));
}

void COperationInputDialog::Finish() {
    if (finished_) return;
    finished_ = true;
    if (OpenDialog() == this) {
        OpenDialog() = nullptr;
        if (WorkbookLinks::operationPick == &Router()) WorkbookLinks::operationPick = nullptr;
    }
}

void COperationInputDialog::accept() {
    if (finished_ || !logic_->Ok()) return;
    Finish();
    QPointer<CGridEntry> view = view_;
    const OperationRow& row = row_;
    CMainFrame& frame = frame_;
    hide();
    deleteLater();
    if (!view) return;
    Workbook& wb = view->GetWorkbook();
    InputBinding& binding = ProgramInputBinding();
    CGridEntry* statisticsView = nullptr;
    const bool done = RunOperation(
        wb, row, binding, AppMessages(),
        [&](OperationOutputDialogLogic& output) {
            COperationOutputDialog dialog(output, binding, &frame);
            dialog.exec();
        },
        [&]() -> Workbook* {
            // As File New does, titled for what it holds.
            auto stats = std::make_unique<Workbook>();
            stats->fileType = kFileNew;
            stats->title = kStatisticsTitle;
            frame.AppSettings().header = 0;
            frame.AppSettings().displayCharts = 0;
            CSplitterFrame* window = frame.OpenWorkbookWindow(std::move(stats), nullptr);
            if (!window) return nullptr;
            statisticsView = window->GridEntry();
            return &statisticsView->GetWorkbook();
        });
    if (!done) return;
    CGridEntry* shown = statisticsView ? statisticsView : view.data();
    if (!shown) return;
    shown->ApplyGridGeometry();
    shown->SyncViewFromGrid();
    shown->PlaceEditor();
}

void COperationInputDialog::reject() {
    if (!finished_) {
        Finish();
        logic_->Cancel();
    }
    QDialog::reject(); // closes, and the dialog deletes itself
}

} // namespace tavo::app

#include "moc_COperationInputDialog.cpp"
