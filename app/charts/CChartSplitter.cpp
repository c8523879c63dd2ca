#include "app/charts/CChartSplitter.h"

#include "app/charts/CClipBoard.h"
#include "app/charts/QtCanvas.h"
#include "app/shell/QtMessages.h"
#include "app/workbook/GridModel.h"
#include "charts/ChartImage.h"
#include "shell/AtomicFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>

namespace tavo::app {

ScrollAction ScrollActionOf(int sliderAction) {
    switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollAction::LineLeft;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollAction::LineRight;
    case QAbstractSlider::SliderPageStepSub: return ScrollAction::PageLeft;
    case QAbstractSlider::SliderPageStepAdd: return ScrollAction::PageRight;
    case QAbstractSlider::SliderToMinimum: return ScrollAction::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollAction::Bottom;
    default: return ScrollAction::Thumb;
    }
}

namespace {
CChartSplitter* gCurrent = nullptr;

CChartView* ChartUnder(const QPoint& global) {
    QWidget* w = QApplication::widgetAt(global);
    while (w && !dynamic_cast<CChartView*>(w))
        w = w->parentWidget();
    return dynamic_cast<CChartView*>(w);
}
} // namespace

// --- CChartView ---

CChartView::CChartView(CChartSplitter& owner, int index, QWidget* parent)
    : QWidget(parent), owner_(owner), index_(index) {
    setObjectName(QString("chart%1").arg(index + 1));
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ChartState& CChartView::State() {
    return owner_.Window().Chart(index_);
}

void CChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtCanvas canvas(painter);
    ChartState& c = State();
    DrawChartBackground(canvas, width(), height());
    DrawChart(c, canvas, width(), height());
    DrawReadOutExtras(c, canvas);
    if (c.markedPlot >= 0) DrawPlotMarkers(c, canvas);
}

void CChartView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    owner_.ChartPressed(index_);
    // The plots go with the mouse until the button is released.
    if (State().HasPlots()) setCursor(Qt::DragCopyCursor);
}

void CChartView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    unsetCursor();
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
    owner_.MouseMovedOnChart(e->position().toPoint().x());
}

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
    QtCanvas canvas(painter);
    ChartWindow& w = owner_.Window();
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    painter.setPen(palette().color(QPalette::Mid));
    for (std::int32_t r = 0; r <= 21; ++r) {
        const PixelRect rr = w.RowRect(r, width(), dpiX, dpiY);
        painter.drawLine(0, rr.y + rr.height - 1, width(), rr.y + rr.height - 1);
    }
    painter.drawLine(w.RackLeft(dpiX) - 1, 0, w.RackLeft(dpiX) - 1, height());
    painter.setPen(palette().color(QPalette::WindowText));
    DrawRackTexts(w, canvas, width(), dpiX, dpiY);
}

void ChartRackWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) owner_.RackClicked(e->position().toPoint());
}

// --- CChartSplitter ---

CChartSplitter* CChartSplitter::Current() {
    return gCurrent;
}

CChartSplitter::CChartSplitter(Workbook& workbook, int initialWidth, QWidget* parent)
    : QWidget(parent), workbook_(workbook) {
    setObjectName("chartPane");
    area_ = new QScrollArea(this);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setWidgetResizable(false);
    area_->setFrameShape(QFrame::NoFrame);
    rack_ = new ChartRackWidget(*this, nullptr);
    area_->setWidget(rack_);
    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName("chartScroll");
    hscroll_->setRange(0, 100);
    hscroll_->setSingleStep(3);
    hscroll_->setPageStep(6);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(area_, 1);
    layout->addWidget(hscroll_);

    window_.Create(workbook_, std::max(initialWidth, 1));
    gCurrent = this;
    for (int n = 0; n < kChartCount; ++n) {
        auto* chart = new CChartView(*this, n, rack_);
        charts_[static_cast<std::size_t>(n)] = chart;
        chart->raise();
        chart->show();
    }
    hscroll_->setValue(window_.scrollPosition);
    connect(hscroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        const ScrollAction a = ScrollActionOf(action);
        const int thumb = hscroll_->sliderPosition();
        if (window_.Scroll(a, thumb)) RepaintCharts();
        // The bar shows the window's position, whatever the step did.
        QMetaObject::invokeMethod(
            this, [this] { hscroll_->setValue(window_.scrollPosition); }, Qt::QueuedConnection);
    });
    workbook_.columnChanged = [this](bool inserted, std::int16_t index) {
        if (window_.ColumnChanged(inserted, index)) RepaintCharts(true);
    };
    Layout();
}

