// Closing a changed workbook, and leaving the program with changed
// workbooks, asks "Save changes to ...?" with Save, Discard and Cancel,
// answered here as a user would: Save through the Save As dialog, Discard,
// Cancel, and a Save whose file dialog is cancelled.

#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "support/ModalScript.h"
#include "support/ScratchDir.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>
#include <sstream>

using namespace tavo;
using namespace tavo::app;
using tavo_test::ChooseFile;
using tavo_test::ModalScript;

class CloseQuestionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unchangedWorkbookClosesWithoutAWord();
    void closeAsksAndFollowsTheAnswer_data();
    void closeAsksAndFollowsTheAnswer();
    void saveOfATextWorkbookUsesItsOwnType();
    void theAnswersHaveTheirKeys_data();
    void theAnswersHaveTheirKeys();
    void quitAsksOncePerChangedWorkbook();
    void cancelledQuitKeepsEverythingOpen();
    void cleanupTestCase();

private:
    std::filesystem::path Start() const { return dir_->path().toStdString(); }
    CSplitterFrame* NewChangedWorkbook(const QString& text);
    int OpenWindows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return static_cast<int>(frame_->MdiArea()->subWindowList().size());
    }
    std::unique_ptr<tavo_test::ScratchDir> config_;
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

QStringList questions;

// Answers the next save question with the button, recording its text.
void Answer(ModalScript& script, QMessageBox::StandardButton button) {
    script.On<QMessageBox>([button](QMessageBox* box) {
        questions << box->text();
        QVERIFY(box->button(QMessageBox::Save));
        QVERIFY(box->button(QMessageBox::Discard));
        QVERIFY(box->button(QMessageBox::Cancel));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Save));
        box->button(button)->click();
    });
}

// Saves to the path in the Save As dialog (or cancels it with an empty
// path), recording the filters it offered.
void SaveAs(ModalScript& script, const std::filesystem::path& path,
            QStringList* filters = nullptr) {
    script.On<QFileDialog>([path, filters](QFileDialog* dlg) {
        if (filters) *filters = dlg->nameFilters();
        if (path.empty())
            dlg->reject();
        else
            ChooseFile(dlg, path);
    });
}

std::string FileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

void CloseQuestionTest::initTestCase() {
    // The file dialog must be Qt's own, to be answered from the test, and
    // what it remembers goes to a folder of the test's own.
    config_ = std::make_unique<tavo_test::ScratchDir>();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->Path().string()));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void CloseQuestionTest::cleanupTestCase() {
    config_.reset();
}

void CloseQuestionTest::init() {
    questions.clear();
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(Start());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void CloseQuestionTest::cleanup() {
    frame_.reset();
    dir_.reset();
}

CSplitterFrame* CloseQuestionTest::NewChangedWorkbook(const QString& text) {
    if (!frame_->RunCommand(ID_FILE_NEW)) return nullptr;
    CGridEntry* view = frame_->ActiveView();
    QTest::keyClicks(view->Editor(), text);
    QTest::keyClick(view->Editor(), Qt::Key_Tab);
    return frame_->ActiveFrame();
}

void CloseQuestionTest::unchangedWorkbookClosesWithoutAWord() {
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    // Moving about and sizing change nothing that a Save would write.
    QTest::keyClick(frame_->ActiveView()->Editor(), Qt::Key_Down);
    QVERIFY(frame_->RunCommand(ID_SIZE_GRID_WIDER));
    QVERIFY(frame_->RunCommand(ID_FILE_CLOSE));
    QCOMPARE(OpenWindows(), 0);
    QCOMPARE(questions, QStringList());
}

void CloseQuestionTest::closeAsksAndFollowsTheAnswer_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::newRow("Save") << int(QMessageBox::Save) << true << true << true;
    QTest::newRow("Save, file dialog cancelled")
        << int(QMessageBox::Save) << false << false << false;
    QTest::newRow("Discard") << int(QMessageBox::Discard) << false << true << false;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false << false;
}

void CloseQuestionTest::closeAsksAndFollowsTheAnswer() {
    QFETCH(int, button);
    QFETCH(bool, chooseFile);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QVERIFY(NewChangedWorkbook("42"));
    const std::filesystem::path target = Start() / "typed.txt";
    QStringList filters;
    ModalScript script;
    Answer(script, QMessageBox::StandardButton(button));
    if (button == QMessageBox::Save)
        SaveAs(script, chooseFile ? target : std::filesystem::path(), &filters);
    QVERIFY(frame_->RunCommand(ID_FILE_CLOSE));
    QVERIFY(script.Finished());
    QCOMPARE(questions, QStringList({"Save changes to New File?"}));
    QCOMPARE(OpenWindows(), closes ? 0 : 1);
    QCOMPARE(std::filesystem::exists(target), written);
    if (button == QMessageBox::Save) {
        // A new workbook has no Save of its own: the Save As offers the
        // three text formats and CSV, Synaptrix first.
        QCOMPARE(filters.size(), 4);
        QVERIFY(filters.front().startsWith("Synaptrix"));
        QVERIFY(filters.back().startsWith("CSV"));
    }
    if (written) QVERIFY(FileText(target).rfind("TITLE\tNew File\r\n", 0) == 0);
    if (!closes) {
        // Still changed: the next close asks again.
        questions.clear();
        ModalScript again;
        Answer(again, QMessageBox::Discard);
        QVERIFY(frame_->RunCommand(ID_FILE_CLOSE));
        QVERIFY(again.Finished());
        QCOMPARE(questions.size(), 1);
        QCOMPARE(OpenWindows(), 0);
    }
}

