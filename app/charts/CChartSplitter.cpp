/*
 * Shows a workbook's charts as child widgets over a scrolled rack, and turns mouse, wheel, key and
 * scroll bar input into calls on one ChartWindow, which holds the chart state. The input handlers
 * call the owning splitter, which changes the ChartWindow and, going by its answer, repaints,
 * moves the scroll bar or lays everything out again. A plot drag starts with ButtonDown on the
 * pressed chart and ends with ButtonUp on the chart under the release, which also gets the
 * Clipper's state when there is a Clipper. View choices are kept in QSettings, and the charts can
 * be written to an image file.
 */
#include "app/charts/CChartSplitter.h"

#include "app/charts/CClipBoard.h"
#include "app/charts/QtCanvas.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/GridModel.h"
#include "charts/ChartImage.h"
#include "support/AtomicFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tavo::app {

ScrollAction ScrollActionOf(int sliderAction) {
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollAction::LineLeft;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollAction::LineRight;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollAction::PageLeft;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollAction::PageRight;
    case QAbstractSlider::SliderToMinimum:
        return ScrollAction::Top;
    case QAbstractSlider::SliderToMaximum:
        return ScrollAction::Bottom;
    // A dragged thumb (SliderMove) ends up here, as does an action not listed above. The callers
    // pass the bar's slider position along with the result.
    default:
        return ScrollAction::Thumb;
    }
}

namespace {
// Loading and saving both walk this table, so an option without a row here is neither read nor
// kept. The keys are what users already have stored: "charts/mouseZoom" sets wheelZoom, and
// renaming a key would drop the saved choice.
constexpr std::pair<const char*, bool ChartViewOptions::*> kViewKeys[] = {
    {"charts/fitVisible", &ChartViewOptions::fitVisible},
    {"charts/startLatest", &ChartViewOptions::startLatest},
    {"charts/mouseZoom", &ChartViewOptions::wheelZoom},
    {"charts/dateLabels", &ChartViewOptions::dateLabels},
    {"charts/fillHeight", &ChartViewOptions::fillHeight},
    {"charts/roundSteps", &ChartViewOptions::roundSteps},
};

// widgetAt gives the innermost widget at the point, so the search climbs its parents until it
// meets a chart. The result is null when there is none. It uses dynamic_cast because CChartView
// has no meta-object of its own for qobject_cast.
CChartView* ChartUnder(const QPoint& global) {
    QWidget* w = QApplication::widgetAt(global);
    while (w && !dynamic_cast<CChartView*>(w))
        w = w->parentWidget();
    return dynamic_cast<CChartView*>(w);
}
} // namespace

ChartViewOptions ChartViewSettings() {
    QSettings settings("Tavoscope", "tavo");
    ChartViewOptions o;
    for (auto [key, field] : kViewKeys)
        o.*field = settings.value(key, false).toBool();
    return o;
}

void SaveChartViewSettings(const ChartViewOptions& o) {
    QSettings settings("Tavoscope", "tavo");
    for (auto [key, field] : kViewKeys)
        settings.setValue(key, o.*field);
}

// --- CChartView ---

CChartView::CChartView(CChartSplitter& owner, int index, QWidget* parent)
    : QWidget(parent), owner_(owner), index_(index) {
    setObjectName(QString("chart%1").arg(index + 1));
    // Without tracking, moves would arrive only while a button is down, and the read-out could not
    // follow the free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_StyledBackground, false);
    // Qt does not erase the widget before an opaque paint, so paintEvent has to cover the whole
    // area itself. That is why it draws the background first, over the full width and height.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ChartState& CChartView::State() {
    return owner_.Window().Chart(index_);
}

void CChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette pal = palette();
    QtCanvas canvas(painter, ChartFont(), &pal);
    ChartState& c = State();
    DrawChartBackground(canvas, width(), height());
    DrawChart(c, canvas, width(), height());
    DrawReadOutExtras(c, canvas);
    if (c.markedPlot >= 0) DrawPlotMarkers(c, canvas);
}

