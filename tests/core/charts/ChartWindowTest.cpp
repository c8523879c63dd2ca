// The chart window: the rack, the default stack, layout, activation and
// drops, the Chart menu and sizing commands, plots after column changes.

#include "charts/ChartWindow.h"

#include "ChartTestSupport.h"
#include "charts/Clipper.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

using namespace tavo;
using tavo_test::ChartWorkbook;
using tavo_test::RecordingCanvas;

namespace {

// Starts from kNoRoles, so a role left out of the list stays unassigned. Columns count from 0, and
// a role listed twice keeps its last column.
ColumnRoles Roles(std::initializer_list<std::pair<Role, std::int16_t>> set) {
    ColumnRoles r = kNoRoles;
    for (auto [role, col] : set)
        r[role] = col;
    return r;
}

// Three rows with every role used here assigned. The tests below rely on the order: volume is data
// column 5 and open interest 6, which are grid columns 6 and 7.
std::unique_ptr<Workbook> FullWorkbook() {
    return ChartWorkbook({{"Date", {"1230102", "1230103", "1230104"}},
                          {"Open", {"6", "10", "7"}},
                          {"High", {"14", "12", "9"}},
                          {"Low", {"4", "5", "6"}},
                          {"Close", {"10", "7", "7"}},
                          {"Vol", {"100", "200", "300"}},
                          {"OpenInt", {"50", "60", "70"}}},
                         Roles({{kRoleDate, 0},
                                {kRoleOpen, 1},
                                {kRoleHigh, 2},
                                {kRoleLow, 3},
                                {kRoleClose, 4},
                                {kRoleVol, 5},
                                {kRoleOi, 6}}));
}

// The default spacing and the drag state are static, shared by all chart windows. They are reset
// before a test so that it starts from a known state, and again after it so that nothing carries
// over into tests without this fixture.
struct WindowFixture : testing::Test {
    void SetUp() override {
        ChartWindow::globalSpacing = 3;
        ChartWindow::drag.Clear();
    }
    void TearDown() override {
        ChartWindow::globalSpacing = 3;
        ChartWindow::drag.Clear();
    }
};

using ChartStack = WindowFixture;

// Without open interest the bars move up to the third chart and three charts stay empty; the next
// test shows the line taking that third place and pushing the bars to the fourth.
TEST_F(ChartStack, CloseAndVolumeOnly) {
    const auto s = DefaultChartStack(Roles({{kRoleClose, 0}, {kRoleVol, 1}}));
    EXPECT_EQ(s[0].kind, kPlotCandle);
    EXPECT_EQ(s[0].heightTwips, 1800);
    EXPECT_EQ(s[1].kind, kPlotVolume);
    EXPECT_EQ(s[1].heightTwips, 1200);
    EXPECT_EQ(s[2].kind, kPlotBar);
    EXPECT_EQ(s[2].heightTwips, 1200);
    for (int n = 3; n < 6; ++n) {
        EXPECT_EQ(s[static_cast<std::size_t>(n)].kind, kPlotNone);
        EXPECT_EQ(s[static_cast<std::size_t>(n)].heightTwips, 360);
    }
}

TEST_F(ChartStack, FullPriceFileAndNoRoles) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 1000);
    const std::int16_t kinds[] = {kPlotCandle, kPlotVolume, kPlotLine,
                                  kPlotBar,    kPlotNone,   kPlotNone};
    const std::int32_t heights[] = {1800, 1200, 1200, 1200, 360, 360};
    for (int n = 0; n < 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(w.Chart(n).plotCount, kinds[n] == kPlotNone ? 0 : 1);
        if (kinds[n] != kPlotNone) {
            EXPECT_EQ(w.Chart(n).plots[0].kind, kinds[n]);
        }
        // Row 0 of the rack is the heading, so chart n, counted from 0, has its height in row n +
        // 1.
        EXPECT_EQ(w.rack.RowHeight(n + 1), heights[n]);
    }
    // The plot holds the data column counted from 0, while its label is the heading text of that
    // column.
    EXPECT_EQ(w.Chart(2).plots[0].column, 6);
    EXPECT_EQ(w.Chart(2).plots[0].label, "OpenInt");

    const auto none = DefaultChartStack(kNoRoles);
    for (const auto& c : none)
        EXPECT_EQ(c.kind, kPlotNone);
    // Open interest alone still gets its line in the first chart.
    EXPECT_EQ(DefaultChartStack(Roles({{kRoleOi, 2}}))[0].kind, kPlotLine);
}

using ChartRack = WindowFixture;

