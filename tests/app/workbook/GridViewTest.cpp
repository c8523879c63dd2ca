// The grid view as a user drives it: the editor sits over the current cell
// after every sizing command, scroll and resize; a dragged block keeps its
// anchor as the current cell; one cell looks current on the label row and
// the row-number column; the spreadsheet keys; Go to row; fitted columns.

#include "app/shell/CDialogBar.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "shell/CommandTable.h"
#include "shell/GridSizing.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>

using namespace tavo;
using namespace tavo::app;

// Qt Test runs the private slots in the order they are declared and puts init() and cleanup()
// around each one, and around each data row of spreadsheetKeys, so no test inherits the window,
// scroll position or workbook of the one before. A slot ending in _data only supplies rows to the
// slot of the same name. OpenTable is private but not a slot, which keeps it from being run as a
// test.
class GridViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editorCoversItsCellAfterSizingScrollAndResize();
    void dragSelectionKeepsTheAnchorCurrent();
    void oneCurrentCellOnTheLabelRowAndRowNumbers();
    void spreadsheetKeys_data();
    void spreadsheetKeys();
    void ctrlF4ClosesTheWorkbook();
    void goToRowTakesANumberOrADate();
    void columnsFitTheirValuesAfterALoad();

private:
    CGridEntry* OpenTable(int rows);
    // Declared before frame_, so if both die with the test object the window goes first and the
    // directory whose path it was given goes last, the same order as in cleanup().
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Filled columns, counted from 1, with the date in column 1 and values in columns 2 to 5. The End
// and Ctrl+End rows expect the current cell to land here.
constexpr int kCols = 5;

// A table of the given rows: dates from 950101, one a day but for the 9th
// and 10th of each ten days, four values, the date as column role.
bool FillTable(Workbook& wb, int rows) {
    // Row 0 of the grid holds the labels, so the grid needs one row more than the table has data;
    // the data rows then run from 1 to rows.
    wb.data.SetRows(rows + 1);
    wb.data.SetCell(0, 1, "Date");
    for (int c = 2; c <= kCols; ++c)
        wb.data.SetCell(0, c, "V" + std::to_string(c));
    for (int r = 1; r <= rows; ++r) {
        // Eight rows cover ten days, which leaves the gaps that goToRowTakesANumberOrADate looks
        // for. Row 8 gives day 7, or 950108; row 9 gives 10, or 950111; row 12 gives 10 + 3 = 13,
        // or 950114.
        const int day = (r - 1) / 8 * 10 + (r - 1) % 8;
        // Months are treated as 28 days long, so the day part stays within 01 to 28 and the dates
        // keep rising. Row 29 has day 34: 34 % 28 = 6 and 34 / 28 = 1, which makes 950101 + 6 +
        // 100 = 950207.
        wb.data.SetCell(r, 1, std::to_string(950101 + day % 28 + day / 28 * 100));
        for (int c = 2; c <= kCols; ++c) {
            char buf[32];
            // Left-aligned and padded to eight characters, so a shorter number carries trailing
            // blanks: row 14, column 4 is 14 * 1.5 + 4 and is stored as "25.0000" plus one blank.
            std::snprintf(buf, sizeof buf, "%-8.4f", r * 1.5 + c);
            wb.data.SetCell(r, c, buf);
        }
    }
    wb.lastUsedColumn = kCols;
    wb.roles = kNoRoles;
    // Roles count columns from 0 while the grid counts data columns from 1, so 0 here means grid
    // column 1. Go to row needs this role in order to find a row by its date.
    wb.roles[kRoleDate] = 0;
    return true;
}

