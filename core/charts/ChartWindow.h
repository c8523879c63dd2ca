#pragma once
// The chart window of a workbook (what CChartSplitter shows): a rack grid
// whose rows 1 to 6 each carry one chart, the default stack of charts by
// the column roles, the layout, the horizontal scroll, activation, the
// dragging of plots between charts and from the Clipper, the read-out and
// the Chart menu and sizing commands. No window here: tavo shows it,
// tavo-batch draws it as an image.

#include "charts/ChartModel.h"
#include "support/Messages.h"
#include "workbook/Grid.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

class ClipperState;

inline constexpr int kChartCount = 6;
inline constexpr const char* kRackHint =
    "Click on chart to activate & refresh, on chart number to resize..";
inline constexpr std::int32_t kChartRowMinimum = 360; // twips
inline constexpr int kMaxSpacing = 9;

// One chart of the default stack.
struct StackChart {
    std::int16_t kind = kPlotNone; // 0: the chart has no plot
    std::int16_t column = -1;
    std::string label;
    std::int32_t heightTwips = kChartRowMinimum;
};

// The default charts for a workbook's column roles: candles, volume, open
// interest and bars as far as the columns allow, empty charts after.
std::array<StackChart, kChartCount> DefaultChartStack(const ColumnRoles& roles);

// The Increase-width step: trunc(spacing * 1.501), at most 9.
int WiderSpacing(int spacing);

// A rack or chart rectangle in pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

inline int TwipsToPixels(std::int32_t twips, int dpi) {
    return static_cast<int>(std::int64_t{twips} * dpi / 1440);
}

// Plots after a column was inserted or deleted at data index i (the roles
// already moved): line plots of later columns follow, a plot of a deleted
// column goes, volume follows the vol role, price bars and candles stay
// while any of open, high, low and close remains. True when a plot changed.
bool PlotsAfterColumnChange(ChartState& chart, bool inserted, std::int16_t i,
                            const ColumnRoles& roles);

// What is being dragged, for every chart of the program.
struct ChartDrag {
    bool clipperDrag = false;
    bool chartDrag = false;
    const ChartState* source = nullptr;
    void Clear() { *this = ChartDrag{}; }
};

class ChartWindow {
public:
    Grid rack;
    double scrollPosition = 0;
    double lastScroll = 0;
    ChartViewOptions view;
    std::array<ChartState, kChartCount> charts{};
    int active = 0; // 0-based
    bool initialised = false;
    Workbook* workbook = nullptr;

    // The bar spacing taken by new charts; the drag state.
    static int globalSpacing;
    static ChartDrag drag;

    ChartWindow() = default;
    ~ChartWindow();
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

    // Initial update: the rack, the initial scroll position for the client
    // width, and the default stack.
    void Create(Workbook& wb, int clientWidth);
    // The default stack on the six charts (rack rows 1 to 6).
    void ApplyDefaultStack();

    ChartState& Chart(int index) { return charts[static_cast<std::size_t>(index)]; }
    ChartState& Active() { return Chart(active); }
    // Whether the chart commands act: the workbook shows charts.
    bool Shown() const { return workbook && workbook->chartsShown != 0; }

    // Layout at the given logical dpi: the rack's height (rows 0 to 21) and
    // chart n's place (rack row n, 1 to 6) in a form of the client width.
    int RackHeight(int dpiY) const;
    int RackLeft(int dpiX) const;
    PixelRect RowRect(std::int32_t row, int clientWidth, int dpiX, int dpiY) const;
    PixelRect ChartRect(int n, int clientWidth, int dpiX, int dpiY) const {
        return RowRect(n, clientWidth, dpiX, dpiY);
    }

    // The rack's CLICK at a row and column: true when the charts must be
    // placed again.
    bool RackClick(std::int32_t row, std::int32_t col);
    // The horizontal scroll; true when the position changed. The read-outs
    // follow the new position.
    bool Scroll(ScrollAction action, double thumb = 0);
    // Scrolls to a position (0 to 100); true when it changed.
    bool ScrollTo(double position);

    // The views (copied into every chart).
    void SetView(const ChartViewOptions& options);

    // Zoom and scroll by the pixels of the active chart's last layout
    // (every chart shares the time axis). ZoomAt keeps the row under x
    // where it is; each returns true when something changed.
    bool ScrollByPixels(int dx);
    bool ZoomAt(int x, int spacing);
    // The narrowest spacing that shows every row (at least 1 pixel), and
    // the scroll at the start.
    bool FitAllRows();
    // The row under x on the active chart's layout (may lie outside the
    // data).
    double RowAt(int x) const;

    // The charts' heights sharing a pane of the given height in pixels by
    // the default stack's proportions (rows 1 to 6; the rows below keep
    // theirs). heightsFitted says whether they still do.
    void FitHeights(int paneHeight, int dpiY);
    bool heightsFitted = false;

    // Mouse buttons on chart index (0-based). ButtonUp returns the charts to
    // repaint (none when only markers changed on the active chart: then
    // markersChanged is set).
    void ButtonDown(int index);
    struct UpResult {
        std::vector<int> repaint;
        bool markersChanged = false;
    };
    UpResult ButtonUp(int index, int x, int y, Messages& messages, ClipperState* clipper);

    // Drops onto chart index; false when nothing was added.
    bool DropClipper(int index, const ClipperState& clipper, Messages& messages);
    bool CopyPlots(int index, const ChartState& source, Messages& messages);

    // Read-out on every chart for a mouse move at x.
    void ReadOut(int x);

    // The Chart menu. Each returns true when it changed something to show.
    bool ResetAll(Messages& messages);
    bool ClearAll(Messages& messages);
    bool UpdateAll();
    bool ClearSelected(Messages& messages);
    bool UpdateSelected();
    bool DeleteSelectedPlot();

    // Sizing: the plot spacing of every chart (from the active chart's),
    // and the rack heights.
    enum class SpacingCommand { Restore, Wider, Widest };
    static int NextSpacing(SpacingCommand command, int current);
    void ApplySpacing(SpacingCommand command);
    enum class HeightCommand { Taller, Shorter, Restore };
    // maximumTwips (when above 0) stops Taller there.
    void ApplyHeight(HeightCommand command, std::int32_t maximumTwips = 0);

    // Column inserts and deletes of the workbook.
    bool ColumnChanged(bool inserted, std::int16_t dataIndex);

    // Copies the window's scroll position into the charts.
    void SyncScroll();
};

} // namespace tavo
