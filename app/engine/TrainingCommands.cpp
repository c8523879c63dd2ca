// File > Save recipe... and File > Export for training..., and Operations >
// Make label...: the commands around a workbook's training data.

#include "app/shell/AppCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/GridModel.h"
#include "engine/MakeLabel.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/SplitArrays.h"
#include "formats/SplitExport.h"
#include "support/AtomicFile.h"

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
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>

namespace tavo::app {
namespace {

// The condition the three commands below are registered with. Their handlers test c.view again
// before they use it.
bool WorkbookActive(const CommandContext& c) {
    return c.view != nullptr;
}

void SaveRecipe(CommandContext& c) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    // Text still being typed in a cell is entered first, so that the recipe is taken from the
    // finished workbook.
    wb.CommitPendingEdit();
    QString suggested = CellToQString(wb.fileName.empty() ? std::string("workbook") : wb.fileName);
    // Only the last ending goes: "prices.day.csv" suggests "prices.day.tav". A dot in the first
    // position is kept, because cutting there would leave no name at all.
    const qsizetype dot = suggested.lastIndexOf('.');
    if (dot > 0) suggested.truncate(dot);
    const QString file = QFileDialog::getSaveFileName(&c.frame, "Save recipe", suggested + ".tav",
                                                      "Recipes (*.tav);;All files (*)");
    if (file.isEmpty()) return;
    const std::filesystem::path path = QStringToCell(file);
    std::string error;
    // The recipe's text is made for the folder it is saved in, so it can only be built once the
    // user has chosen the file.
    if (!WriteFileAtomically(path, wb.recipe.Text(path.parent_path()), &error))
        AppMessages().Inform(SaveFailureMessage(path, error));
}

// What the export dialog held when it was last accepted: the next use
// starts from it.
struct ExportSettings {
    // Shares are held in percent, as the dialog shows them, while SplitOptions takes fractions.
    // The lowest values of some fields have a meaning of their own: gap -1 is the largest horizon,
    // testRows 0 is worked out from the folds, and window 0 is no window. firstRows stays unset
    // until a dialog is accepted, so the first use takes its rows from the shares.
    bool byRows = false;
    std::array<double, 3> shares = {70, 15, 15};
    std::optional<std::array<int, 2>> firstRows;
    bool dropWarmUp = false, note = false;
    int type = kFileAscii;
    int gap = -1, embargo = 0;
    bool walkForward = false, expanding = true;
    int folds = 3, testRows = 0, trainRows = 0;
    int scale = 0; // index into kScaleChoices
    int window = 0;
    bool float64 = false;
};
// One set for the whole program, whichever workbook is exported. It lasts until the program ends
// and is not written to the user's settings.
ExportSettings& LastExport() {
    static ExportSettings settings;
    return settings;
}

// Stands in the type list beside the file type codes, so it must differ from the code of every
// writable type.
constexpr int kNumpyType = -1;
// The order is that of the scaling list, and ExportSettings::scale keeps a position in it. Options
// and remembered choices go by index, so the list and this array must stay in step.
constexpr ScaleKind kScaleChoices[] = {ScaleKind::None, ScaleKind::ZScore, ScaleKind::MinMax,
                                       ScaleKind::MinMaxSymmetric, ScaleKind::Robust};

// The folds of a walk-forward split, one row each: the train part and the
// test part as bars over the rows of the table.
class FoldPicture : public QWidget {
public:
    explicit FoldPicture(QWidget* parent) : QWidget(parent) {
        setMinimumHeight(60);
        setAccessibleName("folds");
    }
    // Keeps its own copy of the split, because the caller's result is gone by the time the widget
    // paints. The row count is at least 1, as painting divides by it.
    void Show(const SplitResult& split, std::int32_t rows) {
        split_ = split;
        rows_ = std::max(rows, 1);
        const int folds = static_cast<int>(split_.folds.size() / 2);
        // 14 pixels a fold and 20 to spare: 4 folds ask for 76 pixels, while 2 folds would need 48
        // and get the minimum of 60.
        setMinimumHeight(std::max(60, 14 * folds + 20));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const int folds = static_cast<int>(split_.folds.size() / 2);
        // Without folds there is nothing to draw, so the reason the split gives, if it has one,
        // takes the place of the bars.
        if (folds == 0) {
            p.drawText(rect(), Qt::AlignCenter,
                       split_.error.empty() ? QString() : CellToQString(split_.error));
            return;
        }
        // The names of the folds use the 50 pixels at the left. At a height of 76, 4 folds get (76
        // - 8) / 4 = 17 pixels each, of which the bar fills 13. A row is never lower than 8
        // pixels, which leaves a bar of 4.
        const int left = 50, right = width() - 8, rowH = std::max(8, (height() - 8) / folds);
        // Maps a count of rows to a pixel. With bars from 50 to 250 and 100 rows, 0 gives 50, 50
        // gives 150 and 100 gives 250.
        auto x = [&](std::int32_t row) {
            return left + static_cast<int>(static_cast<double>(row) * (right - left) / rows_);
        };
        for (int f = 0; f < folds; ++f) {
            const int y = 4 + f * rowH;
            p.setPen(palette().text().color());
            p.drawText(QRect(0, y, left - 4, rowH), Qt::AlignRight | Qt::AlignVCenter,
                       QString("fold %1").arg(f + 1));
            // The parts lie in pairs, train then test: the second fold (f = 1) has its train part
            // at index 2 and its test part at index 3.
            const SplitPart* parts[2] = {&split_.folds[static_cast<std::size_t>(2 * f)],
                                         &split_.folds[static_cast<std::size_t>(2 * f + 1)]};
            const QColor colours[2] = {QColor(0x3a, 0x7b, 0xd5), QColor(0xe0, 0x8a, 0x1e)};
            for (int k = 0; k < 2; ++k) {
                if (parts[k]->rows == 0) continue;
                // Rows count from 1, so a part begins at the edge before its first row and ends at
                // the edge after its last: rows 1 to 50 of 100 cover the left half. A part too
                // short for a pixel still gets one, so that it can be seen.
                const int x0 = x(parts[k]->firstRow - 1),
                          x1 = std::max(x(parts[k]->lastRow), x0 + 1);
                p.fillRect(QRect(x0, y + 2, x1 - x0, rowH - 4), colours[k]);
            }
        }
    }

private:
    SplitResult split_;
    std::int32_t rows_ = 1;
};

// The export dialog: shares, first rows or walk-forward folds, the gaps, the
// warm-up rows, scaling, the type and the file name the parts are named
// after. It starts from what it held when last accepted.
class ExportDialog : public QDialog {
public:
    // The order matters: widgets are filled from the last settings first, then signals are
    // connected, and Preview() runs once at the end. Preview() reads nearly all of the fields, so
    // it must not run while some are still missing.
    ExportDialog(const Workbook& wb, QWidget* parent) : QDialog(parent), wb_(wb) {
        setWindowTitle("Export for training");
        const ExportSettings& last = LastExport();
        auto* layout = new QVBoxLayout(this);
        auto* split = new QGroupBox("Split the rows in time order", this);
        auto* grid = new QFormLayout(split);
        byShares_ = new QRadioButton("By shares (%)", split);
        byRows_ = new QRadioButton("By first rows", split);
        byFolds_ = new QRadioButton("Walk-forward folds", split);
        auto* shares = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            share_[i] = new QDoubleSpinBox(split);
            share_[i]->setRange(0, 100);
            share_[i]->setDecimals(1);
            share_[i]->setSuffix(" %");
            share_[i]->setValue(last.shares[static_cast<std::size_t>(i)]);
            share_[i]->setAccessibleName(QString(kSplitPartNames[i]) + " share");
            shares->addWidget(new QLabel(kSplitPartNames[i], split));
            shares->addWidget(share_[i]);
        }
        grid->addRow(byShares_, shares);
        auto* rows = new QHBoxLayout;
        // The last row's number, since row 0 holds the column labels. It is kept at 1 or more so
        // that the ranges below stay in order for a table without data rows.
        const int last1 = std::max(wb.rowCount - 1, 1);
        // The row fields start where the shares put the parts, so that they
        // and the summary agree.
        SplitOptions byShare;
        // Percent to fractions: 70, 15 and 15 become 0.7, 0.15 and 0.15. The gap is zero because
        // the fields show where parts begin, not what a gap removes before them.
        byShare.fractions = {last.shares[0] / 100, last.shares[1] / 100, last.shares[2] / 100};
        byShare.gap = 0;
        std::string ignored;
        const SplitResult planned =
            CheckSplitOptions(byShare, ignored) ? PlanSplit(wb, byShare) : SplitResult{};
        for (int i = 0; i < 2; ++i) {
            first_[i] = new QSpinBox(split);
            // One past the last row is allowed: it is how a part without rows is shown.
            first_[i]->setRange(1, last1 + 1);
            const SplitPart& part = planned.parts[static_cast<std::size_t>(i + 1)];
            int value = part.rows ? part.firstRow : last1 + 1;
            // Rows remembered from an accepted dialog win over the planned ones. They may come
            // from a longer table; the spin box then holds them to its own range.
            if (last.firstRows) value = (*last.firstRows)[static_cast<std::size_t>(i)];
            first_[i]->setValue(value);
            first_[i]->setAccessibleName(i == 0 ? "first validation row" : "first test row");
            rows->addWidget(new QLabel(i == 0 ? "validation from row" : "test from row", split));
            rows->addWidget(first_[i]);
        }
        grid->addRow(byRows_, rows);
        auto* folds = new QHBoxLayout;
        folds_ = Spin(split, 1, 100, last.folds, "folds");
        testRows_ = Spin(split, 0, last1, last.testRows, "test rows");
        // Qt shows this text in place of the lowest value, so 0 reads as the rule. By that rule
        // 1000 rows in 4 folds give test parts of 200 rows.
        testRows_->setSpecialValueText("rows / (folds + 1)");
        expanding_ = new QCheckBox("expanding train", split);
        expanding_->setChecked(last.expanding);
        trainRows_ = Spin(split, 1, last1, std::max(last.trainRows, 1), "train rows");
        for (QWidget* w : std::initializer_list<QWidget*>{
                 new QLabel("folds", split), folds_, new QLabel("test rows", split), testRows_,
                 expanding_, new QLabel("or train rows", split), trainRows_})
            folds->addWidget(w);
        grid->addRow(byFolds_, folds);
        picture_ = new FoldPicture(split);
        grid->addRow(picture_);
        auto* gaps = new QHBoxLayout;
        const std::int32_t horizon = DefaultSplitGap(wb, {});
        // The value -1 leaves the gap to the columns' horizons, while 0 is a real choice of no
        // gap. The number in the text is worked out once, over the whole table.
        gap_ = Spin(split, -1, last1, last.gap, "gap");
        gap_->setSpecialValueText(QString("largest horizon (%1)").arg(horizon));
        embargo_ = Spin(split, 0, last1, last.embargo, "embargo");
        gaps->addWidget(new QLabel("Gap before each boundary", split));
        gaps->addWidget(gap_);
        gaps->addWidget(new QLabel("embargo after it", split));
        gaps->addWidget(embargo_);
        grid->addRow(gaps);
        (last.walkForward ? byFolds_ : last.byRows ? byRows_ : byShares_)->setChecked(true);
        layout->addWidget(split);
        dropWarmUp_ =
            new QCheckBox("Leave out warm-up rows (a cell of the table is \"empty\")", this);
        dropWarmUp_->setChecked(last.dropWarmUp);
        layout->addWidget(dropWarmUp_);
        note_ = new QCheckBox("Name the columns that look ahead in a note at the top of each file "
                              "(beside a CSV file, in NAME.columns.json)",
                              this);
        note_->setChecked(last.note);
        layout->addWidget(note_);
        auto* out = new QFormLayout;
        type_ = new QComboBox(this);
        for (const FileTypeInfo* t : WritableTypes())
            type_->addItem(CellToQString(t->saveFilter), t->code);
        type_->addItem("NumPy arrays (*.npy)", kNumpyType);
        // A remembered type that is not in the list gives -1 from findData, and the first type is
        // taken instead.
        type_->setCurrentIndex(std::max(type_->findData(last.type), 0));
        out->addRow("Type", type_);
        auto* arrays = new QGroupBox("Scaling, and NumPy arrays", this);
        auto* arrayRow = new QHBoxLayout(arrays);
        scale_ = new QComboBox(arrays);
        for (ScaleKind k : kScaleChoices)
            scale_->addItem(k == ScaleKind::None ? QString("no scaling")
                                                 : CellToQString(ScaleKindName(k)));
        scale_->setCurrentIndex(last.scale);
        scale_->setAccessibleName("scaling");
        window_ = Spin(arrays, 0, 100000, last.window, "window");
        window_->setSpecialValueText("no window");
        float64_ = new QCheckBox("float64", arrays);
        float64_->setChecked(last.float64);
        arrayRow->addWidget(new QLabel("Scale (fitted on train rows)", arrays));
        arrayRow->addWidget(scale_);
        windowLabel_ = new QLabel("NumPy window rows", arrays);
        arrayRow->addWidget(windowLabel_);
        arrayRow->addWidget(window_);
        arrayRow->addWidget(float64_);
        auto* fileRow = new QHBoxLayout;
        file_ = new QLineEdit(this);
        file_->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, 'x')));
        file_->setAccessibleName("file name");
        auto* browse = new QPushButton("Browse...", this);
        fileRow->addWidget(file_);
        fileRow->addWidget(browse);
        out->addRow("Files named after", fileRow);
        layout->addLayout(out);
        layout->addWidget(arrays);
        summary_ = new QLabel(this);
        summary_->setWordWrap(true);
        layout->addWidget(summary_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::AcceptChecked);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(browse, &QPushButton::clicked, this, [this] {
            const QString f =
                QFileDialog::getSaveFileName(this, "Export for training", file_->text());
            if (!f.isEmpty()) file_->setText(f);
        });
        // The fields connected here are those that change the split or which controls are enabled.
        // The note, scaling, window and float64 fields change neither, so they are read only when
        // the dialog is accepted.
        auto update = [this] { Preview(); };
        for (auto* s : share_)
            connect(s, &QDoubleSpinBox::valueChanged, this, update);
        for (auto* s : {first_[0], first_[1], folds_, testRows_, trainRows_, gap_, embargo_})
            connect(s, &QSpinBox::valueChanged, this, update);
        for (auto* r : {byShares_, byRows_, byFolds_})
            connect(r, &QRadioButton::toggled, this, update);
        connect(dropWarmUp_, &QCheckBox::toggled, this, update);
        connect(expanding_, &QCheckBox::toggled, this, update);
        connect(type_, &QComboBox::currentIndexChanged, this, update);
        connect(type_, &QComboBox::currentIndexChanged, this, [this] { FollowType(); });
        // The first change of type needs to know which ending to take off. The caller builds its
        // suggested file name with the same Extension().
        extension_ = Extension();
        Preview();
    }

    // Reads the controls afresh on each call, so the preview, the check at OK and the export use
    // one translation. Shares and first rows are both filled in whichever way is chosen; byRows
    // and the fold fields tell PlanSplit which to use.
    SplitOptions Options() const {
        SplitOptions o;
        o.byRows = byRows_->isChecked();
        for (int i = 0; i < 3; ++i)
            o.fractions[static_cast<std::size_t>(i)] = share_[i]->value() / 100.0;
        o.firstRows = {first_[0]->value(), first_[1]->value()};
        o.dropWarmUp = dropWarmUp_->isChecked();
        o.gap = gap_->value();
        o.embargo = embargo_->value();
        // The fold fields are set only for a walk-forward split; otherwise they keep the defaults
        // of SplitOptions. An expanding train part is given as trainRows 0, whatever the disabled
        // field still shows.
        if (byFolds_->isChecked()) {
            o.folds = folds_->value();
            o.testRows = testRows_->value();
            o.trainRows = expanding_->isChecked() ? 0 : trainRows_->value();
        }
        // For arrays the automatic gap is worked out here from the columns that will be written.
        // For the other types a gap of -1 is passed on as it is.
        if (Numpy() && o.gap < 0) {
            const SplitArrays a = Arrays();
            std::vector<std::int32_t> written = a.features;
            written.insert(written.end(), a.y.begin(), a.y.end());
            o.gap = DefaultSplitGap(wb_, written);
        }
        return o;
    }
    // The columns of the arrays as tavo-batch chooses them: the labels made
    // by Make label as y, every other column but the date and time the
    // features.
    SplitArrays Arrays() const {
        SplitArrays a;
        a.npy = Numpy();
        a.float64 = float64_->isChecked();
        a.window = window_->value();
        // A list without a selection has index -1, which counts as no scaling. The 4 is the last
        // index of kScaleChoices and has to grow with it.
        a.scale = kScaleChoices[std::clamp(scale_->currentIndex(), 0, 4)];
        // Columns count from 1 but roles hold positions from 0, hence c - 1: a date in the first
        // column has role 0. The look-ahead test comes first, so a column that looks ahead goes to
        // y even if it has the date or time role.
        for (std::int32_t c = 1; c <= wb_.lastUsedColumn; ++c) {
            if (wb_.data.ColumnLookAheadRows(c) > 0)
                a.y.push_back(c);
            else if (c - 1 != wb_.roles[kRoleDate] && c - 1 != wb_.roles[kRoleTime])
                a.features.push_back(c);
        }
        return a;
    }
    bool Numpy() const { return type_->currentData().toInt() == kNumpyType; }
    // The arrays have no file type code, so the writer's options get the ASCII type and
    // SplitArrays::npy carries the real choice.
    std::int16_t Type() const {
        return Numpy() ? std::int16_t{kFileAscii}
                       : static_cast<std::int16_t>(type_->currentData().toInt());
    }
    bool Note() const { return note_->isChecked(); }
    std::string File() const { return QStringToCell(file_->text()); }
    void SetFile(const QString& f) { file_->setText(f); }
    // The name ending of the chosen type's files.
    QString Extension() const {
        return Numpy() ? QString(".npy") : CellToQString(WriterTypeOf(Type()).extension);
    }

