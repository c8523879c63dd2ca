/*
 * Paints the Clipper's plots in one widget, offers them for dragging onto a chart and prints them.
 * The current view is kept in a file-level pointer, through which charts reach its state when
 * something is dropped. A drag is a shared flag in ChartWindow::drag: a press sets it, the release
 * passes the drop to the chart under the mouse, and EndDrag clears it.
 */
#include "app/charts/CClipBoard.h"

#include "app/charts/CChartSplitter.h"
#include "app/charts/ChartPrint.h"
#include "app/charts/QtCanvas.h"
#include "app/shell/QtMessages.h"
#include "app/shell/Theme.h"
#include "charts/ChartWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace tavo::app {

namespace {
// Does not own the view. The constructor and each left press set it, and the destructor clears it.
CClipBoard* gClipper = nullptr;
} // namespace

CClipBoard* CClipBoard::Current() {
    return gClipper;
}

CClipBoard::CClipBoard(QWidget* parent) : QWidget(parent) {
    setObjectName("clipBoard");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName("clipperScroll");
    hscroll_->setRange(0, 100);
    hscroll_->setSingleStep(5);
    hscroll_->setPageStep(10);
    // The position is static, so a new view opens where the last one was scrolled to.
    hscroll_->setValue(ClipperState::scrollPosition);
    connect(hscroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        const ScrollAction a = ScrollActionOf(action);
        if (ClipperState::Scroll(a, hscroll_->sliderPosition())) repaint();
        // Queued because the bar applies its own step after this signal and would overwrite a
        // value set now.
        QMetaObject::invokeMethod(
            this, [this] { hscroll_->setValue(ClipperState::scrollPosition); },
            Qt::QueuedConnection);
    });
    gClipper = this;
}

CClipBoard::~CClipBoard() {
    // Another view may have become the current one meanwhile, and its pointer must stay.
    if (gClipper == this) gClipper = nullptr;
    // A view destroyed in the middle of a drag would otherwise leave the flag set for the next
    // release on a chart.
    ChartWindow::drag.clipperDrag = false;
    if (destroyedView) destroyedView();
}

QRect CClipBoard::PlotArea() const {
    return QRect(0, 0, width(), std::max(height() - hscroll_->sizeHint().height(), 1));
}

void CClipBoard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int h = hscroll_->sizeHint().height();
    hscroll_->setGeometry(0, height() - h, width(), h);
}

void CClipBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = PlotArea();
    const QPalette pal = palette();
    painter.fillRect(area, ChartBackground(pal));
    // Keeps the plots out of the strip that belongs to the scroll bar.
    painter.setClipRect(area);
    QtCanvas canvas(painter, ChartFont(), &pal); // the scheme's colours
    state_.PaintWithReadOut(canvas, area.width(), area.height(), WorkbookLinks::clipperSource);
    hscroll_->setValue(ClipperState::scrollPosition);
}

void CClipBoard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    ChartWindow::drag.clipperDrag = true;
    gClipper = this;
    if (state_.HasData()) setCursor(Qt::DragCopyCursor);
}

void CClipBoard::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    unsetCursor();
    // Released over a chart: the shown columns go there.
    QWidget* w = QApplication::widgetAt(e->globalPosition().toPoint());
    while (w && !dynamic_cast<CChartView*>(w))
        w = w->parentWidget();
    if (auto* chart = dynamic_cast<CChartView*>(w))
        chart->ReleasedHere(chart->mapFromGlobal(e->globalPosition().toPoint()));
    // After a drop on a chart, ChartReleased may have done this already, and repeating it changes
    // nothing. It is needed for a release anywhere else.
    EndDrag();
}

void CClipBoard::EndDrag() {
    ChartWindow::drag.clipperDrag = false;
}

void CClipBoard::mouseMoveEvent(QMouseEvent* e) {
    if (!PlotArea().contains(e->position().toPoint())) return;
    // The block may have gone with its workbook since the last paint.
    state_.TakeData(WorkbookLinks::clipperSource);
    state_.ReadOut(e->position().toPoint().x(), PlotArea().height());
    update();
}

void CClipBoard::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    QAction* print = menu.addAction("Print...");
    // A dismissed menu returns null, which also differs from print.
    if (menu.exec(e->globalPos()) != print) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!Print(printer)) AppMessages().Inform("Sorry - Unable to start the printer.");
}

bool CClipBoard::Print(QPrinter& printer) {
    return PrintClipper(*this, printer);
}

CMDIClipFrame::CMDIClipFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setObjectName("clipperFrame");
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Closing the frame deletes it together with its view, and the view's destructor then calls
    // destroyedView.
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new CClipBoard(this);
    setWidget(view_);
    setWindowTitle("Clipper");
}

} // namespace tavo::app
