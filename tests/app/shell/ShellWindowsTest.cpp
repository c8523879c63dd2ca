// What the main window shows around the workbooks: the program's icon, the
// help window, the message boxes' icons, the prompts of disabled commands,
// the exit button and the chart pane of a workbook that asked for charts.

#include "app/charts/CChartSplitter.h"
#include "app/shell/CAboutDlg.h"
#include "app/shell/CHelpWindow.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPalette.h"
#include "app/shell/CommandProgress.h"
#include "app/shell/ProgramIcon.h"
#include "app/shell/QtMessages.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <filesystem>
#include <memory>

using namespace tavo;
using namespace tavo::app;

// Builds a fresh main window on its own temporary directory for each test, runs commands on it by
// id, and checks what the user would see: icons, the status bar, the help window and a workbook's
// panes. Message boxes block their caller, so the handler that closes them is queued first. Mouse
// moves and layout take effect later, so those checks retry until the expected state is there. The
// progress label and message box tests use the main window only as background.
class ShellWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void progressLabelIsTheCommandsName_data();
    void progressLabelIsTheCommandsName();
    void programIconOnEveryWindow();
    void helpWindowFollowsTheGuidesLinks();
    void messageIconFollowsTheText_data();
    void messageIconFollowsTheText();
    void disabledCommandsShowTheirPrompts();
    void exitButtonSaysWhatItDoes();
    void chartPaneWhenChartsWereAskedFor_data();
    void chartPaneWhenChartsWereAskedFor();

private:
    // The directory the main window is started in; valid only while dir_ is set, between init and
    // cleanup.
    std::filesystem::path Start() const { return dir_->path().toStdString(); }
    // Declared before frame_, so that it would also be destroyed after it.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// Runs f on the next visible modal dialog of type T.
template <class T, class F> void OnModal(F f, int tries = 300) {
    // Has to be called before the statement that opens the dialog, which blocks until f closes it.
    // It looks every 10 ms, 301 times at most, about three seconds in all.
    QTimer::singleShot(10, [f, tries] {
        if (auto* t = qobject_cast<T*>(QApplication::activeModalWidget()); t && t->isVisible()) {
            f(t);
            return;
        }
        if (tries > 0)
            OnModal<T>(f, tries - 1);
        else
            qWarning("no modal dialog appeared");
    });
}

// Finds a button by the command id kept in its default action's data. Buttons without a default
// action are passed over, and null means that the bar has no button for the id.
QToolButton* ButtonOf(QWidget* bar, int id) {
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->data().toInt() == id) return b;
    return nullptr;
}

} // namespace

// Qt Test runs this before every test function and every data row, so no open workbook or status
// text is carried from one to the next.
void ShellWindowsTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(Start());
    frame_->resize(1000, 700);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void ShellWindowsTest::cleanup() {
    // The window goes first, while the directory it was started in still exists.
    frame_.reset();
    dir_.reset();
}

void ShellWindowsTest::programIconOnEveryWindow() {
    // The shipped drawing is one the toolkit reads.
    QSvgRenderer shipped(QString(TAVO_SOURCE_DIR "/data/tavo.svg"));
    QVERIFY(shipped.isValid());
    QCOMPARE(shipped.defaultSize(), QSize(256, 256));

    const QIcon icon = ProgramIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QVERIFY(icon.availableSizes().contains(QSize(256, 256)));
    // Drawn, not blank: the middle of the large size is opaque.
    QVERIFY(qAlpha(icon.pixmap(256, 256).toImage().pixel(128, 128)) == 255);
    // The cache key identifies an icon's shared data, so equal keys mean that a window uses the
    // application's icon itself, not one that merely looks alike.
    const qint64 key = QApplication::windowIcon().cacheKey();
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(frame_->windowIcon().cacheKey(), key);
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    QCOMPARE(frame_->ActiveFrame()->windowIcon().cacheKey(), key);

    CAboutDlg about(frame_.get());
    auto* shown = about.findChild<QLabel*>("programIcon");
    QVERIFY(shown);
    // QLabel gives back only a pixmap, so here the drawn images are compared, at 48 by 48.
    QCOMPARE(shown->pixmap().toImage(), icon.pixmap(48, 48).toImage());
}

