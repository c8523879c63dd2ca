/*
 * Drives Grid through its public calls: column names, clip text, resizing, row edits, events and
 * heights. Row 0 and column 0 hold labels and row numbers, so the counts given to SetRows and
 * SetCols include them. Clip and SetClip work on the block set by Select, while SetText and Text
 * work on the current cell set by SetRow and SetCol. The later tests use very long tables to bound
 * the memory taken and to check that texts stay in their rows.
 */
#include "workbook/Grid.h"

#include <gtest/gtest.h>

using namespace tavo;

namespace {

struct LetterCase {
    int col;
    const char* name;
};
class Letters : public ::testing::TestWithParam<LetterCase> {};
TEST_P(Letters, NameOfColumn) {
    EXPECT_EQ(ColumnLetters(GetParam().col), GetParam().name);
}
// The cases sit on both sides of each carry. Letters have no zero, so Z (26) is followed by AA
// (27), and ZZ is 26 * 26 + 26 = 702, one before AAA.
INSTANTIATE_TEST_SUITE_P(Columns, Letters,
                         ::testing::Values(LetterCase{1, "A"}, LetterCase{19, "S"},
                                           LetterCase{26, "Z"}, LetterCase{27, "AA"},
                                           LetterCase{51, "AY"}, LetterCase{52, "AZ"},
                                           LetterCase{53, "BA"}, LetterCase{78, "BZ"},
                                           LetterCase{702, "ZZ"}, LetterCase{703, "AAA"}));

TEST(Grid, CellReferenceUsesLetterNameWhateverTheLabel) {
    // The row comes first in the call and last in the name: column 28 is 26 + 2, hence AB.
    EXPECT_EQ(CellReference(7, 28), "AB7");
    EXPECT_EQ(CellReference(12, 3), "C12");
}

// Both counts include the label row and the row number column, so Sized(4, 4) has data cells 1 to
// 3 each way.
Grid Sized(int rows, int cols) {
    Grid g;
    g.SetRows(rows);
    g.SetCols(cols);
    return g;
}

TEST(Grid, ClipReadsBlockWithTabsAndCarriageReturns) {
    Grid g = Sized(4, 4);
    g.SetCell(1, 1, "a");
    g.SetCell(1, 2, "b");
    g.SetCell(2, 1, "");
    g.SetCell(2, 2, "12.5000  ");
    g.Select(1, 1, 2, 2);
    // Tabs stand between cells and a CR ends every row, the last one too. The empty cell (2, 1)
    // still gets its tab, and trailing blanks are kept.
    EXPECT_EQ(g.Clip(), "a\tb\r\t12.5000  \r");
}

TEST(Grid, ClipSetFillsSelectionFromTopLeftAndIgnoresTheRest) {
    Grid g = Sized(5, 4);
    g.SetCell(3, 3, "keep");
    g.Select(1, 1, 2, 2);
    // Against a block of two rows by two columns, the 3 is one column too many and the lines from
    // 5 on are rows too many. The LF after a CR must not count as an empty row of its own, or the
    // 5 would be pushed further down.
    g.SetClip("1\t2\t3\r4\r\n5\r6\t7\r");
    EXPECT_EQ(g.Cell(1, 1), "1");
    EXPECT_EQ(g.Cell(1, 2), "2");
    EXPECT_EQ(g.Cell(1, 3), "");  // beyond the block
    EXPECT_EQ(g.Cell(2, 1), "4"); // CR LF ends one row
    EXPECT_EQ(g.Cell(3, 1), "");  // rows beyond the block are ignored
    EXPECT_EQ(g.Cell(3, 3), "keep");
    // A column of values, each ended by CR, as results are written.
    g.Select(1, 3, 4, 3);
    // The CR after y ends its row and opens no third one; otherwise the empty text would overwrite
    // "keep" in row 3.
    g.SetClip("x\ry\r");
    EXPECT_EQ(g.Cell(1, 3), "x");
    EXPECT_EQ(g.Cell(2, 3), "y");
    EXPECT_EQ(g.Cell(3, 3), "keep"); // the text did not reach it
}

TEST(Grid, ClipRoundTripsAndForEachSeesTheSameCells) {
    Grid g = Sized(30, 8);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 8; ++c)
            g.SetCell(r, c, std::to_string(r * 100 + c));
    g.Select(3, 2, 20, 6);
    std::string clip = g.Clip();
    std::string built;
    int lastRow = -1;
    // Rebuilds the clip text from the visits alone: nothing before the first cell, a CR when the
    // row changes, a tab otherwise. This matches Clip only if the cells come row by row, left to
    // right.
    g.ForEachSelectedCell([&](int r, int c, std::string_view t) {
        if (lastRow != -1 && r != lastRow)
            built += '\r';
        else if (lastRow != -1)
            built += '\t';
        (void)c;
        built.append(t);
        lastRow = r;
    });
    // The loop writes a CR only between rows, so the one that ends the last row is added here.
    built += '\r';
    EXPECT_EQ(built, clip);
    Grid h = Sized(30, 8);
    h.Select(3, 2, 20, 6);
    h.SetClip(clip);
    EXPECT_EQ(h.Clip(), clip);
}

