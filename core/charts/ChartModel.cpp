/*
 * Lays out, scales and draws one chart from a workbook's table of floats, and answers questions
 * about a mouse position over it. DrawChart is the centre: it refreshes the data, finds the value
 * range of the first plot, has LayoutAxes turn that into steps and pixels, stores the result in
 * the ChartState and then calls the painters. The painters, the read-out, the hit test and the
 * markers work from those stored fields, so they need an earlier DrawChart for the same window
 * size. ChartSource::At gives EMPTY_VALUE for a row or column outside the table, which lets
 * callers pass the index of a missing role.
 */
#include "charts/ChartModel.h"

#include "support/DateCell.h"
#include "support/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

namespace tavo {

namespace {

// LayoutAxes takes the first entry that is large enough, so this list and the two below must stay
// in ascending order.
constexpr float kChartSteps[] = {0.00001f, 0.0001f, 0.001f, 0.01f, 0.1f,   0.2f,    0.5f,
                                 1,        2,       3,      4,     5,      10,      20,
                                 50,       100,     200,    500,   1000,   2000,    5000,
                                 10000,    15000,   20000,  50000, 100000, 1000000, 1000000000};
// Differs from the list above mainly at the top: after 50000 comes 10000000, so a raw step of
// 60000 gives 10000000 here and 100000 there.
constexpr float kClipperSteps[] = {0.00001f, 0.0001f, 0.001f, 0.01f, 0.1f,  0.2f,     0.5f,
                                   1,        2,       3,      4,     5,     10,       20,
                                   50,       100,     200,    500,   1000,  2000,     3000,
                                   5000,     10000,   15000,  20000, 50000, 10000000, 1000000000};

// Steps of 1, 2 and 5 in each power of ten, which makes multiples of a step easy to read as
// labels.
constexpr float kRoundSteps[] = {
    0.00001f, 0.00002f, 0.00005f, 0.0001f, 0.0002f, 0.0005f, 0.001f, 0.002f, 0.005f, 0.01f,
    0.02f,    0.05f,    0.1f,     0.2f,    0.5f,    1,       2,      5,      10,     20,
    50,       100,      200,      500,     1000,    2000,    5000,   10000,  20000,  50000,
    1e5f,     2e5f,     5e5f,     1e6f,    2e6f,    5e6f,    1e7f,   2e7f,   5e7f,   1e8f,
    2e8f,     5e8f,     1e9f,     2e9f,    5e9f,    1e10f};

std::string Fixed(float v, int precision, int width) {
    char buf[kMaxFixedChars + 16];
    const int n = FormatFloat(buf, v, precision, width);
    // Built from the returned length, so the text does not depend on a terminating zero in the
    // buffer.
    return std::string(buf, static_cast<std::size_t>(n));
}

// "%-ld" of a value truncated toward zero.
std::string Whole(float v) {
    const double t = std::trunc(double(v));
    // The test is written so that NaN fails it too. NaN, infinities and values beyond the range of
    // long long take the float formatter, because casting them would be undefined.
    if (!(std::fabs(t) < 9.0e18)) return Fixed(v, 0, 0);
    return std::to_string(static_cast<long long>(t));
}

} // namespace

std::string ColourHex(Colour c) {
    // Room for "#", six digits and the terminating zero, which holds as long as each colour part
    // is within 0 to 255.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ColourRed(c), ColourGreen(c), ColourBlue(c));
    return buf;
}

const char* PlotKindName(std::int16_t kind) {
    switch (kind) {
    case kPlotBar:
        return "bar";
    case kPlotCandle:
        return "candle";
    case kPlotVolume:
        return "volume";
    case kPlotLine:
        return "line";
    default:
        return "none";
    }
}

int ScrolledPosition(int position, ScrollAction action, int thumb, int line, int page) {
    // Whole steps from a whole position stay whole.
    return static_cast<int>(ScrolledPosition(static_cast<double>(position), action,
                                             static_cast<double>(thumb), line, page));
}

std::span<const float> ChartTickSteps() {
    return kChartSteps;
}
std::span<const float> ClipperTickSteps() {
    return kClipperSteps;
}
std::span<const float> RoundTickSteps() {
    return kRoundSteps;
}

// Positions are percentages from 0 to 100. Each action, the thumb included, ends in the clamp
// below: a page of 10 to the right from 95 gives 105 and so 100.
double ScrolledPosition(double position, ScrollAction action, double thumb, int line, int page) {
    double p = position;
    switch (action) {
    case ScrollAction::LineLeft:
        p -= line;
        break;
    case ScrollAction::LineRight:
        p += line;
        break;
    case ScrollAction::PageLeft:
        p -= page;
        break;
    case ScrollAction::PageRight:
        p += page;
        break;
    case ScrollAction::Thumb:
        p = thumb;
        break;
    case ScrollAction::Top:
        p = 0;
        break;
    case ScrollAction::Bottom:
        p = 100;
        break;
    }
    if (!(p >= 0)) return 0; // NaN too
    return std::min(p, 100.0);
}

// Limits the value before the cast, since converting a double that does not fit an int is
// undefined. Within the limits it truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
int PixelTrunc(double v) {
    if (!(v > -30000.0)) return -30000; // NaN lands here too
    if (v > 30000.0) return 30000;
    return static_cast<int>(v);
}

// Works in a fixed order: height and number of intervals, then the step, then the axis position,
// which depends on how wide the labels for that step are, and last the scale. previousStep is used
// only with several intervals, when no listed step is large enough.
AxisLayout LayoutAxes(ValueRange range, int clientWidth, int clientHeight, int cw, int ch,
                      float previousStep, const AxisOptions& options) {
    AxisLayout a;
    a.maximum = range.maximum;
    a.minimum = range.minimum;
    const double minHeight = 3.5 * ch;
    // A window lower than three and a half text lines is laid out as if it had that height, with a
    // single interval: at ch 15 a height of 40 becomes 52.
    if (minHeight > clientHeight) {
        a.height = static_cast<int>(minHeight);
        a.intervals = 1;
    } else {
        a.height = clientHeight;
        // One more interval for every ch + 2 pixels above the minimum, at most five. At ch 15 and
        // height 100, 47 / 17 + 1 gives 3.
        const int n = static_cast<int>(a.height - minHeight) / (ch + 2) + 1;
        a.intervals = static_cast<std::int16_t>(std::min(n, 5));
    }
    if (a.intervals == 1) {
        a.step = a.maximum - a.minimum;
    } else {
        // A tenth of the range is added at both ends, but the minimum moves only if it stays above
        // zero. For 100 to 200 and five intervals this gives 90 to 210, a raw step of 24 and, from
        // kChartSteps, a step of 50.
        const float margin = (a.maximum - a.minimum) * 0.1f;
        if (a.minimum > margin) a.minimum -= margin;
        a.maximum += margin;
        const float raw = (a.maximum - a.minimum) / a.intervals;
        a.step = previousStep;
        for (float s : options.steps)
            if (s >= raw) {
                a.step = s;
                break;
            }
        // This search starts from the data's own range, not the widened one, and replaces both
        // limits. For 130 to 930 and five intervals, step 100 reaches only from 100 to 600, while
        // 200 reaches from 0 to 1000 and is taken. If no step fits, the step and limits found
        // above remain.
        if (options.alignToStep) {
            // The smallest step whose labels, from a multiple of it below
            // the data, reach over the data's maximum.
            for (std::size_t k = 0; k < options.steps.size(); ++k) {
                const double st = options.steps[k];
                const double low = std::floor(double(range.minimum) / st) * st;
                if (low + double(a.intervals) * st >= range.maximum) {
                    a.step = options.steps[k];
                    a.minimum = static_cast<float>(low);
                    a.maximum = static_cast<float>(low + double(a.intervals) * st);
                    break;
                }
            }
        }
    }
    // The floor holds for one interval too: a flat range would scale by
    // a division by zero.
    if (!(a.step >= 0.000001f)) a.step = 0.000001f;
    a.width = std::max(clientWidth, 30 * cw);
    // Seven characters are the default room for the value labels; the measured room below can only
    // make it larger, not smaller.
    a.axisX = a.width - 7 * cw;
    if (options.measure) {
        // The labels fit in what is on screen: right of the axis, inside a
        // window narrower than the 30 characters the width is raised to.
        if (!(a.step >= 0.000001f)) a.step = 0.000001f;
        const int visible = clientWidth > 0 ? std::min(a.width, clientWidth) : a.width;
        // ValueLabelRoom reads the minimum, step and intervals of a, so it can run only once those
        // are settled. With cw 7 and a visible width of 500 the axis stands at 451, or at 444 if
        // the labels need 56 pixels. The outer max keeps it on screen in a very narrow window.
        a.axisX = std::max(visible - std::max(7 * cw, ValueLabelRoom(a, *options.measure)), 1);
    }
    // The text line below the axis is kept for the time labels.
    a.axisY = a.height - ch;
    // A chart shorter than its text lines keeps a plot of one pixel rather
    // than a negative height, which would draw the values upside down.
    int plot = static_cast<int>(a.height - options.plotHeightChars * ch);
    // The compact figure is used only when the normal text lines would leave less than half the
    // height for the plot, and the max means it can only enlarge the plot.
    if (options.compactPlotHeightChars > 0 && plot < a.height / 2)
        plot = std::max(plot, static_cast<int>(a.height - options.compactPlotHeightChars * ch));
    a.plotHeight = std::max(plot, 1);
    a.intervalHeight = a.plotHeight / a.intervals;
    // Pixels per unit of value. A plot 230 high with five intervals of 50 gives 230 / 250 = 0.92.
    // The divisor cannot be zero, as there is at least one interval and the step has a lower
    // limit.
    a.scale = static_cast<float>(a.plotHeight / (double(a.intervals) * a.step));
    return a;
}

// The step, not the value, decides the decimals, so that all labels of one axis look alike: none
// from step 1 up, two from 0.01, four from 0.0001 and six below that.
std::string FormatAxisValue(float value, float step) {
    if (step >= 1.0f) return Whole(value);
    if (step >= 0.01f) return Fixed(value, 2, 8);
    if (step >= 0.0001f) return Fixed(value, 4, 8);
    return Fixed(value, 6, 8);
}

// Formats the same labels that DrawAxes draws and measures the widest. The 4 is the gap DrawAxes
// leaves right of the axis and the 2 is spare room behind the text, so the two functions must
// change together.
int ValueLabelRoom(const AxisLayout& a, Canvas& measure) {
    int widest = 0;
    for (int k = 0; k <= a.intervals; ++k) {
        std::string text = FormatAxisValue(a.minimum + static_cast<float>(k) * a.step, a.step);
        // The fixed formats pad on the right; blanks take no room on screen.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        widest = std::max(widest, measure.TextWidth(text));
    }
    return 4 + widest + 2;
}

namespace {

// Accepts digits with blanks around them and, after a point, nothing but zeros: " 930.00 " gives
// 930, while "9.5" and "-5" are refused. On failure out is left unset, so callers must check the
// result first.
bool WholeNumber(std::string_view cell, long long& out) {
    std::size_t a = 0, b = cell.size();
    while (a < b && cell[a] == ' ')
        ++a;
    while (b > a && cell[b - 1] == ' ')
        --b;
    cell = cell.substr(a, b - a);
    // "20220721.0000" as the writers' fixed formats give it.
    if (const std::size_t dot = cell.find('.'); dot != std::string_view::npos) {
        for (char c : cell.substr(dot + 1))
            if (c != '0') return false;
        cell = cell.substr(0, dot);
    }
    // Twelve digits at most, so the sum below cannot overflow a long long.
    if (cell.empty() || cell.size() > 12) return false;
    long long v = 0;
    for (char c : cell) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// NaN, negative values and fractions are refused; the upper limit also keeps the cast in range.
bool WholeNumber(double value, long long& out) {
    if (!(value >= 0 && value < 1e12) || std::trunc(value) != value) return false;
    out = static_cast<long long>(value);
    return true;
}

// Values below 2400 are read as hours and minutes, larger ones below 240000 as hours, minutes and
// seconds: 930 gives "09:30" and 93015 gives "09:30:15". Anything else gives an empty text.
std::string TimeText(long long v) {
    int h, m, sec = -1;
    if (v < 2400) {
        h = static_cast<int>(v / 100);
        m = static_cast<int>(v % 100);
    } else if (v < 240000) {
        h = static_cast<int>(v / 10000);
        m = static_cast<int>(v / 100 % 100);
        sec = static_cast<int>(v % 100);
    } else {
        return {};
    }
    // The size tests above do not check the single parts: 1275 is below 2400 but has 75 minutes,
    // so it is refused here.
    if (h > 23 || m > 59 || sec > 59) return {};
    char buf[24];
    if (sec < 0)
        std::snprintf(buf, sizeof buf, "%02d:%02d", h, m);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, sec);
    return buf;
}

} // namespace

std::string FormatChartDate(double value) {
    long long v;
    // Goes through the text form so that numbers and cells are judged by the same date rules in
    // DateOfCell.
    return WholeNumber(value, v) ? FormatChartDate(std::to_string(v)) : std::string();
}
std::string FormatChartDate(std::string_view cell) {
    const std::optional<CalendarDate> date = DateOfCell(cell);
    return date ? IsoDateText(*date) : std::string();
}
std::string FormatChartTime(double value) {
    long long v;
    return WholeNumber(value, v) ? TimeText(v) : std::string();
}
std::string FormatChartTime(std::string_view cell) {
    long long v;
    return WholeNumber(cell, v) ? TimeText(v) : std::string();
}

// Turns a scroll position in percent into the number of pixels hidden at the left. With the axis
// at 450 and rows 2000 wide, one percent is 16 pixels: 0 gives -5, a small gap at the left, and
// 100 gives 1595, which leaves 45 pixels between the end of the rows and the axis. Rows that all
// fit before the axis can still be moved by about half their width.
std::int32_t ChartScrollOffset(double p, int axisX, std::int32_t totalWidth) {
    double v;
    if (axisX < totalWidth)
        v = p * (double(totalWidth) - axisX + 50) * 0.01 - 5.0;
    else
        v = p * (double(totalWidth) + 50) * 0.005 - 5.0;
    return static_cast<std::int32_t>(v);
}

// The inverse of ChartScrollOffset, so both must use the same formula for a percent.
double ChartScrollPositionFor(double offset, int axisX, std::int32_t totalWidth) {
    const double per = axisX < totalWidth ? (double(totalWidth) - axisX + 50) * 0.01
                                          : (double(totalWidth) + 50) * 0.005;
    if (!(per > 0)) return 0;
    // A hair past the exact quotient: the offset truncates toward zero.
    const double p = (offset + 5.0 + 1e-6) / per;
    if (!(p >= 0)) return 0;
    return std::min(p, 100.0);
}

float ChartSource::At(std::int32_t row, std::int16_t column) const {
    if (!values || row < 0 || row >= rows || column < 0 || column >= cols) return EMPTY_VALUE;
    // The table is stored row by row. The factors are widened before they are multiplied so that a
    // large table does not overflow an int.
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols) +
                  static_cast<std::size_t>(column)];
}