// Where the editor must be: over the cell as the view paints it, the
// part of it in view, or out of sight when the cell is scrolled away.
void CheckEditorOverCurrentCell(CGridEntry* view, const char* step) {
    // Lets queued layout, scroll and resize events run first; without this the geometry read below
    // could still be that of the step before.
    QCoreApplication::processEvents();
    const Grid& g = view->GetWorkbook().data;
    GridTableView* table = view->DataView();
    // Stays a null rectangle when the current cell is in column 0, the row-number column. The
    // intersection below is then empty, so the editor is expected out of sight.
    QRect cell;
    // The rectangles are mapped into the coordinates of view, because the editor's geometry is
    // compared in those and not in the coordinates of the table's viewport.
    QRect area = QRect(table->viewport()->mapTo(view, QPoint(0, 0)), table->viewport()->size());
    // Grid rows and columns count from 1 here because 0 is the label row or the row-number column,
    // while the Qt model holds data cells only and counts from 0. Grid cell (14, 4) is therefore
    // model row 13, column 3.
    if (g.Row() >= 1 && g.Col() >= 1) {
        // The cell with its grid line: the editor covers both.
        const QPoint at(table->columnViewportPosition(g.Col() - 1),
                        table->rowViewportPosition(g.Row() - 1));
        cell = QRect(table->viewport()->mapTo(view, at),
                     QSize(table->columnWidth(g.Col() - 1) + 1, table->rowHeight(g.Row() - 1)));
    } else if (g.Row() == 0 && g.Col() >= 1) {
        // A label is painted by the horizontal header, which is a widget of its own, so both the
        // cell and the area that may clip it come from the header and not from the data viewport.
        QHeaderView* h = table->horizontalHeader();
        cell = QRect(h->viewport()->mapTo(view, QPoint(h->sectionViewportPosition(g.Col() - 1), 0)),
                     QSize(h->sectionSize(g.Col() - 1) + 1, h->height()));
        area = QRect(h->mapTo(view, QPoint(0, 0)), h->size());
    }
    // A cell half below the bottom edge must have an editor of half the height, or the editor
    // would paint over the scroll bar or beyond. A failed check here returns from this helper
    // only; the calling test runs on and is still reported as failed.
    const QRect shown = cell.intersected(area);
    const QRect editor = view->Editor()->geometry();
    if (shown.isEmpty()) {
        // Out of sight is tested by position: the editor is expected far to the left of the view,
        // and nothing is asked about its visible flag.
        QVERIFY2(editor.x() < -1000, step);
    } else {
        QVERIFY2(editor == shown, qPrintable(QString("%1: editor %2,%3 %4x%5, cell %6,%7 %8x%9")
                                                 .arg(step)
                                                 .arg(editor.x())
                                                 .arg(editor.y())
                                                 .arg(editor.width())
                                                 .arg(editor.height())
                                                 .arg(shown.x())
                                                 .arg(shown.y())
                                                 .arg(shown.width())
                                                 .arg(shown.height())));
        QVERIFY2(view->Editor()->isVisible(), step);
    }
}

// Calls step every 5 ms until it returns true or the tries run out, by default 601 calls or
// roughly three seconds, and then stops silently. A modal dialog blocks its caller but still runs
// an event loop, so these timers can answer it from inside. The lambda copies step, since the
// caller's function object may be gone when the timer fires.
void Poll(const std::function<bool()>& step, int tries = 600) {
    QTimer::singleShot(5, [step, tries] {
        if (step()) return;
        if (tries > 0) Poll(step, tries - 1);
    });
}

// Takes grid numbers counted from 1 and returns a point in viewport coordinates, as the mouse
// functions need. The cell must be in view, since a cell scrolled away gives a point outside the
// viewport.
QPoint CellCenter(CGridEntry* view, int row, int col) {
    return view->DataView()
        ->visualRect(view->DataView()->model()->index(row - 1, col - 1))
        .center();
}

} // namespace

// The window has to be exposed before a test starts, because the tests read pixel geometry and the
// focus widget, and neither is settled in a window that has not been shown.
void GridViewTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

// The window is destroyed before the directory it was given, so it never runs on after its
// directory has been deleted.
void GridViewTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

