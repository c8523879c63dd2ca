// A recipe recorded in the window replays in tavo-batch: a table opened by
// name, a typed cell, a Row command, an operation and an indicator through
// their menus and dialogs, File > Save recipe...; replaying the recipe on
// the same file gives the same table and the same saved bytes.

#include "app/engine/CIndicatorInputDialog.h"
#include "app/engine/CIndicatorsDialog.h"
#include "app/operations/COperationInputDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/DialogIds.h"
#include "app/shell/OpenByName.h"
#include "app/workbook/CGridEntry.h"
#include "formats/TextWriter.h"
#include "support/ModalScript.h"
#include "support/RecordingMessages.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;

class RecipeRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void recordedInTheWindowReplaysInBatch();
};

namespace {

void ClickOk(QWidget* dialog) {
    auto* ok = dialog->findChild<QPushButton*>(kIdOk);
    QVERIFY(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

void ClickColumn(CGridEntry* view, int column) {
    QTableView* grid = view->DataView();
    const QRect cell = grid->visualRect(grid->model()->index(4, column - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// What tavo-batch's dump prints.
std::string Dump(const Workbook& wb) {
    std::string out;
    for (std::int32_t r = 0; r < wb.rowCount; ++r) {
        for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c) {
            if (c > 1) out += '\t';
            out += wb.data.Cell(r, c);
        }
        out += '\n';
    }
    return out;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs tavo-batch with the words; its standard output.
std::string Batch(const std::string& words, int& rc) {
    const std::string command = std::string(TAVO_BATCH_PATH) + " " + words;
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        rc = -1;
        return out;
    }
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    rc = ::pclose(p);
    return out;
}

} // namespace

void RecipeRoundTripTest::recordedInTheWindowReplaysInBatch() {
    // The recent-files list goes to a settings file of the test's own.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    std::filesystem::copy_file(std::filesystem::path(TAVO_SOURCE_DIR) / "data/TAVO.LIB",
                               root / "TAVO.LIB");
    {
        std::ofstream p(root / "prices.txt", std::ios::binary);
        p << "date close vol\n";
        for (int i = 1; i <= 40; ++i)
            p << 950100 + i << ' ' << 100 + (i * 37) % 11 << ' ' << 1000 + i * 10 << '\n';
    }
    CMainFrame frame(root);
    frame.resize(1000, 700);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(OpenNamedFiles(frame, {QString::fromStdString((root / "prices.txt").string())}), 1);
    CGridEntry* view = frame.ActiveView();
    QVERIFY(view);
    Workbook& wb = view->GetWorkbook();

    // A typed cell, as the in-cell editor commits it.
    wb.data.SetRow(3);
    wb.data.SetCol(2);
    wb.BoxTextChanged("123.25");
    wb.CommitPendingEdit();
    // A Row command.
    QVERIFY(frame.RunCommand(ID_ROW_ADD));
    // An operation: multiply column 2 by the default value, picked by a click.
    QVERIFY(frame.RunCommand(ID_OP_MULVALUE));
    COperationInputDialog* input = COperationInputDialog::Current();
    QVERIFY(input);
    ClickColumn(view, 2);
    ModalScript script;
    script.On<QDialog>([](QDialog* output) { ClickOk(output); });
    ClickOk(input);
    QTRY_VERIFY(!COperationInputDialog::Current());
    QVERIFY(script.Finished());
    // An indicator: the first TAVO.LIB entry (sma on the close).
    script.On<CIndicatorsDialog>([](CIndicatorsDialog* dialog) {
        QListWidget* list = dialog->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        ClickOk(dialog);
    });
    QVERIFY(frame.RunCommand(ID_INDICATOR_TAVO));
    QVERIFY(script.Finished());
    const auto inputs = frame.findChildren<CIndicatorInputDialog*>();
    QVERIFY(!inputs.isEmpty());
    QPointer<CIndicatorInputDialog> indicator(inputs.last());
    script.On<QDialog>([](QDialog* output) { ClickOk(output); });
    ClickOk(indicator);
    QTRY_VERIFY(indicator.isNull());
    QVERIFY(script.Finished());
    QCOMPARE(wb.lastUsedColumn, 5);

    // File > Save recipe...
    const std::filesystem::path recipe = root / "made.tav";
    script.On<QFileDialog>([&recipe](QFileDialog* files) { tavo_test::ChooseFile(files, recipe); });
    QVERIFY(frame.RunCommand(ID_FILE_SAVE_RECIPE));
    QVERIFY(script.Finished());
    QVERIFY(std::filesystem::exists(recipe));
    const std::string text = ReadAll(recipe);
    QVERIFY2(text.find("\nopen ascii prices.txt\n") != std::string::npos, text.c_str());
    QVERIFY2(text.find("\ncell 3 2 123.25\n") != std::string::npos, text.c_str());
    QVERIFY2(text.find("\nedit add-rows") != std::string::npos, text.c_str());
    QVERIFY2(text.find("\noperation multiply --in 1=2") != std::string::npos, text.c_str());
    QVERIFY2(text.find("\nindicator sma --lib tavo --entry 0") != std::string::npos, text.c_str());

    // The window's table and saved file against the replay's.
    RecordingMessages m;
    WriteOptions options;
    options.outputType = kFileAscii;
    QVERIFY(WriteTextFile(wb, options, root / "window.txt", m));
    int rc = 0;
    const std::string start =
        "--start-dir '" + root.string() + "' --recipe '" + recipe.string() + "' ";
    const std::string dumped = Batch(start + "dump", rc);
    QCOMPARE(rc, 0);
    QCOMPARE(dumped, Dump(wb));
    Batch(start + "save ascii '" + (root / "batch.txt").string() + "'", rc);
    QCOMPARE(rc, 0);
    QCOMPARE(ReadAll(root / "batch.txt"), ReadAll(root / "window.txt"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &frame) w->close();
    wb.MarkSaved();
}

QTEST_MAIN(RecipeRoundTripTest)
#include "RecipeRoundTripTest.moc"