CChartSplitter::~CChartSplitter() {
    workbook_.columnChanged = nullptr;
    if (gCurrent == this) gCurrent = nullptr;
}

int CChartSplitter::ClientWidth() const {
    return std::max(area_->viewport()->width(), 1);
}

void CChartSplitter::Layout() {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    const int w = ClientWidth();
    rack_->resize(w, window_.RackHeight(dpiY));
    for (int n = 0; n < kChartCount; ++n) {
        const PixelRect r = window_.ChartRect(n + 1, w, dpiX, dpiY);
        charts_[static_cast<std::size_t>(n)]->setGeometry(r.x, r.y, r.width, r.height);
    }
    hscroll_->setValue(window_.scrollPosition);
    rack_->update();
    RepaintCharts(true);
}

void CChartSplitter::RepaintCharts(bool everything) {
    for (int n = 0; n < kChartCount; ++n)
        if (everything || window_.Chart(n).HasPlots())
            charts_[static_cast<std::size_t>(n)]->update();
}

void CChartSplitter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Layout();
}

void CChartSplitter::ChartPressed(int index) {
    gCurrent = this;
    window_.ButtonDown(index);
}

void CChartSplitter::ChartReleased(int index, const QPoint& at) {
    gCurrent = this;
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
        clip->State().TakeData(WorkbookLinks::clipperSource);
        clipper = &clip->State();
    }
    const ChartWindow::UpResult r = window_.ButtonUp(index, at.x(), at.y(), AppMessages(), clipper);
    if (clip) clip->EndDrag();
    if (r.markersChanged) charts_[static_cast<std::size_t>(index)]->update();
    for (int n : r.repaint)
        charts_[static_cast<std::size_t>(n)]->update();
    if (chartsChanged) chartsChanged();
}

void CChartSplitter::MouseMovedOnChart(int x) {
    for (int n = 0; n < kChartCount; ++n)
        if (ChartReadOut(window_.Chart(n), x)) charts_[static_cast<std::size_t>(n)]->update();
}

void CChartSplitter::RackClicked(const QPoint& at) {
    const int dpiX = logicalDpiX(), dpiY = logicalDpiY();
    std::int32_t row = -1;
    for (std::int32_t r = 0; r < window_.rack.Rows(); ++r) {
        const PixelRect rr = window_.RowRect(r, rack_->width(), dpiX, dpiY);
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
    if (window_.ResetAll(AppMessages())) Layout();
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
    window_.ApplyHeight(command);
    Layout();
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
        o.measure = [fm](std::string_view t) { return fm.horizontalAdvance(CellToQString(t)); };
        std::string message;
        if (WriteFileAtomically(path.toStdString(), ChartWindowSvg(window_, o), &message))
            return true;
        if (error) *error = QString::fromStdString(message);
        return false;
    }
    QImage image(w, window_.RackHeight(dpiY), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        QtCanvas canvas(painter, font);
        DrawRackTexts(window_, canvas, w, dpiX, dpiY);
        for (int n = 1; n <= kChartCount; ++n) {
            const PixelRect r = window_.ChartRect(n, w, dpiX, dpiY);
            painter.save();
            painter.translate(r.x, r.y);
            painter.setClipRect(0, 0, r.width, r.height);
            QtCanvas chart(painter, font);
            ChartState& c = window_.Chart(n - 1);
            DrawChartBackground(chart, r.width, r.height);
            DrawChart(c, chart, r.width, r.height);
            painter.restore();
        }
    }
    QString format = QFileInfo(path).suffix().toLower();
    if (!QImageWriter::supportedImageFormats().contains(format.toLatin1())) format = "png";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format.toLatin1().constData()) ||
        !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tavo::app