TEST_F(ChartRack, SetUpLayoutAndNumberClicks) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    EXPECT_EQ(w.rack.Rows(), 23);
    EXPECT_EQ(w.rack.Cols(), 3);
    EXPECT_EQ(w.rack.Cell(0, 2),
              "Click on chart to activate & refresh, on chart number to resize..");
    EXPECT_EQ(w.rack.Cell(3, 0), "3");
    EXPECT_EQ(w.active, 0);
    EXPECT_EQ(w.scrollPosition, 0); // 4 rows x 3 pixels fit in 800

    // Heights are in twips, 1440 to the inch: 1800 twips at 96 dpi are 1800 * 96 / 1440 = 120
    // pixels, and a further pixel is added for the row. The next chart starts where this one ends,
    // with no gap.
    const PixelRect r1 = w.ChartRect(1, 800, 96, 96);
    EXPECT_EQ(r1.x, 13);
    EXPECT_EQ(r1.y, 18 + 1);
    EXPECT_EQ(r1.width, 800 - 13);
    EXPECT_EQ(r1.height, 120 + 1);
    const PixelRect r2 = w.ChartRect(2, 800, 96, 96);
    EXPECT_EQ(r2.y, r1.y + r1.height);

    // Two clicks in column 1 add 2000 twips between them and leave the current column at 0.
    EXPECT_TRUE(w.RackClick(2, 1));
    EXPECT_TRUE(w.RackClick(2, 1));
    EXPECT_EQ(w.rack.RowHeight(2), 1200 + 2000);
    EXPECT_EQ(w.rack.Col(), 0);
    // A click in column 0 is accepted but leaves the height at 1200. Column 2, the heading row and
    // row 7, which is past the six charts, are refused.
    EXPECT_TRUE(w.RackClick(4, 0));
    EXPECT_FALSE(w.RackClick(4, 2));
    EXPECT_FALSE(w.RackClick(0, 1));
    EXPECT_FALSE(w.RackClick(7, 1));
    EXPECT_EQ(w.rack.RowHeight(4), 1200);
}

TEST_F(ChartRack, InitialScrollForALongFile) {
    // 999 values and the label row make 1000 grid rows. The expected position is an integer
    // division, 100000 / 3050 = 32 with the rest dropped.
    std::vector<std::string> closes(999, "5");
    auto wb = ChartWorkbook({{"Close", closes}}, Roles({{kRoleClose, 0}}));
    ChartWindow w;
    w.Create(*wb, 1000);
    EXPECT_EQ(w.scrollPosition, 1000 * 100 / (1000 * 3 + 50));
}

TEST_F(ChartRack, ScrollSteps) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    // At position 0 there is nowhere to go to the left, so the call reports false. A line step is
    // 3 and a page step 6, which takes the position from 3 to 9.
    EXPECT_FALSE(w.Scroll(ScrollAction::LineLeft));
    EXPECT_TRUE(w.Scroll(ScrollAction::LineRight));
    EXPECT_EQ(w.scrollPosition, 3);
    w.Scroll(ScrollAction::PageRight);
    EXPECT_EQ(w.scrollPosition, 9);
    // The window hands its position on to its charts, including an empty one such as chart 4.
    EXPECT_EQ(w.Chart(4).scrollPosition, 9);
    // A thumb position beyond the range is held at 100.
    w.Scroll(ScrollAction::Thumb, 250);
    EXPECT_EQ(w.scrollPosition, 100);
    w.Scroll(ScrollAction::Top);
    EXPECT_EQ(w.scrollPosition, 0);
}

using ChartSizing = WindowFixture;

TEST_F(ChartSizing, WiderSpacingSequence) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    w.ApplySpacing(ChartWindow::SpacingCommand::Restore);
    // Restore gives 2, not the 3 that a new window starts with, so the sequence below begins at 2.
    EXPECT_EQ(w.Active().spacing, 2);
    std::vector<int> seen;
    for (int k = 0; k < 5; ++k) {
        w.ApplySpacing(ChartWindow::SpacingCommand::Wider);
        seen.push_back(w.Chart(5).spacing);
    }
    // The values match growth by half, rounded down: 2 gives 3, 3 gives 4 (from 4.5), 4 gives 6
    // and 6 gives 9. The fifth command changes nothing because 9 is the widest. They are read from
    // chart 5 although chart 0 is active, since the command reaches the other charts too.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 6, 9, 9}));
    w.ApplySpacing(ChartWindow::SpacingCommand::Restore);
    w.ApplySpacing(ChartWindow::SpacingCommand::Widest);
    EXPECT_EQ(w.Chart(0).spacing, 9);
}