// The source only points into the workbook's chartData, so it must not be kept beyond the workbook
// or across a re-read of the data. Data shorter than its stated rows and columns is not attached
// at all, which keeps At within the buffer.
ChartSource ChartSource::Of(const Workbook& wb) {
    ChartSource s;
    const std::size_t need =
        static_cast<std::size_t>(std::max(wb.chartRows, 0)) * std::max(wb.chartCols, 0);
    if (!wb.chartData.empty() && wb.chartData.size() >= need) {
        s.values = wb.chartData.data();
        s.rows = wb.chartRows;
        s.cols = wb.chartCols;
    }
    s.roles = wb.roles;
    return s;
}

ValueRange ChartValueRange(const ChartSource& src, std::int16_t kind, std::int16_t column) {
    return ChartValueRange(src, kind, column, 0, src.rows - 1);
}

ValueRange ChartValueRange(const ChartSource& src, std::int16_t kind, std::int16_t column,
                           std::int32_t first, std::int32_t last) {
    first = std::max(first, 0);
    last = std::min(last, src.rows - 1);
    // The starting values lie outside the expected data, so the first usable value replaces them.
    // Only values above zero count for the minimum: 0, 5 and 12 give a range of 5 to 12.
    float maximum = -1e10f, minimum = 1e10f;
    auto scan = [&](std::int16_t col, bool forMax, bool forMin) {
        if (!src.Has(col)) return;
        for (std::int32_t r = first; r <= last; ++r) {
            const float v = src.At(r, col);
            if (IsEmptyValue(v)) continue;
            if (forMax && v > maximum) maximum = v;
            if (forMin && v > 0 && v < minimum) minimum = v;
        }
    };
    if (kind == kPlotBar || kind == kPlotCandle) {
        const std::int16_t close = src.Role(kRoleClose);
        // Without a high or low column, the close stands in for it.
        const std::int16_t high = src.Role(kRoleHigh) >= 0 ? src.Role(kRoleHigh) : close;
        const std::int16_t low = src.Role(kRoleLow) >= 0 ? src.Role(kRoleLow) : close;
        scan(high, true, false);
        scan(low, false, true);
    } else if (kind == kPlotVolume) {
        scan(src.Role(kRoleVol), true, true);
    } else if (kind == kPlotLine) {
        scan(column, true, true);
    }
    // With no values at all both starting values are still there, and the range becomes 0 to 1. A
    // column of only zeros has a maximum of 0 but no minimum, and becomes -1 to 0.
    if (maximum < 0) maximum = 1.0f;
    if (minimum > 9999999998.0) minimum = maximum - 1.0f;
    return {maximum, minimum};
}

