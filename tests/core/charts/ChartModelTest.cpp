// The chart model: value ranges by plot kind, the axis layout and labels,
// the painters' calls, the read-out, the hit test and the markers.

#include "charts/ChartModel.h"

#include "ChartTestSupport.h"
#include "support/NumberText.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavo;
using tavo_test::ChartWorkbook;
using tavo_test::RecordingCanvas;

namespace {

// Starts from kNoRoles, so a role that is not listed stays without a column. Columns count from 0
// here, in the order in which the test lists them.
ColumnRoles Roles(std::initializer_list<std::pair<Role, std::int16_t>> set) {
    ColumnRoles r = kNoRoles;
    for (auto [role, col] : set)
        r[role] = col;
    return r;
}

struct RangeCase {
    const char* name;
    std::vector<std::string> values;
    float maximum, minimum;
};

class LineRange : public testing::TestWithParam<RangeCase> {};

// Checks the raw range as ChartValueRange returns it. The margin is added later by LayoutAxes and
// has its own tests below.
TEST_P(LineRange, BeforeTheMargin) {
    const RangeCase& c = GetParam();
    auto wb = ChartWorkbook({{"X", c.values}}, kNoRoles);
    const ValueRange r = ChartValueRange(ChartSource::Of(*wb), kPlotLine, 0);
    EXPECT_FLOAT_EQ(r.maximum, c.maximum);
    EXPECT_FLOAT_EQ(r.minimum, c.minimum);
}

// When no value above 0 is left, the range falls back to 0..1, for negative values just as for
// empty ones. The names become part of the test names, so they must be letters and digits without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRange,
    testing::Values(RangeCase{"rising", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 10, 1},
                    RangeCase{"threeValues", {"100", "10", "55"}, 100, 10},
                    RangeCase{"onlyNegative", {"-5", "-2", "-7.5"}, 1, 0},
                    RangeCase{"allEmpty", {"empty", "", "?"}, 1, 0},
                    // Values not above 0 never lower the minimum.
                    RangeCase{"zeroAndPositive", {"0", "4", "2", "empty"}, 4, 2}),
    [](const auto& row) { return std::string(row.param.name); });

// Column -1 leaves the choice of columns to the roles. With High and Low present the range is
// 5..14: the 0 in Low is passed over, and the close of 20 does not count even though the high of
// its row is empty. Only without those columns does the close give the range, 7..20.
TEST(ChartRange, PriceKindsTakeHighAndLowOrTheClose) {
    auto wb = ChartWorkbook({{"High", {"14", "12", "empty"}},
                             {"Low", {"0", "5", "6"}},
                             {"Close", {"10", "7", "20"}},
                             {"Vol", {"300", "100", "200"}}},
                            Roles({{kRoleHigh, 0}, {kRoleLow, 1}, {kRoleClose, 2}, {kRoleVol, 3}}));
    const ChartSource s = ChartSource::Of(*wb);
    for (std::int16_t kind : {kPlotBar, kPlotCandle}) {
        const ValueRange r = ChartValueRange(s, kind, -1);
        EXPECT_FLOAT_EQ(r.maximum, 14);
        EXPECT_FLOAT_EQ(r.minimum, 5);
    }
    const ValueRange v = ChartValueRange(s, kPlotVolume, -1);
    EXPECT_FLOAT_EQ(v.maximum, 300);
    EXPECT_FLOAT_EQ(v.minimum, 100);

    auto closeOnly = ChartWorkbook({{"Close", {"10", "7", "20"}}}, Roles({{kRoleClose, 0}}));
    const ValueRange c = ChartValueRange(ChartSource::Of(*closeOnly), kPlotCandle, -1);
    EXPECT_FLOAT_EQ(c.maximum, 20);
    EXPECT_FLOAT_EQ(c.minimum, 7);
}