// Returns null if no window was opened, which is why callers check the result before using it. The
// loader passed along fills the table, and rows is captured by value. The window is made smaller
// than the main frame and its events are run, so callers measure a settled view that cannot show
// 60 rows or more at once.
CGridEntry* GridViewTest::OpenTable(int rows) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    wb->title = "table(ascii)";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(
        std::move(wb), [rows](Workbook& w) { return FillTable(w, rows); });
    if (!f) return nullptr;
    f->resize(700, 450);
    QCoreApplication::processEvents();
    return f->GridEntry();
}

void GridViewTest::editorCoversItsCellAfterSizingScrollAndResize() {
    CGridEntry* view = OpenTable(200);
    QVERIFY(view);
    GridTableView* table = view->DataView();
    // F14, with row 10 at the top of the view.
    view->GoToCell(14, 4);
    table->verticalScrollBar()->setValue(9);
    CheckEditorOverCurrentCell(view, "scrolled");
    // Kept so that each sizing command can be checked against it: changed row heights must not
    // make the view drift away from the row it started on.
    const int top = table->rowAt(0);
    // The sequence starts and ends with restore and goes taller twice, so the editor has to follow
    // sizes that add up as well as a jump back to the fitted size.
    for (int id : {ID_SIZE_RESTORE_GRID, ID_SIZE_GRID_WIDER, ID_SIZE_GRID_TALLER, ID_SIZE_UNUSED,
                   ID_SIZE_GRID_TALLER, ID_SIZE_RESTORE_GRID}) {
        QVERIFY(frame_->RunCommand(id));
        const QString step = QString("command %1").arg(id);
        CheckEditorOverCurrentCell(view, qPrintable(step));
        // The view stays where it was.
        QCOMPARE(table->rowAt(0), top);
        QCOMPARE(view->GetWorkbook().data.Row(), 14);
    }
    // Typing goes into the cell under the editor.
    QTest::keyClicks(view->Editor(), "5");
    QTest::keyClick(view->Editor(), Qt::Key_Tab);
    QCOMPARE(std::string(view->GetWorkbook().data.Cell(14, 4)), std::string("5"));
    CheckEditorOverCurrentCell(view, "after Tab");
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->value() + 3);
    CheckEditorOverCurrentCell(view, "scrolled by 3");
    // Puts the current row far above the top of the view, which takes the check through its empty
    // intersection: the editor must be moved out of sight and must not stay over some other cell.
    table->verticalScrollBar()->setValue(120);
    CheckEditorOverCurrentCell(view, "scrolled away");
    table->verticalScrollBar()->setValue(5);
    CheckEditorOverCurrentCell(view, "scrolled back");
    table->horizontalScrollBar()->setValue(1);
    CheckEditorOverCurrentCell(view, "scrolled right");
    // A smaller window may cut the cell or hide it altogether; the check works out what is left in
    // view, so it holds for whatever size the columns have.
    frame_->MdiArea()->currentSubWindow()->resize(400, 300);
    CheckEditorOverCurrentCell(view, "window made smaller");
    frame_->MdiArea()->currentSubWindow()->showMaximized();
    CheckEditorOverCurrentCell(view, "window maximised");
}

