// Loading a file into a workbook window: the work runs off the window's
// thread, a message of the reader comes up over the progress box and is
// answered with OK, Cancel ends the load, and a failed or cancelled load
// leaves the other windows as they were (maximised or not).

#include "app/formats/LoadProgress.h"

#include "app/formats/FormatCommands.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/CGridEntry.h"
#include "formats/MarketReaders.h"
#include "formats/OpenFlow.h"
#include "formats/TextReaders.h"
#include "support/ModalScript.h"
#include "support/RecordingMessages.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ModalScript;

class LoadProgressTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messageDuringALoadIsOnTopAndAnsweredWithOk();
    void cancelEndsTheLoadAndAnswersAtOnce();
    void failedOrCancelledLoadKeepsTheWindowsState_data();
    void failedOrCancelledLoadKeepsTheWindowsState();
    void missingDataFileIsNamedUnderTheMessage();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// A one-way signal between the window's thread and the worker. The wait is
// bounded only so that a fault fails the test instead of hanging it.
class Flag {
public:
    void Set() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [this] { return set_; });
    }
    bool IsSet() {
        std::lock_guard<std::mutex> lock(mutex_);
        return set_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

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
    Flag boxSeen, boxBack;
    std::atomic<bool> messageDone{false};
    std::thread::id workThread;
    bool boxHiddenUnderMessage = false;
    ModalScript script;
    script.Until([&] {
        if (!progress.Box()->isVisible()) return false;
        boxSeen.Set();
        return true;
    });
    script.On<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(box->text(), QString("Step 2"));
        // The message is the window on top; the progress box waits.
        boxHiddenUnderMessage = !progress.Box()->isVisible() && box->isVisible();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    script.Until([&] {
        if (!messageDone || !progress.Box()->isVisible()) return false;
        boxBack.Set();
        return true;
    });
    bool workerSawBox = false, workerSawBoxBack = false;
    progress.Run([&] {
        workThread = std::this_thread::get_id();
        progress.Report(1, 100);
        workerSawBox = boxSeen.Wait();
        progress.ReaderMessages().Inform("Step 2");
        messageDone = true;
        // The box comes back while the rest is read.
        workerSawBoxBack = boxBack.Wait();
    });
    QVERIFY(script.Finished());
    QVERIFY(workThread != std::this_thread::get_id());
    QVERIFY(workerSawBox);
    QVERIFY(boxHiddenUnderMessage);
    QVERIFY(workerSawBoxBack);
    QVERIFY(!progress.Cancelled());
    QVERIFY(!progress.Box()->isVisible());
}

void LoadProgressTest::cancelEndsTheLoadAndAnswersAtOnce() {
    LoadProgress progress(frame_.get(), "Loading test", AppMessages(), 0);
    Flag reported, clicked;
    ModalScript script;
    script.Until([&] {
        if (!progress.Box()->isVisible() || !reported.IsSet()) return false;
        QTest::mouseClick(progress.Box()->CancelButton(), Qt::LeftButton);
        clicked.Set();
        return true;
    });
    bool goOnBefore = false, goOnAfter = true, sawClick = false;
    progress.Run([&] {
        // A reader asks now and then whether to go on; the first answer
        // after Cancel is no.
        goOnBefore = progress.Report(10, 100);
        reported.Set();
        sawClick = clicked.Wait();
        goOnAfter = progress.Report(20, 100);
    });
    QVERIFY(script.Finished());
    QVERIFY(goOnBefore);
    QVERIFY(sawClick);
    QVERIFY(!goOnAfter);
    QVERIFY(progress.Cancelled());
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
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList())
        before << w->windowState();
    QMdiSubWindow* active = frame_->MdiArea()->currentSubWindow();

    QStringList messages;
    QtOpenUi ui(*frame_);
    OpenUi::WindowResult result;
    ModalScript script;
    if (cancel) {
        // A file long enough to ask whether to go on; the reader is held at
        // its first question until the box (shown at once) is cancelled.
        LoadProgress::defaultShowAfterMs = 0;
        const std::filesystem::path dir = dir_->path().toStdString();
        {
            std::ofstream out(dir / "long.txt");
            for (int r = 0; r < 40000; ++r)
                out << 950101 + r % 28 << " 1.5 2.5\n";
        }
        Flag cancelled;
        script.On<LoadProgressBox>([&](LoadProgressBox* box) {
            QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            cancelled.Set();
        });
        LoadRequest request = MakeFileRequest(kFileAscii, dir, "long.txt", false);
        request.progress = [&cancelled](std::uint64_t, std::uint64_t) { return cancelled.Wait(); };
        result = ui.OpenWindow(MakeTextWorkbook(kFileAscii, "long.txt", 0), request);
        LoadProgress::defaultShowAfterMs = 400;
        QVERIFY(cancelled.IsSet());
        QCOMPARE(int(result), int(OpenUi::WindowResult::Cancelled));
    } else {
        // A file that is gone: the reader's error is answered with OK.
        script.On<QMessageBox>([&](QMessageBox* box) {
            messages << box->text();
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        });
        result = ui.OpenWindow(
            MakeTextWorkbook(kFileAscii, "gone.txt", 0),
            MakeFileRequest(kFileAscii, dir_->path().toStdString(), "gone.txt", false));
        QCOMPARE(int(result), int(OpenUi::WindowResult::LoadFailed));
        QCOMPARE(messages, QStringList({kCannotOpenFile}));
    }
    QVERIFY(script.Finished());
    QCoreApplication::processEvents();
    QList<Qt::WindowStates> after;
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList())
        after << w->windowState();
    QCOMPARE(after.size(), 2);
    QCOMPARE(frame_->Windows().Count(), 2);
    QCOMPARE(after, before);
    QCOMPARE(frame_->MdiArea()->currentSubWindow(), active);
    QCOMPARE(active->isMaximized(), maximised);
}

void LoadProgressTest::missingDataFileIsNamedUnderTheMessage() {
    // A listed security whose data file is gone: the reader's message,
    // shown over the window, names the file on a line of its own.
    const std::filesystem::path dir = dir_->path().toStdString();
    LoadRequest request;
    request.type = kFileMetaStock;
    request.directory = dir;
    request.dataFileName = "F7.dat";
    request.fieldsPerRecord = 5;
    request.recordLength = 20;
    request.fileName = "IBM";
    request.title = "IBM(MetaStock)";
    QStringList messages;
    ModalScript script;
    script.On<QMessageBox>([&](QMessageBox* box) {
        messages << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QtOpenUi ui(*frame_);
    const OpenUi::WindowResult result =
        ui.OpenWindow(MakeSecurityWorkbook(kFileMetaStock, request, 0), request);
    QVERIFY(script.Finished());
    QCOMPARE(int(result), int(OpenUi::WindowResult::LoadFailed));
    const QString file = QString::fromStdString((dir / "F7.dat").lexically_normal().string());
    QCOMPARE(messages, QStringList({QString(kDataFileMissing) + "\nFile: " + file}));
}

QTEST_MAIN(LoadProgressTest)
#include "LoadProgressTest.moc"