std::int16_t PlotDataColumn(const ChartSource& src, const ChartPlot& plot) {
    switch (plot.kind) {
    case kPlotBar:
    case kPlotCandle:
        // The one column that stands for a plot made of several; the result is negative if neither
        // role has a column.
        return src.Role(kRoleClose) >= 0 ? src.Role(kRoleClose) : src.Role(kRoleHigh);
    case kPlotVolume:
        return src.Role(kRoleVol);
    default:
        return plot.column;
    }
}

bool ChartState::AddPlot(const ChartPlot& plot) {
    if (plotCount >= kMaxPlots) return false;
    plots[static_cast<std::size_t>(plotCount++)] = plot;
    return true;
}

void ChartState::RemovePlot(int i) {
    if (i < 0 || i >= plotCount) return;
    // Later plots move down and keep their order. The order matters because plot 0 sets the value
    // range of the whole chart: once it is removed, the next plot takes over the axis.
    for (int k = i; k + 1 < plotCount; ++k)
        plots[static_cast<std::size_t>(k)] = plots[k + 1u];
    plots[static_cast<std::size_t>(--plotCount)] = ChartPlot{};
}

void ChartState::ClearPlots() {
    plots.fill(ChartPlot{});
    plotCount = 0;
    // These are indexes into plots and would point at entries that are gone.
    markedPlot = hitPlot = -1;
}