// The span of 90 gets a tenth on each side, 10 - 9 = 1 and 100 + 9 = 109. A fifth of the new span
// is 21.6, and the step is rounded up to 50, so the axis covers 250 units. Seven characters of 8
// pixels are kept for the labels on the right and five lines of 10 are taken off the height, which
// leaves 150 pixels or 30 for each interval.
TEST(AxisLayout, FiveIntervalsWithTheMargin) {
    const AxisLayout a = LayoutAxes({100, 10}, 400, 200, 8, 10);
    EXPECT_EQ(a.intervals, 5);
    EXPECT_FLOAT_EQ(a.minimum, 1);
    EXPECT_FLOAT_EQ(a.maximum, 109);
    EXPECT_FLOAT_EQ(a.step, 50);
    EXPECT_EQ(a.width, 400);
    EXPECT_EQ(a.axisX, 400 - 56);
    EXPECT_EQ(a.axisY, 190);
    EXPECT_EQ(a.plotHeight, 150);
    EXPECT_EQ(a.intervalHeight, 30);
    EXPECT_FLOAT_EQ(a.scale, 150.0f / 250.0f);
}

// The rows sit on the edges of the formula: 46 gives 11 div 12 + 1 = 1, 47 gives 12 div 12 + 1 =
// 2, and 83 gives 48 div 12 + 1 = 5. At 400 the limit of 5 takes effect.
TEST(AxisLayout, HeightsGiveTheirIntervals) {
    // ch 10: intervals = trunc(height - 35) div 12 + 1, at most 5.
    const std::pair<int, int> rows[] = {{35, 1}, {46, 1}, {47, 2}, {70, 3}, {83, 5}, {400, 5}};
    for (auto [height, intervals] : rows) {
        SCOPED_TRACE(height);
        EXPECT_EQ(LayoutAxes({10, 0}, 400, height, 8, 10).intervals, intervals);
    }
}

// A height of 30 is raised to 35, three and a half lines of 10. That uses up the whole height, so
// the plot height needs its lower limit of 1 to keep the scale above 0. The single step is the
// plain span, 20 - 5 = 15.
TEST(AxisLayout, ShortChartDrawsOneIntervalOfTheWholeRange) {
    const AxisLayout a = LayoutAxes({20, 5}, 100, 30, 8, 10);
    EXPECT_EQ(a.intervals, 1);
    EXPECT_EQ(a.height, 35);
    EXPECT_FLOAT_EQ(a.step, 15);
    EXPECT_FLOAT_EQ(a.minimum, 5); // no margin with one interval
    EXPECT_EQ(a.width, 240);       // at least 30 characters wide
    EXPECT_GE(a.plotHeight, 1);
    EXPECT_GT(a.scale, 0);
}

TEST(AxisLayout, ShortChartsKeepMostOfTheirHeightForThePlot) {
    // 5 lines of 10 would leave 10 of 60 pixels: 3.5 lines are reserved.
    EXPECT_EQ(LayoutAxes({10, 0}, 400, 60, 8, 10).plotHeight, 25);
    // At 100 pixels the full five lines are taken off again, 100 - 50 = 50, where three and a half
    // would have left 65.
    EXPECT_EQ(LayoutAxes({10, 0}, 400, 100, 8, 10).plotHeight, 50);
    // The options replace the number of lines taken off the height: 40 - 2.5 * 10 = 15.
    AxisOptions clipper;
    clipper.plotHeightChars = 2.5;
    clipper.compactPlotHeightChars = 0;
    EXPECT_EQ(LayoutAxes({10, 0}, 400, 40, 8, 10, 1.0f, clipper).plotHeight, 15);
}

// Equal limits give a span of 0. The lower limit on the step keeps the scale from being divided by
// zero, with one interval (height 30) as well as with five (height 200).
TEST(AxisLayout, FlatRangeKeepsAFiniteScale) {
    for (int height : {30, 200}) {
        const AxisLayout a = LayoutAxes({5, 5}, 400, height, 8, 10);
        EXPECT_GE(a.step, 0.000001f);
        EXPECT_TRUE(std::isfinite(a.scale));
    }
}