private:
    // A file name that ends as the type chosen before ends as the new one.
    void FollowType() {
        const QString now = Extension();
        QString f = file_->text();
        // Only an ending that matches the earlier type is replaced, so one the user typed
        // differently stays. If that type was NumPy, "prices.npy" loses ".npy" and gets the new
        // ending. A name that is nothing but the ending is left alone.
        if (!extension_.isEmpty() && f.endsWith(extension_) && f.size() > extension_.size()) {
            f.chop(extension_.size());
            file_->setText(f + now);
        }
        extension_ = now;
    }
    // Fits remembered values to the present table: 400 test rows kept from a long table become 99
    // in a table whose last row is 99.
    static QSpinBox* Spin(QWidget* parent, int lo, int hi, int value, const char* name) {
        auto* s = new QSpinBox(parent);
        s->setRange(lo, hi);
        s->setValue(std::clamp(value, lo, hi));
        s->setAccessibleName(name);
        return s;
    }
    // Brings the enabled states, the fold picture, the row fields and the summary in line with the
    // controls. It changes the row fields itself, so it has to avoid setting itself off again.
    void Preview() {
        std::string message;
        const SplitOptions o = Options();
        const bool folds = byFolds_->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{folds_, testRows_, expanding_})
            w->setEnabled(folds);
        // The fixed train length counts only when the train part does not expand.
        trainRows_->setEnabled(folds && !expanding_->isChecked());
        picture_->setVisible(folds);
        for (QWidget* w : std::initializer_list<QWidget*>{windowLabel_, window_, float64_})
            w->setEnabled(Numpy());
        // The controls are already updated at this point, so choices that do not pass still show
        // the right fields enabled; the message takes the place of the summary.
        if (!CheckSplitOptions(o, message)) {
            summary_->setText(CellToQString(message));
            return;
        }
        const SplitResult split = PlanSplit(wb_, o);
        if (folds) picture_->Show(split, wb_.rowCount - 1);
        if (byShares_->isChecked()) {
            // The row fields show where the shares start the parts, before
            // the gaps: the same split by rows gives the same parts.
            SplitOptions bounds = o;
            // With both gaps at zero the parts start at their plain boundaries. The gaps still
            // apply to the split in the summary, so switching to first rows does not apply them
            // twice.
            bounds.gap = bounds.embargo = 0;
            const SplitResult at = PlanSplit(wb_, bounds);
            for (int i = 0; i < 2; ++i) {
                const SplitPart& part = at.parts[static_cast<std::size_t>(i + 1)];
                // setValue would send valueChanged, which is connected to Preview(), and so run it
                // again from inside itself.
                const QSignalBlocker quiet(first_[i]);
                first_[i]->setValue(part.rows ? part.firstRow : first_[i]->maximum());
            }
        }
        summary_->setText(CellToQString(SplitSummary(split)));
    }
    // OK comes here instead of to accept(), so the dialog stays open with a message when a choice
    // does not pass. LastExport() is written only after all the checks, so neither a refused OK
    // nor Cancel changes what the next dialog starts from.
    void AcceptChecked() {
        std::string message;
        if (!CheckSplitOptions(Options(), message)) {
            AppMessages().Inform(message);
            return;
        }
        // Options that are valid in themselves can still fail on this table, which shows only once
        // the split is planned.
        const SplitResult split = PlanSplit(wb_, Options());
        if (!split.error.empty()) {
            AppMessages().Inform(split.error);
            return;
        }
        // Labels become y and date and time are left out, so a table made of just those gives
        // arrays without features.
        if (Numpy() && Arrays().features.empty()) {
            AppMessages().Inform("The arrays need a feature column besides the date, the time and "
                                 "the labels.");
            return;
        }
        if (file_->text().trimmed().isEmpty()) {
            AppMessages().Inform("Choose the file name the three files are named after.");
            return;
        }
        ExportSettings& keep = LastExport();
        keep.byRows = byRows_->isChecked();
        for (int i = 0; i < 3; ++i)
            keep.shares[static_cast<std::size_t>(i)] = share_[i]->value();
        keep.firstRows = std::array<int, 2>{first_[0]->value(), first_[1]->value()};
        keep.dropWarmUp = dropWarmUp_->isChecked();
        keep.note = note_->isChecked();
        keep.type = type_->currentData().toInt();
        // The field's own value is kept, not the gap worked out from it: a stored -1 lets the next
        // workbook use its own horizons.
        keep.gap = gap_->value();
        keep.embargo = embargo_->value();
        keep.walkForward = byFolds_->isChecked();
        keep.expanding = expanding_->isChecked();
        keep.folds = folds_->value();
        keep.testRows = testRows_->value();
        keep.trainRows = trainRows_->value();
        keep.scale = scale_->currentIndex();
        keep.window = window_->value();
        keep.float64 = float64_->isChecked();
        accept();
    }

    // The dialog reads the workbook again at each preview and never changes it. The workbook must
    // outlive the dialog.
    const Workbook& wb_;
    QRadioButton *byShares_, *byRows_, *byFolds_;
    QDoubleSpinBox* share_[3];
    QSpinBox* first_[2];
    QSpinBox *folds_, *testRows_, *trainRows_, *gap_, *embargo_, *window_;
    QCheckBox *dropWarmUp_, *note_, *expanding_, *float64_;
    QComboBox *type_, *scale_;
    QLabel* windowLabel_;
    FoldPicture* picture_;
    QLineEdit* file_;
    // The ending of the type chosen before the present one, kept because the type list has already
    // moved on when FollowType() runs.
    QString extension_;
    QLabel* summary_;
};