TEST_F(ChartSizing, Heights) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    w.ApplyHeight(ChartWindow::HeightCommand::Taller);
    // The rows end up equal, whatever they had before: the active chart's 1800 is doubled and
    // given to the others, so an empty row goes from 360 to 3600 as well.
    for (int r : {1, 6, 22})
        EXPECT_EQ(w.rack.RowHeight(r), 3600);
    w.ApplyHeight(ChartWindow::HeightCommand::Shorter);
    // 3600 goes to 1440, two fifths of it. Two more such steps would give 576 and then 230, so the
    // result of 360 below shows the lower limit at work.
    EXPECT_EQ(w.rack.RowHeight(3), 1440);
    w.ApplyHeight(ChartWindow::HeightCommand::Shorter);
    w.ApplyHeight(ChartWindow::HeightCommand::Shorter);
    EXPECT_EQ(w.rack.RowHeight(2), 360);
    w.ApplyHeight(ChartWindow::HeightCommand::Taller);
    w.ApplyHeight(ChartWindow::HeightCommand::Restore);
    EXPECT_EQ(w.rack.RowHeight(22), 360);
    // Doubling again and again stays a height a window can carry.
    for (int k = 0; k < 40; ++k)
        w.ApplyHeight(ChartWindow::HeightCommand::Taller);
    // Unlimited doubling from 360 would pass the largest 32-bit signed value at the 23rd step. A
    // positive row height and a positive total in pixels show that neither wraps round.
    EXPECT_GT(w.rack.RowHeight(1), 0);
    EXPECT_GT(w.RackHeight(96), 0);
}

using ChartDrops = WindowFixture;

// Call BuildClipperData on the source first, as TakeData reads from it. The range is set after
// TakeData so that the test's own numbers stand.
ClipperState ClipperWith(Workbook& source, float minimum, float maximum) {
    ClipperState c;
    c.TakeData(&source);
    c.minimum = minimum;
    c.maximum = maximum;
    return c;
}

TEST_F(ChartDrops, ComparableRangesAndTheOverlayQuestion) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    // Grid rows 1 to 3 and columns 6 to 7, which are volume and open interest. They arrive as
    // plots of data columns 5 and 6.
    ASSERT_TRUE(wb->BuildClipperData(1, 3, 6, 7));
    wb->selStartRow = 1;
    wb->selStartCol = 6;
    ChartState& target = w.Chart(0);
    // The range is set by hand, without drawing, to fix what the Clipper is compared with: 0..50
    // lies wholly below 100..200 and raises the question, while 75..250 covers it and does not.
    target.minimum = 100;
    target.maximum = 200;

    RecordingMessages m;
    m.script = {Answer::Cancel};
    ClipperState low = ClipperWith(*wb, 0, 50);
    EXPECT_FALSE(w.DropClipper(0, low, m));
    EXPECT_EQ(m.Texts(),
              (std::vector<std::string>{
                  "Not a comparable chart - OK to overlay? or cancel and drag to a new chart."}));
    EXPECT_EQ(target.plotCount, 1);

    m.Clear();
    ClipperState near = ClipperWith(*wb, 75, 250);
    EXPECT_TRUE(w.DropClipper(0, near, m));
    EXPECT_TRUE(m.entries.empty());
    ASSERT_EQ(target.plotCount, 3);
    EXPECT_EQ(target.plots[1], (ChartPlot{kPlotLine, 5, "Vol"}));
    EXPECT_EQ(target.plots[2], (ChartPlot{kPlotLine, 6, "OpenInt"}));

    // An empty chart takes the Clipper's range and asks nothing.
    EXPECT_TRUE(w.DropClipper(5, low, m));
    EXPECT_FLOAT_EQ(w.Chart(5).maximum, 50);
    EXPECT_TRUE(m.entries.empty());
}

TEST_F(ChartDrops, TenPlotsAtMost) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    ASSERT_TRUE(wb->BuildClipperData(1, 3, 1, 7));
    ClipperState seven = ClipperWith(*wb, 0, 1);
    RecordingMessages m;
    EXPECT_TRUE(w.DropClipper(4, seven, m));
    // The chart holds seven plots, so three of the next seven fit and the drop still counts as
    // done. The first drop gave the chart the Clipper's range, so no overlay question comes up
    // either. Only a drop that finds the chart full fails.
    EXPECT_TRUE(w.DropClipper(4, seven, m));
    EXPECT_EQ(w.Chart(4).plotCount, 10);
    EXPECT_FALSE(w.DropClipper(4, seven, m));
    EXPECT_EQ(m.Texts(), (std::vector<std::string>{"Too many plots. Not more than 10"}));
    // Copying a chart's plots obeys the same limit and adds a second message.
    EXPECT_FALSE(w.CopyPlots(4, w.Chart(0), m));
    EXPECT_EQ(m.Texts().size(), 2u);
}

