// The chart views beyond the plain window, and the faults they brought to
// light: room for the value labels, the read-out after a scroll, bars of
// no height, the range of the rows on screen, the first scroll, zoom and
// scroll by pixels, dates, heights that fill the pane and round steps.

#include "ChartTestSupport.h"
#include "charts/ChartWindow.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavo;
using tavo_test::ChartWorkbook;
using tavo_test::RecordingCanvas;

namespace {

ColumnRoles Roles(std::initializer_list<std::pair<Role, std::int16_t>> set) {
    ColumnRoles r = kNoRoles;
    for (auto [role, col] : set)
        r[role] = col;
    return r;
}

// A canvas of a proportional font: digits at cw, a point at cw / 2, the
// rest 1.3 cw, as a real face measures them.
class ProportionalCanvas : public RecordingCanvas {
public:
    int TextWidth(std::string_view t) override {
        double w = 0;
        for (char c : t)
            w += (c >= '0' && c <= '9') ? cw : c == '.' ? cw / 2.0 : c == ' ' ? cw / 2.0 : cw * 1.3;
        return static_cast<int>(std::ceil(w));
    }
};

// A rising close column of n rows from start by step (dates from 2011).
std::unique_ptr<Workbook> Rising(int n, double start, double step, bool withDates = false) {
    std::vector<std::string> closes, dates;
    for (int k = 0; k < n; ++k) {
        closes.push_back(std::to_string(start + step * k));
        dates.push_back(std::to_string(1110101 + k % 28));
    }
    if (withDates)
        return ChartWorkbook({{"Date", dates}, {"Close", closes}},
                             Roles({{kRoleDate, 0}, {kRoleClose, 1}}));
    return ChartWorkbook({{"Close", closes}}, Roles({{kRoleClose, 0}}));
}

struct RoomCase {
    float maximum, minimum;
    int cw, ch; // the metrics at scale 1.0, 1.5, 2.0
};

class ValueLabelRoomTest : public testing::TestWithParam<RoomCase> {};

TEST_P(ValueLabelRoomTest, EveryLabelFitsRightOfTheAxis) {
    const RoomCase& c = GetParam();
    ProportionalCanvas canvas;
    canvas.cw = c.cw;
    canvas.ch = c.ch;
    AxisOptions o;
    o.measure = &canvas;
    for (auto [width, height] : {std::pair{700, 40}, {700, 120}, {700, 400}, {150, 120}}) {
        const AxisLayout a = LayoutAxes({c.maximum, c.minimum}, width, height, c.cw, c.ch, 1.0f, o);
        // Never less than the plain room; inside a window narrower than
        // 30 characters too.
        ASSERT_GE(std::min(a.width, width) - a.axisX, std::min(7 * c.cw, width - 1));
        for (int k = 0; k <= a.intervals; ++k) {
            std::string text = FormatAxisValue(a.minimum + static_cast<float>(k) * a.step, a.step);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            // Drawn at axis x + 4, it ends inside the chart's border.
            EXPECT_LE(a.axisX + 4 + canvas.TextWidth(text), std::min(a.width, width) - 1)
                << text << " in " << c.minimum << ".." << c.maximum << " at cw " << c.cw;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ValueLabelRoomTest,
    testing::Values(RoomCase{10443, 9100, 7, 15}, RoomCase{10443, 9100, 11, 22},
                    RoomCase{10443, 9100, 14, 30}, RoomCase{10443.5f, 10441, 7, 15},
                    RoomCase{10443.5f, 10441, 14, 30}, RoomCase{490327, 1200, 7, 15},
                    RoomCase{2.5e9f, 1e9f, 11, 22}, RoomCase{-25000.25f, -99999.5f, 14, 30},
                    RoomCase{0.012345f, 0.011f, 7, 15}, RoomCase{1.2f, 1.1f, 14, 30}));

TEST(ChartView, DrawnLabelsStayInsideTheChart) {
    // A 5-digit index with sub-unit steps: "10443.50" is 8 characters.
    auto wb = Rising(40, 10441.0, 0.0625);
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotLine, 0, "Close"});
    ProportionalCanvas canvas;
    canvas.cw = 9;
    DrawChart(c, canvas, 500, 160);
    for (const std::string& t : canvas.With("text ")) {
        const int x = std::stoi(t.substr(5));
        const std::string label = t.substr(t.find(' ', t.find(' ', 5) + 1) + 1);
        if (x < c.axisX) continue;
        std::string trimmed = label;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        EXPECT_LE(x + canvas.TextWidth(trimmed), 500 - 1) << label;
    }
}

TEST(ChartView, ReadOutFollowsTheScroll) {
    auto wb = Rising(2000, 1, 1);
    ChartWindow w;
    w.Create(*wb, 600);
    RecordingCanvas canvas;
    for (int n = 0; n < kChartCount; ++n)
        DrawChart(w.Chart(n), canvas, 600, 150);
    w.ReadOut(100);
    const std::string before = w.Chart(0).title;
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(w.Scroll(ScrollAction::PageRight));
    // The row under the unmoved mouse changed, and so did the read-out.
    const std::string after = w.Chart(0).title;
    EXPECT_NE(after, before);
    ChartState& c = w.Chart(0);
    const int row = static_cast<int>((c.spacing * 0.5 + c.scrollOffset + 100) / c.spacing);
    EXPECT_EQ(after.substr(0, after.find(':')), std::to_string(row + 1));
}

TEST(ChartView, VolumeBarsOfNoHeightAreALine) {
    auto wb = ChartWorkbook({{"Vol", {"0", "500", "1000", "500"}}, {"Close", {"1", "2", "3", "4"}}},
                            Roles({{kRoleVol, 0}, {kRoleClose, 1}}));
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotVolume, -1, ""});
    RecordingCanvas canvas;
    DrawChart(c, canvas, 400, 150);
    // Row 0's volume (0) lies below the axis's minimum: a line just above
    // the base, never a rectangle below the time axis.
    const int base = c.axisY;
    bool line = false;
    for (const std::string& call : canvas.calls) {
        if (call == "line " + std::to_string(c.RowToX(0) - 1) + " " + std::to_string(base - 1) +
                        " " + std::to_string(c.RowToX(0) + 1) + " " + std::to_string(base - 1))
            line = true;
        if (call.rfind("rect ", 0) == 0) {
            int l, t, r, b;
            ASSERT_EQ(std::sscanf(call.c_str(), "rect %d %d %d %d", &l, &t, &r, &b), 4);
            EXPECT_LE(t, base) << call;
            EXPECT_LT(t, b) << call;
        }
    }
    EXPECT_TRUE(line);
}