// The step, not the value, picks the format. Steps of 1 and 50 cut the value towards zero, so
// 151.9 becomes 151 and -2.7 becomes -2. Smaller steps get more decimals as they shrink, and their
// texts are filled up to eight characters.
TEST(AxisLabels, FormatsByStep) {
    EXPECT_EQ(FormatAxisValue(151.9f, 50), "151");
    EXPECT_EQ(FormatAxisValue(-2.7f, 1), "-2");
    EXPECT_EQ(FormatAxisValue(1.5f, 0.5f), "1.50    ");
    EXPECT_EQ(FormatAxisValue(0.0123f, 0.001f), "0.0123  ");
    EXPECT_EQ(FormatAxisValue(0.00002f, 0.00001f), "0.000020");
}

// The arguments are the scroll position from 0 to 100, the x of the value axis and the width of
// all rows in pixels. Rows that fit move by at most half their width plus 50: 0.5 * 59 - 5 = 24.5,
// cut to 24. Wider ones move over the part that does not fit: 3000 - 344 + 50 = 2706, so position
// 50 gives 1353 - 5 = 1348.
TEST(ScrollOffset, ByThePositionAndTheAxis) {
    EXPECT_EQ(ChartScrollOffset(0, 344, 9), -5);
    EXPECT_EQ(ChartScrollOffset(100, 344, 9), static_cast<int>(100 * 59 * 0.005 - 5.0));
    EXPECT_EQ(ChartScrollOffset(100, 344, 3000), 3000 - 344 + 50 - 5);
    EXPECT_EQ(ChartScrollOffset(50, 344, 3000), static_cast<int>(50 * 2706 * 0.01 - 5.0));
}

// Three candles on a 400 x 200 chart, ch 10, cw 8: range 4..14 gives
// minimum 3, step 3 and 10 pixels per unit; y = 190 - (v - 3) * 10 and
// x = 3 k + 5.
std::unique_ptr<Workbook> ThreeCandles() {
    return ChartWorkbook(
        {{"Date", {"1230102", "1230103", "1230104"}},
         {"Open", {"6", "10", "7"}},
         {"High", {"14", "12", "9"}},
         {"Low", {"4", "5", "6"}},
         {"Close", {"10", "7", "7"}}},
        Roles({{kRoleDate, 0}, {kRoleOpen, 1}, {kRoleHigh, 2}, {kRoleLow, 3}, {kRoleClose, 4}}));
}

// The state keeps a plain pointer to the workbook, which therefore has to outlive the returned
// chart. Column -1 is for the kinds that find their columns by role.
ChartState ChartOn(Workbook& wb, std::int16_t kind, std::int16_t column = -1) {
    ChartState c;
    c.workbook = &wb;
    c.AddPlot({kind, column, {}});
    return c;
}

// Returns the calls of the plot groups, with the opening and closing call of each. The flag is set
// before the call is stored and cleared after it, which is what keeps both ends in the list.
std::vector<std::string> PlotCalls(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    bool in = false;
    for (const auto& c : canvas.calls) {
        if (c.rfind("plot ", 0) == 0) in = true;
        if (in) out.push_back(c);
        if (c == "end") in = false;
    }
    return out;
}

