// File > Export for training... writes a split set as one: an export with
// a zero share removes the earlier part of that share and says so; a part
// that cannot be written leaves every file of the earlier set unchanged.

#include "app/shell/CMainFrame.h"
#include "app/shell/OpenByName.h"
#include "app/workbook/CGridEntry.h"
#include "formats/FileTypes.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavo;
using namespace tavo::app;

// Runs the export command in a real main window, with a 20-row prices.txt opened once in
// initTestCase and shared by the tests. Export() starts a timer and then runs the command; the
// timer ticks inside the command's modal loop, fills the dialog and answers the message box, and
// the box's text comes back for the test to compare with the files on disk. Qt Test runs the slots
// in the order declared here, and the file name test depends on it: it expects the CSV type that
// the earlier exports accepted.
class ExportForTrainingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aZeroShareRemovesTheEarlierPart();
    void aFailedPartChangesNoFileOfTheSet();
    void theFileNameEndsAsTheChosenType();
    void cleanupTestCase();

private:
    // Runs the command: fills the dialog with the shares and the file name,
    // clicks OK, and answers the message box that follows; its text.
    QString Export(double train, double validation, double test, const std::filesystem::path& file);

    // Declared before frame_, so it is destroyed after it: the directory outlives the window that
    // works in it.
    QTemporaryDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Reads the bytes untranslated, for an exact comparison. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

void ExportForTrainingTest::initTestCase() {
    // Set before the frame exists, so that whatever is looked up through QStandardPaths stays out
    // of the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
    root_ = dir_.path().toStdString();
    {
        // The inner block closes the stream, so the rows are on disk before the file is opened
        // below.
        std::ofstream p(root_ / "prices.txt", std::ios::binary);
        p << "date close\n";
        // Twenty rows keep the shares used here whole: 15 % is 3 rows, 25 % is 5, 70 % is 14.
        for (int i = 1; i <= 20; ++i)
            p << 950100 + i << ' ' << 100 + i << '\n';
    }
    frame_ = std::make_unique<CMainFrame>(root_);
    frame_->resize(900, 600);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    QCOMPARE(OpenNamedFiles(*frame_, {QString::fromStdString((root_ / "prices.txt").string())}), 1);
    QVERIFY(frame_->ActiveView());
}

void ExportForTrainingTest::cleanupTestCase() {
    // The checks cover a setup that stopped before there was a frame or a view.
    if (frame_ && frame_->ActiveView()) frame_->ActiveView()->GetWorkbook().MarkSaved();
    frame_.reset();
}

