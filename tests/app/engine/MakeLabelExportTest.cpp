// Operations > Make label... writes a label column that looks ahead its
// horizon, undone as one change; File > Export for training... then writes
// NumPy arrays with the gap that horizon asks for, remembers its settings
// for the next use, and its row fields agree with its summary.

#include "app/shell/CMainFrame.h"
#include "app/shell/OpenByName.h"
#include "app/workbook/CGridEntry.h"
#include "engine/MakeLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace tavo;
using namespace tavo::app;

// Makes a label column and then exports the same workbook for training, each through its dialog in
// a real main window. Run() starts a timer, runs the command and lets a function from the test
// work the dialog while the command waits in its modal loop; the checks on message, cells and
// files mostly follow after it returns. Both tests share one frame and workbook, and Qt Test runs
// them in the order declared. The export needs the label the first test leaves behind, as its
// horizon of 3 rows is the gap expected there.
class MakeLabelExportTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aLabelLooksAheadAndUndoes();
    void theExportKeepsTheGapAndItsSettings();
    void cleanupTestCase();

private:
    // Runs a command; `fill` works the dialog with the title; message boxes
    // are answered OK; the last message's text.
    QString Run(int command, const QString& title, const std::function<void(QDialog&)>& fill);

    // Declared before frame_ and so destroyed after it, which keeps the directory until the window
    // is gone.
    QTemporaryDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Gives the first child of the wanted kind with this accessible name, or null. The tests use the
// result unchecked, so a name passed here must match the dialog's exactly.
template <class W> W* Named(QDialog& d, const QString& name) {
    for (W* w : d.findChildren<W*>())
        if (w->accessibleName() == name) return w;
    return nullptr;
}

} // namespace

void MakeLabelExportTest::initTestCase() {
    // Comes before the frame is made, so that paths looked up through QStandardPaths are the test
    // ones from the start.
    QStandardPaths::setTestModeEnabled(true);
    root_ = dir_.path().toStdString();
    {
        std::ofstream p(root_ / "prices.txt", std::ios::binary);
        // The prices repeat every 7 rows: 101 in row 1, 104 in row 4, 100 in row 7. The label test
        // works on the first pair: 3 / 101 is 2.9703 %.
        for (int i = 1; i <= 40; ++i)
            p << 950100 + i << ' ' << 100 + i % 7 << '\n';
    }
    frame_ = std::make_unique<CMainFrame>(root_);
    frame_->resize(900, 600);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QCOMPARE(OpenNamedFiles(*frame_, {QString::fromStdString((root_ / "prices.txt").string())}), 1);
    QVERIFY(frame_->ActiveView());
}

void MakeLabelExportTest::cleanupTestCase() {
    if (frame_ && frame_->ActiveView()) frame_->ActiveView()->GetWorkbook().MarkSaved();
    frame_.reset();
}

// Returns the text of the last message box, or an empty string if none came. The fill function has
// to close the dialog itself, with OK or Cancel, or the command does not return.
QString MakeLabelExportTest::Run(int command, const QString& title,
                                 const std::function<void(QDialog&)>& fill) {
    QString message;
    bool filled = false;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        // Comes before the cast to QDialog, which would accept a message box as well and then
        // leave it unanswered.
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || filled || dialog->windowTitle() != title) return;
        // Makes sure the fill function is called once per command, although the timer goes on
        // ticking for the message box.
        filled = true;
        fill(*dialog);
    });
    driver.start();
    frame_->RunCommand(command);
    driver.stop();
    return message;
}

