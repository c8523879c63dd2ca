#pragma once
// One chart of a workbook: up to ten plots of the workbook's chart data
// against a common value axis and a time axis of one slot per data row.
// The value range, the axis layout, the mappings of values and rows to
// pixels, and the four painters live here, drawing onto a Canvas.

#include "charts/Canvas.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tavo {

inline constexpr int kMaxPlots = 10;
inline constexpr int kNoCursor = -600;

// Plot colours by plot number mod 10.
inline constexpr std::array<Colour, 10> kPlotColours = {0x000000, 0x0000FF, 0xFF0000, 0x008080,
                                                        0x00FF00, 0x800080, 0xFF00FF, 0x808080,
                                                        0x808000, 0xFFFF00};
inline constexpr Colour kCandleColour = kPlotColours[1];
inline constexpr Colour kVolumeColour = kPlotColours[2];
inline constexpr Colour kActiveFrameColour = kPlotColours[2];

// Tick steps of the value axis, ascending.
std::span<const float> ChartTickSteps();
// The Clipper's own table (3000 and 10000000 instead of 100000 and 1000000).
std::span<const float> ClipperTickSteps();
// Steps of 1, 2 and 5 times a power of ten, for volume and open interest.
std::span<const float> RoundTickSteps();

// Horizontal scroll actions of the chart window and the Clipper.
enum class ScrollAction { LineLeft, LineRight, PageLeft, PageRight, Thumb, Top, Bottom };
// The scroll position 0..100 after an action, with the window's own line
// and page steps.
int ScrolledPosition(int position, ScrollAction action, int thumb, int line, int page);
double ScrolledPosition(double position, ScrollAction action, double thumb, int line, int page);

// The chart views beyond the plain window, each a choice of the user's;
// all off is the window as it always was.
struct ChartViewOptions {
    bool fitVisible = false;  // the value range from the rows on screen
    bool startLatest = false; // the first scroll shows the last row at the right
    bool wheelZoom = false;   // wheel, drag and keys scroll and zoom
    bool dateLabels = false;  // time labels and the read-out as dates; open in the read-out
    bool fillHeight = false;  // the charts share the pane's height
    bool roundSteps = false;  // volume and open interest axes in steps of 1, 2 and 5
    bool operator==(const ChartViewOptions&) const = default;
};

struct ValueRange {
    float maximum = 1.0f;
    float minimum = 0.0f;
};

// The layout of the value and time axes in a drawing area.
struct AxisLayout {
    float maximum = 1.0f, minimum = 0.0f; // after the margin
    float step = 1.0f;
    float scale = 1.0f; // pixels per value unit
    std::int16_t intervals = 1;
    int intervalHeight = 0;
    int width = 0, height = 0;
    int axisX = 0, axisY = 0;
    int plotHeight = 0;
};

struct AxisOptions {
    std::span<const float> steps = ChartTickSteps();
    double plotHeightChars = 5.0; // the plot height is the height less this many lines
    // A chart for which those lines would take more than half its height
    // reserves only this many (the two text lines at the top, the time
    // labels and half a value label); 0 keeps the rule above.
    double compactPlotHeightChars = 3.5;
    // The labels start at a multiple of the step (and the step grows until
    // the range fits), so that they read 0, 200000, 400000.
    bool alignToStep = false;
    // Measures the value labels so that the axis leaves room for the
    // widest inside the client width (however narrow); without it the room
    // is 7 character widths of the raised width.
    Canvas* measure = nullptr;
};

// Lays out the axes for a range in a client area of the given size, with
// the character metrics cw and ch. previousStep is kept when no table
// entry is large enough.
AxisLayout LayoutAxes(ValueRange range, int clientWidth, int clientHeight, int cw, int ch,
                      float previousStep = 1.0f, const AxisOptions& options = {});

// A value label of the value axis, formatted by the step.
std::string FormatAxisValue(float value, float step);
// The width the value labels of a layout need right of the axis: the
// tick's 4 pixels, the widest label and a pixel before the frame.
int ValueLabelRoom(const AxisLayout& a, Canvas& measure);

// A date cell (the forms DateOfCell reads), or the chart data's whole
// number of one, as "2022-07-21"; empty when it is no date.
std::string FormatChartDate(double value);
std::string FormatChartDate(std::string_view cell);
// A time cell (HHMM or HHMMSS) as "17:05" or "17:05:17"; empty when it is
// no time.
std::string FormatChartTime(double value);
std::string FormatChartTime(std::string_view cell);

// Scroll offset of the time axis for the window's scroll position p
// (0 to 100).
std::int32_t ChartScrollOffset(double p, int axisX, std::int32_t totalWidth);
// The scroll position (0 to 100) whose offset is the given one: the
// inverse of ChartScrollOffset, clamped.
double ChartScrollPositionFor(double offset, int axisX, std::int32_t totalWidth);

// Truncation of a pixel coordinate computed in floating point, held within
// what a 16-bit pixel position can carry so that far-off values stay off
// the chart instead of wrapping.
int PixelTrunc(double v);

struct ChartPlot {
    std::int16_t kind = kPlotNone;
    std::int16_t column = -1; // the line plot's data column
    std::string label;
    bool operator==(const ChartPlot&) const = default;
};

