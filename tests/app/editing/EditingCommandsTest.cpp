// The edit commands from the menus: the clipboard round trip between two
// workbooks and with text from another program, the Fill dialog, the
// context menu, and which items are enabled.

#include "app/editing/FillDialogIds.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "editing/EditCommands.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;

// Runs edit commands through a real CMainFrame, by command id, menu action or context menu, and
// checks the workbook's cells, the system clipboard and the view's model afterwards. Each test
// opens its workbooks with NewWorkbook() and sets cells and selection directly in the workbook's
// data before running the command. Dialogs and popups are answered by ModalScript handlers, which
// have to be registered before the command that opens them. Data coordinates count the label row
// and the row-number column as 0, while the model leaves both out, so model indexes are one lower.
class EditingCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copyInOneWorkbookPasteInAnother();
    void textFromAnotherProgramPastesCellForCell();
    void pasteAtTheGridsEdgeKeepsEveryColumn_data();
    void pasteAtTheGridsEdgeKeepsEveryColumn();
    void fillColumnsThroughTheDialog();
    void menuItemsNeedAWorkbook();
    void contextMenuOffersCopyRowAndColumn();

private:
    CGridEntry* NewWorkbook();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Copies the text into a string, so the result stays valid when the grid changes later.
std::string Cell(CGridEntry* view, int r, int c) {
    return std::string(view->GetWorkbook().data.Cell(r, c));
}

} // namespace

void EditingCommandsTest::init() {
    // The copy buffer belongs to the program and not to the frame, so a new frame alone would
    // leave a block copied by an earlier test in it.
    ProgramCopyBuffer() = CopyBuffer();
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void EditingCommandsTest::cleanup() {
    // The frame is destroyed before the directory whose path it was given.
    frame_.reset();
    dir_.reset();
}

// Gives null if the command does not run. Otherwise it relies on the new workbook being the active
// one, so call it before activating anything else.
CGridEntry* EditingCommandsTest::NewWorkbook() {
    if (!frame_->RunCommand(ID_FILE_NEW)) return nullptr;
    return frame_->ActiveView();
}

void EditingCommandsTest::copyInOneWorkbookPasteInAnother() {
    CGridEntry* first = NewWorkbook();
    QVERIFY(first);
    Workbook& a = first->GetWorkbook();
    for (int r = 1; r <= 3; ++r) {
        a.data.SetCell(r, 1, std::to_string(r));
        a.data.SetCell(r, 2, std::to_string(10 * r));
    }
    // The cells were written straight into the data, so the last used column is set by hand to
    // match.
    a.lastUsedColumn = 2;
    a.data.Select(1, 1, 3, 2);
    QVERIFY(frame_->RunCommand(ID_EDIT_COPY));
    // Cells are parted by tabs, and each row, the last included, ends in a lone carriage return
    // without a line feed.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("1\t10\r2\t20\r3\t30\r"));
    QCOMPARE(a.copied.rows, 3);
    QCOMPARE(a.copied.cols, 2);

    CGridEntry* second = NewWorkbook();
    QVERIFY(second && second != first);
    Workbook& b = second->GetWorkbook();
    // The current cell and the selection are both put on row 2, column 3. The block of 3 rows and
    // 2 columns then fills rows 2 to 4 and columns 3 to 4, so its last value, 30, lands in (4, 4)
    // and column 4 becomes the last used.
    b.data.SetRow(2);
    b.data.SetCol(3);
    b.data.Select(2, 3, 2, 3);
    QVERIFY(frame_->RunCommand(ID_EDIT_PASTE));
    QCOMPARE(Cell(second, 2, 3), std::string("1"));
    QCOMPARE(Cell(second, 4, 4), std::string("30"));
    QCOMPARE(b.lastUsedColumn, 4);
    QVERIFY(b.cellsChanged);
    // The view shows the new texts.
    QAbstractItemModel* model = second->DataView()->model();
    // Model index (3, 3) is data cell (4, 4).
    QCOMPARE(model->data(model->index(3, 3)).toString(), QString("30"));
}

void EditingCommandsTest::textFromAnotherProgramPastesCellForCell() {
    CGridEntry* view = NewWorkbook();
    QVERIFY(view);
    // Rows end in CR LF here, unlike the program's own copies. The final line end must not count
    // as a further row, and the check on row 3 covers the cell below the block.
    QGuiApplication::clipboard()->setText("x\ty\r\nz\tw\r\n");
    view->GetWorkbook().data.Select(1, 1, 1, 1);
    QVERIFY(frame_->RunCommand(ID_EDIT_PASTE));
    QCOMPARE(Cell(view, 1, 1), std::string("x"));
    QCOMPARE(Cell(view, 1, 2), std::string("y"));
    QCOMPARE(Cell(view, 2, 1), std::string("z"));
    QCOMPARE(Cell(view, 2, 2), std::string("w"));
    QCOMPARE(Cell(view, 3, 1), std::string(""));
}

// The last column reached is column + width - 1: 10 + 11 - 1 = 20 is one past column 19, and 11 +
// 40 - 1 = 50 lies far past it.
void EditingCommandsTest::pasteAtTheGridsEdgeKeepsEveryColumn_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("column");
    // A new workbook's grid ends at column S (19).
    QTest::newRow("ends on the last column") << 10 << 10;
    QTest::newRow("ends one past the last column") << 10 << 11;
    QTest::newRow("ends far past the last column") << 40 << 11;
}

