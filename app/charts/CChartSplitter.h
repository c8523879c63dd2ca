#pragma once
// The chart pane of a workbook window: the rack of six charts (CChartView)
// over the rack grid, the horizontal scroll of the time axis, and the
// Chart menu and sizing commands. The rules are the core's ChartWindow;
// this only shows it and passes the mouse on. (No signals here: plain
// callbacks keep these widgets out of the meta-object compiler's run.)

#include "charts/ChartWindow.h"
#include "workbook/Workbook.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <array>
#include <functional>

namespace tavo::app {

// The chart window's and the Clipper's step for a scroll bar action.
ScrollAction ScrollActionOf(int sliderAction);

// The chart views the user chose, kept in the user's settings
// ("charts/fitVisible" and so on); all off when never chosen.
ChartViewOptions ChartViewSettings();
void SaveChartViewSettings(const ChartViewOptions& options);
// Units of the chart window's scroll bar per percent of the time axis.
inline constexpr int kScrollUnits = 100;

class CChartSplitter;

class CChartView : public QWidget {
public:
    CChartView(CChartSplitter& owner, int index, QWidget* parent);
    int Index() const { return index_; }
    ChartState& State();
    // The mouse button was released over this chart at a point of it.
    void ReleasedHere(const QPoint& at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    CChartSplitter& owner_;
    int index_;
    // A drag that scrolls: where the button went down and the last x.
    QPoint pressAt_;
    int dragX_ = 0;
    bool pressed_ = false, dragScrolling_ = false;
};

// The rack grid behind the charts: its label row and the chart numbers.
class ChartRackWidget : public QWidget {
public:
    explicit ChartRackWidget(CChartSplitter& owner, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    CChartSplitter& owner_;
};

class CChartSplitter : public QWidget {
public:
    CChartSplitter(Workbook& workbook, int initialWidth, QWidget* parent = nullptr);
    ~CChartSplitter() override;

    ChartWindow& Window() { return window_; }
    Workbook& GetWorkbook() { return workbook_; }
    CChartView* Chart(int index) { return charts_[static_cast<std::size_t>(index)]; }
    ChartRackWidget* Rack() { return rack_; }

    // Places the rack and the charts again (after a resize, a chart-number
    // click or a sizing command).
    void Layout();
    // Repaints the charts that have plots (all when everything is true).
    void RepaintCharts(bool everything = false);
    // The width the charts are laid out in.
    int ClientWidth() const;

    // The mouse, from the charts and the rack.
    void ChartPressed(int index);
    void ChartReleased(int index, const QPoint& at);
    void MouseMovedOnChart(int x);
    void RackClicked(const QPoint& at);

    // Menu commands; each does nothing unless the workbook shows charts.
    void ResetAll();
    void ClearAll();
    void UpdateAll();
    void ClearSelected();
    void UpdateSelected();
    void DeleteSelectedPlot();
    void ApplySpacing(ChartWindow::SpacingCommand command);
    void ApplyHeight(ChartWindow::HeightCommand command);
    // The chart views (from the Chart menu): applied to this window.
    void SetView(const ChartViewOptions& options);

    // Zoom and scroll from the mouse and keys (when the user chose them).
    void ZoomAt(int x, int steps);
    void ScrollByPixels(int dx);
    void ScrollTo(double position);
    void FitAllRows();
    int LastMouseX() const { return lastMouseX_; }

    // The whole chart window as an image: SVG for a name ending in .svg,
    // else the picture format of the extension (PNG by default). False
    // with a message on failure.
    bool SaveImage(const QString& path, QString* error);

    // Called when activation or marks changed (the commands' states may
    // follow).
    std::function<void()> chartsChanged;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The scroll bar shows the window's position.
    void ShowScroll();
    // The height of the pane the charts are shown in, in pixels.
    int PaneHeight() const;
    int lastMouseX_ = -1;

    Workbook& workbook_;
    ChartWindow window_;
    QScrollArea* area_;
    ChartRackWidget* rack_;
    QScrollBar* hscroll_;
    std::array<CChartView*, kChartCount> charts_{};
};

} // namespace tavo::app
