// File > Save recipe... and File > Export for training..., and Edit > Undo
// and Redo: the commands around a workbook's history.

#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/GridModel.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/SplitExport.h"
#include "shell/AtomicFile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavo::app {
namespace {

bool WorkbookActive(const CommandContext& c) {
    return c.view != nullptr;
}

void SaveRecipe(CommandContext& c) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    wb.CommitPendingEdit();
    QString suggested = CellToQString(wb.fileName.empty() ? std::string("workbook") : wb.fileName);
    const int dot = suggested.lastIndexOf('.');
    if (dot > 0) suggested.truncate(dot);
    const QString file = QFileDialog::getSaveFileName(
        &c.frame, "Save recipe", suggested + ".tav", "Recipes (*.tav);;All files (*)");
    if (file.isEmpty()) return;
    const std::filesystem::path path = QStringToCell(file);
    std::string error;
    if (!WriteFileAtomically(path, wb.recipe.Text(path.parent_path()), &error))
        AppMessages().Inform(SaveFailureMessage(path, error));
}

// The export dialog: shares or first rows, the warm-up rows, the type and
// the file name the three parts are named after.
class ExportDialog : public QDialog {
public:
    ExportDialog(const Workbook& wb, QWidget* parent) : QDialog(parent), wb_(wb) {
        setWindowTitle("Export for training");
        auto* layout = new QVBoxLayout(this);
        auto* split = new QGroupBox("Split the rows in time order", this);
        auto* grid = new QFormLayout(split);
        byShares_ = new QRadioButton("By shares (%)", split);
        byRows_ = new QRadioButton("By first rows", split);
        byShares_->setChecked(true);
        auto* shares = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            share_[i] = new QDoubleSpinBox(split);
            share_[i]->setRange(0, 100);
            share_[i]->setDecimals(1);
            share_[i]->setSuffix(" %");
            share_[i]->setValue(i == 0 ? 70 : 15);
            share_[i]->setAccessibleName(QString(kSplitPartNames[i]) + " share");
            shares->addWidget(new QLabel(kSplitPartNames[i], split));
            shares->addWidget(share_[i]);
        }
        grid->addRow(byShares_, shares);
        auto* rows = new QHBoxLayout;
        const int last = std::max(wb.rowCount - 1, 1);
        for (int i = 0; i < 2; ++i) {
            first_[i] = new QSpinBox(split);
            first_[i]->setRange(1, last + 1);
            first_[i]->setValue(1 + static_cast<int>(last * (i == 0 ? 0.70 : 0.85)));
            first_[i]->setAccessibleName(i == 0 ? "first validation row" : "first test row");
            rows->addWidget(new QLabel(i == 0 ? "validation from row" : "test from row", split));
            rows->addWidget(first_[i]);
        }
        grid->addRow(byRows_, rows);
        layout->addWidget(split);
        dropWarmUp_ = new QCheckBox("Leave out warm-up rows (a cell of the table is \"empty\")", this);
        layout->addWidget(dropWarmUp_);
        note_ = new QCheckBox("Name the columns that look ahead in a note at the top of each file "
                              "(beside a CSV file, in NAME.columns.json)",
                              this);
        layout->addWidget(note_);
        auto* out = new QFormLayout;
        type_ = new QComboBox(this);
        for (std::int16_t code : {kFileAscii, kFileBrainMaker, kFileSynaptrix, kFileCsv}) {
            const FileTypeInfo* t = FindFileType(code);
            type_->addItem(CellToQString(t ? t->saveFilter : std::string_view("?")), code);
        }
        out->addRow("Type", type_);
        auto* fileRow = new QHBoxLayout;
        file_ = new QLineEdit(this);
        file_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, 'x')));
        file_->setAccessibleName("file name");
        auto* browse = new QPushButton("Browse...", this);
        fileRow->addWidget(file_);
        fileRow->addWidget(browse);
        out->addRow("Files named after", fileRow);
        layout->addLayout(out);
        summary_ = new QLabel(this);
        summary_->setWordWrap(true);
        layout->addWidget(summary_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::Accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString f = QFileDialog::getSaveFileName(this, "Export for training", file_->text());
            if (!f.isEmpty()) file_->setText(f);
        });
        auto update = [this] { Preview(); };
        for (auto* s : share_)
            connect(s, &QDoubleSpinBox::valueChanged, this, update);
        for (auto* s : first_)
            connect(s, &QSpinBox::valueChanged, this, update);
        connect(byShares_, &QRadioButton::toggled, this, update);
        connect(dropWarmUp_, &QCheckBox::toggled, this, update);
        Preview();
    }

    SplitOptions Options() const {
        SplitOptions o;
        o.byRows = byRows_->isChecked();
        for (int i = 0; i < 3; ++i)
            o.fractions[static_cast<std::size_t>(i)] = share_[i]->value() / 100.0;
        o.firstRows = {first_[0]->value(), first_[1]->value()};
        o.dropWarmUp = dropWarmUp_->isChecked();
        return o;
    }
    std::int16_t Type() const { return static_cast<std::int16_t>(type_->currentData().toInt()); }
    bool Note() const { return note_->isChecked(); }
    std::string File() const { return QStringToCell(file_->text()); }
    void SetFile(const QString& f) { file_->setText(f); }