TEST(ChartView, FitToVisibleTakesTheRowsOnScreen) {
    // 1..4000 in steps of 1: at the left the screen holds rows from 1.
    auto wb = Rising(4000, 1, 1);
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotLine, 0, "Close"});
    c.view.fitVisible = true;
    RecordingCanvas canvas;
    c.scrollPosition = 50;
    DrawChart(c, canvas, 600, 200);
    const std::int32_t first = c.FirstRowOnScreen(), last = c.LastRowOnScreen();
    ASSERT_LT(first, last);
    // The range before the margin is that of rows first..last: values
    // first + 1 to last + 1, widened by the tenth on each side.
    const float lo = float(first + 1), hi = float(last + 1);
    const float margin = (hi - lo) * 0.1f;
    EXPECT_LE(c.minimum, lo - margin + 0.01f);
    EXPECT_GE(c.maximum, hi + margin - 0.01f);
    EXPECT_LT(c.maximum - c.minimum, 5 * (hi - lo)); // not the whole 1..4000
    // Scrolling moves the range with the rows.
    const float before = c.minimum;
    c.scrollPosition = 80;
    DrawChart(c, canvas, 600, 200);
    EXPECT_GT(c.minimum, before);

    // Off, the range is that of every row.
    c.view.fitVisible = false;
    DrawChart(c, canvas, 600, 200);
    EXPECT_LE(c.minimum, 1.0f);
    EXPECT_GE(c.maximum, 4000.0f);
}

TEST(ChartView, StartAtTheLatestBar) {
    auto wb = Rising(3000, 1, 1);
    ChartWindow w;
    w.view.startLatest = true;
    w.Create(*wb, 800);
    EXPECT_EQ(w.scrollPosition, 100);
    ChartState& c = w.Chart(0);
    RecordingCanvas canvas;
    DrawChart(c, canvas, 800, 200);
    // The last row is on screen, near the value axis.
    const int x = c.RowToX(c.N - 1);
    EXPECT_LE(x, c.RightLimit());
    EXPECT_GE(x, c.axisX - 60);
    // A file that fits starts at its first row as before.
    auto small = Rising(20, 1, 1);
    ChartWindow s;
    s.view.startLatest = true;
    s.Create(*small, 800);
    EXPECT_EQ(s.scrollPosition, 0);
}

class ZoomAround : public testing::TestWithParam<std::tuple<int, int, double>> {};

