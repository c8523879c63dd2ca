// An indicator run through its three dialogs by clicking: the library list,
// the input dialog with a column picked on the grid, the output dialog with
// a renamed label, and the new column in the workbook.

#include "app/engine/CIndicatorInputDialog.h"
#include "app/engine/CIndicatorsDialog.h"
#include "app/engine/COutputDialog.h"
#include "app/engine/ColumnDialogIds.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;
using Ids = ColumnDialogIds;

// Clicks and types through the indicator dialogs as a user would, then checks the cells and marks
// left in the workbook. Each test gets a new directory, library and main window from init().
// OpenInputDialog() answers the modal library list and returns the input dialog, which stays open
// beside the grid so that ClickColumn() can bind a column to it. OK there brings up the modal
// output dialog, so a ModalScript that answers it has to be in place before the click. Once the
// input dialog is gone, the shared activeInputSlot must be back at -1.
class IndicatorDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runsSmaThroughTheDialogs();
    void commandsNeedAWorkbook();
    void missingLibraryShowsNoDialog();
    void emptyLibraryOffersNoOk();
    void failedCheckKeepsTheDialogOpen();
    void keyboardWorksAsInAnyDialog();
    void lookAheadWarningAndHintStayWhole();

private:
    CIndicatorInputDialog* OpenInputDialog(int entryRow);
    CGridEntry* NumberedWorkbook();
    void ClickColumn(CGridEntry* view, int column);
    // The directory is declared before the frame so that it is also destroyed after it, even when
    // cleanup() has not run.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// A failed QVERIFY returns from this helper only: the test is marked failed, but the caller goes
// on.
void ClickOk(QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>(kIdOk);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// The widgets Tab visits in the active window, from the focus round to it.
QList<QWidget*> TabChain() {
    QList<QWidget*> chain;
    QWidget* start = QApplication::focusWidget();
    // The limit of 40 ends the walk when Tab never comes back to the widget it started from. With
    // no focus at all the list is empty.
    for (QWidget* w = start; w && chain.size() < 40;) {
        chain << w;
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        // Stops with the focus back where it was, so the caller can go on typing there.
        if (w == start) break;
    }
    return chain;
}

// A word-wrapped label shows its text whole.
bool Whole(const QLabel* label) {
    // heightForWidth is the height the wrapped text takes at the label's present width; a lower
    // label would cut off lines.
    return label->height() >= label->heightForWidth(label->width());
}

// In the dialog's coordinates.
QRect Place(const QWidget* w, const QWidget* dialog) {
    // mapTo needs the dialog to be an ancestor of the widget. Rectangles from one dialog can then
    // be compared even when their widgets have different parents.
    return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

} // namespace

void IndicatorDialogsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    std::ofstream lib(dir_->filePath("TAVO.LIB").toStdString(), std::ios::binary);
    // The comment line makes no entry, so the list holds two: row 0 is volitalityo and row 1 is
    // sma, the row the tests pass to OpenInputDialog.
    lib << "// test library\n"
           "volitalityo - not implemented = close, = v, period=3\n"
           "sma - simple moving average = price, = sma, period=2\n";
    // Closed here so that the text is on disk before the frame is made.
    lib.close();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void IndicatorDialogsTest::cleanup() {
    // The window goes before the directory it was given.
    frame_.reset();
    dir_.reset();
}

// Returns null when the command is refused or the library list never came up. The dialog found is
// a child of the frame and is deleted once it closes, so a caller that closes it watches it
// through a QPointer.
CIndicatorInputDialog* IndicatorDialogsTest::OpenInputDialog(int entryRow) {
    // Set up before the command runs, because the library list is modal and has to be answered
    // while RunCommand is still inside it.
    ModalScript script;
    script.On<CIndicatorsDialog>([entryRow](CIndicatorsDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QString("Indicators"));
        QListWidget* list = dialog->List();
        QCOMPARE(list->count(), 2);
        QVERIFY(list->selectedItems().isEmpty()); // nothing highlighted at first
        // The name is filled up to 18 characters, 3 for sma and 15 spaces, before the tab and the
        // dash.
        QVERIFY(list->item(1)->text().startsWith("sma" + QString(15, ' ') + "\t-"));
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0)); // descriptions whole
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(entryRow)).center());
        ClickOk(dialog);
    });
    if (!frame_->RunCommand(ID_INDICATOR_TAVO) || !script.Finished()) return nullptr;
    // The last child is the one added latest, in case an earlier input dialog is still there.
    const auto dialogs = frame_->findChildren<CIndicatorInputDialog*>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// A new workbook whose column B holds 1 .. 29.