TEST_F(ChartDrops, DragBetweenChartsAndActivation) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    RecordingMessages m;
    w.ButtonDown(2); // the open-interest chart
    EXPECT_TRUE(ChartWindow::drag.chartDrag);
    // Releasing over another chart does two things: it copies the plots of the chart where the
    // button went down, which keeps its own, and it activates the target. The repaint list names
    // the new active chart first and then the former one, chart 0.
    const auto up = w.ButtonUp(5, 10, 10, m, nullptr);
    EXPECT_EQ(w.active, 5);
    EXPECT_TRUE(w.Chart(5).active);
    EXPECT_FALSE(w.Chart(0).active);
    EXPECT_EQ(up.repaint, (std::vector<int>{5, 0}));
    ASSERT_EQ(w.Chart(5).plotCount, 1);
    EXPECT_EQ(w.Chart(5).plots[0], w.Chart(2).plots[0]);
    EXPECT_FALSE(ChartWindow::drag.chartDrag);

    // Pressing on an empty chart drags nothing.
    w.ButtonDown(4);
    EXPECT_FALSE(ChartWindow::drag.chartDrag);
}

TEST_F(ChartDrops, ClickOnTheActiveChartMarksTheNearestLine) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    RecordingMessages m;
    ChartState& c = w.Chart(2);
    // Chart 0 is active at first, so this click only activates chart 2. Marking a line needs a
    // click on a chart that is already active.
    w.ButtonUp(2, 0, 0, m, nullptr); // activate
    RecordingCanvas canvas;
    // Drawing must come before RowToX and ValueToY, which depend on the layout it works out. The
    // size is that of chart 2 in an 800 pixel window: 800 - 13 wide and 1200 twips, or 80 pixels,
    // plus 1 high.
    DrawChart(c, canvas, 787, 81);
    const int x = c.RowToX(1);
    // Row 1 is the second data row, where open interest is 60, so the click lands exactly on the
    // line. The mark is reported through markersChanged and asks for no repaint.
    const auto up = w.ButtonUp(2, x, c.ValueToY(60), m, nullptr);
    EXPECT_TRUE(up.markersChanged);
    EXPECT_TRUE(up.repaint.empty());
    EXPECT_EQ(c.markedPlot, 0);
    // A miss takes the mark away.
    w.ButtonUp(2, x, c.ValueToY(60) - 40, m, nullptr);
    EXPECT_EQ(c.markedPlot, -1);
}

using ChartCommands = WindowFixture;

TEST_F(ChartCommands, ConfirmedResetClearAndDelete) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    RecordingMessages m;
    m.script = {Answer::Cancel};
    EXPECT_FALSE(w.ClearAll(m));
    EXPECT_EQ(w.Chart(0).plotCount, 1);
    // The script held one answer, used up by the refusal above. With none left, the command goes
    // ahead.
    EXPECT_TRUE(w.ClearAll(m));
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(w.Chart(n).plotCount, 0);
    EXPECT_EQ(w.rack.RowHeight(0), 360);
    EXPECT_EQ(w.rack.RowHeight(1), 360);

    w.ApplySpacing(ChartWindow::SpacingCommand::Widest);
    EXPECT_TRUE(w.ResetAll(m));
    EXPECT_EQ(ChartWindow::globalSpacing, 3);
    EXPECT_EQ(w.Chart(0).spacing, 9); // charts keep theirs until a spacing command
    EXPECT_EQ(w.Chart(0).plots[0].kind, kPlotCandle);
    EXPECT_EQ(w.rack.RowHeight(1), 1800);

    ASSERT_TRUE(wb->BuildClipperData(1, 3, 6, 7));
    wb->selStartCol = 6;
    ClipperState two = ClipperWith(*wb, 0, 1);
    w.DropClipper(0, two, m);
    ASSERT_EQ(w.Chart(0).plotCount, 3);
    // The plots are now the candles, volume and open interest. Deleting index 1 takes volume out
    // and also clears the mark, which is why the second delete falls back on the last plot and
    // leaves the candles.
    w.Chart(0).markedPlot = 1;
    EXPECT_TRUE(w.DeleteSelectedPlot());
    EXPECT_EQ(w.Chart(0).plots[1].column, 6); // the later plot moved down
    EXPECT_TRUE(w.DeleteSelectedPlot());      // no mark: the last plot
    EXPECT_EQ(w.Chart(0).plotCount, 1);

    m.script = {Answer::Ok};
    EXPECT_TRUE(w.ClearSelected(m));
    EXPECT_EQ(w.Chart(0).plotCount, 0);
    // With no plots left there is nothing to delete, and the call says so.
    EXPECT_FALSE(w.DeleteSelectedPlot());
    EXPECT_EQ(m.Texts().back(), "Sure you want to clear the selected chart?");

    // Nothing acts when the workbook shows no charts.
    wb->chartsShown = 0;
    m.Clear();
    EXPECT_FALSE(w.ResetAll(m));
    EXPECT_TRUE(m.entries.empty());
}