TEST_P(ZoomAround, KeepsTheBarUnderTheMouse) {
    const auto [x, spacing, start] = GetParam();
    auto wb = Rising(5000, 1, 1);
    ChartWindow w;
    w.Create(*wb, 900);
    ASSERT_TRUE(w.ScrollTo(start));
    RecordingCanvas canvas;
    DrawChart(w.Chart(0), canvas, 900, 200);
    const double before = w.RowAt(x);
    ASSERT_TRUE(w.ZoomAt(x, spacing));
    DrawChart(w.Chart(0), canvas, 900, 200);
    EXPECT_EQ(w.Chart(0).spacing, spacing);
    EXPECT_EQ(ChartWindow::globalSpacing, spacing);
    // Within a pixel, as the offset is whole pixels.
    EXPECT_NEAR(w.RowAt(x), before, 1.0 / spacing + 1e-9) << x << " " << spacing << " " << start;
    ChartWindow::globalSpacing = 3;
}

INSTANTIATE_TEST_SUITE_P(Points, ZoomAround,
                         testing::Values(std::tuple{400, 6, 50.0}, std::tuple{100, 9, 30.0},
                                         std::tuple{700, 1, 60.0}, std::tuple{20, 2, 75.5}));

TEST(ChartView, ScrollByPixelsAndFitAll) {
    auto wb = Rising(5000, 1, 1);
    ChartWindow w;
    w.Create(*wb, 900);
    w.ScrollTo(40);
    RecordingCanvas canvas;
    DrawChart(w.Chart(0), canvas, 900, 200);
    const std::int32_t offset = w.Chart(0).scrollOffset;
    ASSERT_TRUE(w.ScrollByPixels(120));
    DrawChart(w.Chart(0), canvas, 900, 200);
    EXPECT_NEAR(w.Chart(0).scrollOffset, offset + 120, 1);
    ASSERT_TRUE(w.ScrollByPixels(-1000000));
    EXPECT_EQ(w.scrollPosition, 0);

    // 5000 rows never fit at a pixel each: the narrowest spacing, from the
    // start. 200 rows do.
    EXPECT_TRUE(w.FitAllRows());
    EXPECT_EQ(w.Chart(3).spacing, 1);
    EXPECT_EQ(w.scrollPosition, 0);
    auto small = Rising(200, 1, 1);
    ChartWindow s;
    s.Create(*small, 900);
    DrawChart(s.Chart(0), canvas, 900, 200);
    EXPECT_TRUE(s.FitAllRows());
    DrawChart(s.Chart(0), canvas, 900, 200);
    EXPECT_LE(s.Chart(0).RowToX(199), s.Chart(0).axisX);
    ChartWindow::globalSpacing = 3;
}

TEST(ChartView, DatesAndTimes) {
    const std::pair<const char*, const char*> dates[] = {{"20220721", "2022-07-21"},
                                                         {"1110429", "2011-04-29"},
                                                         {"850102", "1985-01-02"},
                                                         {"20220721.0000", "2022-07-21"},
                                                         {" 1230103 ", "2023-01-03"},
                                                         {"20221321", ""},
                                                         {"20230230", ""},
                                                         {"1230229", ""},
                                                         {"\t1230103\t", "2023-01-03"},
                                                         {"2023-01-03", "2023-01-03"},
                                                         {"abc", ""},
                                                         {"20220721.5", ""},
                                                         {"", ""},
                                                         {"-20220721", ""}};
    for (auto [cell, text] : dates)
        EXPECT_EQ(FormatChartDate(std::string_view(cell)), text) << cell;
    EXPECT_EQ(FormatChartDate(1110429.0), "2011-04-29");
    EXPECT_EQ(FormatChartDate(1110429.5), "");
    const std::pair<const char*, const char*> times[] = {
        {"170517", "17:05:17"}, {"170517.0000", "17:05:17"},
        {"930", "09:30"},       {"1705", "17:05"},
        {"250000", ""},         {"17.05", ""}};
    for (auto [cell, text] : times)
        EXPECT_EQ(FormatChartTime(std::string_view(cell)), text) << cell;
}