void MakeLabelExportTest::aLabelLooksAheadAndUndoes() {
    Workbook& wb = frame_->ActiveView()->GetWorkbook();
    const std::int32_t before = wb.lastUsedColumn;
    Run(ID_OP_MAKE_LABEL, "Make label", [](QDialog& d) {
        auto* column = Named<QComboBox>(d, "column");
        // Finds the column by the number stored with the entry: 2 is the price, next to the date
        // in column 1.
        column->setCurrentIndex(column->findData(2));
        Named<QSpinBox>(d, "horizon")->setValue(3);
        auto* kind = Named<QComboBox>(d, "kind");
        kind->setCurrentIndex(kind->findData(static_cast<int>(LabelKind::Percent)));
        // Nothing was typed here: the suggested label is made up of the kind and the horizon.
        QCOMPARE(Named<QLineEdit>(d, "label")->text(), QString("percent3"));
        // The percent label does not use a dead band, so the field is closed for this kind.
        QVERIFY(!Named<QDoubleSpinBox>(d, "dead band")->isEnabled());
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QCOMPARE(wb.lastUsedColumn, before + 1);
    const std::int32_t col = wb.lastUsedColumn;
    QCOMPARE(QString::fromStdString(std::string(wb.data.Cell(0, col))).trimmed(),
             QString("percent3"));
    QCOMPARE(wb.data.ColumnLookAheadRows(col), 3);
    QCOMPARE(wb.recipe.Steps().back().front(), std::string("label"));
    // Row 1: 100 + 1 then 100 + 4, three rows on: 3%.
    QCOMPARE(QString::fromStdString(std::string(wb.data.Cell(1, col))).trimmed(),
             QString("2.9703"));
    // Row 40 would need the price of row 43, past the end of the data, so the cell has no value.
    QCOMPARE(QString::fromStdString(std::string(wb.data.Cell(40, col))).trimmed(),
             QString("empty"));
    // One undo takes back both the column and its look-ahead mark.
    frame_->RunCommand(ID_EDIT_UNDO);
    QCOMPARE(wb.lastUsedColumn, before);
    QCOMPARE(wb.data.ColumnLookAheadRows(col), 0);
    // Also leaves the label column in place for the export test that follows.
    frame_->RunCommand(ID_EDIT_REDO);
    QCOMPARE(wb.data.ColumnLookAheadRows(col), 3);
}

void MakeLabelExportTest::theExportKeepsTheGapAndItsSettings() {
    const auto file = root_ / "arrays.npy";
    // Filled inside the dialog and compared after Run() returns, because a failed check in the
    // function would leave it before OK is clicked.
    QString summary, rowsShown;
    QString m = Run(ID_FILE_EXPORT_SPLIT, "Export for training", [&](QDialog& d) {
        // The row fields start where the shares start the parts.
        const QString text = d.findChildren<QLabel*>().last()->text();
        rowsShown = QString("%1 %2")
                        .arg(Named<QSpinBox>(d, "first validation row")->value())
                        .arg(Named<QSpinBox>(d, "first test row")->value());
        summary = text;
        auto* type = d.findChild<QComboBox*>();
        // Here -1 is the number stored with the entry for NumPy arrays, not a missing index;
        // findData turns it into the entry's place in the list.
        type->setCurrentIndex(type->findData(-1));
        auto* scaling = Named<QComboBox>(d, "scaling");
        scaling->setCurrentIndex(scaling->findText("zscore"));
        // Set after the summary was read, so the summary speaks of the gap alone, while the
        // closing message names the embargo too.
        Named<QSpinBox>(d, "embargo")->setValue(1);
        Named<QLineEdit>(d, "file name")->setText(QString::fromStdString(file.string()));
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // 40 rows at 70/15/15: validation from row 29, test from row 35; the
    // label's horizon is the gap.
    QCOMPARE(rowsShown, QString("29 35"));
    // 70 % of 40 rows is 28, so validation has rows 29 to 34 and test 35 to 40. The last 3
    // validation rows, 32 to 34, are given up as the gap before test, which leaves 29 to 31.
    QVERIFY2(summary.contains("validation 3 rows (29-31), test 6 rows (35-40); gap 3 rows"),
             qPrintable(summary));
    QVERIFY2(m.contains("gap 3 rows and embargo 1 rows at each boundary"), qPrintable(m));
    for (const char* f : {"arrays-train-X.npy", "arrays-train-y.npy", "arrays-train-dates.npy",
                          "arrays-test-X.npy", "arrays.split.json"})
        QVERIFY2(std::filesystem::exists(root_ / f), f);

    // The next use starts from what was accepted.
    bool remembered = false;
    // Only reads the fields as the dialog opens. If it never opens, remembered stays false and the
    // test fails.
    Run(ID_FILE_EXPORT_SPLIT, "Export for training", [&](QDialog& d) {
        remembered = d.findChild<QComboBox*>()->currentData().toInt() == -1 &&
                     Named<QComboBox>(d, "scaling")->currentText() == "zscore" &&
                     Named<QSpinBox>(d, "embargo")->value() == 1;
        // Cancel ends the command without a second export.
        d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(remembered);
}

QTEST_MAIN(MakeLabelExportTest)
#include "MakeLabelExportTest.moc"
