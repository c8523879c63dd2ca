// File Open end to end, its dialogs answered as a user would: an ASCII file
// through the file dialog, a MetaStock security through the browser (from
// the start directory when the MetaStock directory is gone), Cancel at
// each step, the guard against a second Open and the too-many-files
// question.

#include "app/formats/DataBrowserDialog.h"
#include "app/formats/DataBrowserIds.h"
#include "app/formats/FormatCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/DirectoryPathsDialog.h"
#include "app/shell/DirectoryPathsIds.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "support/MarketFixtures.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>

using namespace tavo;
using namespace tavo::app;

// File Open is run through the main frame's command, and every dialog it raises is answered from
// inside that dialog's own event loop. Since the command does not return until its dialogs are
// done, each test queues its answers with OnModal first, and an answer queues the next one before
// it clicks on. Flags set in the answers show afterwards that the expected dialogs really came.
// Each test has its own temporary directory and frame, while the open state and the list of stray
// messages are shared by all tests, so init resets them and cleanup checks the list.
class OpenCommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensAnAsciiFile();
    void cancelAtEachStepOpensNothing();
    void opensAMetaStockSecurityFromTheStartDirectory();
    void asksBeforeASeventhWindow();

private:
    // The temporary directory doubles as the start directory given to the frame. It is usable only
    // between init and cleanup, as dir_ is null outside them.
    std::filesystem::path Start() const { return dir_->path().toStdString(); }
    // Declared before frame_, so that the frame is destroyed first and its directory outlives it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Filled by OnModal and compared with an empty list in cleanup, so a stray message fails the test
// that raised it even though it was closed inside a timer.
QStringList unexpectedMessages;

// Runs f on the next shown modal dialog of type T. A message box met on the
// way is recorded and closed, so a stray message never hangs the test.
template <class T, class F> void OnModal(F f, int tries = 300) {
    // Polls rather than waits: each miss starts a new 10 ms timer with one try fewer, so the
    // default 300 tries give a dialog about three seconds. The timers fire inside the modal loop
    // that blocks the test. f is copied into each retry, so whatever it captures by reference must
    // still exist when the dialog comes.
    QTimer::singleShot(10, [f, tries] {
        QWidget* w = QApplication::activeModalWidget();
        // A dialog can be the active modal widget before it is on screen, and clicks need it
        // shown. This test comes before the message box branch so that a T of QMessageBox is
        // answered and not recorded as stray.
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
            f(t);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            unexpectedMessages << box->text();
            // The polling goes on after this, so the expected dialog can still come once the stray
            // one is closed.
            box->reject();
        }
        if (tries > 0)
            OnModal<T>(f, tries - 1);
        else
            qWarning("no modal dialog appeared");
    });
}

// Finds a button by its role, so the tests do not depend on its caption. Push buttons placed
// directly in the dialog have no button box as parent and are passed over. Returns null when no
// button has the role.
QPushButton* RoleButton(QWidget* dlg, QDialogButtonBox::ButtonRole role) {
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
        auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
        if (box && box->buttonRole(b) == role) return b;
    }
    return nullptr;
}

