// The chart pane as a trader sees it: charts that follow their pane, the
// chart colours of both schemes, the SVG as another renderer draws it,
// and the Chart menu's views, remembered in the user's settings.

#include "app/charts/CChartSplitter.h"
#include "app/charts/CClipBoard.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/Theme.h"
#include "app/workbook/CGridEntry.h"
#include "app/workbook/CSplitterFrame.h"
#include "charts/ChartImage.h"
#include "charts/Clipper.h"
#include "shell/CommandTable.h"
#include "support/ScratchDir.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QMdiArea>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

using namespace tavo;
using namespace tavo::app;

namespace tavo::app {
CMDIClipFrame* ClipperFrame();
}

class ChartViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chartsFollowThePane();
    void chartColoursStandOutInBothSchemes();
    void svgTextsSitInTheirBoxesThroughRsvg();
    void chartMenuViewsAreRemembered();
    void clipperLeavesNoScrollBarAndFollowsALabelClick();

private:
    CSplitterFrame* OpenPrices();
    std::unique_ptr<tavo_test::ScratchDir> config_;
    std::unique_ptr<tavo_test::ScratchDir> dir_;
    std::unique_ptr<CMainFrame> frame_;
};

namespace {

bool FillPrices(Workbook& w) {
    const int rows = 400;
    w.data.SetRows(rows + 1);
    const char* labels[] = {"Date", "Open", "High", "Low", "Close", "Vol", "OpenInt"};
    for (int c = 0; c < 7; ++c)
        w.data.SetCell(0, c + 1, labels[c]);
    for (int r = 1; r <= rows; ++r) {
        const double close = 10000 + 40 * (r % 11) - 25 * (r % 7);
        const std::string cells[] = {std::to_string(20220101 + r % 28),
                                     std::to_string(close - 5),
                                     std::to_string(close + 20),
                                     std::to_string(close - 20),
                                     std::to_string(close),
                                     std::to_string(r % 9 == 0 ? 0 : 1000 + 10 * r),
                                     std::to_string(500 + r)};
        for (int c = 0; c < 7; ++c)
            w.data.SetCell(r, c + 1, cells[c]);
    }
    w.lastUsedColumn = 7;
    w.roles = {0, -1, 1, 2, 3, 4, 5, 6};
    w.SyncCounts();
    return true;
}

// The charts' right edge is the viewport's.
bool ChartsFill(CChartSplitter* pane) {
    const QScrollArea* area = pane->findChild<QScrollArea*>();
    const int viewport = area->viewport()->width();
    for (int n = 0; n < kChartCount; ++n)
        if (pane->Chart(n)->geometry().right() + 1 != viewport) return false;
    return viewport >= pane->width() - pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
}

} // namespace

void ChartViewsTest::initTestCase() {
    config_ = std::make_unique<tavo_test::ScratchDir>();
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_->Path().string()));
}

void ChartViewsTest::init() {
    QSettings("Tavoscope", "tavo").clear();
    ChartWindow::globalSpacing = 3;
    dir_ = std::make_unique<tavo_test::ScratchDir>();
    frame_ = std::make_unique<CMainFrame>(dir_->Path().string());
    frame_->resize(1400, 900);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void ChartViewsTest::cleanup() {
    frame_.reset();
    dir_.reset();
    QSettings("Tavoscope", "tavo").clear();
}

CSplitterFrame* ChartViewsTest::OpenPrices() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->chartsShown = 1;
    wb->title = "PRICES(MetaStock)";
    wb->fileName = "F1.dat";
    CSplitterFrame* f = frame_->OpenWorkbookWindow(std::move(wb), FillPrices);
    f->resize(700, 500);
    QApplication::processEvents();
    return f;
}

