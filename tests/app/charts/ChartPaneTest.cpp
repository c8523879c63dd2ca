// The chart pane of a workbook window and the Clipper: the pane beside the
// grid, the default charts, dropping a Clipper column on a chart, the
// Clipper's check box, the chart commands' enabling and the chart images.

#include "app/charts/CChartSplitter.h"
#include "app/charts/CClipBoard.h"
#include "app/shell/AppCommands.h"
#include "app/shell/CDialogBar.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CGridEntry.h"
#include "charts/ChartImage.h"
#include "shell/CommandTable.h"

#include <QCheckBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;

// Opens a 60-row price workbook in a real main frame and checks the chart pane through widget
// geometry, chart state and command enabling. Qt Test runs init and cleanup around each test
// function, so frame and directory are fresh; OpenPrices then opens the window, with or without
// charts, and passes FillPrices to load it. Input goes in through mouse events, RunCommand or
// direct workbook calls, and results are read mostly from the pane's ChartWindow. Default spacing
// and the drag record are static there, so they outlive a frame.
class ChartPaneTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paneBesideTheGridWithTheDefaultCharts();
    void noPaneWithoutCharts();
    void dropsAClipperColumnOnAChart();
    void chartNumberClickAndSizing();
    void savesChartsAsImages();
    void plotsFollowColumnDeletes();

private:
    CSplitterFrame* OpenPrices(bool charts);
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

// A MetaStock-like workbook: date, open, high, low, close, vol, oi.
bool FillPrices(Workbook& w) {
    const int rows = 60;
    // One row more than the data, because row 0 carries the labels.
    w.data.SetRows(rows + 1);
    const char* labels[] = {"Date", "Open", "High", "Low", "Close", "Vol", "OpenInt"};
    for (int c = 0; c < 7; ++c)
        w.data.SetCell(0, c + 1, labels[c]);
    for (int r = 1; r <= rows; ++r) {
        // The close stays between 98 (row 14: 0 - 2) and 106 (row 6: 6 - 0). High and low lie 2
        // either side, so they enclose the open as well: row 1 gives open 99.5, high 102, low 98,
        // close 100.
        const double close = 100 + (r % 7) - (r % 3);
        const std::string cells[] = {std::to_string(1230100 + r), std::to_string(close - 0.5),
                                     std::to_string(close + 2),   std::to_string(close - 2),
                                     std::to_string(close),       std::to_string(1000 + 10 * r),
                                     std::to_string(500 + r)};
        for (int c = 0; c < 7; ++c)
            w.data.SetCell(r, c + 1, cells[c]);
    }
    w.lastUsedColumn = 7;
    // Entries are zero-based data columns, one less than the grid column, and -1 marks a role
    // without a column. The close is therefore 4 here although its cells are in grid column 5.
    w.roles = {0, -1, 1, 2, 3, 4, 5, 6};
    w.SyncCounts();
    return true;
}

} // namespace

void ChartPaneTest::init() {
    // A static value: without this reset, the widening done in chartNumberClickAndSizing would
    // carry over into later tests.
    ChartWindow::globalSpacing = 3;
    dir_ = std::make_unique<QTemporaryDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->path().toStdString());
    frame_->resize(1200, 800);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void ChartPaneTest::cleanup() {
    // The frame goes first, while the directory it was started in still exists.
    frame_.reset();
    dir_.reset();
}

// The charts flag is set before the workbook is moved into the window, since it decides whether a
// chart pane exists. Callers get a plain pointer and must not delete it. Events are processed
// after the resize so that layout is settled before anyone measures the panes.
CSplitterFrame* ChartPaneTest::OpenPrices(bool charts) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->chartsShown = charts ? 1 : 0;
    wb->title = "PRICES(MetaStock)";
    wb->fileName = "F1.dat";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), FillPrices);
    f->resize(1000, 600);
    QApplication::processEvents();
    return f;
}