CGridEntry* IndicatorDialogsTest::NumberedWorkbook() {
    if (!frame_->RunCommand(ID_FILE_NEW)) return nullptr;
    CGridEntry* view = frame_->ActiveView();
    if (!view) return nullptr;
    Workbook& wb = view->GetWorkbook();
    // Row 0 holds the column's label, so the numbers start at row 1.
    for (int r = 1; r <= 29; ++r)
        wb.data.SetCell(r, 2, std::to_string(r));
    // Set by hand, since the cells were written straight into the data. The next output column is
    // counted from it: 2 here puts the result in column 3.
    wb.lastUsedColumn = 2;
    return view;
}

// The model counts from 0 and the workbook from 1, so column 2 is model column 1. The row does not
// matter to the pick, but the cell must be in view to have a rectangle to click.
void IndicatorDialogsTest::ClickColumn(CGridEntry* view, int column) {
    QTableView* grid = view->DataView();
    const QRect cell = grid->visualRect(grid->model()->index(4, column - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void IndicatorDialogsTest::runsSmaThroughTheDialogs() {
    CGridEntry* view = NumberedWorkbook();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();

    CIndicatorInputDialog* input = OpenInputDialog(1);
    QVERIFY(input);
    QVERIFY(input->isVisible());
    QCOMPARE(input->windowTitle(), QString("Indicator Input"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::kKeyword)->text(), QString("sma"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("?"));
    // The value is shown filled up to 8 characters, like the results in the cells below.
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Parameter(1).value)->text(), QString("2       "));
    QVERIFY(input->findChild<QRadioButton*>(Ids::Input(1).radio)->isChecked());
    // sma takes one input, so the second row cannot be chosen.
    QVERIFY(!input->findChild<QRadioButton*>(Ids::Input(2).radio)->isEnabled());

    // sma reads past rows only: no warning, until its input looks ahead.
    auto* warning = input->findChild<QLabel*>(Ids::kLookAheadWarning);
    QVERIFY(warning);
    // isHidden asks about the label itself; isVisible would also be false if the dialog were not
    // shown.
    QVERIFY(warning->isHidden());
    // Marked while the dialog is already open: the warning has to come from the pick that follows,
    // not from the opening.
    wb.data.SetColumnLooksAhead(2, true);

    // A click on a cell of column B binds input 1.
    QAbstractItemModel* model = view->DataView()->model();
    ClickColumn(view, 2);
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("2"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).label)->text(), QString("B"));
    QVERIFY(!warning->isHidden());
    QCOMPARE(warning->text(),
             QString("Warning - Input 1 reads column B, which looks ahead: so will the result."));

    // Turns null when the dialog is deleted; input must not be used after that.
    QPointer<CIndicatorInputDialog> watch(input);
    ModalScript script;
    script.On<COutputDialog>([](COutputDialog* w) {
        QCOMPARE(w->windowTitle(), QString("Indicator Output"));
        QCOMPARE(w->findChild<QLineEdit*>(Ids::Output(1).column)->text(), QString("3"));
        // The hint says the result looks ahead, whole and above the buttons.
        auto* hint = w->findChild<QLabel*>(Ids::kHint);
        QCOMPARE(hint->text(), QString(kLookAheadOutputHint));
        QVERIFY(Whole(hint));
        QVERIFY(Place(hint, w).bottom() < Place(w->findChild<QPushButton*>(kIdOk), w).top());
        auto* label = w->findChild<QLineEdit*>(Ids::Output(1).label);
        QCOMPARE(label->text(), QString("sma"));
        // Selected first, so that the typing replaces the suggested label and is not added to it.
        label->selectAll();
        QTest::keyClicks(label, "avg2");
        ClickOk(w);
    });
    ClickOk(input);
    // The deletion may need the event loop, so this waits for it instead of checking once.
    QTRY_VERIFY(watch.isNull());
    QVERIFY(script.Finished());

    QCOMPARE(std::string(wb.data.Cell(0, 3)), std::string("avg2"));
    // With period 2, row 1 has no row before it to average with. Row 2 is (1 + 2) / 2 = 1.5 and
    // row 29 is (28 + 29) / 2 = 28.5.
    QCOMPARE(std::string(wb.data.Cell(1, 3)), std::string("empty"));
    QCOMPARE(std::string(wb.data.Cell(2, 3)), std::string("1.5000  "));
    QCOMPARE(std::string(wb.data.Cell(29, 3)), std::string("28.5000 "));
    QCOMPARE(wb.lastUsedColumn, 3);
    QVERIFY(wb.cellsChanged);
    // The grid shows the new value through the model taken before the run; model row 1, column 2
    // is workbook row 2, column 3.
    QCOMPARE(model->data(model->index(1, 2)).toString(), QString("1.5000  "));
    // No input is left waiting for a click on the grid.
    QCOMPARE(activeInputSlot, std::int16_t(-1));
    // The result of a column that looks ahead looks ahead too.
    QVERIFY(wb.data.ColumnLooksAhead(3));
}