void ExportForTraining(CommandContext& c) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    // The dialog takes its row limits and first preview from the workbook, so a cell still being
    // edited is entered before it is built.
    wb.CommitPendingEdit();
    ExportDialog dialog(wb, &c.frame);
    QString stem = CellToQString(wb.fileName.empty() ? std::string("workbook") : wb.fileName);
    const qsizetype dot = stem.lastIndexOf('.');
    if (dot > 0) stem.truncate(dot);
    // The name is set after construction, when the remembered type is selected, so the ending fits
    // that type from the start.
    dialog.SetFile(stem + dialog.Extension());
    if (dialog.exec() != QDialog::Accepted) return;
    WriteOptions options;
    options.outputType = dialog.Type();
    options.lookAheadNote = dialog.Note();
    options.currentFileType = c.frame.AppSettings().lastFileType;
    // The closed dialog still holds its controls until this function returns, so its choices can
    // be read after exec(). The split is planned anew from the same options that AcceptChecked()
    // tested.
    const SplitResult split = PlanSplit(wb, dialog.Options());
    const SplitArrays arrays = dialog.Arrays();
    SplitFiles files;
    if (!WriteSplit(wb, options, split, dialog.File(), AppMessages(), &files, &arrays)) return;
    std::string done = SplitDoneMessage(split, files);
    // The scales are fitted again just for this message, to name the columns that were written
    // unscaled. A column with one constant value in the train rows is such a case, as it has no
    // spread to divide by.
    if (arrays.scale != ScaleKind::None) {
        const std::string unscaled = UnscaledColumns(wb, FitSplitScales(wb, split, arrays));
        if (!unscaled.empty())
            done += "\nNot scaled (no values or no spread in the train rows), written as they "
                    "are: " +
                    unscaled + ".";
    }
    AppMessages().Inform(done);
}

