// Selecting cells from the keyboard in a workbook window: Shift with the
// moving keys, Ctrl+Shift+arrows, Ctrl+Space and Shift+Space, with the
// current cell staying put, the view showing the selection, the Clipper
// fed and Copy taking the block; while the user types in the cell, Shift
// with Left, Right, Home, End and Space stays with the text.

#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;

// Most cases are rows of one table: keysExtendTheSelection opens a fresh grid for each row, sends
// the keys to the cell editor and compares the selection in the grid with the one the view shows.
// init() and cleanup() run around each row, so no selection or pending edit carries over to the
// next.
class KeySelectionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysExtendTheSelection_data();
    void keysExtendTheSelection();
    void selectedBlockCopiesWithoutTheMouse();

private:
    CGridEntry* OpenTable();
    // Declared before frame_, so that the window is destroyed ahead of the directory whose path it
    // was given.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

constexpr int kRows = 100, kCols = 5; // the grid itself ends at column 19

// Each value tells its own place, row times ten plus column: row 2, column 3 holds "23". The copy
// test relies on this to show which cells were taken and in what order.
bool FillTable(Workbook& wb) {
    wb.data.SetRows(kRows + 1);
    for (int c = 1; c <= kCols; ++c)
        wb.data.SetCell(0, c, "V" + std::to_string(c));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            wb.data.SetCell(r, c, std::to_string(r * 10 + c));
    wb.lastUsedColumn = kCols;
    return true;
}

// "S+Down" Shift, "CS+Right" Ctrl+Shift, "C+Space" Ctrl, "type:42" typed text.
void Press(CMyEdit* editor, const QString& step) {
    if (step.startsWith("type:")) {
        // Skips the five characters of "type:". The typed text cannot hold a blank itself, because
        // the key list is split at blanks.
        QTest::keyClicks(editor, step.mid(5));
        return;
    }
    // Splits at the first plus sign: "CS+Right" gives the modifiers "CS" and the key name "Right".
    // A step without a plus has an empty name and fails the check below.
    const QString mods = step.section('+', 0, 0), name = step.section('+', 1);
    Qt::KeyboardModifiers m;
    if (mods.contains('S')) m |= Qt::ShiftModifier;
    if (mods.contains('C')) m |= Qt::ControlModifier;
    static const QMap<QString, Qt::Key> keys = {
        {"Down", Qt::Key_Down},   {"Up", Qt::Key_Up},         {"Left", Qt::Key_Left},
        {"Right", Qt::Key_Right}, {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp},
        {"Home", Qt::Key_Home},   {"End", Qt::Key_End},       {"Space", Qt::Key_Space}};
    // A misspelt name in a data row is reported here instead of being sent as some default key.
    // The failure leaves only this function; the test goes on with the next step.
    QVERIFY2(keys.contains(name), qPrintable(step));
    QTest::keyClick(editor, keys[name], m);
}

} // namespace

// Waits until the window is exposed, since the page length is measured in pixels and the test also
// asks which widget has the focus.
void KeySelectionTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

// The order matters: the window goes before the directory it was given.
void KeySelectionTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

// Returns null when no window was opened, so callers check it first. Events are run after the
// resize, because callers read the page length from the settled layout.
CGridEntry* KeySelectionTest::OpenTable() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    wb->title = "table(ascii)";
    CSplitterFrame* f =
        frame_->OpenWorkbookWindow(std::move(wb), [](Workbook& w) { return FillTable(w); });
    if (!f) return nullptr;
    f->resize(700, 450);
    QCoreApplication::processEvents();
    return f->GridEntry();
}