void IndicatorDialogsTest::commandsNeedAWorkbook() {
    // init() opens no workbook, so both commands start out disabled.
    QVERIFY(!frame_->CommandEnabled(ID_INDICATOR_TAVO));
    QVERIFY(!frame_->CommandEnabled(ID_INDICATOR_USER));
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QVERIFY(frame_->CommandEnabled(ID_INDICATOR_TAVO));
    QVERIFY(frame_->CommandEnabled(ID_INDICATOR_USER));
}

void IndicatorDialogsTest::missingLibraryShowsNoDialog() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    bool sawMessage = false;
    ModalScript script;
    script.On<QMessageBox>([&sawMessage](QMessageBox* box) {
        QVERIFY(box->text().startsWith("Error - The library file TaVO.LIB or USER.LIB"));
        // Reached only if the text matched, as a failed QVERIFY leaves the lambda first.
        sawMessage = true;
        box->accept();
    });
    frame_->RunCommand(ID_INDICATOR_USER); // there is no USER.LIB
    QVERIFY(sawMessage);
    // Looks at all children of the frame, so a dialog that was made but is hidden would be found
    // as well.
    QVERIFY(frame_->findChildren<CIndicatorsDialog*>().isEmpty());
    QVERIFY(frame_->findChildren<CIndicatorInputDialog*>().isEmpty());
}

void IndicatorDialogsTest::emptyLibraryOffersNoOk() {
    // USER.LIB as shipped: comments only.
    std::ofstream(dir_->filePath("USER.LIB").toStdString(), std::ios::binary)
        << "// User indicator library.\r\n//sma - my 50 day average = close, = sma50, "
           "period=50\r\n";
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    bool seen = false;
    ModalScript script;
    script.On<CIndicatorsDialog>([&seen](CIndicatorsDialog* dialog) {
        seen = true;
        // An entry with // directly before its name counts as a comment too, so nothing is listed.
        QCOMPARE(dialog->List()->count(), 0);
        QCOMPARE(dialog->findChild<QLabel*>(Ids::kHint)->text(),
                 QString("The library USER.LIB holds no indicator entries.  Add one indicator per "
                         "line to the file, as in TAVO.LIB, and open the library again."));
        QVERIFY(!dialog->findChild<QPushButton*>(kIdOk)->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Return); // Enter cancels: there is nothing to choose
        QVERIFY(dialog->isHidden());
    });
    frame_->RunCommand(ID_INDICATOR_USER);
    QVERIFY(seen);
    QVERIFY(frame_->findChildren<CIndicatorInputDialog*>().isEmpty());
}