TEST(Painters, SmallCandleChart) {
    auto wb = ThreeCandles();
    ChartState c = ChartOn(*wb, kPlotCandle);
    RecordingCanvas canvas;
    // Drawing also stores the layout in the chart state, so the minimum, step and scroll offset
    // can be checked only afterwards.
    DrawChart(c, canvas, 400, 200);
    EXPECT_FLOAT_EQ(c.minimum, 3);
    EXPECT_FLOAT_EQ(c.step, 3);
    EXPECT_EQ(c.scrollOffset, -5);
    // Row 0 opens at 6 and closes at 10, so its body runs from y = 190 - 3 * 10 = 160 to 190 - 7 *
    // 10 = 120, one pixel either side of x 5. The wick goes from the high of 14 at 80 to the low
    // of 4 at 180.
    const std::vector<std::string> expected = {
        "plot candle 4", "pen 0 1 #000000",
        // up: the close above the open on screen, red
        "pen 0 1 #ff0000", "brush #ff0000", "rect 4 160 6 120", "line 5 80 5 180",
        // down: black
        "pen 0 1 #000000", "brush #000000", "rect 7 120 9 150", "line 8 100 8 170",
        // unchanged from the previous close: one pixel, the same objects
        "rect 10 150 12 151", "line 11 130 11 160", "end"};
    EXPECT_EQ(PlotCalls(canvas), expected);

    // Axes, labels and the time axis lie outside the plot group.
    const auto texts = canvas.With("text");
    // Five intervals have six labels. They start at the minimum of 3 and climb by 30 pixels for
    // each step of 3, up to 18 at 187 - 150 = 37. The seventh text is the first date, below the
    // axis.
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(texts[0], "text 348 187 3");
    EXPECT_EQ(texts[1], "text 348 157 6");
    EXPECT_EQ(texts[5], "text 348 37 18");
    EXPECT_EQ(texts[6], "text 7 192 1230102");
    const auto lines = canvas.With("line 344 190 ");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "line 344 190 344 40");
}

TEST(Painters, BarsWithAndWithoutAnOpenColumn) {
    auto wb = ThreeCandles();
    ChartState c = ChartOn(*wb, kPlotBar);
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    // Each row makes three calls: the open tick to the left, the close tick to the right, then the
    // line from high to low. Row 0 has its ticks at 160 for the open of 6 and at 120 for the close
    // of 10.
    const std::vector<std::string> withOpen = {
        "plot bar 4",        "pen 0 1 #000000",    "line 3 160 5 160",   "line 7 120 5 120",
        "line 5 80 5 180",   "line 6 120 8 120",   "line 10 150 8 150",  "line 8 100 8 170",
        "line 9 150 11 150", "line 13 150 11 150", "line 11 130 11 160", "end"};
    EXPECT_EQ(PlotCalls(canvas), withOpen);

    // Without an open column the open tick is the previous close.
    wb->roles[kRoleOpen] = -1;
    ChartState d = ChartOn(*wb, kPlotBar);
    RecordingCanvas second;
    DrawChart(d, second, 400, 200);
    const auto calls = PlotCalls(second);
    // After the group and the pen each row takes three calls, so the open ticks of rows 0 and 1
    // are at 2 and 5.
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(calls[2], "line 3 120 5 120"); // row 0: its own close
    EXPECT_EQ(calls[5], "line 6 120 8 120"); // row 1: row 0's close
}

TEST(Painters, LineBreaksAtEmptyValuesAndVolumeStandsOnTheBase) {
    auto wb = ChartWorkbook(
        {{"X", {"2", "4", "empty", "6", "8"}}, {"Vol", {"10", "empty", "30", "", "50"}}},
        Roles({{kRoleVol, 1}}));
    ChartState line = ChartOn(*wb, kPlotLine, 0);
    RecordingCanvas canvas;
    DrawChart(line, canvas, 400, 200);
    const auto polys = canvas.With("polyline");
    // The empty third value splits the line in two. The second part starts at row 3, whose x is 3
    // * 3 + 5 = 14.
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].substr(0, 11), "polyline 5,");
    EXPECT_NE(polys[1].find("14,"), std::string::npos);
    EXPECT_NE(std::find(canvas.calls.begin(), canvas.calls.end(), "pen 0 1 #000000"),
              canvas.calls.end());

    ChartState vol = ChartOn(*wb, kPlotVolume);
    RecordingCanvas v;
    DrawChart(vol, v, 400, 200);
    const auto rects = PlotCalls(v);
    ASSERT_EQ(rects.size(), 7u); // group, pen, brush, three bars, end
    EXPECT_EQ(rects[1], "pen 0 1 #0000ff");
    // The last number of a rect call is its bottom edge, which must lie on the time axis for every
    // bar.
    for (const auto& r : {rects[3], rects[4], rects[5]}) {
        ASSERT_EQ(r.rfind("rect ", 0), 0u) << r;
        EXPECT_EQ(r.substr(r.rfind(' ')), " " + std::to_string(vol.axisY)) << r;
    }
}

