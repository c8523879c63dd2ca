// The Clipper: its range, painting, read-out and scrolling.

#include "charts/Clipper.h"

#include "ChartTestSupport.h"
#include "support/NumberText.h"

#include <cstdio>
#include <gtest/gtest.h>

using namespace tavo;
using tavo_test::ChartWorkbook;
using tavo_test::RecordingCanvas;

namespace {

// The scroll position is static, so it outlives any one ClipperState. It is set to 0 on both sides
// of each test, because ScrollSteps ends at 100 and a later Paint would otherwise start from
// there.
struct ClipperFixture : testing::Test {
    void SetUp() override { ClipperState::scrollPosition = 0; }
    void TearDown() override { ClipperState::scrollPosition = 0; }
};

using ClipperRange = ClipperFixture;

TEST_F(ClipperRange, Cases) {
    // A flat series would give a range of height zero, so the maximum is lifted to one above the
    // minimum: 4.5 becomes 4.5 to 5.5.
    const float equal[] = {4.5f, 4.5f, 4.5f};
    ValueRange r = ClipperValueRange(equal, 3);
    EXPECT_FLOAT_EQ(r.minimum, 4.5f);
    EXPECT_FLOAT_EQ(r.maximum, 5.5f);

    const float rising[] = {1, 2, 3};
    r = ClipperValueRange(rising, 3);
    EXPECT_FLOAT_EQ(r.minimum, 1);
    EXPECT_FLOAT_EQ(r.maximum, 3);

    // Negative values count for the minimum here, unlike on a chart.
    const float mixed[] = {-2, EMPTY_VALUE, 7};
    r = ClipperValueRange(mixed, 3);
    EXPECT_FLOAT_EQ(r.minimum, -2);
    EXPECT_FLOAT_EQ(r.maximum, 7);

    // With no value at all the range falls back to 0 to 1, which still has a height to scale by.
    const float empty[] = {EMPTY_VALUE, EMPTY_VALUE};
    r = ClipperValueRange(empty, 2);
    EXPECT_FLOAT_EQ(r.minimum, 0);
    EXPECT_FLOAT_EQ(r.maximum, 1);
}

using ClipperPaint = ClipperFixture;

TEST_F(ClipperPaint, WithoutDataAskForASelection) {
    ClipperState c;
    EXPECT_EQ(c.title, "Open a file and select a column for display.");
    RecordingCanvas canvas;
    c.Paint(canvas, 220, 150, nullptr);
    EXPECT_EQ(
        canvas.calls,
        (std::vector<std::string>{
            "text 1 1 Click on the label of a column or a region of cells of an opened file."}));
}

TEST_F(ClipperPaint, LinesPensAndTitle) {
    std::vector<std::pair<std::string, std::vector<std::string>>> cols;
    for (int i = 0; i < 12; ++i)
        cols.push_back({"C" + std::to_string(i), {"1", "2", "empty", "3"}});
    auto wb = ChartWorkbook(cols, kNoRoles);
    // The arguments are first row, last row, first column, last column. Select, used further down,
    // takes start row, start column, end row, end column instead.
    ASSERT_TRUE(wb->BuildClipperData(1, 4, 1, 12));
    ClipperState c;
    RecordingCanvas canvas;
    c.Paint(canvas, 400, 200, wb.get());
    EXPECT_EQ(c.rows, 4);
    EXPECT_EQ(c.cols, 12);
    EXPECT_EQ(c.totalWidth, 800);
    EXPECT_EQ(c.cursorX, kNoCursor);
    EXPECT_EQ(canvas.calls.back(), "text 1 1 " + wb->clipperLabels);
    const auto pens = canvas.With("pen");
    // The axis pen, twelve column pens, the pen for the title.
    ASSERT_EQ(pens.size(), 14u);
    // The axis pen is at index 0, so the pen of column i, counted from 0, is at index i + 1.
    EXPECT_EQ(pens[1], "pen 0 1 #ff0000");
    EXPECT_EQ(pens[2], "pen 0 1 #0000ff");
    EXPECT_EQ(pens[11], "pen 1 1 #ff0000"); // column 10: dotted, the first colour again
    // Two runs per column: rows 1-2 and row 4 (a lone point draws nothing).
    EXPECT_EQ(canvas.With("polyline").size(), 12u);
    const auto first = canvas.With("polyline")[0];
    EXPECT_EQ(first.substr(0, 11), "polyline 0,");
    // The time axis runs to x = 0; ticks every 3 pixels from the axis.
    EXPECT_FALSE(
        canvas.With("line " + std::to_string(c.axisX) + " " + std::to_string(c.axisY) + " 0 ")
            .empty());
}

TEST_F(ClipperPaint, ValueLabelsFitItsSmallWindow) {
    // The Clipper's own 220-pixel window is narrower than 30 characters of
    // a large font: the labels still end inside it.
    auto wb = ChartWorkbook({{"Close", {"443.5", "5000", "10443.25"}}}, kNoRoles);
    ASSERT_TRUE(wb->BuildClipperData(1, 3, 1, 1));
    // Thirty characters take 210, 300 and 420 pixels at these widths, so in a window of 214 only
    // the first would fit.
    for (int cw : {7, 10, 14}) {
        ClipperState c;
        RecordingCanvas canvas;
        canvas.cw = cw;
        canvas.ch = 2 * cw;
        c.Paint(canvas, 214, 150, wb.get());
        int labels = 0;
        for (const std::string& t : canvas.With("text ")) {
            int x = 0, y = 0;
            char text[64] = {};
            // Texts that start on or left of the axis, such as the title, are not value labels.
            // The limit of 63 leaves room for the terminator in text.
            if (std::sscanf(t.c_str(), "text %d %d %63[^\n]", &x, &y, text) != 3 || x <= c.axisX)
                continue;
            std::string label = text;
            // Padding blanks draw nothing, so they must not count towards the width.
            while (!label.empty() && label.back() == ' ')
                label.pop_back();
            EXPECT_LE(x + canvas.TextWidth(label), 214 - 1) << label << " at cw " << cw;
            ++labels;
        }
        // Without a label the loop above would check nothing and still pass.
        EXPECT_GE(labels, 1) << cw;
    }
}

TEST_F(ClipperPaint, ReadOutAndBeyondTheLastRow) {
    auto wb =
        ChartWorkbook({{"Close", {"10", "11", "12"}}, {"Vol", {"5", "empty", "7"}}}, kNoRoles);
    wb->data.Select(1, 1, 3, 2);
    ASSERT_TRUE(wb->OnDataGridClick());
    ClipperState c;
    RecordingCanvas canvas;
    c.Paint(canvas, 400, 200, wb.get());
    // Rows are 3 pixels apart, counted from x = 0: x = 3 gives 3 / 3 + 1 = row 2, and x = 300
    // gives row 101, far beyond the three rows of data.
    c.ReadOut(3, 200);
    EXPECT_EQ(c.readOut, " 2: Close=11.0000   Vol=empty ");
    RecordingCanvas moves;
    c.ReadOut(300, 200, &moves);
    EXPECT_EQ(c.readOut, " 101: empty");
    // Drawing the same XOR line twice restores the pixels, so the old cursor at 3 is drawn again
    // to remove it before the new one appears at 300.
    EXPECT_EQ(moves.calls[0], "xorline 3 15 3 200");
    EXPECT_EQ(moves.calls[1], "xorline 300 15 300 200");

    // A repaint keeps the read-out in the top line and the cursor.
    RecordingCanvas again;
    c.PaintWithReadOut(again, 400, 200, wb.get());
    // The cursor comes last, after the text, so that nothing painted later covers the line and the
    // next XOR can still remove it.
    EXPECT_EQ(again.calls.back(), "xorline 300 15 300 200");
    EXPECT_EQ(again.calls[again.calls.size() - 2], "text 1 1  101: empty");
}

TEST_F(ClipperPaint, ScrollSteps) {
    // At position 0 there is nothing further left, and the false result says that nothing moved.
    // From there a line adds 5 and a page 10.
    EXPECT_FALSE(ClipperState::Scroll(ScrollAction::PageLeft));
    EXPECT_TRUE(ClipperState::Scroll(ScrollAction::LineRight));
    EXPECT_EQ(ClipperState::scrollPosition, 5);
    ClipperState::Scroll(ScrollAction::PageRight);
    EXPECT_EQ(ClipperState::scrollPosition, 15);
    ClipperState::Scroll(ScrollAction::Bottom);
    EXPECT_EQ(ClipperState::scrollPosition, 100);
}

} // namespace