void ShellWindowsTest::helpWindowFollowsTheGuidesLinks() {
    // The help command looks in the start directory, which is empty at this point, so the guide is
    // copied there first.
    std::filesystem::copy_file(TAVO_SOURCE_DIR "/data/TAVO.html", Start() / kHelpFileName);
    QVERIFY(frame_->RunCommand(ID_HELP));
    CHelpWindow* help = frame_->HelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Tavoscope user guide"));
    QTextBrowser* browser = help->Browser();
    QVERIFY(browser->toPlainText().contains("Saving and closing"));
    QVERIFY(!help->BackAction()->isEnabled());

    // A link of the guide stays in the window; Back returns.
    QList<QUrl> outside;
    // Takes the place of the desktop's viewer: the links are collected instead of opened, and true
    // reports them as handled.
    help->openExternal = [&outside](const QUrl& url) {
        outside << url;
        return true;
    };
    emit browser->anchorClicked(QUrl("#saving"));
    QCOMPARE(browser->source().fragment(), QString("saving"));
    QVERIFY(help->BackAction()->isEnabled());
    help->BackAction()->trigger();
    QVERIFY(browser->source().fragment().isEmpty());
    QVERIFY(help->ForwardAction()->isEnabled());
    // A link out of the guide goes to the desktop's viewer.
    emit browser->anchorClicked(QUrl("https://example.org/guide"));
    QCOMPARE(outside, QList<QUrl>({QUrl("https://example.org/guide")}));
    // The page on show is still the guide, so the outside link did not replace it.
    QVERIFY(browser->source().isLocalFile());
    QVERIFY(CHelpWindow::IsGuideLink(QUrl("other.html")));
    QVERIFY(!CHelpWindow::IsGuideLink(QUrl("mailto:someone@example.org")));

    // Help again shows the same window from the start.
    emit browser->anchorClicked(QUrl("#settings"));
    QVERIFY(frame_->RunCommand(ID_HELP));
    QCOMPARE(frame_->HelpWindow(), help);
    // The fragment "settings" is gone and Back is disabled, so the second Help also clears the
    // history of the first visit.
    QVERIFY(browser->source().fragment().isEmpty());
    QVERIFY(!help->BackAction()->isEnabled());
}

void ShellWindowsTest::messageIconFollowsTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << "Error - Master file corrupted." << false
                           << int(QMessageBox::Critical);
    QTest::newRow("warning") << "Warning - Master file may contain errors." << false
                             << int(QMessageBox::Warning);
    QTest::newRow("other") << "Sorry - Unable to load the file." << false
                           << int(QMessageBox::Information);
    QTest::newRow("question") << "Save changes to New File?" << true << int(QMessageBox::Question);
}

void ShellWindowsTest::messageIconFollowsTheText() {
    QFETCH(QString, text);
    QFETCH(bool, question);
    QFETCH(int, icon);
    bool seen = false;
    // Queued before Ask or Inform, since neither returns until the box has been closed.
    OnModal<QMessageBox>([&](QMessageBox* box) {
        seen = true;
        QCOMPARE(box->text(), text); // the text as it stands
        QCOMPARE(int(box->icon()), icon);
        box->reject();
    });
    const std::string t = text.toStdString();
    if (question)
        AppMessages().Ask(t, Buttons::SaveDiscardCancel);
    else
        AppMessages().Inform(t);
    QVERIFY(seen);
}