TEST(Painters, OnlyVisibleRowsAreWalked) {
    std::vector<std::string> values;
    for (int i = 0; i < 5000; ++i)
        values.push_back(std::to_string(i % 50 + 1));
    auto wb = ChartWorkbook({{"X", values}}, kNoRoles);
    ChartState c = ChartOn(*wb, kPlotLine, 0);
    // Halfway along, rows are hidden on both sides, so neither the first nor the last row of the
    // table may be walked.
    c.scrollPosition = 50;
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    const auto polys = canvas.With("polyline");
    ASSERT_EQ(polys.size(), 1u);
    // A point is written as x,y, so the commas count the points. With 3 pixels to a row, the limit
    // allows the rows that fit up to the right edge and a little over.
    const auto points = std::count(polys[0].begin(), polys[0].end(), ',');
    EXPECT_LE(points, (c.RightLimit() + 3) / 3 + 1);
    EXPECT_GT(c.firstVisibleRow, 0);
}

TEST(ChartDraw, ActiveFrameAndTheChangedCells) {
    auto wb = ThreeCandles();
    ChartState c = ChartOn(*wb, kPlotCandle);
    c.active = true;
    RecordingCanvas canvas;
    // Cells count from 1, so column 3 is High, the column with role index 2. Setting cellsChanged
    // makes the drawing take in the new value, and the drawing clears the flag again. The maximum
    // ends above 30 because of the margin.
    wb->data.SetCell(1, 3, "30"); // a new high
    wb->cellsChanged = true;
    DrawChart(c, canvas, 400, 200);
    EXPECT_FALSE(wb->cellsChanged);
    EXPECT_GT(c.maximum, 30);
    ASSERT_GE(canvas.calls.size(), 3u);
    // The active frame is the last thing drawn, so no plot covers it: pen, empty brush, then the
    // rectangle of the full chart size.
    EXPECT_EQ(canvas.calls[canvas.calls.size() - 3], "pen 0 1 #0000ff");
    EXPECT_EQ(canvas.calls.back(), "rect 0 0 400 200");

    // A chart without plots draws its frame only.
    ChartState empty;
    empty.workbook = wb.get();
    empty.active = true;
    RecordingCanvas e;
    DrawChart(empty, e, 100, 50);
    EXPECT_EQ(e.calls,
              (std::vector<std::string>{"pen 0 1 #0000ff", "brush none", "rect 0 0 100 50"}));
}