ChartSource ChartState::Source() const {
    ChartSource s = workbook ? ChartSource::Of(*workbook) : ChartSource{};
    // The chart's own copy of the roles replaces the workbook's, so that drawing and read-out
    // agree on the columns between two calls of DrawChart.
    s.roles = roles;
    // The rows and columns the chart was laid out for, never more than the
    // data holds.
    s.rows = std::min(s.rows, N);
    s.cols = std::min<std::int32_t>(s.cols, C);
    return s;
}

std::int32_t ChartState::FirstRowOnScreen() const {
    const int sp = std::max(spacing, 1);
    // Rounds up, so a row partly scrolled out on the left is not counted: offset 12 at spacing 5
    // gives row 3, which begins at 15. firstVisibleRow rounds down instead.
    return std::max<std::int32_t>((scrollOffset + sp - 1) / sp, 0);
}

std::int32_t ChartState::LastRowOnScreen() const {
    const int sp = std::max(spacing, 1);
    // Added in 64 bits, since offset plus axis may pass the int range. Without rows the result is
    // -1, which makes a loop from first to last empty.
    const std::int64_t last = (std::int64_t{scrollOffset} + axisX) / sp;
    return static_cast<std::int32_t>(std::min<std::int64_t>(last, std::int64_t{N} - 1));
}

bool ChartState::RoundSteps() const {
    if (!view.roundSteps || !HasPlots()) return false;
    const ChartPlot& p = plots[0];
    // The test for a column of at least 0 is needed because a missing role is negative as well,
    // and two missing columns would otherwise count as equal.
    return p.kind == kPlotVolume ||
           (p.kind == kPlotLine && p.column >= 0 && p.column == roles[kRoleOi]);
}

namespace {

// The date (and time) of a data row from the cells, where the text keeps
// every digit the chart data's floats may have lost; the float when the
// workbook has no such cell.
std::string RowDate(const ChartState& c, const ChartSource& src, std::int32_t row) {
    const std::int16_t col = src.Role(kRoleDate);
    if (!src.Has(col)) return {};
    if (c.workbook) {
        // Cells are one row and one column further on than the chart data. The text matters
        // because a float holds every whole number only up to 16777216: 20220721 would come back
        // as 20220720.
        std::string text = FormatChartDate(c.workbook->data.Cell(row + 1, col + 1));
        if (!text.empty()) return text;
    }
    const float v = src.At(row, col);
    return IsEmptyValue(v) ? std::string() : FormatChartDate(double(v));
}

std::string RowTime(const ChartState& c, const ChartSource& src, std::int32_t row) {
    const std::int16_t col = src.Role(kRoleTime);
    if (!src.Has(col)) return {};
    // Same order as for the date: the cell's text first, the float only if the text gives no valid
    // time.
    if (c.workbook) {
        std::string text = FormatChartTime(c.workbook->data.Cell(row + 1, col + 1));
        if (!text.empty()) return text;
    }
    const float v = src.At(row, col);
    return IsEmptyValue(v) ? std::string() : FormatChartTime(double(v));
}

// Lowers the minimum to zero so that the height of a bar shows its volume: 120 to 900 becomes 0 to
// 900.
ValueRange VolumeFromZero(ValueRange r) {
    if (!(r.maximum > 0)) return {1.0f, 0.0f};
    return {r.maximum, std::min(r.minimum, 0.0f)};
}

void DrawAxes(const ChartState& c, Canvas& canvas) {
    canvas.SetPen(Pen{});
    canvas.Line(c.axisX, c.axisY, c.axisX, c.axisY - c.plotHeight);
    canvas.Line(c.axisX, c.axisY, -5, c.axisY);
    for (int i = 0; i <= c.intervals; ++i) {
        const int y = c.axisY - i * c.intervalHeight;
        canvas.Line(c.axisX, y, c.axisX + 4, y);
        // The top tick ends the loop here, since there is no interval above it to divide.
        if (i == c.intervals) break;
        for (int j = 1; j <= 4; ++j) {
            // Multiplying before dividing keeps rounding errors from adding up: an interval of 23
            // pixels puts the small ticks at 4, 9, 13 and 18.
            const int ym = y - j * c.intervalHeight / 5;
            canvas.Line(c.axisX, ym, c.axisX + 2, ym);
        }
    }
    // Value labels. Labels closer than a line to the one below are left
    // out, so that short charts keep readable labels.
    const int x = c.axisX + 4;
    int y = c.axisY - c.ch / 2 + 2;
    // Far below any label, so the distance test cannot drop the first one.
    int lastDrawn = 1 << 20;
    for (int k = 0; k <= c.intervals; ++k, y -= c.intervalHeight) {
        // y shrinks on the way up; the loop ends before a label would reach the text line at the
        // top of the chart.
        if (y < 1.1 * c.ch) break;
        // With intervals 8 pixels high and ch 15, every second label is drawn: 8 is too close, 16
        // is enough.
        if (lastDrawn - y < c.ch) continue;
        canvas.Text(x, y, FormatAxisValue(c.minimum + static_cast<float>(k) * c.step, c.step));
        lastDrawn = y;
    }
}

void DrawTimeLabels(const ChartState& c, Canvas& canvas, const ChartSource& src) {
    std::int16_t col = src.Role(kRoleTime);
    bool time = true;
    if (!src.Has(col)) {
        col = src.Role(kRoleDate);
        time = false;
    }
    if (!src.Has(col)) return;
    // Chosen so that the test below lets the first label start at x 0.
    int lastX = -7 * c.cw;
    int lastWidth = 0;
    std::string lastDate, pendingDate;
    for (std::int32_t k = c.firstVisibleRow; k < src.rows; ++k) {
        const int x = c.RowToX(k);
        if (x > c.axisX) break;
        canvas.Line(x, c.axisY, x, c.axisY + 2);
        const float v = src.At(k, col);
        // Labels keep a character's gap between them, however wide they are.
        if (x >= lastX + std::max(7 * c.cw, lastWidth + c.cw) && !IsEmptyValue(v)) {
            std::string text = time ? Fixed(v, 2, 5) : Fixed(v, 0, 6);
            if (c.view.dateLabels) {
                // A date where the day changes (or on the first label), the
                // time of day between.
                std::string date = RowDate(c, src, k);
                std::string clock = time ? RowTime(c, src, k) : std::string();
                // Without a clock text the date is repeated on each label, as there is nothing
                // else to show.
                if (!date.empty() && (date != lastDate || clock.empty()))
                    text = date;
                else if (!clock.empty())
                    text = clock.substr(0, 5);
                // The date counts as shown only when its label is really drawn. If the room test
                // below drops the label, lastDate stays as it was and a later label can still show
                // the new day.
                if (!date.empty()) pendingDate = date;
            }
            // A label that would run into the value labels is left out.
            if (x + 2 + canvas.TextWidth(text) > c.axisX + c.cw) continue;
            canvas.Line(x, c.axisY, x, c.axisY + 6);
            canvas.Text(x + 2, c.axisY + 2, text);
            lastX = x;
            lastWidth = canvas.TextWidth(text) + 2;
            lastDate = pendingDate;
        }
    }
}

} // namespace