// Clicks near the left edge at half height, for a box 20 pixels high at (6, 10). That is where the
// indicator sits; the middle of a wide check box can lie beyond its text, where a click does not
// toggle it.
void ClickBox(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

void OpenCommandTest::initTestCase() {
    // The file dialog must be Qt's own, to be answered from the test.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void OpenCommandTest::init() {
    unexpectedMessages.clear();
    // The open state belongs to the application and not to the frame, so a guard or current
    // directory left by one test would reach the next.
    AppOpenState() = OpenState{};
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(Start());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void OpenCommandTest::cleanup() {
    QCOMPARE(unexpectedMessages, QStringList());
    // The frame goes while its start directory still exists.
    frame_.reset();
    dir_.reset();
}

void OpenCommandTest::opensAnAsciiFile() {
    const std::filesystem::path ascii = Start() / "tables";
    std::filesystem::create_directories(ascii);
    // The separators differ on purpose: single spaces, a tab and a double space. Row 2 must still
    // split into three cells, which the check of cell (2, 2) against 1.6 relies on.
    std::ofstream(ascii / "data.txt") << "950101 1.5 2.5\n950102\t1.6  2.6\n950103 1.7 2.7\n";
    Settings& settings = frame_->AppSettings();
    settings.directories[kDirAscii] = ascii.string();
    // Charts and header start at 1 so that the zeros checked at the end can only come from the
    // Open.
    settings.displayCharts = 1;
    settings.header = 1;

    bool sawPaths = false, sawFiles = false;
    OnModal<DirectoryPathsDialog>([&](DirectoryPathsDialog* paths) {
        sawPaths = true;
        // The guard is up while this dialog shows, which is what makes the nested Open below a
        // no-op.
        QVERIFY(AppOpenState().guard);
        // A second Open while the dialog shows does nothing.
        frame_->RunCommand(ID_FILE_OPEN);
        QCOMPARE(frame_->findChildren<DirectoryPathsDialog*>().size(), 1);
        QCOMPARE(paths->findChild<QLineEdit*>(DirectoryPathsIds::Edit(kFileAscii))->text(),
                 QString::fromStdString(ascii.string()));
        ClickBox(paths->findChild<QCheckBox*>(DirectoryPathsIds::Select(kFileAscii)));
        // Queued while the paths dialog is still up, because the command goes straight on to the
        // file dialog without returning to the test.
        OnModal<QFileDialog>([&](QFileDialog* files) {
            sawFiles = true;
            // A failed check closes the dialog instead of leaving the test hanging.
            const auto close = qScopeGuard([files] {
                // QVERIFY and QCOMPARE return from the lambda on failure, which would leave the
                // modal loop running. A dialog that is already closed is left alone.
                if (files->isVisible()) files->reject();
            });
            QVERIFY(!AppOpenState().guard);
            // Both sides are made canonical, as the temporary path may run through a symbolic link
            // and the two texts could differ for the same directory.
            QCOMPARE(QDir(files->directory()).canonicalPath(),
                     QDir(QString::fromStdString(ascii.string())).canonicalPath());
            QVERIFY(files->selectedNameFilter().startsWith("ascii (*.*)"));
            tavo_test::ChooseFile(files, ascii / "data.txt");
        });
        QTest::mouseClick(RoleButton(paths, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    frame_->RunCommand(ID_FILE_OPEN);
    // A dialog that never comes only gives a warning in OnModal, so without these flags its checks
    // would be skipped unnoticed.
    QVERIFY(sawPaths);
    QVERIFY(sawFiles);

    QCOMPARE(frame_->Windows().Count(), 1);
    CGridEntry* view = frame_->ActiveView();
    QVERIFY(view);
    const Workbook& wb = view->GetWorkbook();
    // QCOMPARE wants the same type on both sides, hence the explicit 16-bit constant.
    QCOMPARE(wb.fileType, std::int16_t{6});
    QCOMPARE(wb.title, std::string("data.txt(ascii)"));
    QCOMPARE(wb.fileName, std::string("data.txt"));
    QCOMPARE(frame_->MdiArea()->activeSubWindow()->windowTitle(), QString("data.txt(ascii)"));
    // Rows and columns of data count from 1, so (3, 3) is the last value of the last line.
    QCOMPARE(std::string(wb.data.Cell(1, 1)), std::string("950101"));
    QCOMPARE(std::string(wb.data.Cell(2, 2)), std::string("1.6"));
    QCOMPARE(std::string(wb.data.Cell(3, 3)), std::string("2.7"));
    QCOMPARE(wb.lastUsedColumn, 3);
    QCOMPARE(wb.chartsShown, std::int16_t{0});
    // The type and directory are remembered for the next Open.
    QCOMPARE(settings.lastFileType, std::int16_t{6});
    QCOMPARE(settings.header, std::int16_t{0});
    QCOMPARE(settings.displayCharts, std::int16_t{0});
    QCOMPARE(AppOpenState().currentDirectory, ascii);
    QVERIFY(!AppOpenState().guard);
}

void OpenCommandTest::cancelAtEachStepOpensNothing() {
    const std::filesystem::path ascii = Start() / "ASCII";
    std::filesystem::create_directories(ascii);
    std::ofstream(ascii / "data.txt") << "1 2\n";
    Settings& settings = frame_->AppSettings();
    settings.directories[kDirAscii] = ascii.string();
    // Taken after the ASCII directory is set, so a difference in directories can only come from
    // the cancelled dialog.
    const Settings before = settings;

    OnModal<DirectoryPathsDialog>([](DirectoryPathsDialog* paths) {
        // The path is edited before Cancel to show that the typed text is dropped and not stored.
        paths->findChild<QLineEdit*>(DirectoryPathsIds::Edit(kFileMetaStock))
            ->setText("/somewhere/else");
        QTest::mouseClick(RoleButton(paths, QDialogButtonBox::RejectRole), Qt::LeftButton);
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QCOMPARE(frame_->Windows().Count(), 0);
    QVERIFY(settings.directories == before.directories);
    // Cancel must release the guard too, or the next Open in this test would do nothing.
    QVERIFY(!AppOpenState().guard);

    bool sawFiles = false;
    OnModal<DirectoryPathsDialog>([&](DirectoryPathsDialog* paths) {
        ClickBox(paths->findChild<QCheckBox*>(DirectoryPathsIds::Select(kFileAscii)));
        OnModal<QFileDialog>([&](QFileDialog* files) {
            sawFiles = true;
            files->reject();
        });
        QTest::mouseClick(RoleButton(paths, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QVERIFY(sawFiles);
    QCOMPARE(frame_->Windows().Count(), 0);

    // Cancel in the browser.
    fixtures::MasterEntry e;
    e.name = "IBM";
    std::filesystem::create_directories(Start() / "MS");
    // Only the MASTER is written. The browser is cancelled before a security is chosen, so no data
    // file is needed.
    fixtures::WriteBytes(Start() / "MS" / "MASTER", fixtures::MasterFile({e}));
    settings.directories[kDirMetaStock] = (Start() / "MS").string();
    bool sawBrowser = false;
    OnModal<DirectoryPathsDialog>([&](DirectoryPathsDialog* paths) {
        ClickBox(paths->findChild<QCheckBox*>(DirectoryPathsIds::Select(kFileMetaStock)));
        OnModal<DataBrowserDialog>([&](DataBrowserDialog* browser) {
            sawBrowser = true;
            QTest::mouseClick(RoleButton(browser, QDialogButtonBox::RejectRole), Qt::LeftButton);
        });
        QTest::mouseClick(RoleButton(paths, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QVERIFY(sawBrowser);
    QCOMPARE(frame_->Windows().Count(), 0);
}

void OpenCommandTest::opensAMetaStockSecurityFromTheStartDirectory() {
    // The MetaStock directory of the settings is gone; the start directory
    // holds a MASTER and its data file (without a descriptor, as real
    // directories come).
    fixtures::MasterEntry e;
    // The entry and the data file must agree: number 7 gives the name F7.dat, and seven fields of
    // four bytes make the record length 28 that is also passed to MetaStockData.
    e.fileNumber = 7;
    e.fields = 7;
    e.recordLength = 28;
    e.name = "IBM";
    e.symbol = "IBM";
    fixtures::WriteBytes(Start() / "MASTER", fixtures::MasterFile({e}));
    fixtures::WriteBytes(Start() / "F7.dat", fixtures::MetaStockData(28, fixtures::Bars7(20)));
    Settings& settings = frame_->AppSettings();
    // This directory is never created, which forces the fallback.
    settings.directories[kDirMetaStock] = (Start() / "gone").string();
    // Type 4 makes the paths dialog come up with MetaStock already checked, so the answer below
    // accepts without clicking a box.
    settings.lastFileType = 4;
    // With loadAll at 0 the browser starts on its load-last choice, where the row count applies.
    settings.loadAll = 0;

    bool sawBrowser = false;
    OnModal<DirectoryPathsDialog>([&](DirectoryPathsDialog* paths) {
        QVERIFY(
            paths->findChild<QCheckBox*>(DirectoryPathsIds::Select(kFileMetaStock))->isChecked());
        OnModal<DataBrowserDialog>([&](DataBrowserDialog* browser) {
            sawBrowser = true;
            auto* list = browser->findChild<QListWidget*>(DataBrowserIds::kList);
            QCOMPARE(list->count(), 1);
            QVERIFY(list->item(0)->text().startsWith("001 IBM "));
            QVERIFY(browser->findChild<QRadioButton*>(DataBrowserIds::kLoadLast)->isChecked());
            auto* rows = browser->findChild<QLineEdit*>(DataBrowserIds::kRowsBox);
            // Selecting the old text first makes the typed 10 replace it instead of being added to
            // it.
            rows->selectAll();
            QTest::keyClicks(rows, "10");
            QTest::mouseClick(RoleButton(browser, QDialogButtonBox::AcceptRole), Qt::LeftButton);
        });
        QTest::mouseClick(RoleButton(paths, QDialogButtonBox::AcceptRole), Qt::LeftButton);
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QVERIFY(sawBrowser);

    QCOMPARE(frame_->Windows().Count(), 1);
    const Workbook& wb = frame_->ActiveView()->GetWorkbook();
    QCOMPARE(wb.fileType, std::int16_t{4});
    QCOMPARE(wb.title, std::string("IBM(MetaStock)"));
    // Named by the security, as the input dialogs and Save As show it.
    QCOMPARE(wb.fileName, std::string("IBM"));
    QCOMPARE(frame_->MdiArea()->activeSubWindow()->windowTitle(), QString("IBM(MetaStock)"));
    // The last ten bars: 11 to 20, closing at 111 to 120.
    QCOMPARE(std::string(wb.data.Cell(1, 5)), std::string("111.0000"));
    QCOMPARE(std::string(wb.data.Cell(10, 5)), std::string("120.0000"));
    // Of 20 bars the last 10 are wanted, so row 1 is bar 11 with the date 950111 and row 10 is bar
    // 20.
    QCOMPARE(std::string(wb.data.Cell(1, 1)), std::string("950111"));
    QCOMPARE(settings.rowsToLoad, 10);
    // The start directory is stored as the MetaStock directory.
    QCOMPARE(settings.directories[kDirMetaStock], Start().string());
    QCOMPARE(settings.lastFileType, std::int16_t{4});
}

void OpenCommandTest::asksBeforeASeventhWindow() {
    // Six new workbooks open without a question; it is the Open that follows, with six already
    // there, that asks.
    for (int i = 0; i < 6; ++i)
        QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QCOMPARE(frame_->Windows().Count(), 6);
    bool asked = false;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        QCOMPARE(box->text(), QString("You have opened too many files.  OK to proceed?"));
        box->button(QMessageBox::Cancel)->click();
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QVERIFY(asked);
    // Cancel ends the command before any paths dialog is made.
    QVERIFY(frame_->findChildren<DirectoryPathsDialog*>().isEmpty());

    // OK goes on to the directory-paths dialog.
    bool sawPaths = false;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        // The next answer is queued before OK is clicked, since the paths dialog follows within
        // the same command.
        OnModal<DirectoryPathsDialog>([&](DirectoryPathsDialog* paths) {
            sawPaths = true;
            // Cancelling here keeps the count at six, so the last check shows that agreeing to
            // proceed opens nothing by itself.
            paths->reject();
        });
        box->button(QMessageBox::Ok)->click();
    });
    frame_->RunCommand(ID_FILE_OPEN);
    QVERIFY(sawPaths);
    QCOMPARE(frame_->Windows().Count(), 6);
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(OpenCommandTest)
#include "OpenCommandTest.moc"