void CChartView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = true;
    dragScrolling_ = false;
    // pressAt_ stays where the button went down, to decide whether a drag has begun. dragX_ moves
    // on with each scroll step, so that a step holds only the newest distance.
    pressAt_ = e->position().toPoint();
    dragX_ = pressAt_.x();
    owner_.ChartPressed(index_);
    // The plots go with the mouse until the button is released.
    if (State().HasPlots()) setCursor(Qt::DragCopyCursor);
}

void CChartView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    unsetCursor();
    pressed_ = false;
    if (dragScrolling_) {
        // The drag moved the time axis: nothing is dropped.
        dragScrolling_ = false;
        // The drag state is shared with the other chart windows and the Clipper. This path never
        // reaches ButtonUp, so whatever the press left there has to be cleared here.
        ChartWindow::drag.Clear();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // The release belongs to the chart under the mouse, which is where a
    // dragged plot goes.
    CChartView* target = ChartUnder(e->globalPosition().toPoint());
    if (!target) target = this;
    target->ReleasedHere(target->mapFromGlobal(e->globalPosition().toPoint()));
}

void CChartView::ReleasedHere(const QPoint& at) {
    setFocus(Qt::MouseFocusReason);
    owner_.ChartReleased(index_, at);
}

void CChartView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (pressed_ && owner_.Window().view.wheelZoom && (e->buttons() & Qt::LeftButton)) {
        // A sideways drag within the chart scrolls the time axis; one that
        // leaves it carries the plots to another chart, as without the
        // choice.
        const bool inside = rect().contains(at);
        // Scrolling starts inside the chart, past the platform's drag distance and more sideways
        // than up or down. With a distance of 10, a move of 12 across and 5 down starts it, while
        // 12 across and 15 down does not. Once started it goes on outside the chart too.
        if (!dragScrolling_ && inside &&
            std::abs(at.x() - pressAt_.x()) >= QApplication::startDragDistance() &&
            std::abs(at.x() - pressAt_.x()) > std::abs(at.y() - pressAt_.y())) {
            dragScrolling_ = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (dragScrolling_) {
            // The sign makes the plot follow the hand: from x 100 to 130 the step is -30, the same
            // direction as the Left key.
            owner_.ScrollByPixels(dragX_ - at.x());
            dragX_ = at.x();
            return;
        }
    }
    owner_.MouseMovedOnChart(at.x());
}