void GridViewTest::dragSelectionKeepsTheAnchorCurrent() {
    CGridEntry* view = OpenTable(60);
    QVERIFY(view);
    QWidget* cells = view->DataView()->viewport();
    QLineEdit* reference = frame_->DialogBar()->CellReference();
    // From D6 up and left to B3: the anchor is D6.
    const QPoint from = CellCenter(view, 6, 4), to = CellCenter(view, 3, 2);
    // The drag is sent as a press, one move halfway and one move to the end, since a press and a
    // release alone would be a click and would select no block.
    QTest::mousePress(cells, Qt::LeftButton, {}, from);
    QTest::mouseMove(cells, (from + to) / 2);
    QTest::mouseMove(cells, to);
    QTest::mouseRelease(cells, Qt::LeftButton, {}, to);
    const Workbook& wb = view->GetWorkbook();
    // The selection is kept with its start above and left of its end, whichever way the mouse
    // went: a drag from (6, 4) to (3, 2) gives rows 3 to 6 and columns 2 to 4. The current cell is
    // then the bottom right corner, not the start.
    QCOMPARE(wb.data.SelStartRow(), 3);
    QCOMPARE(wb.data.SelEndRow(), 6);
    QCOMPARE(wb.data.SelStartCol(), 2);
    QCOMPARE(wb.data.SelEndCol(), 4);
    QCOMPARE(wb.data.Row(), 6);
    QCOMPARE(wb.data.Col(), 4);
    QCOMPARE(reference->text(), QString("D6"));
    CheckEditorOverCurrentCell(view, "after the drag");
    // Keys go to the anchor's editor: typing, then Tab.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view->Editor()));
    QTest::keyClicks(QApplication::focusWidget(), "77");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(std::string(wb.data.Cell(6, 4)), std::string("77"));
    QCOMPARE(reference->text(), QString("E6"));
    // A drag down one column from row 1 is a block, not a label click.
    QTest::mousePress(cells, Qt::LeftButton, {}, CellCenter(view, 1, 3));
    QTest::mouseMove(cells, CellCenter(view, 4, 3));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, CellCenter(view, 4, 3));
    QCOMPARE(reference->text(), QString("C1"));
    CheckEditorOverCurrentCell(view, "after the drag from row 1");

    // In the header grid of a Synaptrix file too.
    auto synx = std::make_unique<Workbook>();
    synx->fileType = kFileSynaptrix;
    synx->title = "synx";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(synx), [](Workbook& w) {
        for (int r = 0; r < 6; ++r)
            w.header.SetCell(r, 1, "h" + std::to_string(r));
        return true;
    });
    QVERIFY(f);
    GridTableView* header = f->GridEntry()->HeaderView();
    // The header grid has no label row or row-number column to skip: model index (r, c) is header
    // cell (r, c), without the shift by one that CellCenter makes.
    auto at = [&](int r, int c) {
        return header->visualRect(header->model()->index(r, c)).center();
    };
    // Column 0 gets its texts only now, after the load. With "k2" in the cell where the drag ends
    // and "h3" at its anchor, the editor's text shows which of the two is current.
    for (int r = 0; r < 6; ++r)
        f->GridEntry()->GetWorkbook().header.SetCell(r, 0, "k" + std::to_string(r));
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at(3, 1));
    QTest::mouseMove(header->viewport(), at(2, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at(2, 0));
    QCOMPARE(f->GridEntry()->GetWorkbook().header.Row(), 3);
    QCOMPARE(f->GridEntry()->GetWorkbook().header.Col(), 1);
    QCOMPARE(f->GridEntry()->Editor()->text(), QString("h3"));
    const QRect cell = header->visualRect(header->model()->index(3, 1));
    QCOMPARE(f->GridEntry()->Editor()->geometry().topLeft(),
             header->viewport()->mapTo(f->GridEntry(), cell.topLeft()));
}

