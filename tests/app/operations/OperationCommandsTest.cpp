// An operation from the Operations menu through its two dialogs: columns
// picked by clicking the grid, the value, the Output dialog's label, the
// statistics window, and one Input dialog at a time.

#include "app/engine/COutputDialog.h"
#include "app/engine/ColumnDialogIds.h"
#include "app/operations/COperationInputDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;
using Ids = ColumnDialogIds;

// Operations are started by their menu commands and worked through as a user would, with mouse and
// keyboard. The Input dialog is not modal: the command returns with it open, and clicks on the
// grid then bind columns to its inputs. OK either reports an unbound input or computes, with the
// modal Output dialog of an addition answered by a script queued beforehand. Only one Input dialog
// exists at a time, reached through Current(), and it is deleted through the event loop, so the
// tests watch it with a QPointer and wait.
class OperationCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addTwoColumnsByClicking();
    void statisticsOpensAWorkbook();
    void secondOperationClosesTheFirst();
    void keyboardChoosesTheInputs();
    void itemsNeedAWorkbook();

private:
    CGridEntry* Prepared();
    void ClickColumn(CGridEntry* view, int column);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// A failed QVERIFY returns from this helper only, so the calling test carries on with the failure
// already recorded.
void ClickOk(QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>(kIdOk);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// The id must name a line edit in w, as the result of the search is used unchecked.
QString Text(QWidget* w, const char* id) {
    return w->findChild<QLineEdit*>(id)->text();
}

} // namespace

void OperationCommandsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void OperationCommandsTest::cleanup() {
    // The frame goes first, while its directory still exists.
    frame_.reset();
    dir_.reset();
}

// Opens a workbook whose results are easy to work out: column 1, headed "close" in row 0, holds 1
// to 29, column 3 holds 2 in each of those rows, and column 2 is left unset. Returns null when no
// workbook could be opened, so callers check it first.
CGridEntry* OperationCommandsTest::Prepared() {
    if (!frame_->RunCommand(ID_FILE_NEW)) return nullptr;
    CGridEntry* view = frame_->ActiveView();
    Workbook& wb = view->GetWorkbook();
    wb.data.SetCell(0, 1, "close");
    for (int r = 1; r <= 29; ++r) {
        wb.data.SetCell(r, 1, std::to_string(r));
        wb.data.SetCell(r, 3, "2");
    }
    // The cells are written straight into the table, so the last used column is set by hand. An
    // output is placed after it, in column 4.
    wb.lastUsedColumn = 3;
    return view;
}

