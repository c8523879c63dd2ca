// The main window: command routing and enabling, the bars and their
// dialog-bar switches, the sizing commands, the dialog-bar mirroring of the
// in-cell editor, the header grid, start-up and printing to PDF.

#include "app/shell/AppCommands.h"
#include "app/shell/CDialogBar.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPalette.h"
#include "app/shell/CTavoApp.h"
#include "app/shell/GridPrinter.h"
#include "shell/CommandTable.h"
#include "support/RecordingMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>
#include <fstream>

using namespace tavo;
using namespace tavo::app;

// QtTest runs the private slots in the order declared; a slot ending in _data fills the table of
// rows for the slot named before it, which then runs once for each row. Tests of the window build
// their own Shown, so no bar or workbook carries over, but commands registered with
// RegisterCommand are not part of a window and have to be taken back by hand.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void menusComeFromTheTable();
    void routingPrefersTheViewAndNeedsAWorkbookForIt();
    void switchesTrackTheBars();
    void sizingCommands();
    void dialogBarMirrorsTheEditor();
    void headerGridForSynaptrixFiles();
    void headerGridShowsEveryRowWhole_data();
    void headerGridShowsEveryRowWhole();
    void insertTogglesOverwrite();
    void toolbarForms();
    void closeCascadeAndTile();
    void startupOrderAndFirstStartPalette_data();
    void startupOrderAndFirstStartPalette();
    void missingProviderEndsStartup_data();
    void missingProviderEndsStartup();
    void printsToPdf_data();
    void printsToPdf();
    void printsEveryPageWithItsHeading();
};

namespace {
// A main window on screen, started in a temporary directory. dir must stay declared before frame:
// the frame is built from its path, and in destruction the frame goes first, while the directory
// still exists.
struct Shown {
    QTemporaryDir dir;
    CMainFrame frame{dir.path().toStdString()};
    Shown() {
        frame.resize(1000, 700);
        frame.show();
        // The geometry checks need a window that has been laid out and shown. A constructor cannot
        // end the test, so a timeout only leaves a warning in the log.
        if (!QTest::qWaitForWindowExposed(&frame)) qWarning("main window not exposed");
    }
};
} // namespace

void MainFrameTest::menusComeFromTheTable() {
    Shown s;
    QStringList titles;
    for (QAction* m : s.frame.menuBar()->actions())
        titles << m->text();
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Row", "&Column", "O&perations", "&Indicators",
                                  "C&hart", "&Window", "&Help"}));
    for (const CommandRow& row : CommandTable()) {
        QAction* a = s.frame.Action(row.id);
        QVERIFY2(a, qPrintable(QString::number(row.id)));
        // The table's texts are passed with their size, so nothing here relies on a terminating
        // zero.
        QCOMPARE(a->statusTip(), QString::fromUtf8(row.prompt.data(), row.prompt.size()));
        if (!row.text.empty())
            QCOMPARE(a->text(), QString::fromUtf8(row.text.data(), row.text.size()));
        // A row has a fixed set of key places, some of them empty. The action must have exactly as
        // many shortcuts as there are filled places, so a key that was dropped or added twice
        // shows up.
        int keys = 0;
        for (auto k : row.keys)
            keys += !k.empty();
        QCOMPARE(a->shortcuts().size(), keys);
    }
    QCOMPARE(s.frame.Action(ID_EDIT_COPY)->shortcuts().at(1), QKeySequence("Ctrl+Ins"));
    // Without a workbook the view's and frame's commands are off; later
    // parts' commands stay off until they register.
    for (int id : std::initializer_list<int>{ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_CLOSE,
                                             ID_SIZE_RESTORE_GRID, ID_DIALOGBAR_TOP})
        QVERIFY2(!s.frame.Action(id)->isEnabled(), qPrintable(QString::number(id)));
    for (int id : std::initializer_list<int>{int(ID_FILE_NEW), int(ID_APP_EXIT), ID_APP_ABOUT,
                                             ID_HELP, int(ID_FILE_PRINT_SETUP), 601})
        QVERIFY2(s.frame.Action(id)->isEnabled(), qPrintable(QString::number(id)));
    // A new workbook turns the same commands on. ID_DIALOGBAR_TOP is left out of the second list
    // because it has no handler and stays off.
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    for (int id : std::initializer_list<int>{ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_CLOSE,
                                             ID_SIZE_RESTORE_GRID})
        QVERIFY2(s.frame.Action(id)->isEnabled(), qPrintable(QString::number(id)));
}