void GridViewTest::oneCurrentCellOnTheLabelRowAndRowNumbers() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    CGridEntry* view = frame_->ActiveView();
    QLineEdit* reference = frame_->DialogBar()->CellReference();
    QItemSelectionModel* sel = view->DataView()->selectionModel();
    view->GoToCell(1, 2);
    // Confirms that there is a current index to lose; otherwise the check for an invalid one after
    // Up could pass without anything having changed.
    QVERIFY(sel->currentIndex().isValid());
    QTest::keyClick(view->Editor(), Qt::Key_Up);
    QCOMPARE(view->GetWorkbook().data.Row(), 0);
    QCOMPARE(reference->text(), QString("B label"));
    // No data cell looks current or selected beside the editor on the label.
    QVERIFY(!sel->currentIndex().isValid());
    QVERIFY(sel->selectedIndexes().isEmpty());
    QCOMPARE(view->Editor()->text(), QString("B"));
    CheckEditorOverCurrentCell(view, "on the label");
    QTest::keyClick(view->Editor(), Qt::Key_Down);
    QCOMPARE(reference->text(), QString("B1"));
    QCOMPARE(sel->currentIndex(), view->DataView()->model()->index(0, 1));
    QCOMPARE(sel->selectedIndexes().size(), 1);
    // The row-number column.
    view->GoToCell(3, 1);
    // From column 1, Shift+Tab steps into column 0. The model has no column for it, so the view
    // can show no current cell at all.
    QTest::keyClick(view->Editor(), Qt::Key_Backtab);
    QCOMPARE(view->GetWorkbook().data.Col(), 0);
    QCOMPARE(reference->text(), QString("Row 3"));
    QVERIFY(!sel->currentIndex().isValid());
    QVERIFY(sel->selectedIndexes().isEmpty());
    // A label click: the column is selected, the editor is on its label and
    // no cell of it is current.
    QHeaderView* h = view->DataView()->horizontalHeader();
    // Section 2 counts from 0 and is column C. Five pixels in from its left edge the click falls
    // on the label itself and not on the border used for resizing.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(reference->text(), QString("C label"));
    QVERIFY(!sel->currentIndex().isValid());
    CheckEditorOverCurrentCell(view, "label clicked");
}

// Each row must give its values in the order the columns are added. Key and modifiers are stored
// as plain ints and cast back when the key is sent. An empty last value means that the text of the
// starting cell is not compared.
void GridViewTest::spreadsheetKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed"); // typed into the cell before the key
    QTest::addColumn<int>("fromRow");
    QTest::addColumn<int>("fromCol");
    // The page length depends on fonts and window height and is known only once the table is open,
    // so these two marks are replaced with real rows in spreadsheetKeys.
    QTest::addColumn<int>("toRow"); // -1: one page down, -2: one page up
    QTest::addColumn<int>("toCol");
    QTest::addColumn<QString>("cell"); // the text of the first cell afterwards
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << "" << 5 << 2 << -1 << 2 << "";
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << "" << 60 << 3 << -2 << 3 << "";
    // Less than a page is left above row 2, so the move stops at row 1 and does not run onto the
    // label row; Page Down from row 99 stops at row 100 in the same way.
    QTest::newRow("Page Up near the top")
        << int(Qt::Key_PageUp) << none << "" << 2 << 3 << 1 << 3 << "";
    QTest::newRow("Page Down near the end")
        << int(Qt::Key_PageDown) << none << "" << 99 << 1 << 100 << 1 << "";
    QTest::newRow("Page Down commits")
        << int(Qt::Key_PageDown) << none << "42" << 5 << 2 << -1 << 2 << "42";
    QTest::newRow("Home") << int(Qt::Key_Home) << none << "" << 7 << 4 << 7 << 1 << "";
    QTest::newRow("End") << int(Qt::Key_End) << none << "" << 7 << 2 << 7 << kCols << "";
    QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << "" << 50 << 4 << 1 << 1 << "";
    QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << "" << 3 << 2 << 100 << kCols << "";
    QTest::newRow("Home while typing stays in the text")
        << int(Qt::Key_Home) << none << "9" << 7 << 4 << 7 << 4 << "";
    QTest::newRow("Escape restores the cell")
        << int(Qt::Key_Escape) << none << "9" << 7 << 4 << 7 << 4 << "";
}