// The chart data a chart draws from: a view of the workbook's floats.
struct ChartSource {
    const float* values = nullptr;
    std::int32_t rows = 0, cols = 0;
    ColumnRoles roles = kNoRoles;

    bool Has(std::int16_t column) const { return column >= 0 && column < cols; }
    // The value of a data row and column; EMPTY_VALUE outside the data.
    float At(std::int32_t row, std::int16_t column) const;
    std::int16_t Role(Role r) const { return roles[static_cast<std::size_t>(r)]; }

    static ChartSource Of(const Workbook& wb);
};

// The value range of a plot: by the kind for bar, candle and volume plots,
// from the column for a line plot.
ValueRange ChartValueRange(const ChartSource& source, std::int16_t kind, std::int16_t column);
// The same over the rows first..last only.
ValueRange ChartValueRange(const ChartSource& source, std::int16_t kind, std::int16_t column,
                           std::int32_t first, std::int32_t last);

// The data column a plot draws from, as the chart images name it: the
// close (or high) column for bars and candles, the vol column for volume,
// the plot's column for a line.
std::int16_t PlotDataColumn(const ChartSource& source, const ChartPlot& plot);

// The state of one chart (a CChartView).
class ChartState {
public:
    Workbook* workbook = nullptr;
    std::int32_t N = 0, C = 0;
    ColumnRoles roles = kNoRoles;
    std::array<ChartPlot, kMaxPlots> plots{};
    int plotCount = 0;
    float maximum = 1.0f, minimum = 0.0f, step = 1.0f, scale = 1.0f;
    std::int16_t intervals = 1;
    int intervalHeight = 0;
    int width = 0, height = 0;
    int axisX = 0, axisY = 0;
    int plotHeight = 0;
    int spacing = 3;
    std::int32_t totalWidth = 0;
    std::int32_t scrollOffset = 0;
    std::int32_t firstVisibleRow = 0;
    int cursorX = kNoCursor;
    std::int16_t markedPlot = -1, hitPlot = -1;
    std::string title;
    std::string readOutLine; // the date and time under the read-out cursor
    int cw = 8, ch = 16;
    bool active = false;       // the active chart of its window: framed
    double scrollPosition = 0; // the window's scroll position, 0 to 100
    ChartViewOptions view;

    // The value range of plot 0 as last computed, and what it was computed
    // from: a repaint walks all rows only when the data or plot 0 changed.
    struct RangeCache {
        const Workbook* workbook = nullptr;
        std::uint32_t version = 0;
        std::int32_t rows = -1, cols = -1;
        ColumnRoles roles = kNoRoles;
        ChartPlot plot;
        ValueRange range;
        bool valid = false;
    } rangeCache;

    bool HasPlots() const { return plotCount > 0; }
    // Appends a plot; false when the chart holds ten.
    bool AddPlot(const ChartPlot& plot);
    // Removes plot i, later plots move down.
    void RemovePlot(int i);
    void ClearPlots();

    ChartSource Source() const;
    // Pixel mappings of the current layout.
    int ValueToY(float v) const { return PixelTrunc(axisY - (double(v) - minimum) * scale); }
    int RowToX(std::int32_t row) const { return PixelTrunc(double(spacing) * row - scrollOffset); }
    int RightLimit() const { return axisX - spacing; }
    // The rows whose x lies between 0 and the value axis on the current
    // layout (last < first when none).
    std::int32_t FirstRowOnScreen() const;
    std::int32_t LastRowOnScreen() const;
    // Whether the value axis uses the round steps.
    bool RoundSteps() const;
};

// The whole chart in a client area of the given size: the title, the
// value range of plot 0 and the axes, every plot, and the active frame.
// Re-reads the workbook's chart data when its cells changed.
void DrawChart(ChartState& chart, Canvas& canvas, int clientWidth, int clientHeight);
// The read-out cursor line and the date/time line, drawn after DrawChart
// by a full repaint.
void DrawReadOutExtras(const ChartState& chart, Canvas& canvas);

// The painters (plot i of the chart, on its current layout).
void PaintLinePlot(const ChartState& chart, Canvas& canvas, int i);
void PaintBarPlot(const ChartState& chart, Canvas& canvas, int i);
void PaintCandlePlot(const ChartState& chart, Canvas& canvas, int i);
void PaintVolumePlot(const ChartState& chart, Canvas& canvas, int i);

// The read-out on a mouse move at x: moves the cursor (inverted lines on
// the canvas when given) and builds the title and the date/time line.
// False when the chart shows no read-out there.
bool ChartReadOut(ChartState& chart, int x, Canvas* canvas = nullptr);
// After a scroll: the scroll offset of the new position on the last
// layout, and the read-out again at the cursor's x (the row under it has
// changed). False when the chart shows no read-out.
bool RefreshReadOut(ChartState& chart);

// The line plot nearest to a click, or -1.
int HitTestPlot(const ChartState& chart, int x, int y);
// The marked plot's inverted squares; drawing them again removes them.
void DrawPlotMarkers(const ChartState& chart, Canvas& canvas);

// Whether what is dropped (smin..smax) is comparable with the target's
// range (min..max).
bool RangesComparable(float min, float max, float smin, float smax);

} // namespace tavo