// Not a pure drawing call: it updates the workbook's change flag and nearly all layout fields of
// c. The order is fixed, because Source needs N, C and the roles, the layout needs the range, and
// the scroll offset needs the final axis position.
void DrawChart(ChartState& c, Canvas& canvas, int clientWidth, int clientHeight) {
    // Measured at each call, since the screen and a picture may use different fonts. At least 1,
    // so that the layout does not collapse when a canvas measures nothing.
    c.cw = std::max(canvas.TextWidth("0"), 1);
    c.ch = std::max(canvas.TextHeight(), 1);
    if (!c.title.empty()) canvas.Text(1, 1, c.title);
    Workbook* wb = c.workbook;
    if (c.HasPlots() && wb && !wb->chartData.empty()) {
        if (wb->chartsShown && wb->cellsChanged) wb->ReadChartData();
        wb->cellsChanged = false;
    }
    // Tested again because the re-read above works on this data and may leave none.
    if (c.HasPlots() && wb && !wb->chartData.empty()) {
        c.N = wb->rowCount - 1;
        c.C = wb->lastUsedColumn;
        c.roles = wb->roles;
        c.totalWidth = c.N * c.spacing;
        const ChartSource src = c.Source();
        const ChartPlot& p0 = c.plots[0];
        // Saves scanning the whole table at every repaint. The entry holds only while the
        // workbook, its data version, the size, the roles and the first plot's kind and column are
        // the same, so code that changes chartData must also change chartDataVersion.
        ChartState::RangeCache& cache = c.rangeCache;
        if (!cache.valid || cache.workbook != wb || cache.version != wb->chartDataVersion ||
            cache.rows != src.rows || cache.cols != src.cols || cache.roles != src.roles ||
            cache.plot.kind != p0.kind || cache.plot.column != p0.column) {
            cache = ChartState::RangeCache{wb,
                                           wb->chartDataVersion,
                                           src.rows,
                                           src.cols,
                                           src.roles,
                                           p0,
                                           ChartValueRange(src, p0.kind, p0.column),
                                           true};
        }
        ValueRange range = cache.range;
        AxisOptions options;
        options.measure = &canvas;
        if (c.RoundSteps()) {
            options.steps = RoundTickSteps();
            options.alignToStep = true;
            // Volume bars stand on zero (a volume of only zeros gets 0 to 1).
            if (p0.kind == kPlotVolume) range = VolumeFromZero(range);
        }
        // The step of the previous drawing goes in as the fallback and is replaced by the new one
        // below.
        AxisLayout a = LayoutAxes(range, clientWidth, clientHeight, c.cw, c.ch, c.step, options);
        if (c.view.fitVisible) {
            // The range of the rows on screen; the axis's room depends on
            // the labels of that range, so a second pass settles it.
            for (int pass = 0; pass < 2; ++pass) {
                // The axis position decides the offset, the offset decides the rows on screen, and
                // their labels decide the axis position again.
                const std::int32_t offset =
                    ChartScrollOffset(c.scrollPosition, a.axisX, c.totalWidth);
                const int sp = std::max(c.spacing, 1);
                const std::int32_t first = std::max<std::int32_t>((offset + sp - 1) / sp, 0);
                const std::int32_t last =
                    static_cast<std::int32_t>((std::int64_t{offset} + a.axisX) / sp);
                // No row is on screen, so the layout made so far is kept.
                if (last < first) break;
                range = ChartValueRange(src, p0.kind, p0.column, first, last);
                if (c.RoundSteps() && p0.kind == kPlotVolume) range = VolumeFromZero(range);
                const int before = a.axisX;
                a = LayoutAxes(range, clientWidth, clientHeight, c.cw, c.ch, c.step, options);
                if (a.axisX == before && pass > 0) break;
            }
        }
        c.maximum = a.maximum;
        c.minimum = a.minimum;
        c.step = a.step;
        c.scale = a.scale;
        c.intervals = a.intervals;
        c.intervalHeight = a.intervalHeight;
        c.width = a.width;
        c.height = a.height;
        c.axisX = a.axisX;
        c.axisY = a.axisY;
        c.plotHeight = a.plotHeight;
        // Uses the final axisX, and must come before the axes and painters, which place rows by
        // scrollOffset and start at firstVisibleRow. A negative offset, as at position 0, gives
        // row 0.
        c.scrollOffset = ChartScrollOffset(c.scrollPosition, c.axisX, c.totalWidth);
        c.firstVisibleRow = std::max(c.scrollOffset / std::max(c.spacing, 1), 0);
        DrawAxes(c, canvas);
        DrawTimeLabels(c, canvas, src);
        // Plots are painted in order, so a later one lies over an earlier one. All use the scale
        // of plot 0.
        for (int i = 0; i < c.plotCount; ++i) {
            const ChartPlot& p = c.plots[static_cast<std::size_t>(i)];
            if (p.kind == kPlotVolume && src.Role(kRoleVol) < 0) continue;
            if (p.kind < kPlotBar || p.kind > kPlotLine) continue;
            // The skips above come before this call, so that each BeginPlot has its EndPlot.
            canvas.BeginPlot(p.kind, PlotDataColumn(src, p));
            switch (p.kind) {
            case kPlotBar:
                PaintBarPlot(c, canvas, i);
                break;
            case kPlotCandle:
                PaintCandlePlot(c, canvas, i);
                break;
            case kPlotVolume:
                PaintVolumePlot(c, canvas, i);
                break;
            case kPlotLine:
                PaintLinePlot(c, canvas, i);
                break;
            default:
                break;
            }
            canvas.EndPlot();
        }
    }
    // Drawn last so that the plots do not cover the frame.
    if (c.active) {
        canvas.SetPen(Pen{PenStyle::Solid, 1, kActiveFrameColour});
        canvas.SetBrush(Brush{0, true});
        canvas.Rectangle(0, 0, clientWidth, clientHeight);
    }
}