// Qt's default handler treats a double click as another press. When the click fits all rows that
// press is left out, but the button's release still comes to mouseReleaseEvent afterwards.
void CChartView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && owner_.Window().view.wheelZoom) {
        owner_.FitAllRows();
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

void CChartView::wheelEvent(QWheelEvent* e) {
    if (!owner_.Window().view.wheelZoom) {
        e->ignore(); // the pane scrolls up and down
        return;
    }
    const QPoint delta = e->angleDelta();
    const int x = static_cast<int>(e->position().x());
    if (e->modifiers() & Qt::ControlModifier) {
        // A wheel event changes the spacing by one step, however large its delta is. A purely
        // sideways one with Ctrl down does nothing.
        if (delta.y() != 0) owner_.ZoomAt(x, delta.y() > 0 ? 1 : -1);
    } else {
        // A notch moves a tenth of the chart; a sideways wheel moves the
        // same way.
        const int notch = delta.x() != 0 ? -delta.x() : -delta.y();
        const int step = std::max(State().axisX / 10, 10);
        owner_.ScrollByPixels(notch * step / 120);
    }
    e->accept();
}

void CChartView::keyPressEvent(QKeyEvent* e) {
    if (!owner_.Window().view.wheelZoom) {
        QWidget::keyPressEvent(e);
        return;
    }
    const int step = std::max(State().axisX / 10, 10);
    // Keys zoom around the last mouse position on any chart. Before the mouse has moved over one
    // it is -1, and the middle of the axis stands in.
    const int x = owner_.LastMouseX() >= 0 ? owner_.LastMouseX() : State().axisX / 2;
    switch (e->key()) {
    case Qt::Key_Left:
        owner_.ScrollByPixels(-step);
        break;
    case Qt::Key_Right:
        owner_.ScrollByPixels(step);
        break;
    case Qt::Key_PageUp:
        owner_.ScrollByPixels(-State().axisX);
        break;
    case Qt::Key_PageDown:
        owner_.ScrollByPixels(State().axisX);
        break;
    case Qt::Key_Home:
        owner_.ScrollTo(0);
        break;
    case Qt::Key_End:
        owner_.ScrollTo(100);
        break;
    case Qt::Key_Plus:
    // On many keyboards plus is the shifted equals key, so zooming in works without Shift.
    case Qt::Key_Equal:
        owner_.ZoomAt(x, 1);
        break;
    case Qt::Key_Minus:
        owner_.ZoomAt(x, -1);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

// Leaving a chart changes nothing: the last mouse x is kept, and the keys go on zooming around it.
void CChartView::leaveEvent(QEvent*) {}

// --- ChartRackWidget ---

ChartRackWidget::ChartRackWidget(CChartSplitter& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
    setObjectName("chartRack");
    setAutoFillBackground(false);
}

void ChartRackWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The hint and the chart numbers are window text on the window.
    QPalette pal = palette();
    pal.setColor(QPalette::Text, pal.color(QPalette::WindowText));
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    QtCanvas canvas(painter, ChartFont(), &pal);
    ChartWindow& w = owner_.Window();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    painter.setPen(palette().color(QPalette::Mid));
    for (std::int32_t r = 0; r <= 21; ++r) {
        const PixelRect rr = w.RowRect(r, width(), dpiX, dpiY);
        painter.drawLine(0, rr.y + rr.height - 1, width(), rr.y + rr.height - 1);
    }
    // The line stands on the last pixel of the chart number column. RackClicked uses the same
    // RackLeft to tell the two columns apart.
    painter.drawLine(w.RackLeft(dpiX) - 1, 0, w.RackLeft(dpiX) - 1, height());
    DrawRackTexts(w, canvas, width(), dpiX, dpiY);
}

void ChartRackWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) owner_.RackClicked(e->position().toPoint());
}

// --- CChartSplitter ---

CChartSplitter::CChartSplitter(Workbook& workbook, int initialWidth, QWidget* parent)
    : QWidget(parent), workbook_(workbook) {
    setObjectName("chartPane");
    area_ = new QScrollArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Layout sets the rack's size itself, so the scroll area must not stretch it to the viewport.
    area_->setWidgetResizable(false);
    area_->setFrameShape(QFrame::NoFrame);
    rack_ = new ChartRackWidget(*this, nullptr);
    area_->setWidget(rack_);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName("chartScroll");
    // Finer than the percent the window keeps, so that the wheel and a
    // zoom move by pixels.
    hscroll_->setRange(0, 100 * kScrollUnits);
    // Three and six percent of the axis: 300 and 600 of the bar's 10000 units.
    hscroll_->setSingleStep(3 * kScrollUnits);
    hscroll_->setPageStep(6 * kScrollUnits);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area_, 1);
    layout->addWidget(hscroll_);

    // The saved choices go in before Create, so that the window is set up with them. The width is
    // kept at 1 or more.
    window_.view = ChartViewSettings();
    window_.Create(workbook_, std::max(initialWidth, 1));
    window_.heightsFitted = window_.view.fillHeight;
    for (int n = 0; n < kChartCount; ++n) {
        auto* chart = new CChartView(*this, n, rack_);
        charts_[static_cast<std::size_t>(n)] = chart;
        chart->raise();
        chart->show();
    }
    ShowScroll();
    // Qt sends this signal after moving sliderPosition but before changing the bar's value.
    // Setting the value at once would be undone by the bar's own update, so ShowScroll is queued
    // to run after it. A slider position of 2550 reaches the window as 25.5 percent.
    connect(hscroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        const ScrollAction a = ScrollActionOf(action);
        const double thumb = hscroll_->sliderPosition() / double(kScrollUnits);
        if (window_.Scroll(a, thumb)) RepaintCharts();
        // The bar shows the window's position, whatever the step did.
        QMetaObject::invokeMethod(
            this, [this] { ShowScroll(); }, Qt::QueuedConnection);
    });
    // The viewport takes its new size after this widget's resize event:
    // the charts follow the viewport.
    area_->viewport()->installEventFilter(this);
    workbook_.columnChanged = [this](bool inserted, std::int16_t index) {
        if (window_.ColumnChanged(inserted, index)) RepaintCharts(true);
    };
    Layout();
}

