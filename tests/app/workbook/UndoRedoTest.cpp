// Undo and Redo in the window: typed cells come back by Ctrl+Y,
// Ctrl+Shift+Z and Edit > Redo as often as they are undone; after an Undo
// or a Redo the in-cell editor and the dialog bar show the current cell's
// own text, and the view stays where it was unless the change is out of
// sight.

#include "app/shell/CDialogBar.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CMyEdit.h"
#include "app/workbook/CSplitterFrame.h"
#include "editing/EditCommands.h"
#include "support/ModalScript.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;

class UndoRedoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void typedCellIsRedoneByEveryWay_data();
    void typedCellIsRedoneByEveryWay();
    void editorAndReferenceShowTheCurrentCell_data();
    void editorAndReferenceShowTheCurrentCell();
    void viewStaysUnlessTheChangeIsOutOfSight();

private:
    CGridEntry* View() { return frame_->ActiveView(); }
    std::string Cell(int r, int c) { return std::string(View()->GetWorkbook().data.Cell(r, c)); }
    QString ReferenceBox() {
        return frame_->DialogBar()->findChild<QLineEdit*>("cellReference")->text();
    }
    QString TextBox() { return frame_->DialogBar()->findChild<QLineEdit*>("cellText")->text(); }
    // The editor, the text box and the reference box against the workbook's
    // current cell.
    void CheckShowsCurrentCell();
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

enum class Way { CtrlY, CtrlShiftZ, Menu };

// The Edit menu's item, found by its text as a user finds it.
QAction* EditMenuItem(CMainFrame& frame, const QString& start) {
    for (QAction* top : frame.menuBar()->actions()) {
        if (!top->menu() || top->text().remove('&') != "Edit") continue;
        for (QAction* a : top->menu()->actions())
            if (a->text().remove('&').startsWith(start)) return a;
    }
    return nullptr;
}

} // namespace

void UndoRedoTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QVERIFY(View());
}

void UndoRedoTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

void UndoRedoTest::CheckShowsCurrentCell() {
    Workbook& wb = View()->GetWorkbook();
    const QString own = QString::fromStdString(std::string(wb.current->Text()));
    QCOMPARE(View()->Editor()->text(), own);
    QCOMPARE(TextBox(), own);
    QCOMPARE(ReferenceBox(), QString::fromStdString(wb.CellReferenceText()));
    QVERIFY(!wb.editPending);
}

void UndoRedoTest::typedCellIsRedoneByEveryWay_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Ctrl+Y") << int(Way::CtrlY);
    QTest::newRow("Ctrl+Shift+Z") << int(Way::CtrlShiftZ);
    QTest::newRow("Edit > Redo") << int(Way::Menu);
}

void UndoRedoTest::typedCellIsRedoneByEveryWay() {
    QFETCH(int, way);
    CMyEdit* editor = View()->Editor();
    QTest::keyClicks(editor, "77");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Cell(1, 1), std::string("77"));
    QCOMPARE(ReferenceBox(), QString("B1"));
    auto undo = [&] { QTest::keyClick(View()->Editor(), Qt::Key_Z, Qt::ControlModifier); };
    auto redo = [&] {
        switch (Way(way)) {
        case Way::CtrlY:
            QTest::keyClick(View()->Editor(), Qt::Key_Y, Qt::ControlModifier);
            break;
        case Way::CtrlShiftZ:
            QTest::keyClick(View()->Editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Way::Menu: {
            QAction* item = EditMenuItem(*frame_, "Redo");
            QVERIFY(item);
            QVERIFY(item->isEnabled());
            item->trigger();
            break;
        }
        }
    };
    // Back and forth, three times: each Undo takes the cell back, each
    // Redo brings it again, and nothing else is recorded on the way.
    for (int round = 0; round < 3; ++round) {
        undo();
        QCOMPARE(Cell(1, 1), std::string());
        QCOMPARE(ReferenceBox(), QString("A1"));
        CheckShowsCurrentCell();
        QVERIFY(frame_->CommandEnabled(ID_EDIT_REDO));
        QVERIFY(EditMenuItem(*frame_, "Redo")->isEnabled());
        QVERIFY(!frame_->CommandEnabled(ID_EDIT_UNDO));
        redo();
        QCOMPARE(Cell(1, 1), std::string("77"));
        CheckShowsCurrentCell();
        QVERIFY(!frame_->CommandEnabled(ID_EDIT_REDO));
        QVERIFY(frame_->CommandEnabled(ID_EDIT_UNDO));
        QCOMPARE(View()->GetWorkbook().history.UndoCount(), std::size_t{1});
    }
    // The menu's Undo does as Ctrl+Z does.
    QAction* item = EditMenuItem(*frame_, "Undo");
    QVERIFY(item && item->isEnabled());
    item->trigger();
    QCOMPARE(Cell(1, 1), std::string());
    CheckShowsCurrentCell();
}