void EditingCommandsTest::pasteAtTheGridsEdgeKeepsEveryColumn() {
    QFETCH(int, width);
    QFETCH(int, column);
    CGridEntry* view = NewWorkbook();
    QVERIFY(view);
    QStringList cells;
    for (int k = 1; k <= width; ++k)
        cells << QString("c%1").arg(k);
    // Two equal rows, so the loop below also catches columns lost from the second row only.
    QGuiApplication::clipboard()->setText(cells.join('\t') + "\r\n" + cells.join('\t') + "\r\n");
    Workbook& wb = view->GetWorkbook();
    wb.data.Select(2, column, 2, column);
    // Through the Edit menu's item, as a click on it runs it.
    QAction* paste = frame_->Action(ID_EDIT_PASTE);
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    const int end = column + width - 1;
    // Column 0 is counted too, so a block ending at column 20 needs at least 21 columns.
    QVERIFY(wb.data.Cols() > end);
    for (int r = 2; r <= 3; ++r)
        for (int k = 1; k <= width; ++k)
            QCOMPARE(Cell(view, r, column + k - 1), cells[k - 1].toStdString());
    QCOMPARE(wb.lastUsedColumn, end);
    // Columns added by the paste need their letters in the label row as well; column 20 gets T.
    QCOMPARE(Cell(view, 0, end), ColumnLetters(end));
    // The view shows the grown grid and the block's last cell.
    QAbstractItemModel* model = view->DataView()->model();
    // (It leaves out the label row and the row numbers.)
    QCOMPARE(model->columnCount(), wb.data.Cols() - 1);
    // Model row 1 is data row 2, the first row of the block, and end - 1 is the block's last
    // column.
    QCOMPARE(model->data(model->index(1, end - 1)).toString(), cells.last());
}