void KeySelectionTest::keysExtendTheSelection_data() {
    QTest::addColumn<int>("row"); // the current cell before the keys
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("keys");
    // The selection afterwards; a row of -1 is one page below the current
    // row, -2 one page above it.
    QTest::addColumn<int>("r0");
    QTest::addColumn<int>("c0");
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("c1");
    // A 0 here stands for the label row or the row-number column, where the current cell goes when
    // a whole column or row is selected.
    QTest::addColumn<int>("currentRow"); // where the current cell is then
    QTest::addColumn<int>("currentCol");
    QTest::newRow("Shift+Down twice") << 3 << 2 << "S+Down S+Down" << 3 << 2 << 5 << 2 << 3 << 2;
    QTest::newRow("Shift+Right and Down")
        << 3 << 2 << "S+Right S+Down" << 3 << 2 << 4 << 3 << 3 << 2;
    QTest::newRow("Shift+Up and Left") << 3 << 2 << "S+Up S+Left" << 2 << 1 << 3 << 2 << 3 << 2;
    // The moving end passes over the fixed one: from row 5 the block is rows 5 to 6, then row 5
    // alone, then rows 4 to 5. The current cell stays in row 5 but changes from the top to the
    // bottom of the block.
    QTest::newRow("back over the current cell")
        << 5 << 2 << "S+Down S+Up S+Up" << 4 << 2 << 5 << 2 << 5 << 2;
    // Three steps up from row 2 end at row 1: the selection does not reach the label row.
    QTest::newRow("stops at the first row")
        << 2 << 2 << "S+Up S+Up S+Up" << 1 << 2 << 2 << 2 << 2 << 2;
    QTest::newRow("Shift+Page Down") << 5 << 2 << "S+PgDn" << 5 << 2 << -1 << 2 << 5 << 2;
    QTest::newRow("Shift+Page Up") << 60 << 3 << "S+PgUp" << -2 << 3 << 60 << 3 << 60 << 3;
    QTest::newRow("Shift+Home") << 7 << 4 << "S+Home" << 7 << 1 << 7 << 4 << 7 << 4;
    QTest::newRow("Shift+End") << 7 << 2 << "S+End" << 7 << 2 << 7 << kCols << 7 << 2;
    QTest::newRow("Ctrl+Shift+Down to the end of the run")
        << 3 << 2 << "CS+Down" << 3 << 2 << kRows << 2 << 3 << 2;
    QTest::newRow("Ctrl+Shift+Up to the first row")
        << 50 << 3 << "CS+Up" << 1 << 3 << 50 << 3 << 50 << 3;
    QTest::newRow("Ctrl+Shift+Right to the last filled column")
        << 3 << 2 << "CS+Right" << 3 << 2 << 3 << kCols << 3 << 2;
    // Column 5 is already the end of the filled run, so the jump has no value to stop at and goes
    // on to column 19, the edge of the grid.
    QTest::newRow("Ctrl+Shift+Right past the filled columns to the edge")
        << 3 << kCols << "CS+Right" << 3 << kCols << 3 << 19 << 3 << kCols;
    QTest::newRow("Ctrl+Shift+Home to the first cell")
        << 50 << 3 << "CS+Home" << 1 << 1 << 50 << 3 << 50 << 3;
    QTest::newRow("Ctrl+Shift+End to the last row of the last used column")
        << 3 << 2 << "CS+End" << 3 << 2 << kRows << kCols << 3 << 2;
    // The block covers the data rows 1 to 100 without the label, although the current cell has
    // moved onto the label in row 0.
    QTest::newRow("Ctrl+Space selects the column")
        << 7 << 3 << "C+Space" << 1 << 3 << kRows << 3 << 0 << 3;
    QTest::newRow("Shift+Space selects the row")
        << 7 << 3 << "S+Space" << 7 << 1 << 7 << 19 << 7 << 0;
    QTest::newRow("the column grows by whole columns")
        << 7 << 3 << "C+Space S+Right" << 1 << 3 << kRows << 4 << 0 << 3;
    // A block from column 1 feeds the Clipper up to the last used column,
    // as a dragged one does.
    QTest::newRow("the row grows by rows")
        << 7 << 3 << "S+Space S+Down" << 7 << 1 << 8 << kCols << 7 << 0;
    QTest::newRow("a plain move ends the selection")
        << 3 << 2 << "S+Down S+Down S+Right" << 3 << 2 << 5 << 3 << 3 << 2;
    QTest::newRow("Shift+Down commits what was typed")
        << 3 << 2 << "type:42 S+Down" << 3 << 2 << 4 << 2 << 3 << 2;
    // The selection stays a single cell because the key goes to the text; what happened in the
    // text is checked separately at the end of the test.
    QTest::newRow("Shift+Left while typing selects text")
        << 3 << 2 << "type:42 S+Left" << 3 << 2 << 3 << 2 << 3 << 2;
    QTest::newRow("Shift+Space while typing types a blank")
        << 3 << 2 << "type:4 S+Space" << 3 << 2 << 3 << 2 << 3 << 2;
}

