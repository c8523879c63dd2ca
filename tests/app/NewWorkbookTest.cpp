// File New opens a workbook window whose cells can be typed into with the
// in-cell editor, moving with Tab and the arrow keys.

#include "app/shell/CMainFrame.h"

#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;

// Drives a real main frame with synthetic key events, then compares the workbook's grid, the table
// model behind the view and the editor's position. Both tests build their own ShownFrame and wait
// for it to be exposed before running ID_FILE_NEW, because visibility and geometry are checked
// later. QVERIFY leaves the test function on failure, which is what lets the pointers it checks be
// dereferenced afterwards.
class NewWorkbookTest : public QObject {
    Q_OBJECT
private slots:
    void typesIntoCellsAndMoves();
    void secondWindowIsCascaded();
};

namespace {
// A main frame on screen in a fresh start directory.
struct ShownFrame {
    // Has to be declared before the frame: its path feeds the frame's constructor, and reverse
    // destruction takes the frame down before the directory is removed.
    QTemporaryDir dir;
    CMainFrame frame{dir.path().toStdString()};
    ShownFrame() {
        frame.resize(1000, 700);
        frame.show();
    }
};
} // namespace

void NewWorkbookTest::typesIntoCellsAndMoves() {
    ShownFrame shown;
    CMainFrame& frame = shown.frame;
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.RunCommand(ID_FILE_NEW));
    CGridEntry* view = frame.ActiveView();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();
    QCOMPARE(wb.rowCount, 30);
    QCOMPARE(wb.columnCount, 20);
    // Row 0 holds the labels and column 0 is not shown, so 30 by 20 becomes 29 by 19. Section 18
    // is then the 19th letter, S.
    QCOMPARE(view->DataView()->model()->rowCount(), 29);
    QCOMPARE(view->DataView()->model()->columnCount(), 19);
    QCOMPARE(view->DataView()->model()->headerData(18, Qt::Horizontal).toString(), QString("S"));
    QCOMPARE(view->DataView()->model()->headerData(28, Qt::Vertical).toString(), QString("29"));

    CMyEdit* editor = view->Editor();
    QVERIFY(editor->isVisible());
    // Typing starts in cell (1, 1); Tab goes to (1, 2), Down to (2, 2) and Shift+Tab back to (2,
    // 1).
    QTest::keyClicks(editor, "12.5");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);

    QCOMPARE(std::string(wb.data.Cell(1, 1)), std::string("12.5"));
    QCOMPARE(std::string(wb.data.Cell(1, 2)), std::string("abc"));
    QCOMPARE(std::string(wb.data.Cell(2, 2)), std::string("x"));
    QCOMPARE(wb.data.Row(), 2);
    QCOMPARE(wb.data.Col(), 1);
    QVERIFY(wb.cellsChanged);
    // The view shows what the grid holds, and the editor sits over the cell.
    QAbstractItemModel* model = view->DataView()->model();
    QCOMPARE(model->data(model->index(0, 1)).toString(), QString("abc"));
    const QRect cell = view->DataView()->visualRect(model->index(1, 0));
    const QPoint cellTopLeft = view->DataView()->viewport()->mapTo(view, cell.topLeft());
    QCOMPARE(editor->geometry().topLeft(), cellTopLeft);

    // Up from row 1 reaches the label row and stays there.
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Up);
    QCOMPARE(wb.data.Row(), 0);
    QTest::keyClicks(editor, "close");
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("close"));
}

void NewWorkbookTest::secondWindowIsCascaded() {
    ShownFrame shown;
    CMainFrame& frame = shown.frame;
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.RunCommand(ID_FILE_NEW));
    QVERIFY(frame.RunCommand(ID_FILE_NEW));
    QCOMPARE(frame.Windows().Count(), 2);
    QMdiSubWindow* second = frame.MdiArea()->activeSubWindow();
    QVERIFY(second);
    QCOMPARE(second->geometry().topLeft(), QPoint(17, 20));
    QCOMPARE(second->size(), QSize(500, 250));
    second->close();
    // The closed window's deletion is still queued, and the test does not return to the event
    // loop, so it is delivered here before the count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame.Windows().Count(), 1);
}

QTEST_MAIN(NewWorkbookTest)
#include "NewWorkbookTest.moc"