void UndoRedoTest::editorAndReferenceShowTheCurrentCell_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("typing") << 0;
    // Every Edit, Row and Column command that changes the table.
    for (const EditCommandRow& row : EditCommandTable())
        if (row.command != ID_EDIT_COPY && row.command != ID_ROW_COPY &&
            row.command != ID_COLUMN_COPY)
            QTest::newRow(std::string(row.name).c_str()) << int(row.command);
}

void UndoRedoTest::editorAndReferenceShowTheCurrentCell() {
    QFETCH(int, command);
    Workbook& wb = View()->GetWorkbook();
    // A small table: labels, a number column and a column with "empty".
    CMyEdit* editor = View()->Editor();
    const char* typed[] = {"547.2000", "empty", "99.75", "1.5"};
    for (const char* t : typed) {
        QTest::keyClicks(editor, t);
        QTest::keyClick(editor, Qt::Key_Down);
    }
    QCOMPARE(Cell(4, 1), std::string("1.5"));
    // Back to the first cell and work on it.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(ReferenceBox(), QString("A1"));
    if (command == 0) {
        QTest::keyClicks(editor, "12");
        QTest::keyClick(editor, Qt::Key_Tab);
    } else {
        // The pastes take what was copied of the same kind.
        const int copy = command == ID_ROW_PASTE      ? ID_ROW_COPY
                         : command == ID_COLUMN_PASTE ? ID_COLUMN_COPY
                                                      : ID_EDIT_COPY;
        wb.data.Select(1, 1, 2, 1);
        QVERIFY(frame_->RunCommand(copy));
        QTest::keyClick(editor, Qt::Key_Tab);
        wb.data.Select(1, 2, 2, 2);
        // The Fill dialog is taken as it comes; questions are answered
        // with their default.
        QStringList said;
        ModalScript script;
        script.CloseOtherMessages(&said);
        if (command == ID_ROW_FILL || command == ID_COLUMN_FILL)
            script.On<QDialog>([](QDialog* d) { d->accept(); });
        QVERIFY(frame_->RunCommand(command));
        if (command == ID_ROW_FILL || command == ID_COLUMN_FILL) QVERIFY(script.Finished());
    }
    QVERIFY(wb.history.CanUndo());
    // The current cell moves elsewhere before the Undo: the editor must
    // follow the cell that Undo makes current, not keep what it showed.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
        CheckShowsCurrentCell();
        QVERIFY(frame_->RunCommand(ID_EDIT_REDO));
        CheckShowsCurrentCell();
    }
    QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
    CheckShowsCurrentCell();
    // The table is the typed one again.
    for (int r = 1; r <= 4; ++r)
        QCOMPARE(Cell(r, 1), std::string(typed[r - 1]));
}

void UndoRedoTest::viewStaysUnlessTheChangeIsOutOfSight() {
    auto table = std::make_unique<Workbook>();
    table->fileType = kFileAscii;
    table->title = "long";
    QVERIFY(frame_->OpenWorkbookWindow(std::move(table), [](Workbook& w) {
        w.data.SetRows(401);
        for (int r = 1; r <= 400; ++r)
            w.data.SetCell(r, 1, std::to_string(r));
        w.lastUsedColumn = 1;
        return true;
    }));
    View()->GoToCell(200, 1);
    CMyEdit* editor = View()->Editor();
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Return);
    QScrollBar* bar = View()->DataView()->verticalScrollBar();
    const int at = bar->value();
    QVERIFY(at > 0);
    // In sight: Undo and Redo leave the view as it is.
    QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
    QCOMPARE(bar->value(), at);
    QVERIFY(frame_->RunCommand(ID_EDIT_REDO));
    QCOMPARE(bar->value(), at);
    // Out of sight: the view goes to the changed cell.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
    QCOMPARE(Cell(200, 1), std::string("200"));
    QVERIFY(bar->value() > 0);
    const QRect cell = View()->DataView()->visualRect(View()->DataView()->model()->index(199, 0));
    QVERIFY(View()->DataView()->viewport()->rect().contains(cell));
    CheckShowsCurrentCell();

    // Commands that change the table's shape, in sight: the view stays.
    for (int command : {ID_ROW_INSERT, ID_ROW_DELETE, ID_COLUMN_INSERT, ID_COLUMN_DELETE}) {
        View()->GoToCell(150, 1);
        const int here = bar->value();
        QVERIFY(frame_->RunCommand(command));
        QCOMPARE(bar->value(), here);
        QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
        QCOMPARE(bar->value(), here);
        CheckShowsCurrentCell();
        QVERIFY(frame_->RunCommand(ID_EDIT_REDO));
        QCOMPARE(bar->value(), here);
        CheckShowsCurrentCell();
        QVERIFY(frame_->RunCommand(ID_EDIT_UNDO));
    }
    QCOMPARE(Cell(150, 1), std::string("150"));
}

QTEST_MAIN(UndoRedoTest)
#include "UndoRedoTest.moc"