TEST(ReadOut, TitlesByPlotKind) {
    auto wb = ChartWorkbook(
        {{"Date", {"1230102", "1230103"}},
         {"High", {"14", "12"}},
         {"Low", {"4", "empty"}},
         {"Close", {"10", "7"}},
         {"Vol", {"1500", "empty"}},
         {"Avg 5", {"9.25", "empty"}},
         {"Other x", {"3", "empty"}}},
        Roles({{kRoleDate, 0}, {kRoleHigh, 1}, {kRoleLow, 2}, {kRoleClose, 3}, {kRoleVol, 4}}));
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotLine, 5, "Avg 5"});
    c.AddPlot({kPlotCandle, -1, {}});
    c.AddPlot({kPlotVolume, -1, {}});
    c.AddPlot({kPlotLine, 6, "Other x"});
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    // x of row 0 is 5: (1.5 - 5 + x) / 3 rounds the mouse to the nearest row.
    ASSERT_TRUE(ChartReadOut(c, 5));
    // The parts follow the order in which the plots were added. A line's label is cut at its first
    // space, so "Avg 5" shows as Avg. The row number stands before the first line plot, the prices
    // and the volume, but not before the later line.
    EXPECT_EQ(c.title, "1: Avg=9.2500  1: high=14.0000  low=4.0000   close=10.0000 1: vol=1500    "
                       " Other=3.000000");
    EXPECT_EQ(c.readOutLine, "date=1230102 ");
    EXPECT_EQ(c.cursorX, 5);
    ASSERT_TRUE(ChartReadOut(c, 8));
    // Empty cells are treated by kind: the first line plot says empty, the low drops out of the
    // prices, the volume leaves only its row number, and the later line adds nothing.
    EXPECT_EQ(c.title, "2: empty2: high=12.0000  close=7.0000  2: ");

    // With a canvas the cursor line is drawn in XOR mode. The first call repeats the line at the
    // old x of 8, which removes it, and the second draws it at 11. The old position comes from the
    // read-out before, so the order of these calls matters.
    RecordingCanvas moves;
    ChartReadOut(c, 11, &moves);
    ASSERT_GE(moves.calls.size(), 2u);
    EXPECT_EQ(moves.calls[0], "xorline 8 20 8 " + std::to_string(c.axisY));
    EXPECT_EQ(moves.calls[1], "xorline 11 20 11 " + std::to_string(c.axisY));
    // Past the value axis: no read-out.
    EXPECT_FALSE(ChartReadOut(c, c.axisX - 2));
}

// The decision is made for the value being read: 12 is shown without decimals although the column
// also holds -1.5. The text is still filled up to eight characters. ChartOn leaves the label
// empty, so it is set here.
TEST(ReadOut, WholeLineValuesWithoutDecimals) {
    auto wb = ChartWorkbook({{"Count", {"12", "-1.5"}}}, kNoRoles);
    ChartState c = ChartOn(*wb, kPlotLine, 0);
    c.plots[0].label = "Count";
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    ChartReadOut(c, 5);
    EXPECT_EQ(c.title, "1: Count=12      ");
}

// The result is the index of the plot in the chart, or -1 for no hit. A distance of exactly 15
// pixels already misses. The x must also fall on a row with data: 5 + 3 * 5 = 20 is the place of
// row 5, and there are only rows 0 and 1.
TEST(HitTest, NearestLineWithinFifteenPixels) {
    auto wb = ChartWorkbook({{"A", {"10", "14"}}, {"B", {"12", "12"}}}, kNoRoles);
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotLine, 0, "A"});
    c.AddPlot({kPlotLine, 1, "B"});
    c.AddPlot({kPlotCandle, -1, {}});
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    const int yA = c.ValueToY(10), yB = c.ValueToY(12);
    EXPECT_EQ(HitTestPlot(c, 5, yA + 1), 0);
    EXPECT_EQ(HitTestPlot(c, 5, yB - 1), 1);
    EXPECT_EQ(HitTestPlot(c, 5, yB - 15), -1);
    EXPECT_EQ(HitTestPlot(c, 5 + 3 * 5, yA), -1); // beyond the last row
}