CChartSplitter::~CChartSplitter() {
    // The callback captures this, so it must not outlast the pane. The workbook is used here by
    // reference and therefore has to be alive still when the pane is destroyed.
    workbook_.columnChanged = nullptr;
}

int CChartSplitter::ClientWidth() const {
    return std::max(area_->viewport()->width(), 1);
}

void CChartSplitter::ShowScroll() {
    // A position of 33.337 percent shows as 3334. setValue does not send actionTriggered, so
    // showing the position never scrolls the window again.
    hscroll_->setValue(static_cast<int>(std::lround(window_.scrollPosition * kScrollUnits)));
}

int CChartSplitter::PaneHeight() const {
    return std::max(area_->height(), 1);
}

bool CChartSplitter::eventFilter(QObject* watched, QEvent* e) {
    if (watched == area_->viewport() && e->type() == QEvent::Resize) Layout();
    return QWidget::eventFilter(watched, e);
}

void CChartSplitter::Layout() {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    // The heights are fitted first because the rack height and the chart rectangles below are
    // worked out from them.
    if (window_.view.fillHeight && window_.heightsFitted) window_.FitHeights(PaneHeight(), dpiY);
    const int w = ClientWidth();
    rack_->resize(w, window_.RackHeight(dpiY));
    for (int n = 0; n < kChartCount; ++n) {
        // ChartRect counts charts from 1, as the rack rows below the hint row do, while charts_
        // counts from 0.
        const PixelRect r = window_.ChartRect(n + 1, w, dpiX, dpiY);
        charts_[static_cast<std::size_t>(n)]->setGeometry(r.x, r.y, r.width, r.height);
    }
    ShowScroll();
    rack_->update();
    RepaintCharts(true);
}

void CChartSplitter::RepaintCharts(bool everything) {
    // update only asks for a paint, so several calls before the next one cost a single repaint.
    for (int n = 0; n < kChartCount; ++n)
        if (everything || window_.Chart(n).HasPlots())
            charts_[static_cast<std::size_t>(n)]->update();
}

void CChartSplitter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void CChartSplitter::ChartPressed(int index) {
    window_.ButtonDown(index);
}

void CChartSplitter::ChartReleased(int index, const QPoint& at) {
    // A drop from the Clipper makes the chart's workbook window the active
    // one again, so that the Chart menu acts on what the user sees.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub)
                area->setActiveSubWindow(sub);
            break;
        }
    CClipBoard* clip = CClipBoard::Current();
    ClipperState* clipper = nullptr;
    if (clip) {
        // The source block may have changed or gone since the Clipper last painted, so its data is
        // taken again before the drop uses it.
        clip->State().TakeData(WorkbookLinks::clipperSource);
        clipper = &clip->State();
    }
    const ChartWindow::UpResult r = window_.ButtonUp(index, at.x(), at.y(), AppMessages(), clipper);
    // The Clipper's drag flag is cleared only after ButtonUp, which would otherwise run with the
    // flag already down.
    if (clip) clip->EndDrag();
    if (r.markersChanged) charts_[static_cast<std::size_t>(index)]->update();
    for (int n : r.repaint)
        charts_[static_cast<std::size_t>(n)]->update();
    // Told after every release, even when no chart was repainted.
    if (chartsChanged) chartsChanged();
}