void ChartViewsTest::chartsFollowThePane() {
    CSplitterFrame* f = OpenPrices();
    CChartSplitter* pane = f->ChartPane();
    QVERIFY(pane);
    QTRY_VERIFY(ChartsFill(pane));
    for (QSize size : {QSize(500, 400), QSize(1300, 800), QSize(420, 300), QSize(900, 650)}) {
        f->showNormal();
        f->resize(size);
        QTRY_VERIFY2(ChartsFill(pane),
                     qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    }
    f->showMaximized();
    QTRY_VERIFY(ChartsFill(pane));
    f->showNormal();
    QTRY_VERIFY(ChartsFill(pane));
    // The divider between the grid and the charts moves the pane too.
    QVERIFY(frame_->RunCommand(ID_SIZE_DIVIDER_LEFT));
    QTRY_VERIFY(ChartsFill(pane));
    QVERIFY(frame_->RunCommand(ID_SIZE_DIVIDER_RIGHT));
    QTRY_VERIFY(ChartsFill(pane));
}

void ChartViewsTest::chartColoursStandOutInBothSchemes() {
    QStyle* fusion = QStyleFactory::create("Fusion");
    QVERIFY(fusion);
    const QPalette light = fusion->standardPalette();
    delete fusion;
    std::vector<Colour> colours(kPlotColours.begin(), kPlotColours.end());
    colours.insert(colours.end(), kClipperColours.begin(), kClipperColours.end());
    colours.push_back(0x808080); // the chart's border
    for (const QPalette& p : {light, DarkPalette()}) {
        const QColor background = ThemedChartColor(0xFFFFFF, p);
        const QColor foreground = ThemedChartColor(0x000000, p);
        QCOMPARE(background, ChartBackground(p));
        // Texts as the guidelines ask of text, lines and shapes as of graphics.
        QVERIFY2(ContrastRatio(foreground, background) >= 4.5, qPrintable(foreground.name()));
        for (Colour c : colours) {
            const QColor drawn = ThemedChartColor(c, p);
            QVERIFY2(ContrastRatio(drawn, background) >= 3.0,
                     qPrintable(QString::fromStdString(ColourHex(c)) + " as " + drawn.name() +
                                " on " + background.name()));
        }
        // Candles up and down stay apart.
        QVERIFY(ThemedChartColor(kCandleColour, p) != ThemedChartColor(0x000000, p));
    }

    // A chart painted in the dark scheme has the dark background.
    QApplication::setPalette(DarkPalette());
    CSplitterFrame* f = OpenPrices();
    CChartSplitter* pane = f->ChartPane();
    const QImage shot = pane->Chart(0)->grab().toImage();
    const QColor corner = shot.pixelColor(shot.width() / 2, shot.height() / 2 + 3);
    QVERIFY2(corner.lightness() < 128 || corner != QColor(Qt::white), qPrintable(corner.name()));
    int dark = 0, all = 0;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3, ++all)
            dark += shot.pixelColor(x, y).lightness() < 100;
    QVERIFY2(dark * 2 > all, qPrintable(QString("%1 of %2").arg(dark).arg(all)));
    // So is the Clipper.
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    CClipBoard* clip = ClipperFrame()->View();
    const QImage clipShot = clip->grab(clip->PlotArea()).toImage();
    QVERIFY2(clipShot.pixelColor(clipShot.width() / 3, clipShot.height() / 2).lightness() < 100,
             qPrintable(clipShot.pixelColor(clipShot.width() / 3, clipShot.height() / 2).name()));
    ClipperFrame()->close();
    QApplication::setPalette(light);
}