void IndicatorDialogsTest::failedCheckKeepsTheDialogOpen() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    CIndicatorInputDialog* input = OpenInputDialog(1);
    QVERIFY(input);
    // No script is needed for this click: the check fails before an output dialog is made.
    ClickOk(input); // input 1 is not bound
    QVERIFY(input->isVisible());
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(),
             QString("Error - Input data 1 undefined. Click on a column cell to select."));
    // The pick the hint asked for clears it.
    CGridEntry* view = frame_->ActiveView();
    // The workbook is new and has no numbers, so this picks an empty cell; the column is bound all
    // the same.
    const QRect cell = view->DataView()->visualRect(view->DataView()->model()->index(2, 1));
    QTest::mouseClick(view->DataView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("2"));
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(), QString(kIndicatorInputHint));
    QPointer<CIndicatorInputDialog> watch(input);
    QTest::mouseClick(input->findChild<QPushButton*>(kIdCancel), Qt::LeftButton);
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(activeInputSlot, std::int16_t(-1));
}

void IndicatorDialogsTest::keyboardWorksAsInAnyDialog() {
    CGridEntry* view = NumberedWorkbook();
    QVERIFY(view);
    CIndicatorInputDialog* input = OpenInputDialog(1);
    QVERIFY(input);
    ClickColumn(view, 2);
    // The click on the grid went to the main window, and focusWidget() speaks for the active
    // window only, so the dialog is made active and waited for.
    input->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), input);
    // The keyboard starts in the parameter, ready to be typed over.
    auto* period = input->findChild<QLineEdit*>(Ids::Parameter(1).value);
    QCOMPARE(QApplication::focusWidget(), period);
    // The whole value is selected, which is why the 3 typed further down replaces the 2.
    QCOMPARE(period->selectedText(), period->text());
    // Tab goes round what can be changed: the boxes that only show are
    // passed by (the radio buttons of the inputs take arrows).
    const QList<QWidget*> chain = TabChain();
    // The four stops are the parameter, the radio button of input 1, OK and Cancel.
    QCOMPARE(chain.size(), 4);
    QVERIFY(chain.contains(period));
    QVERIFY(chain.contains(input->findChild<QRadioButton*>(Ids::Input(1).radio)));
    QVERIFY(chain.contains(input->findChild<QPushButton*>(kIdOk)));
    QVERIFY(chain.contains(input->findChild<QPushButton*>(kIdCancel)));
    QCOMPARE(QApplication::focusWidget(), period);

    // Enter is OK, in the Input dialog and in the Output dialog.
    QTest::keyClicks(period, "3");
    QPointer<CIndicatorInputDialog> watch(input);
    ModalScript script;
    script.On<COutputDialog>([](COutputDialog* w) {
        // A failed check must not leave the dialog waiting.
        const auto close = qScopeGuard([w] {
            // Runs however the lambda is left, and does nothing if Enter has already closed the
            // dialog.
            if (w->isVisible()) w->reject();
        });
        QTRY_COMPARE(QApplication::activeWindow(), w);
        auto* label = w->findChild<QLineEdit*>(Ids::Output(1).label);
        QCOMPARE(QApplication::focusWidget(), label);
        QCOMPARE(label->selectedText(), QString("sma"));
        // The column box only shows; the rows of absent outputs are blank.
        const QList<QWidget*> outputChain = TabChain();
        QCOMPARE(outputChain.size(), 3);
        QVERIFY(outputChain.contains(label));
        QTest::keyClicks(label, "avg3");
        QTest::keyClick(label, Qt::Key_Return);
    });
    QTest::keyClick(period, Qt::Key_Return);
    QTRY_VERIFY(watch.isNull());
    QVERIFY(script.Finished());
    Workbook& wb = view->GetWorkbook();
    QCOMPARE(std::string(wb.data.Cell(0, 3)), std::string("avg3"));
    // With period 3 the first two rows lack the values for an average; row 3 is the first result.
    QCOMPARE(std::string(wb.data.Cell(2, 3)), std::string("empty"));
    QCOMPARE(std::string(wb.data.Cell(3, 3)), std::string("2.0000  ")); // (1 + 2 + 3) / 3

    // Escape is Cancel.
    input = OpenInputDialog(1);
    QVERIFY(input);
    input->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), input);
    // The same pointer now watches the second dialog; the first one is already deleted.
    watch = input;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(activeInputSlot, std::int16_t(-1));
    // Cancel adds no column: the last one is still the 3 from the accepted run.
    QCOMPARE(wb.lastUsedColumn, 3);
}

