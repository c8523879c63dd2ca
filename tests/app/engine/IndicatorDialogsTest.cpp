// An indicator run through its three dialogs by clicking: the library list,
// the input dialog with a column picked on the grid, the output dialog with
// a renamed label, and the new column in the workbook.

#include "app/engine/CIndicatorInputDialog.h"
#include "app/engine/CIndicatorsDialog.h"
#include "app/engine/ColumnDialogIds.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>

using namespace tavo;
using namespace tavo::app;
using Ids = ColumnDialogIds;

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

private:
    CIndicatorInputDialog* OpenInputDialog(int entryRow);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Runs f on the next modal dialog once it is shown.
template <class F> void OnNextModal(F f) {
    QTimer::singleShot(0, [f] {
        QWidget* w = nullptr;
        for (int i = 0; i < 200 && !(w = QApplication::activeModalWidget()); ++i)
            QTest::qWait(10);
        QVERIFY(w);
        f(w);
    });
}

void ClickOk(QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>(kIdOk);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

} // namespace

void IndicatorDialogsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    std::ofstream lib(dir_->filePath("TAVO.LIB").toStdString(), std::ios::binary);
    lib << "// test library\n"
           "volitalityo - not implemented = close, = v, period=3\n"
           "sma - simple moving average = price, = sma, period=2\n";
    lib.close();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void IndicatorDialogsTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

CIndicatorInputDialog* IndicatorDialogsTest::OpenInputDialog(int entryRow) {
    OnNextModal([entryRow](QWidget* w) {
        auto* dialog = qobject_cast<CIndicatorsDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Indicators"));
        QListWidget* list = dialog->List();
        QCOMPARE(list->count(), 2);
        QVERIFY(list->selectedItems().isEmpty()); // nothing highlighted at first
        QVERIFY(list->item(1)->text().startsWith("sma" + QString(15, ' ') + "\t-"));
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0)); // descriptions whole
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(entryRow)).center());
        ClickOk(dialog);
    });
    if (!frame_->RunCommand(ID_INDICATOR_TAVO)) return nullptr;
    const auto dialogs = frame_->findChildren<CIndicatorInputDialog*>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

void IndicatorDialogsTest::runsSmaThroughTheDialogs() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    CGridEntry* view = frame_->ActiveView();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();
    for (int r = 1; r <= 29; ++r)
        wb.data.SetCell(r, 2, std::to_string(r));
    wb.lastUsedColumn = 2;

    CIndicatorInputDialog* input = OpenInputDialog(1);
    QVERIFY(input);
    QVERIFY(input->isVisible());
    QCOMPARE(input->windowTitle(), QString("Indicator Input"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::kKeyword)->text(), QString("sma"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("?"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Parameter(1).value)->text(), QString("2       "));
    QVERIFY(input->findChild<QRadioButton*>(Ids::Input(1).radio)->isChecked());
    QVERIFY(!input->findChild<QRadioButton*>(Ids::Input(2).radio)->isEnabled());

    // sma reads past rows only: no warning, until its input looks ahead.
    auto* warning = input->findChild<QLabel*>(Ids::kLookAheadWarning);
    QVERIFY(warning);
    QVERIFY(warning->isHidden());
    wb.data.SetColumnLooksAhead(2, true);

    // A click on a cell of column B binds input 1.
    QAbstractItemModel* model = view->DataView()->model();
    const QRect cell = view->DataView()->visualRect(model->index(4, 1));
    QTest::mouseClick(view->DataView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("2"));
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).label)->text(), QString("B"));
    QVERIFY(!warning->isHidden());
    QCOMPARE(warning->text(),
             QString("Warning - Input 1 reads column B, which looks ahead: so will the result."));

    QPointer<CIndicatorInputDialog> watch(input);
    OnNextModal([](QWidget* w) {
        QCOMPARE(w->windowTitle(), QString("Indicator Output"));
        QCOMPARE(w->findChild<QLineEdit*>(Ids::Output(1).column)->text(), QString("3"));
        auto* label = w->findChild<QLineEdit*>(Ids::Output(1).label);
        QCOMPARE(label->text(), QString("sma"));
        label->selectAll();
        QTest::keyClicks(label, "avg2");
        ClickOk(w);
    });
    ClickOk(input);
    QTRY_VERIFY(watch.isNull());

    QCOMPARE(std::string(wb.data.Cell(0, 3)), std::string("avg2"));
    QCOMPARE(std::string(wb.data.Cell(1, 3)), std::string("empty"));
    QCOMPARE(std::string(wb.data.Cell(2, 3)), std::string("1.5000  "));
    QCOMPARE(std::string(wb.data.Cell(29, 3)), std::string("28.5000 "));
    QCOMPARE(wb.lastUsedColumn, 3);
    QVERIFY(wb.cellsChanged);
    QCOMPARE(model->data(model->index(1, 2)).toString(), QString("1.5000  "));
    QCOMPARE(activeInputSlot, std::int16_t(-1));
    // The result of a column that looks ahead looks ahead too.
    QVERIFY(wb.data.ColumnLooksAhead(3));
}

void IndicatorDialogsTest::commandsNeedAWorkbook() {
    QVERIFY(!frame_->CommandEnabled(ID_INDICATOR_TAVO));
    QVERIFY(!frame_->CommandEnabled(ID_INDICATOR_USER));
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QVERIFY(frame_->CommandEnabled(ID_INDICATOR_TAVO));
    QVERIFY(frame_->CommandEnabled(ID_INDICATOR_USER));
}

void IndicatorDialogsTest::missingLibraryShowsNoDialog() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    bool sawMessage = false;
    OnNextModal([&sawMessage](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box);
        QVERIFY(box->text().startsWith("Error - The library file TaVO.LIB or USER.LIB"));
        sawMessage = true;
        box->accept();
    });
    frame_->RunCommand(ID_INDICATOR_USER); // there is no USER.LIB
    QVERIFY(sawMessage);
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
    OnNextModal([&seen](QWidget* w) {
        auto* dialog = qobject_cast<CIndicatorsDialog*>(w);
        QVERIFY(dialog);
        seen = true;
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
    ClickOk(input); // input 1 is not bound
    QVERIFY(input->isVisible());
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(),
             QString("Error - Input data 1 undefined. Click on a column cell to select."));
    // The pick the hint asked for clears it.
    CGridEntry* view = frame_->ActiveView();
    const QRect cell = view->DataView()->visualRect(view->DataView()->model()->index(2, 1));
    QTest::mouseClick(view->DataView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(input->findChild<QLineEdit*>(Ids::Input(1).column)->text(), QString("2"));
    QCOMPARE(input->findChild<QLabel*>(Ids::kHint)->text(), QString(kIndicatorInputHint));
    QPointer<CIndicatorInputDialog> watch(input);
    QTest::mouseClick(input->findChild<QPushButton*>(kIdCancel), Qt::LeftButton);
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(activeInputSlot, std::int16_t(-1));
}

QTEST_MAIN(IndicatorDialogsTest)
#include "IndicatorDialogsTest.moc"