TEST(Markers, EveryFourthRowBackFromTheLast) {
    std::vector<std::string> values(12, "5");
    auto wb = ChartWorkbook({{"A", values}}, kNoRoles);
    ChartState c = ChartOn(*wb, kPlotLine, 0);
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 200);
    // The plot is marked only after the drawing, and the markers go to a canvas of their own, so
    // nothing but their calls is compared. Each is a square reaching 2 pixels either side of the
    // point, drawn in XOR mode so that a second pass takes it away.
    c.markedPlot = 0;
    RecordingCanvas m;
    DrawPlotMarkers(c, m);
    const int y = c.ValueToY(5);
    // Rows 11, 7 and 3 (row 0 is the first visible one and is left out).
    const std::vector<std::string> expected = {
        "xorrect " + std::to_string(c.RowToX(11) - 2) + " " + std::to_string(y - 2) + " " +
            std::to_string(c.RowToX(11) + 2) + " " + std::to_string(y + 2),
        "xorrect " + std::to_string(c.RowToX(7) - 2) + " " + std::to_string(y - 2) + " " +
            std::to_string(c.RowToX(7) + 2) + " " + std::to_string(y + 2),
        "xorrect " + std::to_string(c.RowToX(3) - 2) + " " + std::to_string(y - 2) + " " +
            std::to_string(c.RowToX(3) + 2) + " " + std::to_string(y + 2)};
    EXPECT_EQ(m.calls, expected);
}

// Each limit is compared with its counterpart, and the tolerance is 30 percent of that limit, not
// of the span. For 100..200, a minimum of 75 and a maximum of 250 are both 25 percent off and
// pass. Exactly 30 percent still passes, as 10 and 13 show, also below zero, while -14 against -10
// is too far.
TEST(Comparable, ThirtyPercentEitherSide) {
    EXPECT_FALSE(RangesComparable(100, 200, 0, 50));
    EXPECT_TRUE(RangesComparable(100, 200, 75, 250));
    EXPECT_TRUE(RangesComparable(-10, 10, -13, 13));
    EXPECT_FALSE(RangesComparable(-10, 10, -14, 10));
}

// The low byte is red, the middle one green and the high one blue, the reverse of the written
// order. 0x008080 has red and green set and so becomes #808000.
TEST(Colours, HexFromTheSystemsOrder) {
    EXPECT_EQ(ColourHex(0x0000FF), "#ff0000");
    EXPECT_EQ(ColourHex(0xFF0000), "#0000ff");
    EXPECT_EQ(ColourHex(0x008080), "#808000");
}

} // namespace

namespace {

TEST(ChartData, LongTablesReadAsTheCellsSay) {
    // Long enough to be read in runs side by side.
    const int rows = 20011, cols = 7;
    auto wb = std::make_unique<Workbook>();
    // Row 0 and column 0 are not data, so the grid is one larger each way than the values it
    // holds.
    wb->data.SetRows(rows + 1);
    wb->data.SetCols(cols + 1);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            wb->data.SetCell(r, c,
                             (r * 7 + c) % 97 == 0 ? std::string("empty")
                                                   : std::to_string(r * 10 + c) + ".5");
    // The number of columns read comes from lastUsedColumn, so it is set by hand and the counts
    // are brought up to date before the chart data is read.
    wb->lastUsedColumn = cols;
    wb->SyncCounts();
    ASSERT_TRUE(wb->ReadChartData());
    ASSERT_EQ(wb->chartRows, rows);
    ASSERT_EQ(wb->chartCols, cols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            // The values lie row after row, counted from 0: cell (2, 3) is at 1 * 7 + 2 = 9. Each
            // cell has a value of its own, so a run stored at the wrong place would show. The
            // first empty cell is (13, 6), where 13 * 7 + 6 = 97.
            const float v = wb->chartData[static_cast<std::size_t>(r - 1) * cols + (c - 1)];
            if ((r * 7 + c) % 97 == 0)
                ASSERT_TRUE(IsEmptyValue(v)) << r << "," << c;
            else
                ASSERT_FLOAT_EQ(v, static_cast<float>(r * 10 + c) + 0.5f) << r << "," << c;
        }
    // After the read the selection is at the first cell, so reading does not leave it somewhere in
    // the table.
    EXPECT_EQ(wb->data.SelStartRow(), 1);
    EXPECT_EQ(wb->data.SelEndCol(), 1);
}

} // namespace