// Follows the mouse over disabled commands in a menu, a palette and the toolbar. Their prompts
// have to appear all the same, and have to go once the mouse leaves or the menu closes.
void ShellWindowsTest::disabledCommandsShowTheirPrompts() {
    QStatusBar* status = frame_->statusBar();
    // A disabled menu item (no workbook: nothing to save).
    QMenu* file = frame_->menuBar()->findChild<QMenu*>("File");
    QVERIFY(file);
    QAction* saveAscii = frame_->Action(32806);
    QVERIFY(!saveAscii->isEnabled());
    // popup returns at once, where exec would wait inside the menu and the mouse move below would
    // never be reached.
    file->popup(frame_->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    QTest::mouseMove(file, file->actionGeometry(saveAscii).center());
    QTRY_COMPARE(status->currentMessage(), QString("Save the active file as ASCII data file"));
    file->hide();
    QCOMPARE(status->currentMessage(), QString());

    // A disabled palette button, then the palette's empty strip.
    QVERIFY(frame_->RunCommand(ID_VIEW_PALETTE));
    CPalette* palette = frame_->SmallPalette();
    QVERIFY(QTest::qWaitForWindowExposed(palette));
    QToolButton* library = ButtonOf(palette, 32773);
    QVERIFY(library);
    QVERIFY(!library->isEnabled());
    // The mouse as the window system moves it, into the palette's window.
    QTest::mouseMove(palette->windowHandle(), library->mapTo(palette, library->rect().center()));
    QTRY_COMPARE(status->currentMessage(),
                 QString("Select an indicator from the library TaVO.LIB"));
    // Two pixels below the palette's top edge there is no button, so the prompt of the last one
    // has to be cleared.
    QTest::mouseMove(palette->windowHandle(), QPoint(palette->width() / 2, 2));
    QTRY_COMPARE(status->currentMessage(), QString());

    // The main toolbar's buttons, built anew for its short form and back.
    QVERIFY(frame_->RunCommand(ID_TOOLBAR_SHORT));
    QVERIFY(frame_->RunCommand(ID_TOOLBAR_LONG));
    // Buttons deleted with deleteLater remain children until this event is handled, and ButtonOf
    // might otherwise return one of the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old buttons go
    QToolBar* bar = frame_->MainToolbar();
    QToolButton* save = ButtonOf(bar, 57603);
    QVERIFY(save);
    // A new button sits at the left edge until the layout has run, and a position taken before
    // that would send the mouse to the wrong place.
    QTRY_VERIFY(save->isVisible() && save->geometry().left() > 0); // laid out
    QVERIFY(!save->isEnabled());
    QTest::mouseMove(frame_->windowHandle(), save->mapTo(frame_.get(), save->rect().center()));
    QTRY_COMPARE(status->currentMessage(), frame_->Action(57603)->statusTip());
    // Guards the comparison above, which would also hold if both texts were empty.
    QVERIFY(!status->currentMessage().isEmpty());

    // Once a workbook is open the command runs, and the toolkit's own
    // prompt takes over.
    QVERIFY(frame_->RunCommand(ID_FILE_NEW));
    frame_->UpdateCommandStates();
    QVERIFY(library->isEnabled());
}

void ShellWindowsTest::exitButtonSaysWhatItDoes() {
    QVERIFY(frame_->RunCommand(ID_VIEW_PALETTE));
    QToolButton* exit = ButtonOf(frame_->SmallPalette(), ID_APP_EXIT);
    QVERIFY(exit);
    QCOMPARE(exit->toolTip(), QString(kExitToolTip));
    // Not the toolkit's "close this window" cross.
    const QImage cross =
        frame_->style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(24, 24).toImage();
    // Compared as drawn images of the same size, since two icons can look alike without sharing
    // data.
    QVERIFY(exit->icon().pixmap(24, 24).toImage() != cross);
}

void ShellWindowsTest::chartPaneWhenChartsWereAskedFor_data() {
    QTest::addColumn<int>("charts");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("pane");
    QTest::newRow("charts asked for") << 1 << true << true;
    QTest::newRow("no charts asked for") << 0 << true << false;
    // Charts are asked for here, but the loader reports failure: the window still opens, without
    // the pane.
    QTest::newRow("load failed") << 1 << false << false;
}

void ShellWindowsTest::chartPaneWhenChartsWereAskedFor() {
    QFETCH(int, charts);
    QFETCH(bool, loads);
    QFETCH(bool, pane);
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->title = "IBM(MetaStock)";
    wb->chartsShown = static_cast<std::int16_t>(charts);
    // The function fills the workbook in place of a file reader, and its result decides whether
    // the load counts as successful.
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), [loads](Workbook& w) {
        w.data.SetCell(1, 1, "950101");
        w.lastUsedColumn = 1;
        return loads;
    });
    QVERIFY(f);
    QCOMPARE(f->ChartPane() != nullptr, pane);
    // One pane is the grid; the chart pane makes it two.
    QCOMPARE(f->Splitter()->count(), pane ? 2 : 1);
    // The option itself is kept for the next file.
    QCOMPARE(f->GridEntry()->GetWorkbook().chartsShown, std::int16_t(charts));
}

// The "&" of the menu text goes, as do the tab with the keys and any dots at the end, and then "
// ..." is added. "&Print...\tCtrl+P" becomes "Print", then "Print ...". Text without dots gets the
// same ending.
void ShellWindowsTest::progressLabelIsTheCommandsName_data() {
    QTest::addColumn<QString>("menuText");
    QTest::addColumn<QString>("label");
    QTest::newRow("two dots") << "Save as &Ascii file.."
                              << "Save as Ascii file ...";
    QTest::newRow("three dots and keys") << "&Print...\tCtrl+P"
                                         << "Print ...";
    QTest::newRow("dots before the keys") << "Fill rows..\tCtrl+F"
                                          << "Fill rows ...";
    QTest::newRow("no dots") << "Delete rows\tCtrl+D"
                             << "Delete rows ...";
    QTest::newRow("a reader's step") << "Reading the data file"
                                     << "Reading the data file ...";
}

void ShellWindowsTest::progressLabelIsTheCommandsName() {
    QFETCH(QString, menuText);
    QFETCH(QString, label);
    // Kept in a variable because the string_view below only points into it.
    const QByteArray utf8 = menuText.toUtf8();
    QCOMPARE(
        ProgressLabel(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))),
        label);
}

QTEST_MAIN(ShellWindowsTest)
#include "ShellWindowsTest.moc"