void EditingCommandsTest::fillColumnsThroughTheDialog() {
    CGridEntry* view = NewWorkbook();
    QVERIFY(view);
    view->GetWorkbook().data.SetCol(1);
    view->GetWorkbook().data.Select(1, 1, 1, 1);
    ModalScript script;
    // The dialog is driven from inside this handler: it checks the opening state, tries a number
    // that is refused, then enters a good one and accepts.
    script.On<QDialog>([](QDialog* w) {
        QCOMPARE(w->windowTitle(), QString("Fill"));
        QVERIFY(w->findChild<QRadioButton*>(FillDialogIds::kBlanks)->isChecked());
        QCOMPARE(w->findChild<QLineEdit*>(FillDialogIds::kStartBox)->text(), QString("1.000000"));
        QTest::mouseClick(w->findChild<QRadioButton*>(FillDialogIds::kSequence), Qt::LeftButton);
        auto* inc = w->findChild<QLineEdit*>(FillDialogIds::kIncrementBox);
        // Selects the old text so that the typed keys replace it instead of being added to it.
        inc->selectAll();
        // A number that could mean two things keeps the dialog open with
        // the hint; the decimal comma then reads as the point does.
        QTest::keyClicks(inc, "1,000.5");
        QTest::mouseClick(w->findChild<QPushButton*>(kIdOk), Qt::LeftButton);
        // The first OK must not have closed the dialog, since the entry is corrected in the same
        // one.
        QVERIFY(w->isVisible());
        QCOMPARE(w->findChild<QLabel*>(FillDialogIds::kHint)->text(), QString(kFillNumberHint));
        inc->selectAll();
        QTest::keyClicks(inc, "0,5");
        QTest::mouseClick(w->findChild<QPushButton*>(kIdOk), Qt::LeftButton);
    });
    QVERIFY(frame_->RunCommand(ID_COLUMN_FILL));
    QVERIFY(script.Finished());
    // From 1 in steps of 0.5 the rows get 1, 1.5 and 2, each written with six decimals. Row 3
    // would hold 3 if the comma had been dropped and the old step of 1 kept.
    QCOMPARE(Cell(view, 1, 1), std::string("1.000000"));
    QCOMPARE(Cell(view, 3, 1), std::string("2.000000"));
    QCOMPARE(view->GetWorkbook().lastUsedColumn, 1);
    QCOMPARE(ProgramFillSettings().increment, 0.5f);
}

// Goes through the whole command table, so a row added to it is tested here too and must be
// disabled without a workbook and enabled with an empty one.
void EditingCommandsTest::menuItemsNeedAWorkbook() {
    for (const EditCommandRow& row : EditCommandTable())
        QVERIFY(!frame_->CommandEnabled(row.command));
    QVERIFY(NewWorkbook());
    for (const EditCommandRow& row : EditCommandTable())
        QVERIFY(frame_->CommandEnabled(row.command));
    // Undo and Redo wait for something to take back.
    QVERIFY(!frame_->CommandEnabled(ID_EDIT_UNDO));
    QVERIFY(!frame_->CommandEnabled(ID_EDIT_REDO));
    // Adding a row makes exactly one step to undo: after a single Undo that command is disabled
    // again and Redo takes over.
    QVERIFY(frame_->RunCommand(ID_ROW_ADD));
    QVERIFY(frame_->CommandEnabled(ID_EDIT_UNDO));
    QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
    QVERIFY(!frame_->CommandEnabled(ID_EDIT_UNDO));
    QVERIFY(frame_->CommandEnabled(ID_EDIT_REDO));
}

void EditingCommandsTest::contextMenuOffersCopyRowAndColumn() {
    CGridEntry* view = NewWorkbook();
    QVERIFY(view);
    view->GetWorkbook().data.SetCell(2, 2, "b2");
    QStringList texts;
    ModalScript script;
    // Returns false until a popup menu is visible, then reads it, triggers the item, closes the
    // menu and returns true. It is set up before the menu is asked for.
    script.Until([&texts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return false;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        for (QAction* a : menu->actions())
            if (a->text() == "Copy column") a->trigger();
        menu->close();
        return true;
    });
    QTableView* grid = view->DataView();
    // Model index (1, 1) is data cell (2, 2), which holds "b2".
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The click makes the cell current first; the signal is then emitted directly, in place of a
    // right click.
    emit grid->customContextMenuRequested(cell.center());
    QTRY_VERIFY(script.Finished());
    QVERIFY(texts.contains("Copy row"));
    QVERIFY(texts.contains("Copy column"));
    QVERIFY(texts.contains("Paste to a column"));
    // Column 2 is labelled B. The copied text starts with the empty row 1, then b2 from row 2, and
    // only this beginning is compared, as further rows follow.
    QTRY_COMPARE(ProgramCopyBuffer().label, std::string("B"));
    QVERIFY(ProgramCopyBuffer().text.rfind("\rb2\r", 0) == 0);
}

QTEST_MAIN(EditingCommandsTest)
#include "EditingCommandsTest.moc"
