// Loading a file into a workbook window: the work runs off the window's
// thread, a message of the reader comes up over the progress box and is
// answered with OK, Cancel ends the load, and a failed or cancelled load
// leaves the other windows as they were (maximised or not).

#include "app/formats/FormatCommands.h"
#include "app/formats/LoadProgress.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "formats/OpenFlow.h"
#include "formats/TextReaders.h"
#include "support/RecordingMessages.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using namespace tavo;
using namespace tavo::app;

class LoadProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messageDuringALoadIsOnTopAndAnsweredWithOk();
    void cancelEndsTheLoadAndAnswersAtOnce();
    void failedOrCancelledLoadKeepsTheWindowsState_data();
    void failedOrCancelledLoadKeepsTheWindowsState();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Polls the screen every few milliseconds until done() says so (or a few
// seconds have passed), so that modal loops of the code under test are
// answered from inside them.
void Poll(std::function<bool()> step, int tries = 600) {
    QTimer::singleShot(5, [step, tries] {
        if (step()) return;
        if (tries > 0)
            Poll(step, tries - 1);
        else
            qWarning("polling gave up");
    });
}

QMessageBox* ShownMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

} // namespace

void LoadProgressTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void LoadProgressTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

void LoadProgressTest::messageDuringALoadIsOnTopAndAnsweredWithOk() {
    // The box is due at once, so that it is up when the reader speaks.
    LoadProgress progress(frame_.get(), "Loading test", AppMessages(), 0);
    std::atomic<bool> messageDone{false};
    std::thread::id workThread;
    bool boxSeen = false, boxHiddenUnderMessage = false, answered = false, boxBack = false;
    Poll([&] {
        if (!boxSeen) {
            boxSeen = progress.Box()->isVisible();
            return false;
        }
        if (!answered) {
            QMessageBox* box = ShownMessageBox();
            if (!box || box->text() != "Step 2") return false;
            // The message is the window on top; the progress box waits.
            boxHiddenUnderMessage = !progress.Box()->isVisible() && box->isVisible();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            answered = true;
            return false;
        }
        if (messageDone) {
            boxBack = progress.Box()->isVisible();
            return true;
        }
        return false;
    });
    progress.Run([&] {
        workThread = std::this_thread::get_id();
        for (int i = 0; i < 40 && !boxSeen; ++i) {
            progress.Report(static_cast<std::uint64_t>(i), 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        progress.ReaderMessages().Inform("Step 2");
        messageDone = true;
        // The box comes back while the rest is read.
        for (int i = 0; i < 100 && !boxBack; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    QVERIFY(workThread != std::this_thread::get_id());
    QVERIFY(boxSeen);
    QVERIFY(answered);
    QVERIFY(boxHiddenUnderMessage);
    QVERIFY(boxBack);
    QVERIFY(!progress.Cancelled());
    QVERIFY(!progress.Box()->isVisible());
}

void LoadProgressTest::cancelEndsTheLoadAndAnswersAtOnce() {
    LoadProgress progress(frame_.get(), "Loading test", AppMessages(), 0);
    bool clicked = false;
    Poll([&] {
        if (!progress.Box()->isVisible()) return false;
        QTest::mouseClick(progress.Box()->CancelButton(), Qt::LeftButton);
        clicked = true;
        return true;
    });
    int reports = 0;
    progress.Run([&] {
        // A reader asks now and then whether to go on.
        while (progress.Report(static_cast<std::uint64_t>(reports % 100), 100) && reports < 2000) {
            ++reports;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QVERIFY(clicked);
    QVERIFY(progress.Cancelled());
    QVERIFY(reports < 2000);
    QVERIFY(!progress.Box()->CancelButton()->isEnabled());
}

void LoadProgressTest::failedOrCancelledLoadKeepsTheWindowsState_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("failed, maximised") << false << true;
    QTest::newRow("cancelled, maximised") << true << true;
    QTest::newRow("failed, normal") << false << false;
}

void LoadProgressTest::failedOrCancelledLoadKeepsTheWindowsState() {
    QFETCH(bool, cancel);
    QFETCH(bool, maximised);
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    if (maximised) frame_->MdiArea()->currentSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    QList<Qt::WindowStates> before;
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList()) before << w->windowState();
    QMdiSubWindow* active = frame_->MdiArea()->currentSubWindow();

    QStringList messages;
    QtOpenUi ui(*frame_);
    OpenUi::WindowResult result;
    if (cancel) {
        // A long file: the test waits for the box (shown at once) and
        // cancels it.
        LoadProgress::defaultShowAfterMs = 0;
        const std::filesystem::path dir = dir_->path().toStdString();
        {
            std::ofstream out(dir / "long.txt");
            for (int r = 0; r < 400000; ++r) out << 950101 + r % 28 << " 1.5 2.5\n";
        }
        Poll([&] {
            QWidget* w = QApplication::activeModalWidget();
            auto* box = qobject_cast<LoadProgressBox*>(w);
            if (!box) return false;
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            return true;
        });
        result = ui.OpenWindow(MakeTextWorkbook(kFileAscii, "long.txt", 0),
                               MakeFileRequest(kFileAscii, dir, "long.txt", false));
        LoadProgress::defaultShowAfterMs = 400;
        QCOMPARE(int(result), int(OpenUi::WindowResult::Cancelled));
    } else {
        // A file that is gone: the reader's error is answered with OK.
        Poll([&] {
            QMessageBox* box = ShownMessageBox();
            if (!box) return false;
            messages << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            return true;
        });
        result = ui.OpenWindow(MakeTextWorkbook(kFileAscii, "gone.txt", 0),
                               MakeFileRequest(kFileAscii, dir_->path().toStdString(),
                                               "gone.txt", false));
        QCOMPARE(int(result), int(OpenUi::WindowResult::LoadFailed));
        QCOMPARE(messages, QStringList({kCannotOpenFile}));
    }
    QCoreApplication::processEvents();
    QList<Qt::WindowStates> after;
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList()) after << w->windowState();
    QCOMPARE(after.size(), 2);
    QCOMPARE(frame_->Windows().Count(), 2);
    QCOMPARE(after, before);
    QCOMPARE(frame_->MdiArea()->currentSubWindow(), active);
    QCOMPARE(active->isMaximized(), maximised);
}

QTEST_MAIN(LoadProgressTest)
#include "LoadProgressTest.moc"