void ChartViewsTest::svgTextsSitInTheirBoxesThroughRsvg() {
    const QString rsvg = QStandardPaths::findExecutable("rsvg-convert");
    QVERIFY2(!rsvg.isEmpty(),
             "rsvg-convert (Debian's librsvg2-bin, tools/install-deps) is missing");
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileMetaStock;
    wb->chartsShown = 1;
    wb->InitialUpdate(FillPrices);
    ChartWindow window;
    window.Create(*wb, 900);
    window.scrollPosition = 0;
    window.SyncScroll();
    // A tall chart 1: its labels lie far apart, so a text drawn a line off
    // its place falls outside every label's box.
    window.rack.SetRowHeight(1, 6000);
    ChartImageOptions o;
    o.clientWidth = 900;
    const std::string svg = ChartWindowSvg(window, o);
    const QString svgPath = QString::fromStdString((dir_->Path() / "c.svg").string());
    const QString pngPath = QString::fromStdString((dir_->Path() / "c.png").string());
    {
        QFile file(svgPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(svg.data(), static_cast<qint64>(svg.size()));
    }
    QProcess p;
    p.start(rsvg, {"-o", pngPath, svgPath});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    QImage png(pngPath);
    QVERIFY(!png.isNull());

    // Chart 1's value labels: right of the axis only labels are drawn, so
    // every dark pixel there lies inside the box (top y, one line high) of
    // a label, and every label has some.
    const ChartState& c = window.Chart(0);
    const PixelRect r = window.ChartRect(1, 900, o.dpiX, o.dpiY);
    struct Box {
        QRect rect;
        int pixels = 0;
    };
    // The label tops as the painters place them (the calls' y), from the
    // minimum's label up an interval at a time.
    std::vector<Box> boxes;
    for (int k = 0, y = c.axisY - c.ch / 2 + 2; k <= c.intervals; ++k, y -= c.intervalHeight) {
        if (y < 1.1 * c.ch) break;
        const std::string text =
            FormatAxisValue(c.minimum + static_cast<float>(k) * c.step, c.step);
        boxes.push_back({QRect(r.x + c.axisX + 3, r.y + y - 1,
                               o.cw * static_cast<int>(text.size()) + 3, o.ch + 2)});
    }
    QVERIFY(svg.find("dominant-baseline") == std::string::npos);
    QVERIFY(boxes.size() >= 2);
    int outside = 0;
    for (int y = r.y + 1; y < r.y + r.height - 1; ++y)
        for (int x = r.x + c.axisX + 5; x < r.x + r.width - 2; ++x) {
            if (png.pixelColor(x, y).lightness() >= 110) continue;
            bool in = false;
            for (Box& b : boxes)
                if (b.rect.contains(x, y)) {
                    ++b.pixels;
                    in = true;
                }
            outside += !in;
        }
    QCOMPARE(outside, 0);
    for (const Box& b : boxes)
        QVERIFY2(b.pixels > 0, qPrintable(QString("label at %1").arg(b.rect.y())));

    // Chart 2's volume bars of no height show: a blue pixel on the line
    // above the base at row 9.
    const ChartState& v = window.Chart(1);
    const PixelRect r2 = window.ChartRect(2, 900, o.dpiX, o.dpiY);
    const int x9 = r2.x + v.RowToX(8), y9 = r2.y + v.axisY - 1;
    const QColor bar = png.pixelColor(x9, y9);
    QVERIFY2(bar.blue() > 150 && bar.red() < 120, qPrintable(bar.name()));
}

void ChartViewsTest::chartMenuViewsAreRemembered() {
    CSplitterFrame* f = OpenPrices();
    CChartSplitter* pane = f->ChartPane();
    const std::pair<int, bool ChartViewOptions::*> views[] = {
        {ID_CHART_FIT_VISIBLE, &ChartViewOptions::fitVisible},
        {ID_CHART_START_LATEST, &ChartViewOptions::startLatest},
        {ID_CHART_MOUSE_ZOOM, &ChartViewOptions::wheelZoom},
        {ID_CHART_DATE_LABELS, &ChartViewOptions::dateLabels},
        {ID_CHART_FILL_HEIGHT, &ChartViewOptions::fillHeight},
        {ID_CHART_ROUND_STEPS, &ChartViewOptions::roundSteps}};
    // All off at first: the plain window.
    QCOMPARE(pane->Window().view, ChartViewOptions{});
    for (auto [id, field] : views) {
        QVERIFY(frame_->RunCommand(id));
        frame_->UpdateCommandStates();
        QVERIFY(frame_->Action(id)->isCheckable());
        QVERIFY(frame_->Action(id)->isChecked());
        QVERIFY(pane->Window().view.*field);
        QVERIFY(ChartViewSettings().*field);
    }
    // Filling the pane: the last chart ends at the pane's bottom.
    const QScrollArea* area = pane->findChild<QScrollArea*>();
    // (the empty rack rows below take a pixel each)
    QTRY_VERIFY(pane->Chart(5)->geometry().bottom() + 1 >= area->height() - 24);
    QVERIFY(pane->Chart(5)->geometry().bottom() < area->height());
    // Ctrl+wheel zooms, +/- too.
    const int spacing = pane->Window().Active().spacing;
    QTest::keyClick(pane->Chart(0), Qt::Key_Plus);
    QCOMPARE(pane->Window().Active().spacing, spacing + 1);
    QTest::keyClick(pane->Chart(0), Qt::Key_Minus);
    QCOMPARE(pane->Window().Active().spacing, spacing);

    // A new window opens with the choices remembered, scrolled to the end.
    CSplitterFrame* g = OpenPrices();
    QVERIFY(g->ChartPane()->Window().view.dateLabels);
    QCOMPARE(g->ChartPane()->Window().scrollPosition, 100.0);
    for (auto [id, field] : views) {
        QVERIFY(frame_->RunCommand(id));
        QVERIFY(!(pane->Window().view.*field));
        QVERIFY(!(ChartViewSettings().*field));
    }
}

void ChartViewsTest::clipperLeavesNoScrollBarAndFollowsALabelClick() {
    // A small workspace: the Clipper's place (top 330) reaches past it.
    frame_->resize(700, 420);
    QApplication::processEvents();
    QMdiArea* area = frame_->MdiArea();
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    QVERIFY(ClipperFrame());
    QApplication::processEvents();
    // It opens where it can be seen.
    QVERIFY(area->viewport()->rect().contains(ClipperFrame()->geometry()));
    for (int round = 0; round < 2; ++round) {
        // Hidden (the command again) or closed (its close button), the
        // Clipper leaves the workspace's scroll bars as they were without it.
        // Dragged half out of the workspace first: the bars show.
        ClipperFrame()->move(60, area->viewport()->height() - 40);
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        if (round == 0)
            QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
        else
            ClipperFrame()->close();
        QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!area->verticalScrollBar()->isVisible());
        if (round == 0) QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    }

    // A click on a column label plots that column; the Clipper's title
    // names the file apart from the workbook's own window.
    frame_->resize(1400, 900);
    CSplitterFrame* f = OpenPrices();
    QVERIFY(frame_->RunCommand(ID_VIEW_CLIPPER));
    QHeaderView* header = f->GridEntry()->DataView()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + 5, 5));
    QTRY_COMPARE(ClipperFrame()->View()->State().title, std::string("Close "));
    QCOMPARE(ClipperFrame()->windowTitle(), QString("Clipper - F1.dat"));
    QVERIFY(ClipperFrame()->windowTitle() != f->windowTitle());
    // Over a maximised workbook a new selection leaves the Clipper behind.
    f->showMaximized();
    area->setActiveSubWindow(f);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(3) + 5, 5));
    QTRY_COMPARE(f->GridEntry()->GetWorkbook().clipperLabels, std::string("Low "));
    QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), f);
}

QTEST_MAIN(ChartViewsTest)
#include "ChartViewsTest.moc"