void GridViewTest::spreadsheetKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(int, fromRow);
    QFETCH(int, fromCol);
    QFETCH(int, toRow);
    QFETCH(int, toCol);
    QFETCH(QString, cell);
    CGridEntry* view = OpenTable(100);
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();
    GridTableView* table = view->DataView();
    view->GoToCell(fromRow, fromCol);
    QCoreApplication::processEvents();
    const int top = table->rowAt(0);
    // Counts the steps from the top row to the row at the bottom edge, even if that one is cut
    // off. With model rows 0 to 14 in view a page is 14, and Page Down from row 5 must reach row
    // 19. A page of more than 2 is required so that the rows near the top and the end really have
    // to be cut short.
    const int page = table->rowAt(table->viewport()->height() - 1) - top;
    QVERIFY(page > 2);
    if (toRow == -1) toRow = fromRow + page;
    if (toRow == -2) toRow = fromRow - page;
    // A copy taken before any key is sent, so the Escape check compares with the text from before
    // the typing.
    const std::string before(wb.data.Cell(fromRow, fromCol));
    CMyEdit* editor = view->Editor();
    if (!typed.isEmpty()) QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(wb.data.Row(), toRow);
    QCOMPARE(wb.data.Col(), toCol);
    CheckEditorOverCurrentCell(view, "after the key");
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        // The view moves by the page with the cell, where there is room.
        if (fromRow - 1 - top == toRow - 1 - table->rowAt(0)) QVERIFY(table->rowAt(0) != top);
    }
    if (!cell.isEmpty())
        QCOMPARE(QString::fromStdString(std::string(wb.data.Cell(fromRow, fromCol))), cell);
    if (key == Qt::Key_Escape) {
        // Escape has to undo the typing in all places at once: the pending flag, the cell, the
        // editor and the text field of the dialog bar. The window must also survive the key.
        QVERIFY(!wb.editPending);
        QCOMPARE(std::string(wb.data.Cell(fromRow, fromCol)), before);
        QCOMPARE(editor->text(), QString::fromStdString(before));
        QCOMPARE(frame_->DialogBar()->CellText()->text(), QString::fromStdString(before));
        QVERIFY(frame_->MdiArea()->currentSubWindow() != nullptr);
    }
    if (key == Qt::Key_Home && typed == "9") {
        // With an edit pending, Home moves the text cursor to the front and neither commits the
        // text nor leaves the cell.
        QVERIFY(wb.editPending);
        QCOMPARE(editor->cursorPosition(), 0);
    }
}

void GridViewTest::ctrlF4ClosesTheWorkbook() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    // Two workbooks are opened so that the count can show that the key closes one window and
    // leaves the other.
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QCOMPARE(frame_->MdiArea()->subWindowList().size(), 2);
    QTest::keyClick(frame_->ActiveView()->Editor(), Qt::Key_F4, Qt::ControlModifier);
    // Qt deletes an object marked with deleteLater only when this event is delivered; flushing it
    // here makes a sub window closed that way leave the list before it is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame_->MdiArea()->subWindowList().size(), 1);
}