void ChartPaneTest::paneBesideTheGridWithTheDefaultCharts() {
    CSplitterFrame* f = OpenPrices(true);
    CChartSplitter* pane = f->ChartPane();
    QVERIFY(pane);
    QCOMPARE(f->Splitter()->count(), 2);
    const QList<int> sizes = f->Splitter()->sizes();
    // An even split, with 2 pixels of slack for rounding.
    QVERIFY(std::abs(sizes[0] - sizes[1]) <= 2);
    ChartWindow& w = pane->Window();
    QCOMPARE(w.Chart(0).plots[0].kind, std::int16_t(kPlotCandle));
    QCOMPARE(w.Chart(1).plots[0].kind, std::int16_t(kPlotVolume));
    QCOMPARE(w.Chart(2).plots[0].label, std::string("OpenInt"));
    QCOMPARE(w.Chart(3).plots[0].kind, std::int16_t(kPlotBar));
    QVERIFY(!w.Chart(4).HasPlots());
    // Charts lie in their rack rows, right of the chart numbers.
    const PixelRect r2 =
        w.ChartRect(2, pane->ClientWidth(), pane->logicalDpiX(), pane->logicalDpiY());
    // Rack rows run one ahead of chart indexes because row 0 is the hint row, so row 2 belongs to
    // chart 1.
    QCOMPARE(pane->Chart(1)->geometry(), QRect(r2.x, r2.y, r2.width, r2.height));
    QVERIFY(frame_->CommandEnabled(ID_CHART_RESET_ALL));
    QVERIFY(frame_->CommandEnabled(ID_SIZE_CHART_TALLER));
    // Delete stays with the cell editor until a chart has the focus.
    QVERIFY(!frame_->CommandEnabled(ID_CHART_DELETE_PLOT));
    // The click both focuses the chart, which enables the delete command, and makes it the active
    // one.
    QTest::mouseClick(pane->Chart(2), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(w.active, 2);
    QVERIFY(frame_->CommandEnabled(ID_CHART_DELETE_PLOT));

    // The read-out follows the mouse on every chart.
    QTest::mouseMove(pane->Chart(0), QPoint(30, 40));
    QVERIFY(QString::fromStdString(w.Chart(0).title).contains("close="));
    QVERIFY(QString::fromStdString(w.Chart(2).title).contains("OpenInt="));
    // The mouse moved over chart 0, yet chart 1 takes the same x: the cursor position is shared
    // across charts.
    QCOMPARE(w.Chart(1).cursorX, 30);
}

void ChartPaneTest::noPaneWithoutCharts() {
    CSplitterFrame* f = OpenPrices(false);
    QVERIFY(!f->ChartPane());
    QVERIFY(!frame_->CommandEnabled(ID_CHART_RESET_ALL));
    QVERIFY(!frame_->CommandEnabled(ID_SIZE_DIVIDER_LEFT));
    QVERIFY(!frame_->CommandEnabled(ID_SIZE_PLOT_WIDER));
}

void ChartPaneTest::dropsAClipperColumnOnAChart() {
    CSplitterFrame* f = OpenPrices(true);
    CChartSplitter* pane = f->ChartPane();
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    CClipBoard* clip = CClipBoard::Current();
    QVERIFY(clip);
    QVERIFY(frame_->DialogBar()->Switch(ID_VIEW_CLIPPER)->isChecked());

    // Clicking the label of the close column feeds the Clipper.
    Workbook& wb = f->GridEntry()->GetWorkbook();
    // Selects the whole column below its label, then calls the click handler directly in place of
    // a real mouse click.
    wb.data.Select(1, 5, wb.rowCount - 1, 5);
    QVERIFY(wb.OnDataGridClick());
    QApplication::processEvents();
    QCOMPARE(clip->State().cols, std::int16_t(1));
    QCOMPARE(clip->State().title, std::string("Close "));

    // Press and release go to different widgets, and the static drag record carries the Clipper's
    // column between them.
    QTest::mousePress(clip, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(ChartWindow::drag.clipperDrag);
    CChartView* target = pane->Chart(4);
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(30, 10));
    ChartState& c = pane->Window().Chart(4);
    QCOMPARE(c.plotCount, 1);
    QCOMPARE(c.plots[0].kind, std::int16_t(kPlotLine));
    QCOMPARE(c.plots[0].column, std::int16_t(4));
    // The plot's label lacks the trailing space that the Clipper's title has, and its column is 4
    // for grid column 5.
    QCOMPARE(c.plots[0].label, std::string("Close"));
    QCOMPARE(pane->Window().active, 4);
    QVERIFY(!ChartWindow::drag.clipperDrag);

    // Hidden and shown again by its command; closing it unchecks the box.
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    QVERIFY(!clip->isVisible());
    QVERIFY(!frame_->DialogBar()->Switch(ID_VIEW_CLIPPER)->isChecked());
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    QVERIFY(clip->isVisible());
    QCOMPARE(clip->parentWidget()->windowTitle(), QString("Clipper - F1.dat"));
    clip->parentWidget()->close();
    // Current() becomes null once the queued deletion has run; clip is dangling from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QVERIFY(!CClipBoard::Current());
    frame_->UpdateCommandStates();
    QVERIFY(!frame_->DialogBar()->Switch(ID_VIEW_CLIPPER)->isChecked());
}

void ChartPaneTest::chartNumberClickAndSizing() {
    CSplitterFrame* f = OpenPrices(true);
    CChartSplitter* pane = f->ChartPane();
    ChartWindow& w = pane->Window();
    const int dpiX = pane->logicalDpiX(), dpiY = pane->logicalDpiY();
    const PixelRect r2 = w.ChartRect(2, pane->ClientWidth(), dpiX, dpiY);
    // Two pixels from the left edge lies in the chart number strip, halfway down row 2, which is
    // chart 1.
    const QPoint number(2, r2.y + r2.height / 2);
    QTest::mouseClick(pane->Rack(), Qt::LeftButton, {}, number);
    QTest::mouseClick(pane->Rack(), Qt::LeftButton, {}, number);
    QCOMPARE(w.rack.RowHeight(2), 1200 + 2000);
    // Row heights are in twips, 1440 to the inch: at 96 dpi 3200 twips is about 213 pixels, and
    // the widget is one pixel taller.
    QCOMPARE(pane->Chart(1)->height(), TwipsToPixels(3200, dpiY) + 1);

    QVERIFY(frame_->RunCommand(ID_SIZE_CHART_RESTORE));
    QCOMPARE(pane->Chart(0)->height(), TwipsToPixels(360, dpiY) + 1);
    QVERIFY(frame_->RunCommand(ID_SIZE_PLOT_RESTORE));
    for (int k = 0; k < 3; ++k)
        QVERIFY(frame_->RunCommand(ID_SIZE_PLOT_WIDER));
    // Restoring first gives a known start, so that three widenings end at 6 even on chart 5, which
    // was not singled out.
    QCOMPARE(w.Chart(5).spacing, 6);
    // Taken before the move: the left pane shrinks to 0.7 of its width, say 500 to 350, and the
    // right one gains the difference, leaving the sum unchanged.
    const int left = f->Splitter()->sizes()[0], sum = left + f->Splitter()->sizes()[1];
    QVERIFY(frame_->RunCommand(ID_SIZE_DIVIDER_LEFT));
    QVERIFY(std::abs(f->Splitter()->sizes()[0] - int(left * 0.7)) <= 2);
    QCOMPARE(f->Splitter()->sizes()[0] + f->Splitter()->sizes()[1], sum);
}

void ChartPaneTest::savesChartsAsImages() {
    CSplitterFrame* f = OpenPrices(true);
    CChartSplitter* pane = f->ChartPane();
    QString error;
    const QString png = dir_->filePath("charts.png"), svg = dir_->filePath("charts.svg");
    QVERIFY(pane->SaveImage(png, &error));
    QImage image(png);
    // The charts only: no chart numbers, no hint row, down to the last
    // chart in use.
    const ChartWindow& w = pane->Window();
    const int dpiX = pane->logicalDpiX(), dpiY = pane->logicalDpiY();
    QCOMPARE(image.width(), pane->ClientWidth() - w.RackLeft(dpiX));
    QCOMPARE(image.height(), ChartsInUseHeight(w, pane->ClientWidth(), dpiX, dpiY));
    // The right side is the height of the rack below the hint row. A smaller image shows that
    // unused rows at the bottom are cut off.
    QVERIFY(image.height() < w.RackHeight(dpiY) - w.RowRect(1, pane->ClientWidth(), dpiX, dpiY).y);
    QVERIFY(pane->SaveImage(svg, &error));
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<g id=\"chart-6\""));
    QVERIFY(text.contains("data-kind=\"candle\""));
    // The parent directory does not exist, so saving has to fail and fill in the error text.
    QVERIFY(!pane->SaveImage(dir_->filePath("missing/charts.svg"), &error));
    QVERIFY(!error.isEmpty());
}

void ChartPaneTest::plotsFollowColumnDeletes() {
    CSplitterFrame* f = OpenPrices(true);
    Workbook& wb = f->GridEntry()->GetWorkbook();
    QVERIFY(wb.columnChanged);
    ChartWindow& w = f->ChartPane()->Window();
    w.Chart(5).AddPlot({kPlotLine, 4, "Close"});
    // The close column (data index 4) deleted: the roles have moved.
    wb.roles = {0, -1, 1, 2, 3, -1, 4, 5};
    // The callback is called directly with no column really deleted, which is why the roles are
    // set by hand first: close becomes -1, volume moves from 5 to 4 and open interest from 6 to 5.
    wb.columnChanged(false, 4);
    // The line on index 4 has to go, not stay and show volume, which now has that index. Open
    // interest follows its data to 5.
    QVERIFY(!w.Chart(5).HasPlots());
    QCOMPARE(w.Chart(2).plots[0].column, std::int16_t(5));
    QCOMPARE(w.Chart(0).plots[0].kind, std::int16_t(kPlotCandle));
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(ChartPaneTest)
#include "ChartPaneTest.moc"