// Operations > Make label...: the column, the horizon, the kind, the dead
// band of a sign label and the label text.
class MakeLabelDialog : public QDialog {
public:
    // Fills the lists and the default label for the workbook; the column itself is made by the
    // command after OK.
    MakeLabelDialog(const Workbook& wb, std::int32_t current, QWidget* parent) : QDialog(parent) {
        setWindowTitle("Make label");
        auto* form = new QFormLayout(this);
        column_ = new QComboBox(this);
        column_->setAccessibleName("column");
        for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c)
            column_->addItem(
                CellToQString(ColumnLetters(c) + "  " + std::string(wb.data.Cell(0, c))), c);
        // The close column, or the current one.
        std::int32_t start = wb.roles[kRoleClose] >= 0 ? wb.roles[kRoleClose] + 1 : current;
        // The close role counts from 0 and the columns from 1, so role 4 selects column 5. The
        // list finds a column by its stored number, and an unknown number falls back to the first
        // entry.
        column_->setCurrentIndex(std::max(column_->findData(start), 0));
        form->addRow("Column", column_);
        horizon_ = new QSpinBox(this);
        horizon_->setRange(1, kLabelHorizonLimit);
        horizon_->setValue(1);
        horizon_->setSuffix(" rows ahead");
        horizon_->setAccessibleName("horizon");
        form->addRow("Horizon", horizon_);
        kind_ = new QComboBox(this);
        kind_->setAccessibleName("kind");
        kind_->addItem("diff: the value ahead minus today's", static_cast<int>(LabelKind::Diff));
        kind_->addItem("percent: the change in percent of today's",
                       static_cast<int>(LabelKind::Percent));
        kind_->addItem("log: the log of the value ahead over today's",
                       static_cast<int>(LabelKind::Log));
        kind_->addItem("sign: 1, 0 or -1 by the change", static_cast<int>(LabelKind::Sign));
        form->addRow("Kind", kind_);
        band_ = new QDoubleSpinBox(this);
        band_->setRange(0, 1e9);
        band_->setDecimals(4);
        band_->setAccessibleName("dead band");
        form->addRow("Dead band (sign)", band_);
        label_ = new QLineEdit(this);
        label_->setMaxLength(static_cast<int>(kLabelTextLimit));
        label_->setAccessibleName("label");
        form->addRow("Label", label_);
        auto* note = new QLabel("The new column looks ahead: its rows read the value that many "
                                "rows later.  The last rows without one stay empty.",
                                this);
        note->setWordWrap(true);
        form->addRow(note);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Runs when the kind or the horizon changes and once at the end of the constructor, which
        // sets the first label and turns the dead band off for the first kind.
        auto update = [this] {
            band_->setEnabled(Kind() == LabelKind::Sign);
            // The label follows the choices until the user types one.
            if (!typed_) {
                // The label box still holds the earlier default. It is cleared in the options so
                // that the new default is made from the choices alone.
                LabelOptions o = Options();
                o.label.clear();
                label_->setText(CellToQString(DefaultLabelText(o)));
            }
        };
        connect(kind_, &QComboBox::currentIndexChanged, this, update);
        connect(horizon_, &QSpinBox::valueChanged, this, update);
        // textEdited is sent for the user's typing but not for setText(), so the defaults set
        // above do not count as typed. Once set, the flag stays set while the dialog is open, even
        // if the text is deleted again.
        connect(label_, &QLineEdit::textEdited, this, [this] { typed_ = true; });
        update();
    }

    LabelOptions Options() const {
        LabelOptions o;
        o.column = column_->currentData().toInt();
        o.horizon = horizon_->value();
        o.kind = Kind();
        // A dead band typed for a sign label stays in the disabled box when another kind is
        // chosen; it is passed on as 0 then.
        o.threshold = o.kind == LabelKind::Sign ? static_cast<float>(band_->value()) : 0.0;
        o.label = QStringToCell(label_->text().trimmed());
        return o;
    }