void CChartSplitter::MouseMovedOnChart(int x) {
    lastMouseX_ = x;
    // All charts get the same x, so their read-outs move together. Only those for which
    // ChartReadOut reports true are painted again.
    for (int n = 0; n < kChartCount; ++n)
        if (ChartReadOut(window_.Chart(n), x)) charts_[static_cast<std::size_t>(n)]->update();
}

void CChartSplitter::RackClicked(const QPoint& at) {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    std::int32_t row = -1;
    for (std::int32_t r = 0; r < window_.rack.Rows(); ++r) {
        const PixelRect rr = window_.RowRect(r, rack_->width(), dpiX, dpiY);
        // The lower edge is left out, so a pixel on a border belongs to one row only. A click
        // below the last row finds none and is ignored.
        if (at.y() >= rr.y && at.y() < rr.y + rr.height) {
            row = r;
            break;
        }
    }
    if (row < 0) return;
    // A click on a chart number selects its row, which makes column 1 the
    // current column of the rack.
    const std::int32_t col = at.x() < window_.RackLeft(dpiX) ? 1 : 2;
    if (window_.RackClick(row, col)) Layout();
}

void CChartSplitter::ResetAll() {
    if (!window_.ResetAll(AppMessages())) return;
    // A reset goes back to fitted heights when the fill choice is on, and the Layout that follows
    // applies them.
    window_.heightsFitted = window_.view.fillHeight;
    Layout();
}

void CChartSplitter::ClearAll() {
    if (window_.ClearAll(AppMessages())) Layout();
}

void CChartSplitter::UpdateAll() {
    if (window_.UpdateAll()) RepaintCharts();
}

void CChartSplitter::ClearSelected() {
    if (window_.ClearSelected(AppMessages()))
        charts_[static_cast<std::size_t>(window_.active)]->update();
}

void CChartSplitter::UpdateSelected() {
    if (window_.UpdateSelected()) charts_[static_cast<std::size_t>(window_.active)]->update();
}

void CChartSplitter::DeleteSelectedPlot() {
    if (window_.DeleteSelectedPlot()) charts_[static_cast<std::size_t>(window_.active)]->update();
    if (chartsChanged) chartsChanged();
}

void CChartSplitter::ApplySpacing(ChartWindow::SpacingCommand command) {
    if (!window_.Shown()) return;
    window_.ApplySpacing(command);
    RepaintCharts(true);
}

void CChartSplitter::ApplyHeight(ChartWindow::HeightCommand command) {
    if (!window_.Shown()) return;
    std::int32_t most = 0;
    if (window_.view.fillHeight) {
        // A chart grows no taller than the pane below the hint row.
        const int dpiY = logicalDpiY();
        const int px = PaneHeight() - window_.RowRect(1, ClientWidth(), logicalDpiX(), dpiY).y - 1;
        // Turns pixels into 1/1440 inch. With a pane of 500 pixels and row 1 starting at 19, px is
        // 480, which at 96 dpi gives 7200. The product is taken in 64 bits so that it cannot
        // overflow. Without the fill choice, most stays 0.
        most = static_cast<std::int32_t>(std::int64_t{std::max(px, 1)} * 1440 / std::max(dpiY, 1));
    }
    window_.ApplyHeight(command, most);
    Layout();
}

void CChartSplitter::SetView(const ChartViewOptions& options) {
    // Both changes are worked out before window_.SetView replaces the old choices they are
    // compared with.
    const bool fill = options.fillHeight && !window_.view.fillHeight;
    const bool unfill = !options.fillHeight && window_.view.fillHeight;
    window_.SetView(options);
    if (fill) window_.heightsFitted = true;
    // If the heights are no longer fitted when the choice is turned off, they are left as they
    // are.
    if (unfill && window_.heightsFitted) {
        // Back to the stack's own heights and the rack's empty rows.
        window_.heightsFitted = false;
        for (std::int32_t r = kChartCount + 1; r <= 22; ++r)
            window_.rack.SetRowHeight(r, Grid::kDefaultRowHeight);
        window_.ApplyDefaultStack();
    }
    Layout();
}