private:
    void Preview() {
        std::string message;
        const SplitOptions o = Options();
        if (!CheckSplitOptions(o, message)) {
            summary_->setText(CellToQString(message));
            return;
        }
        summary_->setText(CellToQString(SplitSummary(PlanSplit(wb_, o))));
    }
    void Accept() {
        std::string message;
        if (!CheckSplitOptions(Options(), message)) {
            AppMessages().Inform(message);
            return;
        }
        if (file_->text().trimmed().isEmpty()) {
            AppMessages().Inform("Choose the file name the three files are named after.");
            return;
        }
        accept();
    }

    const Workbook& wb_;
    QRadioButton *byShares_, *byRows_;
    QDoubleSpinBox* share_[3];
    QSpinBox* first_[2];
    QCheckBox *dropWarmUp_, *note_;
    QComboBox* type_;
    QLineEdit* file_;
    QLabel* summary_;
};

void ExportForTraining(CommandContext& c) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    wb.CommitPendingEdit();
    ExportDialog dialog(wb, &c.frame);
    QString stem = CellToQString(wb.fileName.empty() ? std::string("workbook") : wb.fileName);
    const int dot = stem.lastIndexOf('.');
    if (dot > 0) stem.truncate(dot);
    dialog.SetFile(stem + ".txt");
    if (dialog.exec() != QDialog::Accepted) return;
    WriteOptions options;
    options.outputType = dialog.Type();
    options.lookAheadNote = dialog.Note();
    options.currentFileType = c.frame.AppSettings().lastFileType;
    const SplitResult split = PlanSplit(wb, dialog.Options());
    SplitFiles files;
    if (WriteSplit(wb, options, split, dialog.File(), AppMessages(), &files))
        AppMessages().Inform(SplitDoneMessage(split, files));
}

void UndoOrRedo(CommandContext& c, bool undo) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    // Typing not yet written is a change like any other: written first, it
    // is what Undo takes back.
    wb.CommitPendingEdit();
    if (undo ? wb.history.Undo(wb) : wb.history.Redo(wb)) {
        // The editor and the dialog bar show the cell that is current now;
        // the view moves only when that cell is out of sight.
        c.view->SyncViewFromGrid();
        c.view->PlaceEditor();
    }
    c.frame.UpdateCommandStates();
}

} // namespace

void RegisterTrainingCommands() {
    RegisterCommand(ID_FILE_SAVE_RECIPE, {SaveRecipe, WorkbookActive});
    RegisterCommand(ID_FILE_EXPORT_SPLIT, {ExportForTraining, WorkbookActive});
    RegisterCommand(ID_EDIT_UNDO,
                    {[](CommandContext& c) { UndoOrRedo(c, true); },
                     [](const CommandContext& c) {
                         if (!c.view) return false;
                         const Workbook& wb = c.view->GetWorkbook();
                         return wb.history.CanUndo() || wb.editPending;
                     }});
    RegisterCommand(ID_EDIT_REDO,
                    {[](CommandContext& c) { UndoOrRedo(c, false); },
                     [](const CommandContext& c) {
                         return c.view && c.view->GetWorkbook().history.CanRedo();
                     }});
}

} // namespace tavo::app