void KeySelectionTest::keysExtendTheSelection() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(int, r0);
    QFETCH(int, c0);
    QFETCH(int, r1);
    QFETCH(int, c1);
    QFETCH(int, currentRow);
    QFETCH(int, currentCol);
    CGridEntry* view = OpenTable();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();
    GridTableView* table = view->DataView();
    view->GoToCell(row, col);
    QCoreApplication::processEvents();
    // The distance from the top row to the row at the bottom edge: with model rows 0 to 14 in view
    // it is 14, and Shift+Page Down from row 5 must select rows 5 to 19.
    const int page = table->rowAt(table->viewport()->height() - 1) - table->rowAt(0);
    QVERIFY(page > 2);
    if (r0 == -2) r0 = row - page;
    if (r1 == -1) r1 = row + page;
    CMyEdit* editor = view->Editor();
    for (const QString& step : keys.split(' '))
        Press(editor, step);

    const Grid& g = wb.data;
    QCOMPARE(g.SelStartRow(), r0);
    QCOMPARE(g.SelStartCol(), c0);
    QCOMPARE(g.SelEndRow(), r1);
    QCOMPARE(g.SelEndCol(), c1);
    QCOMPARE(g.Row(), currentRow);
    QCOMPARE(g.Col(), currentCol);
    // The view shows the same block.
    const QModelIndexList shown = table->selectionModel()->selectedIndexes();
    // The right number of indexes, each inside the block, means that the view shows exactly that
    // block with no holes: rows 3 to 4 and columns 2 to 3 make 2 * 2 = 4.
    QCOMPARE(shown.size(), (r1 - r0 + 1) * (c1 - c0 + 1));
    for (const QModelIndex& i : shown) {
        QVERIFY(i.row() + 1 >= r0 && i.row() + 1 <= r1);
        QVERIFY(i.column() + 1 >= c0 && i.column() + 1 <= c1);
    }
    // The keys must leave the focus in the editor, or the next thing typed would not reach the
    // current cell.
    QCOMPARE(QApplication::focusWidget(), editor);
    if (keys.startsWith("type:42 S+Down")) QCOMPARE(std::string(g.Cell(3, 2)), std::string("42"));
    if (keys == "type:42 S+Left") {
        // The text cursor stood behind "42", so Shift+Left marks the "2", and the edit is still
        // uncommitted.
        QVERIFY(wb.editPending);
        QCOMPARE(editor->selectedText(), QString("2"));
    }
    if (keys.endsWith("S+Space") && keys.startsWith("type:"))
        QCOMPARE(editor->text(), QString("4 "));
    // A block of several cells feeds the Clipper as a drag does.
    const bool block = r1 > r0 || c1 > c0;
    // A single cell is left out, and so are the rows that begin with S+Space. For the others the
    // source must be this very workbook, compared by address, and the row count that of the block:
    // a whole column gives 100.
    if (block && !keys.startsWith("S+Space")) {
        QCOMPARE(WorkbookLinks::clipperSource, &wb);
        QCOMPARE(wb.clipperRows, r1 - r0 + 1);
    }
}

void KeySelectionTest::selectedBlockCopiesWithoutTheMouse() {
    CGridEntry* view = OpenTable();
    QVERIFY(view);
    view->GoToCell(2, 2);
    CMyEdit* editor = view->Editor();
    // The block grows from (2, 2) to rows 2 to 3 and columns 2 to 3, while the current cell stays
    // at (2, 2).
    for (const char* step : {"S+Down", "S+Right"})
        Press(editor, step);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    // Copy is pressed in the editor but has to take the block and not the editor's own text. Cells
    // are parted by tabs, and each row ends in a carriage return, the last one included.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("22\t23\r32\t33\r"));
}

// Makes the QApplication that the widgets and the clipboard need, then runs the slots. The moc
// output follows because the class is declared in this source file.
QTEST_MAIN(KeySelectionTest)
#include "KeySelectionTest.moc"