TEST(Grid, RowsAndColsGrowAndShrinkAtTheEnd) {
    Grid g = Sized(3, 3);
    g.SetCell(2, 2, "x");
    g.SetRows(10);
    g.SetCols(6);
    EXPECT_EQ(g.Cell(2, 2), "x");
    EXPECT_EQ(g.Cell(9, 5), "");
    // The current cell is put in the last row so that the shrink to two rows has to pull it back
    // to row 1.
    g.SetRow(9);
    g.SetCol(5);
    g.SetRows(2);
    EXPECT_EQ(g.Row(), 1); // the current cell stays inside
    EXPECT_EQ(g.Cell(2, 2), "");
    g.SetRows(3);
    EXPECT_EQ(g.Cell(2, 2), ""); // dropped rows come back empty
}

TEST(Grid, AddRowAndRemoveRowShiftTheRowsBelow) {
    Grid g = Sized(4, 2);
    for (int r = 0; r < 4; ++r)
        g.SetCell(r, 1, std::string(1, static_cast<char>('a' + r)));
    g.SetRowHeight(2, 500);
    // The text goes into column 0 of the new row 2. The old row 2 moves down to 3 and takes its
    // height of 500 with it.
    g.AddRow("new", 2);
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.Cell(2, 0), "new");
    EXPECT_EQ(g.Cell(2, 1), "");
    EXPECT_EQ(g.Cell(3, 1), "c");
    EXPECT_EQ(g.RowHeight(3), 500);
    // Taking out row 1 shifts the inserted row to 1 and "c" to 2, and the height follows again.
    g.RemoveRow(1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Cell(1, 0), "new");
    EXPECT_EQ(g.Cell(2, 1), "c");
    EXPECT_EQ(g.RowHeight(2), 500);
    // An index equal to the row count appends.
    g.AddRow("end", g.Rows());
    EXPECT_EQ(g.Cell(g.Rows() - 1, 0), "end");
}

TEST(Grid, EventsAndProperties) {
    Grid g = Sized(5, 5);
    std::vector<GridEvent> seen;
    g.SetEventHandler([&](GridEvent e) { seen.push_back(e); });
    g.SetRow(1); // unchanged: no event
    g.SetRow(3);
    g.SetCol(2);
    g.Raise(GridEvent::Click);
    // One event each from SetRow(3), SetCol(2) and Raise; SetRow(1) adds none because the current
    // cell starts in row 1.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], GridEvent::RowColChange);
    EXPECT_EQ(seen[2], GridEvent::Click);
    EXPECT_STREQ(GridEventName(GridEvent::SelChange), "SELCHANGE");
    EXPECT_STREQ(GridEventName(GridEvent::GotFocus), "GOTFOCUS");
    g.SetText("here");
    EXPECT_EQ(g.Cell(3, 2), "here");
    EXPECT_EQ(g.Text(), "here");
    g.SetColWidth(2, 900);
    EXPECT_EQ(g.ColWidth(2), 900);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    g.SetFixedCols(0);
    EXPECT_EQ(g.FixedCols(), 0);
    g.SetWidth(14400);
    EXPECT_EQ(g.Width(), 14400);
    // Out-of-range positions are clamped, out-of-range cells ignored.
    g.SetRow(99);
    EXPECT_EQ(g.Row(), 4);
    g.SetCell(99, 99, "x");
    EXPECT_EQ(g.Cell(99, 99), "");
}