// Needs ch and axisY from DrawChart, so it comes after it. The cursor line starts below the two
// text lines of the read-out.
void DrawReadOutExtras(const ChartState& c, Canvas& canvas) {
    if (!c.readOutLine.empty()) canvas.Text(1, c.ch, c.readOutLine);
    if (c.cursorX != kNoCursor) canvas.InvertLine(c.cursorX, 2 * c.ch, c.cursorX, c.axisY);
}

void PaintLinePlot(const ChartState& c, Canvas& canvas, int i) {
    const ChartPlot& p = c.plots[static_cast<std::size_t>(i)];
    // The colours repeat after ten plots: plot 10 looks like plot 0.
    const Colour colour = kPlotColours[static_cast<std::size_t>(i % 10)];
    canvas.SetPen(Pen{PenStyle::Solid, 1, colour});
    canvas.SetBrush(Brush{colour, false});
    const ChartSource src = c.Source();
    if (!src.Has(p.column)) return;
    std::vector<CanvasPoint> run;
    // An empty value ends the current run, which leaves a gap in the line instead of a straight
    // bridge across it. A single value between two gaps has no neighbour to connect to and is not
    // drawn.
    auto flush = [&] {
        if (run.size() >= 2) canvas.Polyline(run);
        run.clear();
    };
    for (std::int32_t k = c.firstVisibleRow; k < src.rows; ++k) {
        const int x = c.RowToX(k);
        if (x > c.RightLimit()) break;
        const float v = src.At(k, p.column);
        if (IsEmptyValue(v)) {
            flush();
            continue;
        }
        run.push_back({x, c.ValueToY(v)});
    }
    flush();
}

void PaintBarPlot(const ChartState& c, Canvas& canvas, int) {
    canvas.SetPen(Pen{});
    const ChartSource src = c.Source();
    const std::int16_t open = src.Role(kRoleOpen), high = src.Role(kRoleHigh),
                       low = src.Role(kRoleLow), close = src.Role(kRoleClose);
    // Length of the open and close ticks, half the spacing rounded up: 3 pixels for a spacing of
    // 5.
    const int h = (c.spacing + 1) / 2;
    for (std::int32_t k = c.firstVisibleRow; k < src.rows; ++k) {
        const int x = c.RowToX(k);
        if (x > c.axisX) break;
        const float vc = src.At(k, close);
        // Without an open column the previous row's close is taken as the open; row 0 has no
        // previous row and takes its own close.
        const float vo = src.Has(open) ? src.At(k, open) : src.At(k > 0 ? k - 1 : 0, close);
        const bool hasOpen = !IsEmptyValue(vo);
        const bool hasClose = !IsEmptyValue(vc);
        const int yo = hasOpen ? c.ValueToY(vo) : 0;
        const int yc = hasClose ? c.ValueToY(vc) : 0;
        if (hasOpen) canvas.Line(x - h, yo, x, yo);
        if (hasClose) canvas.Line(x + h, yc, x, yc);
        bool topOk = true, bottomOk = true;
        int top = 0, bottom = 0;
        // A missing column and an empty cell are treated differently: without the column the open
        // or close takes its place, but an empty high or low in an existing column leaves out the
        // vertical line.
        if (src.Has(high)) {
            const float v = src.At(k, high);
            topOk = !IsEmptyValue(v);
            if (topOk) top = c.ValueToY(v);
        } else {
            topOk = hasOpen;
            top = yo;
        }
        if (src.Has(low)) {
            const float v = src.At(k, low);
            bottomOk = !IsEmptyValue(v);
            if (bottomOk) bottom = c.ValueToY(v);
        } else {
            bottomOk = hasClose;
            bottom = yc;
        }
        if (topOk && bottomOk) canvas.Line(x, top, x, bottom);
    }
}