void IndicatorDialogsTest::lookAheadWarningAndHintStayWhole() {
    CGridEntry* view = NumberedWorkbook();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();
    // Column C gets the same numbers as B but no look-ahead mark, so picking one or the other
    // switches the warning on and off.
    for (int r = 1; r <= 29; ++r)
        wb.data.SetCell(r, 3, std::to_string(r));
    wb.lastUsedColumn = 3;
    wb.data.SetColumnLooksAhead(2, true);
    CIndicatorInputDialog* input = OpenInputDialog(1);
    QVERIFY(input);
    // Waits until the dialog is on the screen, so that the height taken below is that of the
    // finished layout.
    QVERIFY(QTest::qWaitForWindowExposed(input));
    auto* warning = input->findChild<QLabel*>(Ids::kLookAheadWarning);
    auto* hint = input->findChild<QLabel*>(Ids::kHint);
    auto* ok = input->findChild<QPushButton*>(kIdOk);
    const int without = input->height();

    // The warning comes with the pick, after the dialog was laid out: the
    // dialog makes room for both texts, one above the other.
    auto laidOut = [&] {
        const QRect w = Place(warning, input), h = Place(hint, input);
        // bottom() is the last pixel row inside a rectangle, so a bottom less than the next top
        // means the two do not overlap.
        return Whole(warning) && Whole(hint) && w.bottom() < h.top() &&
               h.bottom() < Place(ok, input).top() && input->rect().contains(Place(ok, input));
    };
    ClickColumn(view, 2);
    QVERIFY(warning->isVisible());
    // The layout may catch up only in the event loop, so the check is repeated until it holds.
    QTRY_VERIFY(laidOut());
    QVERIFY(input->height() > without);

    // A column that does not look ahead takes the warning away, and its room.
    ClickColumn(view, 3);
    QVERIFY(warning->isHidden());
    // The height must return to exactly what it was, so that changing picks does not make the
    // dialog grow step by step.
    QTRY_COMPARE(input->height(), without);
    QVERIFY(Whole(hint));
    QVERIFY(Place(hint, input).bottom() < Place(ok, input).top());

    // And back: a failed check's message and the warning together.
    ClickColumn(view, 2);
    auto* period = input->findChild<QLineEdit*>(Ids::Parameter(1).value);
    period->selectAll();
    // Input 1 is bound by now, so the check gets as far as the parameter and fails there. The
    // dialog stays open with the error in the hint and the warning above it.
    QTest::keyClicks(period, "-1");
    ClickOk(input);
    QCOMPARE(hint->text(), QString("Error - Negative parameter 1 not accepted."));
    QTRY_VERIFY(laidOut());
    QTest::mouseClick(input->findChild<QPushButton*>(kIdCancel), Qt::LeftButton);
}

QTEST_MAIN(IndicatorDialogsTest)
#include "IndicatorDialogsTest.moc"