void GridViewTest::goToRowTakesANumberOrADate() {
    CGridEntry* view = OpenTable(100);
    QVERIFY(view);
    const Workbook& wb = view->GetWorkbook();
    QStringList messages;
    // Schedules the reply first and then runs the command, because the command does not return
    // while its dialog is open. Texts of message boxes are collected in messages, so the test can
    // tell an accepted answer from a refused one.
    auto answer = [&](const QString& text) {
        Poll([&messages, text] {
            QWidget* w = QApplication::activeModalWidget();
            // A message box that comes up in place of the input dialog is noted and closed too,
            // otherwise the command would wait on it and the test would hang.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                messages << box->text();
                box->accept();
                return true;
            }
            auto* input = qobject_cast<QInputDialog*>(w);
            if (!input) return false;
            input->setTextValue(text);
            input->accept();
            // A message may follow.
            Poll(
                [&messages] {
                    // Having no box is the normal case, so this look gives up after about a tenth
                    // of a second and not after the three seconds allowed for the dialog.
                    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                        messages << box->text();
                        box->accept();
                        return true;
                    }
                    return false;
                },
                20);
            return true;
        });
        QVERIFY(frame_->RunCommand(ID_EDIT_GOTO_ROW));
    };
    view->GoToCell(1, 3);
    answer("75");
    QCOMPARE(wb.data.Row(), 75);
    QCOMPARE(wb.data.Col(), 3);
    CheckEditorOverCurrentCell(view, "row 75");
    // Row 12 holds 950114 (950109 and 950110 are missing).
    QCOMPARE(std::string(wb.data.Cell(12, 1)), std::string("950114"));
    answer("950114");
    QCOMPARE(wb.data.Row(), 12);
    // The dashed form is read as the same kind of date as 950109. That day falls in the gap
    // between row 8 and row 9, so the current row becomes 9, and a missing day brings no message.
    answer("1995-01-09"); // no such day: the next one there is
    QCOMPARE(std::string(wb.data.Cell(wb.data.Row(), 1)), std::string("950111"));
    QVERIFY(messages.isEmpty());
    answer("500");
    // Row 500 does not exist, so the current row stays at 9, where the date before had put it, and
    // one message names the valid range.
    QCOMPARE(wb.data.Row(), 9);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains("1 to 100"));
}

void GridViewTest::columnsFitTheirValuesAfterALoad() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->title = "index";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), [](Workbook& w) {
        w.data.SetRows(41);
        w.data.SetCell(0, 1, "Date");
        w.data.SetCell(0, 2, "Close");
        w.data.SetCell(0, 3, "Open interest");
        for (int r = 1; r <= 40; ++r) {
            // The widest number of column 3 stands in the last row alone, so a fit that measured
            // only the first rows, or only those in view, would leave it cut off. The label "Open
            // interest" tests that labels count as well.
            w.data.SetCell(r, 1, "950101");
            w.data.SetCell(r, 2, "6877.0000");
            w.data.SetCell(r, 3, r == 40 ? "1204350 " : "1 ");
        }
        w.lastUsedColumn = 3;
        return true;
    });
    QVERIFY(f);
    CGridEntry* view = f->GridEntry();
    QHeaderView* h = view->DataView()->horizontalHeader();
    const QFontMetrics fm = view->DataView()->fontMetrics();
    auto fits = [&](int col, const QString& text) {
        // Asks for more than four pixels beyond the text, so that a column exactly as wide as its
        // value does not pass.
        return h->sectionSize(col - 1) > fm.horizontalAdvance(text) + 4;
    };
    QVERIFY(fits(2, "6877.0000"));
    QVERIFY(fits(3, "Open interest"));
    QVERIFY(fits(3, "1204350"));
    // Restore keeps what the values need; wider grows each by 1.2.
    QVERIFY(frame_->RunCommand(ID_SIZE_RESTORE_GRID));
    QCoreApplication::processEvents();
    QVERIFY(fits(2, "6877.0000"));
    const Grid& g = view->GetWorkbook().data;
    // Read after the restore and before the wider command, since it is the base of the factor. The
    // result is cut to a whole number: 61 would become 73, from 73.2.
    const int fitted = g.ColWidth(2);
    QVERIFY(frame_->RunCommand(ID_SIZE_GRID_WIDER));
    QCOMPARE(g.ColWidth(2), static_cast<int>(fitted * 1.2));
    // A double-click on the column's right border fits it again.
    h->resizeSection(1, 10);
    QCoreApplication::processEvents();
    QVERIFY(!fits(2, "6877.0000"));
    // The last pixel of the section at half height lies on the handle between two columns, where
    // QHeaderView takes a double-click as one on the border and not on the label.
    const QPoint border(h->sectionViewportPosition(1) + h->sectionSize(1) - 1, h->height() / 2);
    QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, border);
    QCoreApplication::processEvents();
    QVERIFY(fits(2, "6877.0000"));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(GridViewTest)
#include "GridViewTest.moc"
