/*
 * Runs a stack of charts that sit in the rows of a grid and share one scroll position: it picks
 * the plots they start with, sizes their rows, scrolls and zooms them together, and handles
 * clicks, drops and commands. Create has to come first, since it ties the charts to a workbook and
 * fills them through ApplyDefaultStack. SyncScroll copies the window's scroll position into the
 * charts, while the spacing is held in each chart and in a static that new windows start from.
 * Zooming, fitting the rows and scrolling by pixels are measured on a chart that has already been
 * drawn, so they do nothing before the first paint. Nothing is painted here; the methods change
 * state, and many return whether they did.
 */
#include "charts/ChartWindow.h"

#include "charts/Clipper.h"

#include <algorithm>
#include <cmath>

namespace tavo {

// Pixels per data row, shared by all windows: Create hands the last spacing set in one window to
// the charts of the next.
int ChartWindow::globalSpacing = 3;
// One drag for all windows, so that it can start in one and end in another. Its source is a plain
// pointer into a window's charts, which is why the destructor has to clear it.
ChartDrag ChartWindow::drag;

namespace {
constexpr const char* kTooMany = "Too many plots. Not more than 10";
constexpr const char* kNotComparable =
    "Not a comparable chart - OK to overlay? or cancel and drag to a new chart.";
} // namespace

std::array<StackChart, kChartCount> DefaultChartStack(const ColumnRoles& roles) {
    const bool close = roles[kRoleClose] >= 0, vol = roles[kRoleVol] >= 0, oi = roles[kRoleOi] >= 0;
    std::array<StackChart, kChartCount> stack{};
    int s = 0;
    for (StackChart& chart : stack) {
        // The state names the first line of the table to try; a line whose
        // column is missing passes on to the next.
        int line = s;
        for (; line < 4; ++line) {
            if (line == 0 && close) {
                chart = {kPlotCandle, -1, {}, 1800};
                s = 1;
                break;
            }
            if (line == 1 && vol) {
                chart = {kPlotVolume, -1, {}, 1200};
                s = 2;
                break;
            }
            if (line == 2 && oi) {
                chart = {kPlotLine, roles[kRoleOi], "OpenInt", 1200};
                s = 3;
                break;
            }
            if (line == 3 && close) {
                chart = {kPlotBar, -1, {}, 1200};
                s = 4;
                break;
            }
        }
        // No line was left for this chart. Once s has reached 4 the inner loop no longer runs, so
        // all later charts end up here too.
        if (line >= 4) {
            chart = StackChart{};
            ++s;
        }
    }
    return stack;
}

// The product is truncated, so a spacing of 3 becomes 4, 4 becomes 6 and 6 becomes 9, as far as
// kMaxSpacing allows.
int WiderSpacing(int spacing) {
    return std::min(static_cast<int>(spacing * 1.501), kMaxSpacing);
}

// Expects the roles as they are after the change, with i as the data column inserted or deleted.
// Line plots follow their column by number: with plots on columns 2 and 5, deleting column 2
// removes the first and moves the second to 4, while inserting at 2 moves them to 3 and 6.
bool PlotsAfterColumnChange(ChartState& chart, bool inserted, std::int16_t i,
                            const ColumnRoles& roles) {
    bool changed = false;
    const bool price = roles[kRoleOpen] >= 0 || roles[kRoleHigh] >= 0 || roles[kRoleLow] >= 0 ||
                       roles[kRoleClose] >= 0;
    // Backwards, because RemovePlot moves later plots down; a forward walk would skip the plot
    // that slides into the gap.
    for (int k = chart.plotCount - 1; k >= 0; --k) {
        ChartPlot& p = chart.plots[static_cast<std::size_t>(k)];
        bool remove = false;
        switch (p.kind) {
        case kPlotLine:
            if (inserted && p.column >= i) {
                ++p.column;
                changed = true;
            } else if (!inserted && p.column == i) {
                remove = true;
            } else if (!inserted && p.column > i) {
                --p.column;
                changed = true;
            }
            break;
        case kPlotVolume:
            remove = roles[kRoleVol] < 0;
            break;
        case kPlotBar:
        case kPlotCandle:
            // Bars and candles stay as long as one of the four price columns is left.
            remove = !price;
            break;
        default:
            break;
        }
        if (remove) {
            chart.RemovePlot(k);
            changed = true;
        }
    }
    // Both marks are plot numbers, which may now name a different plot or none.
    if (changed) chart.markedPlot = chart.hitPlot = -1;
    chart.roles = roles;
    return changed;
}

ChartWindow::~ChartWindow() {
    // Without this a drag begun here would leave the shared source pointing at a destroyed chart.
    for (const ChartState& c : charts)
        if (drag.source == &c) drag.Clear();
}

void ChartWindow::Create(Workbook& wb, int clientWidth) {
    workbook = &wb;
    rack.SetWidth(17280);
    rack.SetRows(23);
    rack.SetCols(3);
    rack.SetColWidth(0, 200);
    rack.SetColWidth(1, 1);
    rack.SetColWidth(2, 14400);
    rack.SetFixedCols(1);
    rack.SetCell(0, 2, kRackHint);
    for (int n = 1; n <= kChartCount; ++n)
        rack.SetCell(n, 0, std::to_string(n));
    active = 0;
    // Computed in 64 bits, since rows times spacing and the width times 100 could exceed an int.
    const std::int64_t total = std::int64_t{wb.rowCount} * globalSpacing;
    // When the rows fill the width, the start position is the width as a percentage of the total
    // plus 50 pixels, in whole numbers: 1000 rows at spacing 3 in a width of 900 give 90000 / 3050
    // = 29. The added 50 also keeps the divisor above zero for a workbook with no rows.
    scrollPosition =
        total < clientWidth ? 0 : static_cast<int>(std::int64_t{clientWidth} * 100 / (total + 50));
    // At 100 the last row sits a few bar widths left of the value axis.
    if (view.startLatest && total >= clientWidth) scrollPosition = 100;
    scrollPosition = std::clamp(scrollPosition, 0.0, 100.0);
    lastScroll = scrollPosition;
    for (ChartState& c : charts) {
        c = ChartState{};
        c.workbook = &wb;
        c.spacing = globalSpacing;
        c.roles = wb.roles;
        c.view = view;
    }
    // After the loop above, which would otherwise wipe the plots and the scroll position set here.
    ApplyDefaultStack();
    charts[0].active = true;
    initialised = true;
}

// Replaces the plots, the texts and the row heights, but leaves the scroll position and the active
// chart alone. Without a workbook the stack is built from kNoRoles.
void ChartWindow::ApplyDefaultStack() {
    const ColumnRoles roles = workbook ? workbook->roles : kNoRoles;
    const auto stack = DefaultChartStack(roles);
    for (int n = 0; n < kChartCount; ++n) {
        ChartState& c = Chart(n);
        c.ClearPlots();
        c.roles = roles;
        c.title.clear();
        c.readOutLine.clear();
        c.cursorX = kNoCursor;
        const StackChart& s = stack[static_cast<std::size_t>(n)];
        if (s.kind != kPlotNone) c.AddPlot({s.kind, s.column, s.label});
        // Row 0 of the rack holds the hint, so chart n sits in row n + 1.
        rack.SetRowHeight(n + 1, s.heightTwips);
    }
    SyncScroll();
}

// Each row takes one pixel more than its height, here as in RowRect and FitHeights; the three must
// agree or the charts drift from their rows.
int ChartWindow::RackHeight(int dpiY) const {
    int h = 0;
    for (std::int32_t r = 0; r <= 21; ++r)
        h += TwipsToPixels(rack.RowHeight(r), dpiY) + 1;
    return h;
}

int ChartWindow::RackLeft(int dpiX) const {
    return TwipsToPixels(rack.ColWidth(0), dpiX) + TwipsToPixels(rack.ColWidth(1), dpiX);
}

PixelRect ChartWindow::RowRect(std::int32_t row, int clientWidth, int dpiX, int dpiY) const {
    PixelRect r;
    r.x = RackLeft(dpiX);
    for (std::int32_t k = 0; k < row; ++k)
        r.y += TwipsToPixels(rack.RowHeight(k), dpiY) + 1;
    r.width = std::max(clientWidth - r.x, 0);
    r.height = TwipsToPixels(rack.RowHeight(row), dpiY) + 1;
    return r;
}

// A click in column 1 makes that chart's row 1000 twips taller, and one in column 0 changes no
// height; both return true. Row 0 never does.
bool ChartWindow::RackClick(std::int32_t row, std::int32_t col) {
    bool place = false;
    if (row > 0) {
        if (col == 1 && row <= kChartCount) {
            rack.SetRowHeight(row, rack.RowHeight(row) + 1000);
            // The row no longer has the height FitHeights gave it.
            heightsFitted = false;
            place = true;
        } else if (col == 0) {
            place = true;
        }
    }
    rack.SetCol(0);
    return place;
}

bool ChartWindow::Scroll(ScrollAction action, double thumb) {
    return ScrollTo(ScrolledPosition(scrollPosition, action, thumb, 3, 6));
}

// Returns false when the clamped position is the current one, for instance when scrolling on past
// an end. Callers that changed something else, such as ZoomAt, must then refresh the read-outs
// themselves.
bool ChartWindow::ScrollTo(double position) {
    const double p = std::clamp(position, 0.0, 100.0);
    if (p == scrollPosition) return false;
    scrollPosition = p;
    lastScroll = p;
    // Before the read-outs, because RefreshReadOut works from each chart's own copy of the
    // position.
    SyncScroll();
    for (ChartState& c : charts)
        RefreshReadOut(c);
    return true;
}

void ChartWindow::SyncScroll() {
    for (ChartState& c : charts)
        c.scrollPosition = scrollPosition;
}

// Does not move the scroll position: startLatest is consulted in Create, so it has to be set
// before that to have an effect there.
void ChartWindow::SetView(const ChartViewOptions& options) {
    view = options;
    for (ChartState& c : charts) {
        c.view = options;
        // The title may hold a read-out of the other form.
        c.title.clear();
        c.readOutLine.clear();
        c.cursorX = kNoCursor;
    }
}

namespace {
// The layout the time axis is measured on: the active chart's when it was
// drawn, else any drawn chart's.
const ChartState* LaidOut(const ChartWindow& w) {
    const ChartState& a = w.charts[static_cast<std::size_t>(w.active)];
    if (a.axisX > 0 && a.HasPlots()) return &a;
    for (const ChartState& c : w.charts)
        if (c.axisX > 0 && c.HasPlots()) return &c;
    return nullptr;
}
} // namespace

// The inverse of RowToX, with the fraction kept: at spacing 4 and offset 100, x = 60 lies on row
// 40. The result is not held within the existing rows, and is 0 when no chart has been laid out.
double ChartWindow::RowAt(int x) const {
    const ChartState* c = LaidOut(*this);
    if (!c) return 0;
    const std::int32_t offset = ChartScrollOffset(scrollPosition, c->axisX, c->N * c->spacing);
    return (double(x) + offset) / std::max(c->spacing, 1);
}

// A positive dx raises the offset and so moves towards later rows. The offset is turned back into
// a 0 to 100 position, which ScrollTo clamps at the ends.
bool ChartWindow::ScrollByPixels(int dx) {
    const ChartState* c = LaidOut(*this);
    if (!c || dx == 0) return false;
    const std::int32_t total = c->N * c->spacing;
    const std::int32_t offset = ChartScrollOffset(scrollPosition, c->axisX, total);
    return ScrollTo(ChartScrollPositionFor(double(offset) + dx, c->axisX, total));
}

bool ChartWindow::ZoomAt(int x, int spacing) {
    const ChartState* c = LaidOut(*this);
    spacing = std::clamp(spacing, 1, kMaxSpacing);
    if (!c || spacing == c->spacing) return false;
    // Must be read before the spacing changes, since RowAt divides by the spacing of the same
    // chart that c points to. If row 40 lies at x = 60 and the spacing goes from 4 to 6, the new
    // offset is 40 * 6 - 60 = 180. Near the ends the position is clamped and the row may shift.
    const double row = RowAt(x);
    const int axisX = c->axisX;
    const std::int32_t total = c->N * spacing;
    for (ChartState& chart : charts)
        chart.spacing = spacing;
    globalSpacing = spacing;
    // The new offset puts the row back under x.
    if (!ScrollTo(ChartScrollPositionFor(row * spacing - x, axisX, total))) {
        for (ChartState& chart : charts)
            RefreshReadOut(chart);
    }
    return true;
}

bool ChartWindow::FitAllRows() {
    const ChartState* c = LaidOut(*this);
    if (!c || c->N <= 0) return false;
    // Whole pixels per row: an axis at 601 and 150 rows give 600 / 150 = 4. The spacing cannot go
    // below 1, so with more rows than pixels the later rows remain off screen.
    const int spacing = std::clamp((c->axisX - 1) / std::max(c->N, 1), 1, kMaxSpacing);
    // Compared before the loop, which overwrites the spacing c points to.
    const bool changed = spacing != c->spacing || scrollPosition != 0;
    for (ChartState& chart : charts)
        chart.spacing = spacing;
    globalSpacing = spacing;
    if (!ScrollTo(0))
        for (ChartState& chart : charts)
            RefreshReadOut(chart);
    return changed;
}

void ChartWindow::FitHeights(int paneHeight, int dpiY) {
    if (dpiY <= 0) return;
    const ColumnRoles roles = workbook ? workbook->roles : kNoRoles;
    const auto stack = DefaultChartStack(roles);
    // The empty rack rows below the charts take no room; what the pane
    // has left for rows 1 to 6 is its height less the hint row and a
    // pixel per row.
    for (std::int32_t r = kChartCount + 1; r <= 22; ++r)
        rack.SetRowHeight(r, 0);
    int rest = paneHeight - TwipsToPixels(rack.RowHeight(0), dpiY) - 1;
    // Even at height 0 these rows cost their extra pixel, as RackHeight counts it.
    for (std::int32_t r = kChartCount + 1; r <= 21; ++r)
        rest -= TwipsToPixels(rack.RowHeight(r), dpiY) + 1;
    rest -= kChartCount;
    // Shares by the stack's proportions; a chart whose share falls below
    // the smallest height takes that, and the others share the rest.
    const std::int64_t restTwips = std::int64_t{std::max(rest, 0)} * 1440 / dpiY;
    std::array<bool, kChartCount> atMinimum{};
    std::array<std::int64_t, kChartCount> heights{};
    // Each pass that changes something fixes at least one more chart at the minimum, so
    // kChartCount passes and a last one to settle are enough. Among the charts still sharing, one
    // of 1800 gets one and a half times the height of one of 1200. In a pane too low for all the
    // minimums, every chart takes the minimum and the rack is taller than the pane.
    for (int pass = 0; pass <= kChartCount; ++pass) {
        std::int64_t sum = 0, left = restTwips;
        for (int n = 0; n < kChartCount; ++n)
            if (atMinimum[static_cast<std::size_t>(n)])
                left -= kChartRowMinimum;
            else
                sum += stack[static_cast<std::size_t>(n)].heightTwips;
        bool changed = false;
        for (int n = 0; n < kChartCount; ++n) {
            const auto i = static_cast<std::size_t>(n);
            if (atMinimum[i]) {
                heights[i] = kChartRowMinimum;
                continue;
            }
            heights[i] = sum > 0 ? std::max<std::int64_t>(left, 0) * stack[i].heightTwips / sum : 0;
            if (heights[i] < kChartRowMinimum) {
                atMinimum[i] = true;
                changed = true;
            }
        }
        if (!changed) break;
    }
    for (int n = 0; n < kChartCount; ++n)
        rack.SetRowHeight(n + 1, static_cast<std::int32_t>(std::max<std::int64_t>(
                                     heights[static_cast<std::size_t>(n)], kChartRowMinimum)));
    heightsFitted = true;
}

// Pressing on an empty chart starts no chart drag. The old source may stay set, so chartDrag has
// to be tested along with it.
void ChartWindow::ButtonDown(int index) {
    ChartState& c = Chart(index);
    if (c.HasPlots()) {
        drag.chartDrag = true;
        drag.source = &c;
    } else {
        drag.chartDrag = false;
    }
}

ChartWindow::UpResult ChartWindow::ButtonUp(int index, int x, int y, Messages& messages,
                                            ClipperState* clipper) {
    UpResult result;
    ChartState& c = Chart(index);
    // Releasing over the chart where the press began counts as a click, not as a drop onto itself.
    const bool dragging =
        (drag.clipperDrag && clipper) || (drag.chartDrag && drag.source && drag.source != &c);
    // Plots are hit-tested only in the chart that is already active; a click on another chart just
    // activates it. A hit returns without a repaint, while a miss goes on and repaints this chart.
    if (index == active && c.HasPlots() && !dragging) {
        // A click that hits no plot also takes the mark away, so that the
        // Delete command never removes a plot the user cannot see marked.
        const bool hadMarks = c.markedPlot >= 0;
        c.markedPlot = static_cast<std::int16_t>(HitTestPlot(c, x, y));
        result.markersChanged = hadMarks || c.markedPlot >= 0;
        if (c.markedPlot >= 0) {
            drag.Clear();
            return result;
        }
    }
    const int previous = active;
    // Cleared first and set afterwards, so that the chart stays active when both are the same.
    Chart(previous).active = false;
    active = index;
    c.active = true;
    // A clipper drag takes precedence over a chart drag.
    if (drag.clipperDrag && clipper)
        DropClipper(index, *clipper, messages);
    else if (drag.chartDrag && drag.source && drag.source != &c)
        CopyPlots(index, *drag.source, messages);
    drag.Clear();
    result.repaint.push_back(index);
    if (previous != index) result.repaint.push_back(previous);
    return result;
}

// Adds the clipper's columns as line plots until the chart holds kMaxPlots: with 8 plots present
// and 4 columns dropped, the first two are added. The user is asked only when the chart has plots
// and the ranges are not comparable.
bool ChartWindow::DropClipper(int index, const ClipperState& clipper, Messages& messages) {
    ChartState& c = Chart(index);
    if (!clipper.HasData()) return false;
    if (c.plotCount > 9) {
        messages.Inform(kTooMany);
        return false;
    }
    if (c.HasPlots() && !RangesComparable(c.minimum, c.maximum, clipper.minimum, clipper.maximum) &&
        messages.Ask(kNotComparable, Buttons::OkCancel) == Answer::Cancel)
        return false;
    const bool empty = !c.HasPlots();
    bool added = false;
    for (int i = 0; i < clipper.cols && c.plotCount < kMaxPlots; ++i)
        added |= c.AddPlot({kPlotLine, clipper.DataColumn(i), clipper.LabelWord(i)});
    // A chart that was empty takes over the range at once, so that another drop before it is drawn
    // is compared with real values.
    if (empty && added) {
        c.maximum = clipper.maximum;
        c.minimum = clipper.minimum;
    }
    return added;
}

bool ChartWindow::CopyPlots(int index, const ChartState& source, Messages& messages) {
    ChartState& c = Chart(index);
    if (c.plotCount > 9) {
        messages.Inform(kTooMany);
        return false;
    }
    if (c.HasPlots() && !RangesComparable(c.minimum, c.maximum, source.minimum, source.maximum) &&
        messages.Ask(kNotComparable, Buttons::OkCancel) == Answer::Cancel)
        return false;
    const bool empty = !c.HasPlots();
    // A copy of the plots first: the source may be this very chart's window.
    const auto plots = source.plots;
    const int count = source.plotCount;
    bool added = false;
    for (int i = 0; i < count && c.plotCount < kMaxPlots; ++i)
        added |= c.AddPlot(plots[static_cast<std::size_t>(i)]);
    if (empty && added) {
        c.maximum = source.maximum;
        c.minimum = source.minimum;
    }
    return added;
}

// All charts get the same x, and no canvas is passed, so cursors and texts change without inverted
// lines being drawn.
void ChartWindow::ReadOut(int x) {
    for (ChartState& c : charts)
        ChartReadOut(c, x);
}

bool ChartWindow::ResetAll(Messages& messages) {
    if (!Shown()) return false;
    if (messages.Ask("Sure you want to reset the charts?", Buttons::OkCancel) == Answer::Cancel)
        return false;
    globalSpacing = 3;
    ApplyDefaultStack();
    return true;
}

bool ChartWindow::ClearAll(Messages& messages) {
    if (!Shown()) return false;
    if (messages.Ask("Sure you want to clear all charts?", Buttons::OkCancel) == Answer::Cancel)
        return false;
    // The hint row shrinks along with the chart rows.
    rack.SetRowHeight(0, kChartRowMinimum);
    for (int n = 0; n < kChartCount; ++n) {
        rack.SetRowHeight(n + 1, kChartRowMinimum);
        Chart(n).ClearPlots();
        Chart(n).title.clear();
        Chart(n).readOutLine.clear();
        Chart(n).cursorX = kNoCursor;
    }
    return true;
}

bool ChartWindow::UpdateAll() {
    if (!Shown()) return false;
    // Read the cells again now, whatever the cells-changed flag says: the
    // command exists to bring the charts in line with the grid.
    workbook->ReadChartData();
    // Cleared only after the read, so that the next DrawChart does not read the same cells again.
    workbook->cellsChanged = false;
    return true;
}

// Unlike ClearAll, this leaves the row height as it is.
bool ChartWindow::ClearSelected(Messages& messages) {
    if (!Shown()) return false;
    if (messages.Ask("Sure you want to clear the selected chart?", Buttons::OkCancel) ==
        Answer::Cancel)
        return false;
    Active().ClearPlots();
    Active().title.clear();
    Active().readOutLine.clear();
    Active().cursorX = kNoCursor;
    return true;
}

bool ChartWindow::UpdateSelected() {
    // The charts draw from one set of chart data, so reading it again for one updates them all.
    return UpdateAll();
}

bool ChartWindow::DeleteSelectedPlot() {
    if (!Shown()) return false;
    ChartState& c = Active();
    if (!c.HasPlots()) return false;
    // Without a valid mark the plot added last goes, so repeated calls empty the chart from the
    // end.
    c.RemovePlot(c.markedPlot >= 0 && c.markedPlot < c.plotCount ? c.markedPlot : c.plotCount - 1);
    c.markedPlot = c.hitPlot = -1;
    if (!c.HasPlots()) {
        c.title.clear();
        c.readOutLine.clear();
        c.cursorX = kNoCursor;
    }
    return true;
}

int ChartWindow::NextSpacing(SpacingCommand command, int current) {
    switch (command) {
    case SpacingCommand::Restore:
        return 2;
    case SpacingCommand::Wider:
        return WiderSpacing(current);
    case SpacingCommand::Widest:
        return kMaxSpacing;
    }
    return current;
}

void ChartWindow::ApplySpacing(SpacingCommand command) {
    // The active chart's spacing is the base for all, which keeps the charts aligned on the same
    // rows.
    const int s = std::max(NextSpacing(command, Active().spacing), 1);
    for (ChartState& c : charts)
        c.spacing = s;
    globalSpacing = s;
}

// All rows take their new height from row 1, so differences between the charts are lost. From
// 1200, Taller gives 2400 and Shorter 480, within the limits; a command that is neither gives the
// minimum. A maximum of 0 or less sets no limit for Taller.
void ChartWindow::ApplyHeight(HeightCommand command, std::int32_t maximumTwips) {
    const std::int32_t row1 = rack.RowHeight(1);
    std::int32_t h = kChartRowMinimum;
    if (command == HeightCommand::Taller) {
        h = static_cast<std::int32_t>(row1 * 2.0);
        if (maximumTwips > 0) h = std::max(std::min(h, maximumTwips), kChartRowMinimum);
    }
    heightsFitted = false;
    if (command == HeightCommand::Shorter)
        h = std::max(static_cast<std::int32_t>(row1 * 0.4), kChartRowMinimum);
    // Very tall rows would take the rack past what a window can show.
    h = std::min<std::int32_t>(h, 1440 * 40);
    for (std::int32_t r = 1; r <= 22; ++r)
        rack.SetRowHeight(r, h);
}

// Call this once the workbook's roles reflect the change, because volume, bar and candle plots are
// kept or removed by them.
bool ChartWindow::ColumnChanged(bool inserted, std::int16_t dataIndex) {
    if (!workbook) return false;
    bool changed = false;
    // The call stands on the right of |=, so every chart is adjusted even after an earlier one has
    // reported a change.
    for (ChartState& c : charts)
        changed |= PlotsAfterColumnChange(c, inserted, dataIndex, workbook->roles);
    return changed;
}

} // namespace tavo