// One command number is registered at two levels. Without a workbook the application's handler
// answers; once a view exists, the view's handler is taken instead. The order in calls proves
// which one ran, and "none" would appear if the view's handler were ever called without a view.
void MainFrameTest::routingPrefersTheViewAndNeedsAWorkbookForIt() {
    constexpr int kProbe = 39001; // a command of no part
    QStringList calls;
    RegisterCommand(kProbe, CommandLevel::Application,
                    {[&](CommandContext&) { calls << "app"; }, {}});
    RegisterCommand(kProbe, CommandLevel::View,
                    {[&](CommandContext& c) { calls << (c.view ? "view" : "none"); }, {}});
    // The check reads this variable by reference, so changing it between two RunCommand calls
    // shows that the check is asked again on each run and not remembered.
    bool mainEnabled = false;
    RegisterCommand(kProbe + 1, CommandLevel::MainFrame,
                    {[&](CommandContext&) { calls << "main"; },
                     [&](const CommandContext&) { return mainEnabled; }});
    Shown s;
    QVERIFY(s.frame.RunCommand(kProbe));
    QVERIFY(!s.frame.RunCommand(kProbe + 1)); // its check says no
    mainEnabled = true;
    QVERIFY(s.frame.RunCommand(kProbe + 1));
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    QVERIFY(s.frame.RunCommand(kProbe));
    QCOMPARE(calls, QStringList({"app", "main", "view"}));
    QVERIFY(!s.frame.RunCommand(ID_DIALOGBAR_TOP)); // no handler anywhere

    // A pending edit is in the table before any command runs.
    CGridEntry* view = s.frame.ActiveView();
    // The typed text is at first only in the editor, with editPending set. Running a command, even
    // one that has nothing to do with the cell, must write it to the table first. Cell(1, 1) is
    // A1, as row 0 and column 0 are for labels.
    QTest::keyClicks(view->Editor(), "99");
    QVERIFY(view->GetWorkbook().editPending);
    QVERIFY(s.frame.RunCommand(kProbe));
    QCOMPARE(std::string(view->GetWorkbook().data.Cell(1, 1)), std::string("99"));
    // The handlers of kProbe write to the local calls, so empty ones replace them before it goes
    // out of scope.
    RegisterCommand(kProbe, CommandLevel::View, {});
    RegisterCommand(kProbe, CommandLevel::Application, {});
}

void MainFrameTest::switchesTrackTheBars() {
    Shown s;
    CDialogBar* bar = s.frame.DialogBar();
    QToolBar* sizing = s.frame.SizingBar();
    // Counted once here and compared again after the bar was hidden and shown, so that a bar which
    // loses or doubles its buttons on the way is noticed.
    const int buttons = static_cast<int>(sizing->actions().size());
    QCOMPARE(buttons, 18);
    QVERIFY(bar->Switch(ID_VIEW_SIZINGBAR)->isChecked());
    QVERIFY(bar->Switch(ID_VIEW_TOOLBAR)->isChecked());
    QVERIFY(!bar->Switch(ID_VIEW_PALETTE)->isChecked());
    QVERIFY(!bar->Switch(ID_VIEW_TOOLPALETTE)->isEnabled());
    QCOMPARE(bar->Tools()->count(), 12);
    QVERIFY(!bar->Tools()->isEnabled());

    QTest::mouseClick(bar->Switch(ID_VIEW_SIZINGBAR), Qt::LeftButton);
    // isHidden tells whether the bar itself was hidden, whatever the state of the window around
    // it; isVisible would also depend on the window.
    QVERIFY(sizing->isHidden());
    QVERIFY(!bar->Switch(ID_VIEW_SIZINGBAR)->isChecked());
    QTest::mouseClick(bar->Switch(ID_VIEW_SIZINGBAR), Qt::LeftButton);
    QVERIFY(!sizing->isHidden());
    QCOMPARE(sizing->actions().size(), buttons);
    QCOMPARE(sizing->actions().at(0)->data().toInt(), int(ID_SIZE_RESTORE_GRID));

    QTest::mouseClick(bar->Switch(ID_VIEW_TOOLBAR), Qt::LeftButton);
    QVERIFY(s.frame.MainToolbar()->isHidden());
    // Hidden another way, the switch follows.
    s.frame.MainToolbar()->show();
    QVERIFY(bar->Switch(ID_VIEW_TOOLBAR)->isChecked());

    // The switch and the command work on the same palette: a click shows it, the command hides it,
    // and the switch must follow both.
    QTest::mouseClick(bar->Switch(ID_VIEW_PALETTE), Qt::LeftButton);
    QVERIFY(!s.frame.SmallPalette()->isHidden());
    QCOMPARE(s.frame.SmallPalette()->ButtonCount(), 5);
    QVERIFY(bar->Switch(ID_VIEW_PALETTE)->isChecked());
    QVERIFY(s.frame.RunCommand(ID_VIEW_PALETTE));
    QVERIFY(s.frame.SmallPalette()->isHidden());
    QVERIFY(!bar->Switch(ID_VIEW_PALETTE)->isChecked());
    QCOMPARE(s.frame.ToolPalette()->ButtonCount(), 12);
    QCOMPARE(s.frame.ToolPalette()->Columns(), 3);
}