void PaintCandlePlot(const ChartState& c, Canvas& canvas, int) {
    const ChartSource src = c.Source();
    const std::int16_t open = src.Role(kRoleOpen), high = src.Role(kRoleHigh),
                       low = src.Role(kRoleLow), close = src.Role(kRoleClose);
    const int w = c.spacing / 3;
    const Pen red{PenStyle::Solid, 1, kCandleColour};
    const Pen black{PenStyle::Solid, 1, 0x000000};
    canvas.SetPen(Pen{});
    bool isRed = false, chosen = false;
    auto useRed = [&](bool r) {
        // Sets pen and brush only when the colour changes; chosen makes sure that the first candle
        // sets them in any case.
        if (chosen && isRed == r) return;
        chosen = true;
        isRed = r;
        canvas.SetPen(r ? red : black);
        canvas.SetBrush(Brush{r ? kCandleColour : 0x000000, false});
    };
    for (std::int32_t k = c.firstVisibleRow; k < src.rows; ++k) {
        const int x = c.RowToX(k);
        if (x > c.axisX) break;
        const float prevClose = src.At(k > 0 ? k - 1 : 0, close);
        const bool hasPrev = !IsEmptyValue(prevClose);
        const int yPrev = hasPrev ? c.ValueToY(prevClose) : 0;
        const float vo = src.At(k, open);
        int yo;
        bool hasOpen = true;
        // An open below 1 counts as missing, as does an empty one or a missing column; the
        // previous close then takes its place.
        if (!src.Has(open) || vo < 1.0f || IsEmptyValue(vo)) {
            hasOpen = hasPrev;
            yo = yPrev;
        } else {
            yo = c.ValueToY(vo);
        }
        const float vc = src.At(k, close);
        const bool hasClose = !IsEmptyValue(vc);
        if (hasClose && hasOpen) {
            const int yc = c.ValueToY(vc);
            // Pixels count downward, so a smaller y is a higher price: a close above the open is
            // red, one below it black.
            if (yc < yo) {
                useRed(true);
                canvas.Rectangle(x - w, yo, x + w, yc);
            } else if (yc > yo) {
                useRed(false);
                canvas.Rectangle(x - w, yo, x + w, yc);
            } else if (hasPrev && yc < yPrev) {
                useRed(true);
                canvas.Rectangle(x - w, yo, x + w, yc + 1);
            } else if (hasPrev && yc > yPrev) {
                useRed(false);
                canvas.Rectangle(x - w, yo, x + w, yc + 1);
            } else {
                canvas.Rectangle(x - w, yo, x + w, yc + 1);
            }
        }
        // Without high and low columns the close is used for both. This line is drawn after the
        // body and so in front of it, in the colour last chosen.
        const float vh = src.Has(high) ? src.At(k, high) : vc;
        const float vl = src.Has(low) ? src.At(k, low) : vc;
        if (!IsEmptyValue(vh) && !IsEmptyValue(vl))
            canvas.Line(x, c.ValueToY(vh), x, c.ValueToY(vl));
    }
}

void PaintVolumePlot(const ChartState& c, Canvas& canvas, int) {
    const ChartSource src = c.Source();
    const std::int16_t vol = src.Role(kRoleVol);
    if (!src.Has(vol)) return;
    const int w = std::max(c.spacing / 3, 1);
    // Bars stand on the axis, or on the zero line when the range reaches below zero.
    const int base = c.minimum >= 0 ? c.axisY : c.ValueToY(0.0f);
    canvas.SetPen(Pen{PenStyle::Solid, 1, kVolumeColour});
    canvas.SetBrush(Brush{kVolumeColour, false});
    for (std::int32_t k = c.firstVisibleRow; k < src.rows; ++k) {
        const int x = c.RowToX(k);
        if (x > c.axisX) break;
        const float v = src.At(k, vol);
        if (IsEmptyValue(v)) continue;
        // A bar never reaches below its base, and one of no height is a
        // line a pixel high, which every renderer draws.
        const int top = std::min(c.ValueToY(v), base);
        if (top >= base - 1)
            canvas.Line(x - w, base - 1, x + w, base - 1);
        else
            canvas.Rectangle(x - w, top, x + w, base);
    }
}