// Empty columns of a long table cost nothing, and rows added or removed
// beyond a column's last text keep every text in its row.
TEST(Grid, LongEmptyColumnsAreFreeAndKeepTheirRows) {
    Grid g = Sized(2000001, 20);
    // Some 40 million cells, none of them written, must take less than 1 MiB together.
    EXPECT_LT(g.MemoryBytes(), 1u << 20);
    g.SetCell(10, 3, "x");
    g.SetCell(1500000, 4, "far");
    // The insertion moves "far" from row 1500000 to 1500001, and removing row 5 below brings it
    // back while "x" goes from 10 to 9.
    g.AddRow("new", 500000); // below column 3's last text, above column 4's
    EXPECT_EQ(g.Cell(10, 3), "x");
    EXPECT_EQ(g.Cell(1500001, 4), "far");
    EXPECT_EQ(g.Cell(500000, 0), "new");
    g.RemoveRow(5);
    EXPECT_EQ(g.Cell(9, 3), "x");
    EXPECT_EQ(g.Cell(1500000, 4), "far");
    // The shrink drops "far" for good; growing past its row again must not bring the old text
    // back.
    g.SetRows(1000);
    EXPECT_EQ(g.Cell(9, 3), "x");
    g.SetRows(2000000);
    EXPECT_EQ(g.Cell(1500000, 4), ""); // dropped rows come back empty
}

// Rewriting cells many times reuses the store instead of growing it.
TEST(Grid, RewritingCellsDoesNotGrowWithoutBound) {
    Grid g = Sized(10001, 2);
    for (int r = 1; r <= 10000; ++r)
        g.SetCell(r, 1, "1234.5000");
    const std::size_t base = g.MemoryBytes();
    // Half a million writes in turns of a short and a 34-character text, so a store that kept each
    // replaced text would keep growing. Round 49 is odd and leaves the long text in place.
    for (int round = 0; round < 50; ++round)
        for (int r = 1; r <= 10000; ++r)
            g.SetCell(r, 1, round % 2 ? "a somewhat longer text than before" : "empty");
    EXPECT_LT(g.MemoryBytes(), base * 8 + (16u << 20));
    EXPECT_EQ(g.Cell(5000, 1), "a somewhat longer text than before");
    std::string big(70000, 'x');
    // One very long text must leave the cell after it as it was.
    g.SetCell(3, 1, big);
    EXPECT_EQ(g.Cell(3, 1), big);
    EXPECT_EQ(g.Cell(4, 1), "a somewhat longer text than before");
}

} // namespace

TEST(Grid, RowHeightsFromARowOnAtOnce) {
    Grid g;
    g.SetRows(1000001);
    g.SetRowHeight(0, 300);
    g.SetRowHeight(5, 500);
    // Row 5 at 500 differs from its neighbours, so the heights are not uniform until the next call
    // overwrites it.
    EXPECT_FALSE(g.RowHeightsUniformFrom(1));
    g.SetRowHeightsFrom(1, 360);
    EXPECT_EQ(g.RowHeight(0), 300);
    EXPECT_EQ(g.RowHeight(1), 360);
    EXPECT_EQ(g.RowHeight(5), 360);
    EXPECT_EQ(g.RowHeight(1000000), 360);
    EXPECT_TRUE(g.RowHeightsUniformFrom(1));
    // Rows added later are data rows of the same height; row 0 keeps its
    // own even when the default was its height before.
    Grid plain;
    plain.SetRows(3);
    // Rows 3 to 9 are added after this call and must still come out at 432.
    plain.SetRowHeightsFrom(1, 432);
    plain.SetRows(10);
    EXPECT_EQ(plain.RowHeight(0), Grid::kDefaultRowHeight);
    EXPECT_EQ(plain.RowHeight(9), 432);
    plain.SetRowHeightsFrom(1, Grid::kDefaultRowHeight);
    // Row 0 kept the default throughout, so giving the other rows the default makes all of them
    // equal, label row included.
    EXPECT_TRUE(plain.RowHeightsUniformFrom(0));
}