// Sizes are kept in 1440ths of an inch and turned into pixels by the view. The checks look at
// different columns and rows each time, since a sizing command applies to the whole grid and not
// to the current cell.
void MainFrameTest::sizingCommands() {
    Shown s;
    // Nothing to size without a workbook.
    for (int id : std::initializer_list<int>{ID_SIZE_RESTORE_GRID, ID_SIZE_GRID_WIDER,
                                             ID_SIZE_GRID_TALLER, ID_SIZE_UNUSED})
        QVERIFY(!s.frame.RunCommand(id));
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    CGridEntry* view = s.frame.ActiveView();
    Grid& g = view->GetWorkbook().data;
    QVERIFY(s.frame.RunCommand(ID_SIZE_RESTORE_GRID));
    QCOMPARE(g.ColWidth(7), 600);
    QCOMPARE(g.RowHeight(12), 360);
    // One step up adds a fifth: 600 becomes 720 in width and 360 becomes 432 in height.
    QVERIFY(s.frame.RunCommand(ID_SIZE_GRID_WIDER));
    QVERIFY(s.frame.RunCommand(ID_SIZE_GRID_TALLER));
    QCOMPARE(g.ColWidth(19), 720);
    QCOMPARE(g.RowHeight(29), 432);
    // The command is accepted but changes nothing, so the width stays at 720.
    QVERIFY(s.frame.RunCommand(ID_SIZE_UNUSED));
    QCOMPARE(g.ColWidth(1), 720);
    // The view shows the new sizes and the editor still covers its cell.
    const int dpiX = view->logicalDpiX(), dpiY = view->logicalDpiY();
    // Multiplying before dividing keeps the precision: at 96 dpi, 720 * 96 / 1440 is 48 pixels,
    // and 432 * 96 / 1440 is 28.8, cut to 28. Header sections count from 0, so section 3 is the
    // grid's column 4.
    QCOMPARE(view->DataView()->horizontalHeader()->sectionSize(3), 720 * dpiX / 1440);
    QCOMPARE(view->DataView()->verticalHeader()->sectionSize(5), 432 * dpiY / 1440);
    QAbstractItemModel* model = view->DataView()->model();
    const QRect cell = view->DataView()->visualRect(model->index(0, 0));
    // The cell's rectangle is relative to the viewport and the editor's to the view, so the corner
    // has to be mapped before the two can be compared.
    QCOMPARE(view->Editor()->geometry().topLeft(),
             view->DataView()->viewport()->mapTo(view, cell.topLeft()));
    QCOMPARE(view->Editor()->width(), view->DataView()->horizontalHeader()->sectionSize(0) + 1);
}