// Takes a workbook column, which counts from 1, while the model counts from 0: column 3 is model
// column 2. Any row would do, but the cell must be in view. visualRect gives viewport coordinates,
// so the click goes to the viewport and not to the table view.
void OperationCommandsTest::ClickColumn(CGridEntry* view, int column) {
    QTableView* grid = view->DataView();
    const QRect cell = grid->visualRect(grid->model()->index(4, column - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void OperationCommandsTest::addTwoColumnsByClicking() {
    CGridEntry* view = Prepared();
    QVERIFY(view);
    QVERIFY(frame_->RunCommand(ID_OP_ADD2));
    COperationInputDialog* input = COperationInputDialog::Current();
    QVERIFY(input && input->isVisible());
    QCOMPARE(input->windowTitle(), QString("Input"));
    QCOMPARE(Text(input, Ids::kKeyword), QString("add2"));
    QCOMPARE(Text(input, Ids::Input(1).column), QString("?"));
    QCOMPARE(Text(input, Ids::Input(1).label), QString("undefined"));
    QCOMPARE(Text(input, Ids::Input(2).column), QString("?"));
    // An addition of two columns takes no value, so the value box is disabled and reads "none".
    QVERIFY(!input->findChild<QLineEdit*>(Ids::Parameter(1).value)->isEnabled());
    QCOMPARE(Text(input, Ids::Parameter(1).value), QString("none"));
    QVERIFY(!input->findChild<QRadioButton*>(Ids::Input(3).radio)->isEnabled());
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(),
             QString("To change an input column, click on its radial button and click on any cell "
                     "of the desired column."));

    ClickOk(input); // nothing bound yet
    // OK with an unbound input keeps the dialog open and names the first one missing.
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(),
             QString("Error - Input data 1 undefined. Click on a column cell to select."));

    // Each pick binds the chosen input and moves the choice on: the first click fills input 1, the
    // second input 2, and then the choice is back at input 1, as the radio button check below
    // shows.
    ClickColumn(view, 1);
    ClickColumn(view, 3);
    QCOMPARE(Text(input, Ids::Input(1).column), QString("1"));
    QCOMPARE(Text(input, Ids::Input(1).label), QString("close"));
    QCOMPARE(Text(input, Ids::Input(2).column), QString("3"));
    QVERIFY(input->findChild<QRadioButton*>(Ids::Input(1).radio)->isChecked());

    // The dialog deletes itself once the operation is done, so input must not be used after the
    // next OK; the QPointer turns null instead.
    QPointer<COperationInputDialog> watch(input);
    ModalScript script;
    // Queued before OK is clicked, because the modal Output dialog holds up the test until it is
    // answered.
    script.On<COutputDialog>([](COutputDialog* w) {
        QCOMPARE(w->windowTitle(), QString("Output"));
        QCOMPARE(Text(w, Ids::Output(1).label), QString("sum"));
        // The proposed column is one past the last used one, 3 + 1 = 4.
        QCOMPARE(Text(w, Ids::Output(1).column), QString("4"));
        auto* label = w->findChild<QLineEdit*>(Ids::Output(1).label);
        label->selectAll();
        QTest::keyClicks(label, "close+2");
        ClickOk(w);
    });
    ClickOk(input);
    // Deletion needs the event loop, so this waits instead of checking once.
    QTRY_VERIFY(watch.isNull());
    QVERIFY(script.Finished());
    Workbook& wb = view->GetWorkbook();
    QCOMPARE(std::string(wb.data.Cell(0, 4)), std::string("close+2"));
    // Row 1 gives 1 + 2 and row 29 gives 29 + 2. The text is padded with spaces to eight
    // characters, so 3.0000 is followed by two and 31.0000 by one.
    QCOMPARE(std::string(wb.data.Cell(1, 4)), std::string("3.0000  "));
    QCOMPARE(std::string(wb.data.Cell(29, 4)), std::string("31.0000 "));
    QCOMPARE(wb.lastUsedColumn, 4);
    // With the operation finished, no slot is active.
    QCOMPARE(activeOperationSlot, std::int16_t(-1));
}

void OperationCommandsTest::statisticsOpensAWorkbook() {
    CGridEntry* view = Prepared();
    QVERIFY(view);
    QVERIFY(frame_->RunCommand(ID_OP_STATISTICS));
    COperationInputDialog* input = COperationInputDialog::Current();
    QVERIFY(input);
    ClickColumn(view, 1);
    ClickOk(input);
    // The result comes in a window of its own, which becomes the active one, and the source
    // workbook stays open.
    QTRY_COMPARE(frame_->MdiArea()->subWindowList().size(), 2);
    CGridEntry* stats = frame_->ActiveView();
    QVERIFY(stats != view);
    QCOMPARE(frame_->ActiveFrame()->windowTitle(), QString("statistics"));
    Workbook& s = stats->GetWorkbook();
    QCOMPARE(s.rowCount, 16);
    QCOMPARE(std::string(s.data.Cell(2, 1)), std::string("mean"));
    // The numbers 1 to 29 add up to 435, and 435 / 29 = 15.
    QCOMPARE(std::string(s.data.Cell(2, 2)), std::string("15.000000"));
    // Column 1 rises from 1, so the value 1 stands in row 1.
    QCOMPARE(std::string(s.data.Cell(7, 2)), std::string("1.000000 at row 1"));
}

void OperationCommandsTest::secondOperationClosesTheFirst() {
    CGridEntry* view = Prepared();
    QVERIFY(view);
    QVERIFY(frame_->RunCommand(ID_OP_SQRT));
    QPointer<COperationInputDialog> first(COperationInputDialog::Current());
    QVERIFY(first);
    QVERIFY(frame_->RunCommand(ID_OP_DIVVALUE));
    // The second dialog is fetched only after the first is gone, so Current() cannot still mean
    // the old one.
    QTRY_VERIFY(first.isNull());
    COperationInputDialog* second = COperationInputDialog::Current();
    QVERIFY(second);
    QCOMPARE(second->findChild<QLabel*>(Ids::Parameter(1).name)->text(), QString("divide_by"));
    // The preset value is padded to eight characters like a cell, so the trailing spaces belong to
    // the comparison.
    QCOMPARE(Text(second, Ids::Parameter(1).value), QString("1       "));
    ClickColumn(view, 1);
    QCOMPARE(Text(second, Ids::Input(1).label), QString("close"));
    // Closing the workbook closes its dialog (its table counts as saved, so
    // that no save question holds the close).
    QPointer<COperationInputDialog> watch(second);
    view->GetWorkbook().MarkSaved();
    frame_->ActiveFrame()->close();
    QTRY_VERIFY(watch.isNull());
    // Current() must give null and not a pointer to the deleted dialog.
    QVERIFY(!COperationInputDialog::Current());
}

void OperationCommandsTest::keyboardChoosesTheInputs() {
    CGridEntry* view = Prepared();
    QVERIFY(view);
    QVERIFY(frame_->RunCommand(ID_OP_ADD2));
    COperationInputDialog* input = COperationInputDialog::Current();
    QVERIFY(input);
    input->activateWindow();
    // Focus is reported only for the active window, so the focus checks below have to wait for the
    // dialog to become active.
    QTRY_COMPARE(QApplication::activeWindow(), input);
    // Without a value the keyboard starts at the input a pick will bind;
    // Tab passes the boxes that only show and the disabled value box.
    auto* radio1 = input->findChild<QRadioButton*>(Ids::Input(1).radio);
    auto* radio2 = input->findChild<QRadioButton*>(Ids::Input(2).radio);
    QCOMPARE(QApplication::focusWidget(), radio1);
    // The radio buttons count as one stop for Tab, so the round is input 1, OK, Cancel and back to
    // input 1.
    QTest::keyClick(radio1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), input->findChild<QPushButton*>(kIdOk));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), input->findChild<QPushButton*>(kIdCancel));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), radio1);
    // An arrow goes to the next input and chooses it, as among any radio
    // buttons; the inputs the operation does not have are passed by.
    QTest::keyClick(radio1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), radio2);
    QVERIFY(radio2->isChecked());
    QVERIFY(!radio1->isChecked());
    // Input 3 is disabled for this operation, so Down on input 2 stays there and does not wrap
    // round.
    QTest::keyClick(radio2, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), radio2);
    QTest::keyClick(radio2, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), radio1);
    QVERIFY(radio1->isChecked());
    // Tab reaches the chosen one; the next pick binds input 2.
    QTest::keyClick(radio1, Qt::Key_Down);
    // Three Tabs make the full round through OK and Cancel. It ends on input 2 because that is now
    // the checked button.
    QTest::keyClick(radio2, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), radio2);
    // The pick goes to the input chosen by keyboard although input 1 is still unbound, so column 3
    // lands in input 2 and input 1 keeps its "?".
    ClickColumn(view, 3);
    QCOMPARE(Text(input, Ids::Input(2).column), QString("3"));
    QCOMPARE(Text(input, Ids::Input(1).column), QString("?"));
    // Disabled, the rows of the inputs the operation does not have.
    QVERIFY(!input->findChild<QLineEdit*>(Ids::Input(3).label)->isEnabled());
    QVERIFY(!input->findChild<QLineEdit*>(Ids::Input(3).column)->isEnabled());
    input->reject();
}

void OperationCommandsTest::itemsNeedAWorkbook() {
    // Goes through the catalogue itself, so an operation added there is checked here too. No
    // workbook is open yet, since init only makes the frame.
    for (const OperationRow& row : OperationCatalogue())
        QVERIFY(!frame_->CommandEnabled(row.command));
    // A single empty workbook is enough to enable every operation.
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    for (const OperationRow& row : OperationCatalogue())
        QVERIFY(frame_->CommandEnabled(row.command));
}

// Supplies main with a QApplication; the moc include below belongs to the Q_OBJECT class defined
// in this .cpp file.
QTEST_MAIN(OperationCommandsTest)
#include "OperationCommandsTest.moc"
