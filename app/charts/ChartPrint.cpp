#include "app/charts/ChartPrint.h"

#include "app/charts/CChartSplitter.h"
#include "app/charts/CClipBoard.h"
#include "app/charts/QtCanvas.h"
#include "app/shell/CMainFrame.h"
#include "app/workbook/CSplitterFrame.h"
#include "app/workbook/GridModel.h"
#include "charts/ChartImage.h"

#include <QApplication>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>

namespace tavo::app {

namespace {

// The chart font at the size it has on the screen, in the screen's pixels:
// the painter's scale then takes it to the page with the rest.
QFont ScreenSizedFont(int dpiY) {
    QFont font = ChartFont();
    if (font.pixelSize() <= 0)
        font.setPixelSize(std::max(1, qRound(font.pointSizeF() * dpiY / 72.0)));
    return font;
}

// The printable area's size in device pixels, and the scale that fits a
// picture of the given size (in screen pixels) into it below a heading.
double FitScale(const QPrinter& printer, QSizeF picture, double headingHeight) {
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return std::min(page.width() / std::max(picture.width(), 1.0),
                    (page.height() - headingHeight) / std::max(picture.height(), 1.0));
}

} // namespace

bool PrintChartWindow(CChartSplitter& pane, QPrinter& printer) {
    ChartWindow& window = pane.Window();
    // Laid out as on the screen, then scaled as one picture to the page.
    const int width = std::max(pane.ClientWidth(), 1);
    const int dpiX = pane.logicalDpiX(), dpiY = pane.logicalDpiY();
    const int height = std::max(window.RackHeight(dpiY), 1);
    const QFont font = ScreenSizedFont(dpiY);
    const Workbook& wb = pane.GetWorkbook();
    const QString heading = CellToQString(wb.fileName.empty() ? wb.title : wb.fileName);

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QFont headingFont(ChartFont(), &printer);
    const double headingHeight = QFontMetricsF(headingFont, &printer).height() * 1.5;
    const double scale = FitScale(printer, QSizeF(width, height), headingHeight);
    painter.setFont(headingFont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, QFontMetricsF(headingFont, &printer).ascent()), heading);
    painter.translate(0, headingHeight);
    painter.scale(scale, scale);
    // Paper is white whatever the screen's scheme.
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    {
        QtCanvas canvas(painter, font);
        DrawRackTexts(window, canvas, width, dpiX, dpiY);
    }
    for (int n = 1; n <= kChartCount; ++n) {
        const PixelRect r = window.ChartRect(n, width, dpiX, dpiY);
        painter.save();
        painter.translate(r.x, r.y);
        painter.setClipRect(0, 0, r.width, r.height);
        QtCanvas chart(painter, font);
        // The charts as drawn, without the read-out of wherever the mouse was.
        DrawChartForImage(window.Chart(n - 1), chart, r.width, r.height, false);
        painter.restore();
    }
    return painter.end();
}

bool PrintClipper(CClipBoard& clipper, QPrinter& printer) {
    const QRect area = clipper.PlotArea();
    const QFont font = ScreenSizedFont(clipper.logicalDpiY());
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.scale(FitScale(printer, area.size(), 0), FitScale(printer, area.size(), 0));
    painter.fillRect(QRect(QPoint(0, 0), area.size()), Qt::white);
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    QtCanvas canvas(painter, font);
    // The plots without the mouse's read-out.
    ClipperState page = clipper.State();
    page.readOut.clear();
    page.cursorX = kNoCursor;
    page.Paint(canvas, area.width(), area.height(), WorkbookLinks::clipperSource);
    return painter.end();
}

CClipBoard* ActiveClipper(CMainFrame& frame) {
    QMdiArea* mdi = frame.MdiArea();
    auto* clip = mdi ? dynamic_cast<CMDIClipFrame*>(mdi->currentSubWindow()) : nullptr;
    return clip && clip->isVisible() ? clip->View() : nullptr;
}

CChartSplitter* FocusedChartPane(CMainFrame& frame) {
    CSplitterFrame* f = frame.ActiveFrame();
    CChartSplitter* pane = f ? f->ChartPane() : nullptr;
    QWidget* focus = QApplication::focusWidget();
    return pane && focus && pane->isAncestorOf(focus) ? pane : nullptr;
}

} // namespace tavo::app