void CChartSplitter::ZoomAt(int x, int steps) {
    if (!window_.Shown()) return;
    // The step is added to the active chart's spacing: at 5, one step in asks for 6. When the
    // window refuses, nothing is repainted.
    if (window_.ZoomAt(x, window_.Active().spacing + steps)) {
        ShowScroll();
        RepaintCharts(true);
    }
}

void CChartSplitter::ScrollByPixels(int dx) {
    if (!window_.Shown()) return;
    if (window_.ScrollByPixels(dx)) {
        ShowScroll();
        RepaintCharts();
    }
}

void CChartSplitter::ScrollTo(double position) {
    if (window_.ScrollTo(position)) {
        ShowScroll();
        RepaintCharts();
    }
}

void CChartSplitter::FitAllRows() {
    if (!window_.Shown()) return;
    if (window_.FitAllRows()) {
        ShowScroll();
        RepaintCharts(true);
    }
}

bool CChartSplitter::SaveImage(const QString& path, QString* error) {
    // A device, FIFO or folder at the name is never replaced by the image.
    if (const char* kind = NotRegularKind(QStringToCell(path))) {
        if (error) *error = QString("it is %1, not a regular file; nothing was replaced").arg(kind);
        return false;
    }
    const int w = ClientWidth();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    const QFont font = ChartFont();
    const QFontMetrics fm(font);
    if (QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        ChartImageOptions o;
        o.clientWidth = w;
        o.dpiX = dpiX;
        o.dpiY = dpiY;
        o.cw = fm.horizontalAdvance('0');
        o.ch = fm.height();
        // Text is measured with the same Qt font the widgets use. The font metrics are captured by
        // copy, so the callback does not depend on this function's local.
        o.measure = [fm](std::string_view t) { return fm.horizontalAdvance(CellToQString(t)); };
        std::string message;
        if (WriteFileAtomically(path.toStdString(), ChartWindowSvg(window_, o), &message))
            return true;
        if (error) *error = QString::fromStdString(message);
        return false;
    }
    // The charts only (no hint row, no chart numbers, no read-out), down
    // to the last chart that has plots.
    const PixelRect first = window_.ChartRect(1, w, dpiX, dpiY);
    const int imageHeight = ChartsInUseHeight(window_, w, dpiX, dpiY);
    QImage image(std::max(first.width, 1), imageHeight, QImage::Format_RGB32);
    const QPalette pal = palette();
    // A new QImage holds undefined pixels, so the whole of it is filled before the charts are
    // drawn.
    image.fill(pal.color(QPalette::Window));
    {
        // The painter has to be finished before the image is saved, which the enclosing block sees
        // to.
        QPainter painter(&image);
        for (int n = 1; n <= kChartCount; ++n) {
            const PixelRect r = window_.ChartRect(n, w, dpiX, dpiY);
            // Relies on the charts being stacked from top to bottom. With charts 100 high and an
            // image of 200, the third starts at 200 and ends the loop.
            if (r.y - first.y >= imageHeight) break;
            painter.save();
            // Only y is moved: the image is as wide as a chart and has no number column to skip.
            // Save and restore keep the shifts and clips from adding up.
            painter.translate(0, r.y - first.y);
            painter.setClipRect(0, 0, r.width, r.height);
            QtCanvas chart(painter, font, &pal);
            DrawChartForImage(window_.Chart(n - 1), chart, r.width, r.height, false);
            painter.restore();
        }
    }
    QString format = QFileInfo(path).suffix().toLower();
    // The extension picks the format in any case, so "a.JPG" is looked up as jpg. An unknown or
    // empty one gets PNG data under the name as given.
    if (!QImageWriter::supportedImageFormats().contains(format.toLatin1())) format = "png";
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure before
    // that leaves an existing image untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format.toLatin1().constData()) ||
        !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tavo::app