TEST(ChartView, DateLabelsAndTheOpenInTheReadOut) {
    // 20220721 is past what a float holds exactly: the cell's digits count.
    auto wb = ChartWorkbook(
        {{"Date", {"20220721", "20220722", "20220725"}},
         {"Open", {"9", "10", "11"}},
         {"High", {"12", "13", "14"}},
         {"Low", {"8", "9", "10"}},
         {"Close", {"10", "11", "12"}}},
        Roles({{kRoleDate, 0}, {kRoleOpen, 1}, {kRoleHigh, 2}, {kRoleLow, 3}, {kRoleClose, 4}}));
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotBar, -1, ""});
    c.spacing = 9;
    c.view.dateLabels = true;
    RecordingCanvas canvas;
    DrawChart(c, canvas, 600, 200);
    bool label = false;
    for (const std::string& t : canvas.With("text "))
        label |= t.find(" 2022-07-21") != std::string::npos;
    EXPECT_TRUE(label);
    ASSERT_TRUE(ChartReadOut(c, c.RowToX(1)));
    EXPECT_NE(c.title.find(" open=10"), std::string::npos) << c.title;
    EXPECT_LT(c.title.find(" open="), c.title.find(" high="));
    EXPECT_EQ(c.readOutLine, "date=2022-07-22 ");

    // Off: the plain numbers and no open.
    c.view.dateLabels = false;
    ASSERT_TRUE(ChartReadOut(c, c.RowToX(1)));
    EXPECT_EQ(c.title.find(" open="), std::string::npos);
    EXPECT_EQ(c.readOutLine.rfind("date=2022072", 0), 0u) << c.readOutLine;
}

TEST(ChartView, HeightsFillThePane) {
    auto wb = ChartWorkbook({{"Close", {"1", "2", "3"}}, {"Vol", {"10", "20", "30"}}},
                            Roles({{kRoleClose, 0}, {kRoleVol, 1}}));
    ChartWindow w;
    w.Create(*wb, 800);
    for (int pane : {400, 900, 1600}) {
        w.FitHeights(pane, 96);
        EXPECT_TRUE(w.heightsFitted);
        // The rack is the pane's height, within a pixel a row.
        EXPECT_LE(w.RackHeight(96), pane);
        EXPECT_GE(w.RackHeight(96), pane - 8) << pane;
        // Candles, volume and bars in 1800 : 1200 : 1200, the empty ones
        // 360 each.
        const double unit = w.rack.RowHeight(2) / 1200.0;
        EXPECT_NEAR(w.rack.RowHeight(1), 1800 * unit, 2);
        EXPECT_NEAR(w.rack.RowHeight(3), 1200 * unit, 2);
        EXPECT_NEAR(w.rack.RowHeight(5), 360 * unit, 2);
    }
    // A short pane: the empty charts keep the smallest height, the others
    // share what is left, and the rack still fits.
    w.FitHeights(260, 96);
    EXPECT_LE(w.RackHeight(96), 260);
    EXPECT_EQ(w.rack.RowHeight(5), kChartRowMinimum);
    EXPECT_GT(w.rack.RowHeight(1), w.rack.RowHeight(2));
    // Taller stops at the most it is given.
    for (int k = 0; k < 4; ++k) {
        const std::int32_t before = w.rack.RowHeight(1);
        w.ApplyHeight(ChartWindow::HeightCommand::Taller, 3000);
        EXPECT_EQ(w.rack.RowHeight(1), std::min(before * 2, 3000));
    }
    EXPECT_EQ(w.rack.RowHeight(1), 3000);
    EXPECT_FALSE(w.heightsFitted);
}

TEST(ChartView, RoundStepsForVolume) {
    // 490,327 at the top: the plain table steps to 1,000,000 and labels
    // 1, 1000001, 2000001; round steps label 0, 100000 .. 500000.
    auto wb =
        ChartWorkbook({{"Vol", {"1", "250000", "490327", "1200"}}, {"Close", {"1", "2", "3", "4"}}},
                      Roles({{kRoleVol, 0}, {kRoleClose, 1}}));
    ChartState c;
    c.workbook = wb.get();
    c.AddPlot({kPlotVolume, -1, ""});
    RecordingCanvas canvas;
    DrawChart(c, canvas, 500, 200);
    EXPECT_FLOAT_EQ(c.step, 1000000);
    c.view.roundSteps = true;
    canvas.calls.clear();
    DrawChart(c, canvas, 500, 200);
    EXPECT_EQ(c.intervals, 5);
    EXPECT_FLOAT_EQ(c.step, 100000);
    EXPECT_FLOAT_EQ(c.minimum, 0);
    EXPECT_FLOAT_EQ(c.maximum, 500000);
    std::vector<std::string> labels;
    for (const std::string& t : canvas.With("text "))
        labels.push_back(t.substr(t.rfind(' ') + 1));
    EXPECT_NE(std::find(labels.begin(), labels.end(), "200000"), labels.end());
    // Every value still lies inside the axis.
    EXPECT_GE(c.ValueToY(490327), c.axisY - c.plotHeight);

    // A price chart keeps the table of the plain window.
    ChartState p;
    p.workbook = wb.get();
    p.AddPlot({kPlotLine, 1, "Close"});
    p.view.roundSteps = true;
    EXPECT_FALSE(p.RoundSteps());
}

} // namespace