void CloseQuestionTest::theAnswersHaveTheirKeys_data() {
    QTest::addColumn<char>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+D discards") << 'D' << true;
    QTest::newRow("Alt+C cancels") << 'C' << false;
    QTest::newRow("Alt+S saves") << 'S' << false; // its Save As is cancelled
}

void CloseQuestionTest::theAnswersHaveTheirKeys() {
    QFETCH(char, key);
    QFETCH(bool, closes);
    QVERIFY(NewChangedWorkbook("42"));
    QStringList texts;
    bool saveAsShown = false;
    ModalScript script;
    QPointer<QMessageBox> asked;
    // A mnemonic works in the active window: the key is pressed once the
    // question is that.
    script.Until([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return false;
        if (!box->isActiveWindow()) {
            box->activateWindow();
            return false;
        }
        asked = box;
        for (auto b : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
            texts << box->button(b)->text();
        QTest::keyClick(box, Qt::Key(key), Qt::AltModifier);
        return true;
    });
    // The key answered: the question is gone (else the script closes it
    // and the test fails, rather than waiting for ever).
    script.Until([&] { return !asked || !asked->isVisible(); });
    if (key == 'S')
        script.On<QFileDialog>([&](QFileDialog* dlg) {
            saveAsShown = true;
            dlg->reject();
        });
    QVERIFY(frame_->RunCommand(ID_FILE_CLOSE));
    QTRY_VERIFY(script.Finished());
    QCOMPARE(texts, QStringList({"&Save", "&Discard", "&Cancel"}));
    QCOMPARE(saveAsShown, key == 'S');
    QCOMPARE(OpenWindows(), closes ? 0 : 1);
}

void CloseQuestionTest::saveOfATextWorkbookUsesItsOwnType() {
    // An ASCII workbook's Save writes ASCII, and the close then goes on.
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    wb->fileName = "prices.txt";
    wb->title = "prices.txt(ascii)";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), [](Workbook& w) {
        w.data.SetCell(1, 1, "1.5");
        w.lastUsedColumn = 1;
        return true;
    });
    QVERIFY(f);
    QTest::keyClicks(f->GridEntry()->Editor(), "2.5");
    const std::filesystem::path target = Start() / "prices.txt";
    QStringList filters;
    ModalScript script;
    Answer(script, QMessageBox::Save);
    SaveAs(script, target, &filters);
    f->close();
    QVERIFY(script.Finished());
    QCOMPARE(questions, QStringList({"Save changes to prices.txt(ascii)?"}));
    QCOMPARE(filters.size(), 1);
    QVERIFY(filters.front().startsWith("ascii"));
    QCOMPARE(FileText(target), std::string("2.5\t\r\n"));
    QCOMPARE(OpenWindows(), 0);
}

void CloseQuestionTest::quitAsksOncePerChangedWorkbook() {
    CSplitterFrame* first = NewChangedWorkbook("1");
    QVERIFY(frame_->RunCommand(ID_FILE_NEW)); // unchanged: not asked about
    CSplitterFrame* third = NewChangedWorkbook("3");
    QVERIFY(first && third);
    third->setWindowTitle("third");
    third->GridEntry()->GetWorkbook().title = "third";
    const std::filesystem::path target = Start() / "third.txt";
    // The first is discarded; the second question comes with the third
    // window in front, and Save writes it.
    ModalScript script;
    Answer(script, QMessageBox::Discard);
    script.On<QMessageBox>([&](QMessageBox* box) {
        QCOMPARE(frame_->ActiveFrame(), third);
        questions << box->text();
        box->button(QMessageBox::Save)->click();
    });
    SaveAs(script, target);
    QVERIFY(frame_->close());
    QVERIFY(script.Finished());
    QCOMPARE(questions, QStringList({"Save changes to New File?", "Save changes to third?"}));
    QVERIFY(frame_->isHidden());
    QVERIFY(std::filesystem::exists(target));
    QVERIFY(std::filesystem::exists(Start() / kSettingsFileName));
    // The windows go with the program without being asked about again.
    QVERIFY(first->close());
    QCOMPARE(questions.size(), 2);
}

void CloseQuestionTest::cancelledQuitKeepsEverythingOpen() {
    QVERIFY(NewChangedWorkbook("1"));
    QVERIFY(NewChangedWorkbook("2"));
    ModalScript script;
    Answer(script, QMessageBox::Discard);
    Answer(script, QMessageBox::Cancel);
    QVERIFY(!frame_->close());
    QVERIFY(script.Finished());
    QCOMPARE(questions, QStringList({"Save changes to New File?", "Save changes to New File?"}));
    QVERIFY(frame_->isVisible());
    QCOMPARE(OpenWindows(), 2);
    QVERIFY(!std::filesystem::exists(Start() / kSettingsFileName));
    // The discarded one still holds its change.
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList())
        QVERIFY(static_cast<CSplitterFrame*>(w)->GridEntry()->GetWorkbook().HasUnsavedChanges());
}

QTEST_MAIN(CloseQuestionTest)
#include "CloseQuestionTest.moc"