// Follows one text through both edit fields: typed in the editor it appears in the box, typed in
// the box it appears in the editor, and Return, Tab or a click elsewhere writes it to the table.
void MainFrameTest::dialogBarMirrorsTheEditor() {
    Shown s;
    QLineEdit* box = s.frame.DialogBar()->CellText();
    QLineEdit* reference = s.frame.DialogBar()->CellReference();
    QVERIFY(!box->isEnabled());
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    CGridEntry* view = s.frame.ActiveView();
    Workbook& wb = view->GetWorkbook();
    CMyEdit* editor = view->Editor();
    QVERIFY(box->isEnabled());
    QCOMPARE(reference->text(), QString("A1"));

    QTest::keyClicks(editor, "42");
    QCOMPARE(box->text(), QString("42"));
    QVERIFY(wb.editPending);
    // The box has to take the key at its end, after the mirrored 42, to give 427; a mirroring that
    // moved the cursor to the front would give 742.
    QTest::keyClicks(box, "7");
    QCOMPARE(editor->text(), QString("427"));
    // Both echo flags must be down again once a text has gone across.
    QVERIFY(!wb.editorEcho && !wb.boxEcho);
    // The editor takes at most 59 characters of the box.
    const QString longText(70, 'x');
    // Typed behind the 427 already there, these 70 characters go well past what the editor takes.
    QTest::keyClicks(box, longText);
    QCOMPARE(editor->text().size(), 59);
    // Selecting everything first makes the new text replace the long one instead of extending it.
    box->selectAll();
    QTest::keyClicks(box, "3.5");
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(std::string(wb.data.Cell(1, 1)), std::string("3.5"));
    QVERIFY(!wb.editPending);

    // Tab goes one column to the right; B1 is empty, so the box must not keep the text of A1.
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(reference->text(), QString("B1"));
    QCOMPARE(box->text(), QString(""));
    QTest::keyClicks(editor, "8");
    // Mouse activation writes the pending edit.
    const QRect other = view->DataView()->visualRect(view->DataView()->model()->index(4, 3));
    QTest::mouseClick(view->DataView()->viewport(), Qt::LeftButton, {}, other.center());
    // The 8 belongs to B1, which is row 1, column 2, and must not land in the cell clicked. The
    // model counts from 0 and the grid from 1, so index (4, 3) is row 5, column 4, or D5.
    QCOMPARE(std::string(wb.data.Cell(1, 2)), std::string("8"));
    QCOMPARE(reference->text(), QString("D5"));
    QCOMPARE(editor->geometry().topLeft(),
             view->DataView()->viewport()->mapTo(view, other.topLeft()));
    // A column label selects the column and puts the editor on row 0.
    QTest::mouseClick(
        view->DataView()->horizontalHeader()->viewport(), Qt::LeftButton, {},
        QPoint(view->DataView()->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    // Header section 2 is the grid's column 3, shown as C. The click goes five pixels inside the
    // section, clear of its left edge.
    QCOMPARE(wb.data.Row(), 0);
    QCOMPARE(wb.data.Col(), 3);
    QCOMPARE(reference->text(), QString("C label"));
}

void MainFrameTest::headerGridForSynaptrixFiles() {
    Shown s;
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileSynaptrix;
    wb->title = "synx";
    // The workbook has been handed over by now, so the callback fills it through the reference it
    // is given. Returning true lets the window open.
    CSplitterFrame* f = s.frame.OpenWorkbookWindow(std::move(wb), [](Workbook& w) {
        for (int r = 0; r < 6; ++r)
            w.header.SetCell(r, 1, "h" + std::to_string(r));
        return true;
    });
    QVERIFY(f);
    CGridEntry* view = f->GridEntry();
    QVERIFY(view->HeaderView()->isVisible());
    // QRect::bottom is the last pixel row inside the rectangle, so the data grid starts one below
    // it, with neither gap nor overlap.
    QCOMPARE(view->DataView()->geometry().top(), view->HeaderView()->geometry().bottom() + 1);
    // A header cell takes the editor; the reference box stays empty.
    QAbstractItemModel* hm = view->HeaderView()->model();
    // Unlike the data grid, the header's model and its cells both count from 0: index (2, 1) is
    // the cell that was filled with h2.
    const QRect cell = view->HeaderView()->visualRect(hm->index(2, 1));
    QTest::mouseClick(view->HeaderView()->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(view->Editor()->text(), QString("h2"));
    QCOMPARE(view->Editor()->geometry().topLeft(),
             view->HeaderView()->viewport()->mapTo(view, cell.topLeft()));
    QCOMPARE(s.frame.DialogBar()->CellReference()->text(), QString());
    QCOMPARE(s.frame.DialogBar()->CellText()->text(), QString("h2"));

    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    CGridEntry* plain = s.frame.ActiveView();
    // A plain workbook has no header grid, and the data grid takes its place from the top of the
    // view.
    QVERIFY(plain->HeaderView()->isHidden());
    QCOMPARE(plain->DataView()->geometry().top(), 0);
}

void MainFrameTest::headerGridShowsEveryRowWhole_data() {
    QTest::addColumn<double>("fontScale");
    QTest::newRow("1.0") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2.0") << 2.0;
}

void MainFrameTest::headerGridShowsEveryRowWhole() {
    // The header of a real Synaptrix file, in the desktop's font at three
    // sizes: every keyword whole, every row (COMMENT too) in view.
    QFETCH(double, fontScale);
    // A failed check returns from the test at once, so the font is restored by the destructor and
    // not by a last line. The font set is the old size times the scale, for example 10 points at
    // 1.5 give 15.
    struct FontScope { // the desktop's font comes back however the test ends
        QFont before = QApplication::font();
        explicit FontScope(double scale) {
            QFont big = before;
            big.setPointSizeF(before.pointSizeF() * scale);
            QApplication::setFont(big);
        }
        ~FontScope() { QApplication::setFont(before); }
    } font(fontScale);
    {
        // The inner block ends the window's life before the font goes back, so the window sees one
        // font only.
        Shown s;
        auto wb = std::make_unique<Workbook>();
        wb->fileType = kFileSynaptrix;
        wb->title = "synx";
        const char* rows[6][2] = {{"TITLE", "S&P 500 daily closes 1990-1995"},
                                  {"TYPE", "TIME"},
                                  {"COLUMNS", "7"},
                                  {"DATE", "1"},
                                  {"TARGET", "5"},
                                  {"COMMENT", "from metastock file, 12/22/126, 0915hr"}};
        CSplitterFrame* f = s.frame.OpenWorkbookWindow(std::move(wb), [&rows](Workbook& w) {
            for (int r = 0; r < 6; ++r) {
                w.header.SetCell(r, 0, rows[r][0]);
                w.header.SetCell(r, 1, rows[r][1]);
            }
            return true;
        });
        QVERIFY(f);
        CGridEntry* view = f->GridEntry();
        QTableView* header = view->HeaderView();
        QAbstractItemModel* hm = header->model();
        for (int r = 0; r < 6; ++r) {
            const QRect cell = header->visualRect(hm->index(r, 0));
            // contains is true only when the whole cell lies in the viewport; a row cut off at the
            // bottom edge fails.
            QVERIFY2(header->viewport()->rect().contains(cell), rows[r][0]);
            // The cell must be wider than the text itself. An equal width is not enough, as the
            // cell also needs room around its text.
            QVERIFY(cell.width() > header->fontMetrics().horizontalAdvance(rows[r][0]));
            QVERIFY(header->visualRect(hm->index(r, 1)).width() >
                    header->fontMetrics().horizontalAdvance(rows[r][1]));
        }
        // A visible scroll bar would mean that the rows do not all fit.
        QVERIFY(!header->verticalScrollBar()->isVisible());
        QCOMPARE(view->DataView()->geometry().top(), header->geometry().bottom() + 1);
    }
}

void MainFrameTest::insertTogglesOverwrite() {
    Shown s;
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    QCOMPARE(s.frame.Indicator("OVR")->text(), QString());
    // The key pressed in the editor and the command ID_OVERWRITE must change the same state of the
    // frame: the key turns overwriting on, the command turns it off again, and the indicator is
    // blank while it is off.
    QTest::keyClick(s.frame.ActiveView()->Editor(), Qt::Key_Insert);
    QVERIFY(s.frame.Overwrite());
    QCOMPARE(s.frame.Indicator("OVR")->text(), QString("OVR"));
    QVERIFY(s.frame.RunCommand(ID_OVERWRITE));
    QVERIFY(!s.frame.Overwrite());
    QCOMPARE(s.frame.Indicator("OVR")->text(), QString());
}

void MainFrameTest::toolbarForms() {
    Shown s;
    // Writes a toolbar as a list of numbers: 0 for a separator, -1 for an action that carries no
    // data, and otherwise the command number the action holds.
    auto ids = [&] {
        QList<int> out;
        for (QAction* a : s.frame.MainToolbar()->actions())
            out << (a->isSeparator() ? 0 : a->data().isValid() ? a->data().toInt() : -1);
        return out;
    };
    QCOMPARE(ids(),
             QList<int>({57601, 57600, 57603, 0, 0, 57664, 0, 0, 57635, 57634, 57637, 57668}));
    // The short form starts with two actions without a command number. Going back must rebuild the
    // twelve entries of the long form, not add them to the short one.
    QVERIFY(s.frame.RunCommand(ID_TOOLBAR_SHORT));
    QCOMPARE(ids(), QList<int>({-1, -1, 57601, 57600, 57603, 0, 57664}));
    QVERIFY(s.frame.RunCommand(ID_TOOLBAR_LONG));
    QCOMPARE(ids().size(), 12);
}

void MainFrameTest::closeCascadeAndTile() {
    Shown s;
    // With no window open there is nothing to arrange, and the command is refused.
    QVERIFY(!s.frame.RunCommand(ID_WINDOW_CASCADE));
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    QVERIFY(s.frame.RunCommand(ID_WINDOW_TILE));
    const auto windows = s.frame.MdiArea()->subWindowList();
    // Tiled windows share no pixel, so their common rectangle is empty.
    QVERIFY(windows[0]->geometry().intersected(windows[1]->geometry()).isEmpty());
    QVERIFY(s.frame.RunCommand(ID_WINDOW_CASCADE));
    QVERIFY(s.frame.RunCommand(ID_NEXT_PANE)); // one pane: the focus stays
    QVERIFY(s.frame.RunCommand(ID_FILE_CLOSE));
    // A closed window is deleted later by an event. The test does not return to the event loop
    // before it counts, so it has to send the pending deletions itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(s.frame.Windows().Count(), 1);
    QCOMPARE(s.frame.MdiArea()->subWindowList().size(), 1);
}

namespace {
// Start-up over the real main window, with the About box recorded.
struct RecordedApp : CTavoApp {
    using CTavoApp::CTavoApp;
    QStringList steps;
    // The comma notes the step first and then gives the result of the real method, so start-up
    // runs as usual and its order can be compared. The other overrides work the same way.
    bool LoadGridProvider() override { return steps << "grid", CTavoApp::LoadGridProvider(); }
    bool LoadPanelProvider() override { return steps << "panels", CTavoApp::LoadPanelProvider(); }
    bool CreateMainFrame() override { return steps << "frame", CTavoApp::CreateMainFrame(); }
    void RecordStartDirectory() override { steps << "dir", CTavoApp::RecordStartDirectory(); }
    bool ReadSettings() override { return steps << "settings", CTavoApp::ReadSettings(); }
    void ToggleSmallPalette() override { steps << "palette", CTavoApp::ToggleSmallPalette(); }
};
} // namespace

void MainFrameTest::startupOrderAndFirstStartPalette_data() {
    QTest::addColumn<bool>("settingsFile");
    QTest::addColumn<bool>("aboutFailsOnce");
    QTest::newRow("first start") << false << false;
    QTest::newRow("settings present") << true << true;
}

// Runs the real start-up twice, once without a settings file and once with one, and compares the
// recorded steps with the order expected for each case.
void MainFrameTest::startupOrderAndFirstStartPalette() {
    QFETCH(bool, settingsFile);
    QFETCH(bool, aboutFailsOnce);
    QTemporaryDir dir;
    const std::filesystem::path start = dir.path().toStdString();
    if (settingsFile) QVERIFY(WriteSettings(start, Settings::Defaults(start)));
    RecordedApp app(start);
    int abouts = 0;
    // With aboutFailsOnce the first call counts to 1 and returns false, the second counts to 2 and
    // returns true. A box opened over any window but the main one also counts as failed.
    app.showAbout = [&](QWidget* parent) {
        app.steps << "about";
        if (parent != app.MainFrame()) return false;
        return ++abouts > 1 || !aboutFailsOnce;
    };
    RecordingMessages messages;
    QVERIFY(app.InitInstance(messages));
    QStringList expected{"grid", "panels", "frame", "dir", "about"};
    // An About box that could not be shown is tried a second time before the settings are read.
    if (aboutFailsOnce) expected << "about";
    expected << "settings";
    // The small palette is opened by start-up only when there is no settings file to say how
    // things were left.
    if (!settingsFile) expected << "palette";
    QCOMPARE(app.steps, expected);
    QVERIFY(messages.entries.empty());
    CMainFrame* frame = app.MainFrame();
    QCOMPARE(frame->windowTitle(), QString("Tavoscope for Windows v1.08a"));
    QVERIFY(frame->windowState() & Qt::WindowMaximized);
    QCOMPARE(frame->StartDir(), start);
    QCOMPARE(!frame->SmallPalette()->isHidden(), !settingsFile);
    // Closing the window writes the settings file.
    std::filesystem::remove(start / kSettingsFileName);
    frame->close();
    QVERIFY(std::filesystem::exists(start / kSettingsFileName));
}

namespace {
struct FakeHost : StartupHost {
    // What the two loaders answer; the remaining steps succeed. The steps are noted before the
    // answer is given, so a failing one is listed too.
    bool grid = true, panels = true;
    QStringList steps;
    bool LoadGridProvider() override { return steps << "grid", grid; }
    bool LoadPanelProvider() override { return steps << "panels", panels; }
    bool CreateMainFrame() override { return steps << "frame", true; }
    void RecordStartDirectory() override { steps << "dir"; }
    bool ShowAboutBox() override { return steps << "about", true; }
    bool ReadSettings() override { return steps << "settings", true; }
    void ToggleSmallPalette() override { steps << "palette"; }
};
} // namespace

// One row for each provider. In the second row the grid is there, so that start-up gets as far as
// the panels.
void MainFrameTest::missingProviderEndsStartup_data() {
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("text");
    QTest::newRow("grid") << false << "Cannot load grid.vbx.\nPlease place the file on the path.\n";
    QTest::newRow("panels") << true
                            << "Cannot load threed.vbx.\nPlease place the file on the path.\n";
}

// panels fails in both rows. When the grid is missing as well, the last step must be the grid:
// start-up stops at the first failure and shows exactly one message.
void MainFrameTest::missingProviderEndsStartup() {
    QFETCH(bool, grid);
    QFETCH(QString, text);
    FakeHost host;
    host.grid = grid;
    host.panels = false;
    RecordingMessages messages;
    QVERIFY(!RunStartup(host, messages));
    QCOMPARE(host.steps.last(), grid ? QString("panels") : QString("grid"));
    QCOMPARE(messages.entries.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(messages.entries[0].text), text);
}

void MainFrameTest::printsToPdf_data() {
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("pages");
    // A4 with half-inch margins: 3207 units high, 83 lines a page, 76 on page 1.
    QTest::newRow("one page") << 76 << 1;
    // A single row more than page 1 holds must open a second page.
    QTest::newRow("one line over") << 77 << 2;
    // Pages after the first take 82 rows: 200 - 76 leaves 124, which need two more pages, three in
    // all.
    QTest::newRow("200 rows") << 200 << 3;
    // 2000 - 76 leaves 1924; divided by 82 that is 23.5, so 24 more pages and 25 in all.
    QTest::newRow("every page of 2000 rows") << 2000 << 25;
}

void MainFrameTest::printsToPdf() {
    QFETCH(int, dataRows);
    QFETCH(int, pages);
    Shown s;
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    Workbook& wb = s.frame.ActiveView()->GetWorkbook();
    // One more than the data rows, because row 0 holds the column labels.
    wb.data.SetRows(dataRows + 1);
    wb.SyncCounts();
    wb.lastUsedColumn = 2;
    wb.data.SetCell(0, 1, "Date");
    wb.data.SetCell(0, 2, "Close");
    for (int r = 1; r <= dataRows; ++r)
        wb.data.SetCell(r, 2, std::to_string(r));

    const QString pdf = s.dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    // Checked before the page count, which depends on it: with another height a page would hold
    // another number of lines.
    QCOMPARE(PrintableHeight(printer), 3207);
    QCOMPARE(PrintPageCount(wb, printer), pages);
    QVERIFY(PrintWorkbook(wb, printer));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Latin-1 gives one character for each byte, so the binary parts of the PDF do no harm. The
    // [^s] keeps out the /Pages node, which groups the pages and is not one itself.
    const auto matches =
        QRegularExpression("/Type\\s*/Page[^s]").globalMatch(QString::fromLatin1(bytes));
    int count = 0;
    for (auto it = matches; it.hasNext(); it.next())
        ++count;
    QCOMPARE(count, pages);
}

namespace {
// Runs one of poppler's tools on a file and gives its standard output.
QString Poppler(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // A tool that does not start, takes longer than a minute, crashes or reports an error gives an
    // empty text, on which the callers' contains checks fail.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// Reads the PDF back as text to see that each row looked for is on the page where the arithmetic
// puts it, which a mere count of pages would not show.
void MainFrameTest::printsEveryPageWithItsHeading() {
    // Without the tools the test fails instead of being skipped, so the gap cannot go unnoticed.
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdfinfo and pdftotext (poppler-utils) are needed: run tools/install-deps");
    Shown s;
    QVERIFY(s.frame.RunCommand(ID_FILE_NEW));
    Workbook& wb = s.frame.ActiveView()->GetWorkbook();
    wb.fileName = "wheat.txt";
    constexpr int kRows = 2500;
    wb.data.SetRows(kRows + 1);
    wb.SyncCounts();
    wb.lastUsedColumn = 2;
    wb.data.SetCell(0, 1, "Date");
    wb.data.SetCell(0, 2, "Close");
    // Every row carries its own number in both columns, such as d7 and 7.5, so a row found in the
    // text can be told from all the others.
    for (int r = 1; r <= kRows; ++r) {
        wb.data.SetCell(r, 1, "d" + std::to_string(r));
        wb.data.SetCell(r, 2, std::to_string(r) + ".5");
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    // 76 rows on page 1, 82 on each page after it.
    constexpr int kPages = 1 + (kRows - 76 + 81) / 82;
    // Adding 81 before dividing rounds up: 2500 - 76 is 2424, (2424 + 81) / 82 is 30, and with
    // page 1 that makes 31.
    QCOMPARE(PrintPageCount(wb, printer), kPages);

    const QString pdf = s.dir.filePath("all.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(PrintWorkbook(wb, printer));
    const QString info = Poppler("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression(QString("Pages:\\s+%1\\n").arg(kPages))),
             qPrintable(info));
    // A later page: its heading, the column labels, and its own rows.
    const int page = 20, first = 76 + (page - 2) * 82 + 1;
    // The same page as first and last limits the output to it, -layout keeps the cells of a row on
    // one line, as the patterns below need, and "-" sends the text to standard output.
    const QString text = Poppler("pdftotext", {"-f", QString::number(page), "-l",
                                               QString::number(page), "-layout", pdf, "-"});
    QVERIFY2(text.contains(QRegularExpression(
                 QString("wheat\\.txt\\s+page %1 of %2\\n").arg(page).arg(kPages))),
             qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("Date\\s+Close")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(QString("d%1\\s+%1\\.5").arg(first))),
             qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(QString("d%1\\s+%1\\.5").arg(first + 81))),
             qPrintable(text));
    // Rows 1552 and 1635 belong to the pages on either side. These two checks would also pass on
    // an empty text, so they count only after the ones above have found the page's own rows.
    QVERIFY(!text.contains(QString("d%1 ").arg(first - 1)));
    QVERIFY(!text.contains(QString("d%1 ").arg(first + 82)));
    // The last page is only partly filled: it starts at row 2455 and holds the remaining 46 rows.
    const QString last = Poppler("pdftotext", {"-f", QString::number(kPages), "-l",
                                               QString::number(kPages), "-layout", pdf, "-"});
    QVERIFY2(last.contains(QRegularExpression(QString("d%1\\s+%1\\.5").arg(kRows))),
             qPrintable(last));

    // The page range the print dialog asks for is what is printed.
    const QString range = s.dir.filePath("range.pdf");
    printer.setOutputFileName(range);
    printer.setPrintRange(QPrinter::PageRange);
    // Both ends are included, so pages 30 and 31 give a file of two pages.
    printer.setFromTo(kPages - 1, kPages);
    QVERIFY(PrintWorkbook(wb, printer));
    QVERIFY(Poppler("pdfinfo", {range}).contains(QRegularExpression("Pages:\\s+2\\n")));
    // Only the first page of the new file is read. Its heading must still say page 30 of 31: the
    // numbers are those of the whole document, not of the range.
    QVERIFY(Poppler("pdftotext", {"-l", "1", range, "-"})
                .contains(QString("page %1 of %2").arg(kPages - 1).arg(kPages)));
}

// Supplies main with a QApplication and runs the slots. The .moc file has to be included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