QString ExportForTrainingTest::Export(double train, double validation, double test,
                                      const std::filesystem::path& file) {
    QString message;
    // Lets one tick only fill the dialog; the timer must go on ticking after that to answer the
    // message box.
    bool filled = false;
    // Each tick looks at the window on top and does what a person would.
    QTimer driver;
    driver.setInterval(10);
    // The lambda holds references to locals, which is sound because the driver is stopped and
    // destroyed before this method's locals are gone.
    connect(&driver, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        // Asked first, because a QMessageBox is a QDialog too and the cast further down would also
        // accept it.
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            message = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(top);
        if (!dialog || filled || dialog->windowTitle() != "Export for training") return;
        const double shares[3] = {train, validation, test};
        const char* names[3] = {"train share", "validation share", "test share"};
        for (int i = 0; i < 3; ++i)
            for (auto* spin : dialog->findChildren<QDoubleSpinBox*>())
                if (spin->accessibleName() == names[i]) spin->setValue(shares[i]);
        auto* type = dialog->findChild<QComboBox*>();
        // The type goes in before the file name, since a change of type can change the ending of
        // the name. It is found by its stored number, not by its place in the list.
        type->setCurrentIndex(type->findData(static_cast<int>(kFileCsv)));
        // Spin boxes hold line edits of their own, so the accessible name has to pick out the
        // right one.
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            if (edit->accessibleName() == "file name")
                edit->setText(QString::fromStdString(file.string()));
        filled = true;
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    driver.start();
    // Does not return until the dialog and its message box are closed, which is the driver's work.
    frame_->RunCommand(ID_FILE_EXPORT_SPLIT);
    driver.stop();
    return message;
}

void ExportForTrainingTest::aZeroShareRemovesTheEarlierPart() {
    const auto set = root_ / "set.csv";
    QString m = Export(70, 15, 15, set);
    QVERIFY2(m.contains("Written: "), qPrintable(m));
    QVERIFY(std::filesystem::exists(root_ / "set-test.csv"));
    // Same file name as before, so the set-test.csv just written is now the leftover of a share
    // that has become zero.
    m = Export(80, 20, 0, set);
    const QString stale = QString::fromStdString((root_ / "set-test.csv").string());
    QVERIFY2(m.endsWith("Removed (its part has no rows now): " + stale + "."), qPrintable(m));
    QVERIFY(!std::filesystem::exists(root_ / "set-test.csv"));
    // Only the part with the zero share may go.
    QVERIFY(std::filesystem::exists(root_ / "set-validation.csv"));
}

void ExportForTrainingTest::aFailedPartChangesNoFileOfTheSet() {
    const auto set = root_ / "whole.csv";
    QVERIFY(Export(50, 25, 25, set).contains("Written: "));
    const std::string train = ReadAll(root_ / "whole-train.csv");
    // A directory under the part's name cannot be opened as a file, which makes this one part
    // fail. The file must go first, as create_directory does not replace it.
    std::filesystem::remove(root_ / "whole-test.csv");
    std::filesystem::create_directory(root_ / "whole-test.csv");
    // 60 % of 20 rows is 12 and not 10, so a train file written anew would differ from the bytes
    // kept above.
    const QString m = Export(60, 20, 20, set);
    QVERIFY2(m.startsWith("Error - Cannot open the selected file.\n"), qPrintable(m));
    QVERIFY2(m.endsWith("No file of the set was changed."), qPrintable(m));
    QCOMPARE(ReadAll(root_ / "whole-train.csv"), train);
    // rfind from position 0 can match only at the start, so this asks that no name in the
    // directory begins with .tavo-.
    for (const auto& e : std::filesystem::directory_iterator(root_))
        QVERIFY2(e.path().filename().string().rfind(".tavo-", 0) != 0, e.path().c_str());
}

// The suggested name ends as the files of the type the dialog starts on
// (the last one accepted), and follows the type chosen; a name the user
// ended otherwise is left alone.
void ExportForTrainingTest::theFileNameEndsAsTheChosenType() {
    // Gathered in the timer and compared after the command ends; if the dialog never shows, the
    // list stays empty and the comparison fails.
    QStringList seen;
    bool done = false;
    QTimer driver;
    driver.setInterval(10);
    connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || done || dialog->windowTitle() != "Export for training") return;
        QLineEdit* file = nullptr;
        for (auto* edit : dialog->findChildren<QLineEdit*>())
            if (edit->accessibleName() == "file name") file = edit;
        auto* type = dialog->findChild<QComboBox*>();
        seen << file->text();
        type->setCurrentIndex(type->findData(static_cast<int>(kFileBrainMaker)));
        seen << file->text();
        type->setCurrentIndex(type->findData(static_cast<int>(kFileAscii)));
        seen << file->text();
        // The type at this point is ASCII, whose names end in .txt. A name ending in .dat does not
        // match it, so the change to CSV below must leave it as it is.
        file->setText("mine.dat");
        type->setCurrentIndex(type->findData(static_cast<int>(kFileCsv)));
        seen << file->text();
        done = true;
        dialog->reject();
    });
    driver.start();
    frame_->RunCommand(ID_FILE_EXPORT_SPLIT);
    driver.stop();
    // The export before this one was of CSV files.
    QCOMPARE(seen, QStringList({"prices.csv", "prices.dat", "prices.txt", "mine.dat"}));
}

QTEST_MAIN(ExportForTrainingTest)
#include "ExportForTrainingTest.moc"