private:
    // The list stores each kind's enum value with its entry, so the order of the entries can
    // change without touching this.
    LabelKind Kind() const { return static_cast<LabelKind>(kind_->currentData().toInt()); }

    QComboBox *column_, *kind_;
    QSpinBox* horizon_;
    QDoubleSpinBox* band_;
    QLineEdit* label_;
    bool typed_ = false;
};

void MakeLabelCommand(CommandContext& c) {
    if (!c.view) return;
    Workbook& wb = c.view->GetWorkbook();
    // Comes before the column test below, so that a value still being typed can count as the first
    // column.
    wb.CommitPendingEdit();
    if (wb.lastUsedColumn < 1) {
        AppMessages().Inform("Make label needs a column with values.");
        return;
    }
    MakeLabelDialog dialog(wb, wb.currentCol, &c.frame);
    if (dialog.exec() != QDialog::Accepted) return;
    if (MakeLabel(wb, dialog.Options(), AppMessages())) {
        // The grid view and the cell editor are brought up to date only when a column was made;
        // after a failure they are left as they are.
        c.view->SyncViewFromGrid();
        c.view->PlaceEditor();
    }
    c.frame.UpdateCommandStates();
}

} // namespace

// Ties the three commands to their menu numbers. They share one condition, an active workbook, as
// they all work on its data.
void RegisterTrainingCommands() {
    RegisterCommand(ID_FILE_SAVE_RECIPE, {SaveRecipe, WorkbookActive});
    RegisterCommand(ID_FILE_EXPORT_SPLIT, {ExportForTraining, WorkbookActive});
    RegisterCommand(ID_OP_MAKE_LABEL, {MakeLabelCommand, WorkbookActive});
}

} // namespace tavo::app