namespace {

// For " MA 20" this gives "MA"; a label of blanks only gives an empty text.
std::string FirstWord(const std::string& label) {
    const std::size_t a = label.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const std::size_t b = label.find(' ', a);
    return label.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

std::string RowPrefix(std::int32_t row) {
    // Rows are counted from 0 inside and shown from 1.
    return std::to_string(row + 1) + ":";
}

} // namespace

// The result is false only when there is nothing to read or x is too close to the axis. With a
// position outside the rows it is still true: the cursor moves and the old texts stay. Without a
// canvas only the state changes.
bool ChartReadOut(ChartState& c, int x, Canvas* canvas) {
    if (!c.HasPlots() || !c.workbook || c.workbook->chartData.empty()) return false;
    if (x > c.axisX - 3) return false;
    if (canvas) {
        // Inverting the same line a second time removes it, so the old cursor must be drawn with
        // exactly the coordinates used before, and before cursorX changes.
        if (c.cursorX != kNoCursor) canvas->InvertLine(c.cursorX, 2 * c.ch, c.cursorX, c.axisY);
        canvas->InvertLine(x, 2 * c.ch, x, c.axisY);
    }
    c.cursorX = x;
    // Half a spacing is added to find the nearest row: spacing 10, offset 25 and x 12 give 4.2, so
    // row 4.
    const double rowF = (c.spacing * 0.5 + c.scrollOffset + x) / std::max(c.spacing, 1);
    const std::int32_t row = static_cast<std::int32_t>(std::trunc(rowF));
    const ChartSource src = c.Source();
    // Truncation turns -0.5 into row 0, so positions slightly left of the first row still read it.
    if (!(rowF > -1.0) || row < 0 || row >= c.N || row >= src.rows) return true;
    std::string t;
    for (int i = 0; i < c.plotCount; ++i) {
        const ChartPlot& p = c.plots[static_cast<std::size_t>(i)];
        if (p.kind == kPlotBar || p.kind == kPlotCandle) {
            t += RowPrefix(row);
            const std::pair<Role, const char*> parts[] = {{kRoleOpen, " open="},
                                                          {kRoleHigh, " high="},
                                                          {kRoleLow, " low="},
                                                          {kRoleClose, " close="}};
            for (auto [role, name] : parts) {
                if (role == kRoleOpen && !c.view.dateLabels) continue;
                const float v = src.At(row, src.Role(role));
                if (!IsEmptyValue(v)) t += name + Fixed(v, 4, 8);
            }
        } else if (p.kind == kPlotVolume) {
            t += RowPrefix(row);
            const float v = src.At(row, src.Role(kRoleVol));
            if (!IsEmptyValue(v)) t += " vol=" + Fixed(v, 0, 8);
        } else if (p.kind == kPlotLine) {
            const float v = src.At(row, p.column);
            // The first plot puts the row number in front. Later lines add only their name and
            // value, so the number is not repeated for them.
            if (i == 0) {
                if (IsEmptyValue(v)) {
                    t += RowPrefix(row) + " empty";
                } else {
                    const bool whole = std::trunc(v) >= v;
                    t += RowPrefix(row) + " " + FirstWord(p.label) + "=" +
                         Fixed(v, whole ? 0 : 4, 8);
                }
            } else if (IsEmptyValue(v)) {
                t += " ";
            } else {
                t += " " + FirstWord(p.label) + "=" + Fixed(v, 6, 0);
            }
        }
    }
    c.title = t;
    std::string line;
    const float date = src.At(row, src.Role(kRoleDate));
    // With dateLabels on, the readable date is tried first; if there is none, the plain number
    // from the table is shown.
    const std::string dateText = c.view.dateLabels ? RowDate(c, src, row) : std::string();
    if (!dateText.empty())
        line += "date=" + dateText + " ";
    else if (!IsEmptyValue(date))
        line += "date=" + Fixed(date, 0, 6) + " ";
    const float time = src.At(row, src.Role(kRoleTime));
    const std::string timeText = c.view.dateLabels ? RowTime(c, src, row) : std::string();
    if (!timeText.empty())
        line += "time=" + timeText + " ";
    else if (!IsEmptyValue(time))
        line += "time=" + Fixed(time, 2, 5) + " ";
    c.readOutLine = line;
    if (canvas) {
        // Clears just the two text lines; the cursor line begins below them and is not touched.
        canvas->FillRect(0, 0, c.width, 2 * c.ch, 0xFFFFFF);
        canvas->Text(1, 1, c.title);
        if (!line.empty()) canvas->Text(1, c.ch, line);
    }
    return true;
}

bool RefreshReadOut(ChartState& c) {
    if (c.cursorX == kNoCursor) return false;
    // Repeats the scroll calculation of DrawChart, because ChartReadOut finds the row from
    // scrollOffset. After a change of scroll position or spacing, the texts then fit the row now
    // under the cursor before the next drawing.
    c.totalWidth = c.N * c.spacing;
    c.scrollOffset = ChartScrollOffset(c.scrollPosition, c.axisX, c.totalWidth);
    c.firstVisibleRow = std::max(c.scrollOffset / std::max(c.spacing, 1), 0);
    return ChartReadOut(c, c.cursorX);
}

// Returns the line plot nearest to y in the row at x, or -1. It must be less than 15 pixels away,
// and of two equally near plots the earlier one wins.
int HitTestPlot(const ChartState& c, int x, int y) {
    if (c.spacing <= 0) return -1;
    const std::int64_t pos = std::int64_t{x} + c.scrollOffset;
    // Tested before dividing, since division rounds toward zero and would turn a small negative
    // position into row 0.
    if (pos < 0) return -1;
    const std::int32_t row = static_cast<std::int32_t>(pos / c.spacing);
    const ChartSource src = c.Source();
    if (row >= c.N || row >= src.rows) return -1;
    int best = -1, bestDistance = 15;
    for (int i = 0; i < c.plotCount; ++i) {
        const ChartPlot& p = c.plots[static_cast<std::size_t>(i)];
        if (p.kind != kPlotLine) continue;
        const float v = src.At(row, p.column);
        if (IsEmptyValue(v)) continue;
        const int d = std::abs(c.ValueToY(v) - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void DrawPlotMarkers(const ChartState& c, Canvas& canvas) {
    if (c.markedPlot < 0 || c.markedPlot >= c.plotCount || c.spacing <= 0) return;
    const ChartPlot& p = c.plots[static_cast<std::size_t>(c.markedPlot)];
    const ChartSource src = c.Source();
    const std::int32_t last = std::min(c.N, src.rows) - 1;
    if (last < 0 || !src.Has(p.column)) return;
    // Every fourth row counted back from the last: start at the last such
    // row left of the right limit rather than walking the hidden rows.
    const std::int64_t limitRow =
        (std::int64_t{c.RightLimit()} + c.scrollOffset + c.spacing - 1) / c.spacing;
    std::int64_t r = last;
    // Goes back in whole fours, so the marked rows stay the same while scrolling. With last row
    // 100 and limit 50, it subtracts (50 / 4 + 1) * 4 = 52 and starts at row 48.
    if (r >= limitRow) r -= ((r - limitRow) / 4 + 1) * 4;
    for (; r > c.firstVisibleRow; r -= 4) {
        const std::int32_t row = static_cast<std::int32_t>(r);
        const int x = c.RowToX(row);
        if (x >= c.RightLimit()) continue;
        const float v = src.At(row, p.column);
        if (IsEmptyValue(v)) continue;
        const int y = c.ValueToY(v);
        canvas.InvertRect(x - 2, y - 2, x + 2, y + 2);
    }
}

// True when the second range does not stick out of the first by more than 30 percent of each
// limit: for 100 to 200 it may lie anywhere from 70 to 260. A much narrower range passes too. fabs
// keeps the allowance pointing outward for negative limits, and a limit of zero allows none.
bool RangesComparable(float min, float max, float smin, float smax) {
    return smin >= min - 0.3f * std::fabs(min) && smax <= max + 0.3f * std::fabs(max);
}

} // namespace tavo