TEST_F(ChartCommands, UpdateReadsTheCellsAgain) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    wb->data.SetCell(2, 6, "999");
    EXPECT_TRUE(w.UpdateAll());
    // The values lie row by row, seven to a row and without the label row: grid row 2, column 6 is
    // index 1 * 7 + 5 = 12.
    EXPECT_FLOAT_EQ(wb->chartData[1 * 7 + 5], 999);
    EXPECT_FALSE(wb->cellsChanged);
}

using ColumnEdits = WindowFixture;

TEST_F(ColumnEdits, DeletingTheCloseColumn) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    // Chart 4 starts empty and gets one plot on the deleted column, one after it and one before
    // it, to cover the three cases.
    ChartState& extra = w.Chart(4);
    extra.AddPlot({kPlotLine, 4, "Close"});
    extra.AddPlot({kPlotLine, 6, "OpenInt"});
    extra.AddPlot({kPlotLine, 2, "High"});
    // The roles as the delete leaves them: close gone, later ones moved.
    wb->roles = Roles({{kRoleDate, 0},
                       {kRoleOpen, 1},
                       {kRoleHigh, 2},
                       {kRoleLow, 3},
                       {kRoleVol, 4},
                       {kRoleOi, 5}});
    // The workbook's roles must be up to date before this call, which decides from them which
    // price and volume plots stay. The plot on column 4 goes, column 6 becomes 5 and column 2
    // stays.
    EXPECT_TRUE(w.ColumnChanged(false, 4));
    ASSERT_EQ(extra.plotCount, 2);
    EXPECT_EQ(extra.plots[0], (ChartPlot{kPlotLine, 5, "OpenInt"}));
    EXPECT_EQ(extra.plots[1], (ChartPlot{kPlotLine, 2, "High"}));
    EXPECT_EQ(w.Chart(0).plots[0].kind, kPlotCandle); // open, high and low remain
    EXPECT_EQ(w.Chart(1).plots[0].kind, kPlotVolume);
    EXPECT_EQ(w.Chart(2).plots[0].column, 5);
    EXPECT_EQ(w.Chart(3).plots[0].kind, kPlotBar);

    // Without any price column the price charts go; without vol the volume.
    wb->roles = Roles({{kRoleDate, 0}, {kRoleOi, 1}});
    w.ColumnChanged(false, 1);
    EXPECT_EQ(w.Chart(0).plotCount, 0);
    EXPECT_EQ(w.Chart(1).plotCount, 0);
    EXPECT_EQ(w.Chart(3).plotCount, 0);
}

TEST_F(ColumnEdits, InsertMovesLaterPlots) {
    auto wb = FullWorkbook();
    ChartWindow w;
    w.Create(*wb, 800);
    ChartState& c = w.Chart(4);
    c.AddPlot({kPlotLine, 1, "Open"});
    c.AddPlot({kPlotLine, 0, "Date"});
    // The marked plot itself stays in place at column 0, yet the mark is dropped: any mark has to
    // be set again after a column change.
    c.markedPlot = 1;
    ColumnRoles r = wb->roles;
    // Moves the roles as an insert at column 1 does: open goes from 1 to 2, while the date stays
    // at 0. The plots must then move by the same rule, so open interest ends at 7.
    for (auto& role : r)
        if (role >= 1) ++role;
    wb->roles = r;
    EXPECT_TRUE(w.ColumnChanged(true, 1));
    EXPECT_EQ(c.plots[0].column, 2);
    EXPECT_EQ(c.plots[1].column, 0);
    EXPECT_EQ(c.markedPlot, -1);
    EXPECT_EQ(w.Chart(2).plots[0].column, 7);
}

} // namespace
