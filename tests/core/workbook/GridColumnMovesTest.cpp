// Whole-column edits of the grid: columns move as storage (widths stay with
// their places), clears keep or drop the label, shifts move a column's rows,
// and a bulk scope tells the observer once.

#include "workbook/Grid.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavo {
namespace {

struct Counter : Grid::Observer {
    int resets = 0, changes = 0;
    void GridReset() override { ++resets; }
    void CellsChanged(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
        ++changes;
    }
};

// Rows 0..2 of columns 1..4: "c0", "c1", "c2" for column c.
Grid Small() {
    Grid g;
    g.SetRows(3);
    g.SetCols(5);
    for (int c = 1; c <= 4; ++c)
        for (int r = 0; r < 3; ++r)
            g.SetCell(r, c, std::string(1, char('a' + c - 1)) + std::to_string(r));
    for (int c = 1; c <= 4; ++c)
        g.SetColWidth(c, 100 * c);
    return g;
}

std::string Row(const Grid& g, int r) {
    std::string out;
    for (int c = 1; c < g.Cols(); ++c)
        out += std::string(g.Cell(r, c)) + "|";
    return out;
}

TEST(GridColumnMoves, RotateMovesTextsNotWidths) {
    Grid g = Small();
    g.RotateColumns(1, 3, 4);
    EXPECT_EQ(Row(g, 0), "c0|d0|a0|b0|");
    EXPECT_EQ(Row(g, 2), "c2|d2|a2|b2|");
    EXPECT_EQ(g.ColWidth(1), 100);
    g.RotateColumns(2, 4, 4); // the last column comes round to column 2
    EXPECT_EQ(Row(g, 1), "c1|b1|d1|a1|");
    g.RotateColumns(3, 3, 4); // nothing to move
    g.RotateColumns(0, 9, 99);
    EXPECT_EQ(Row(g, 1), "c1|b1|d1|a1|");
}

TEST(GridColumnMoves, ClearAndShift) {
    Grid g = Small();
    g.ClearColumnRows(1, 1, 2);
    g.ClearColumnRows(2, 0, 2);
    g.ClearColumnRows(3, 2, 2);
    EXPECT_EQ(Row(g, 0), "a0||c0|d0|");
    EXPECT_EQ(Row(g, 1), "||c1|d1|");
    EXPECT_EQ(Row(g, 2), "|||d2|");
    g.ShiftColumnRows(4, true);
    EXPECT_EQ(Row(g, 1), "||c1|d2|");
    EXPECT_EQ(Row(g, 2), "||||");
    g.ShiftColumnRows(3, false);
    EXPECT_EQ(Row(g, 0), "a0||c0|d0|");
    EXPECT_EQ(Row(g, 1), "|||d2|");
    EXPECT_EQ(Row(g, 2), "||c1||");
    g.ShiftColumnRows(9, true); // outside the grid: ignored
    EXPECT_EQ(g.Rows(), 3);
}

TEST(GridColumnMoves, RemoveRowsShortAndLongRuns) {
    for (const int count : {3, 40}) {
        Grid g;
        g.SetRows(60);
        g.SetCols(3);
        for (int r = 0; r < 60; ++r)
            g.SetCell(r, 1, "r" + std::to_string(r));
        g.SetCell(59, 2, "last");
        g.SetRowHeight(50, 500);
        g.RemoveRows(5, 4 + count);
        EXPECT_EQ(g.Rows(), 60 - count) << count;
        EXPECT_EQ(g.Cell(0, 1), "r0");
        EXPECT_EQ(g.Cell(4, 1), "r4");
        EXPECT_EQ(g.Cell(5, 1), "r" + std::to_string(5 + count)) << count;
        EXPECT_EQ(g.Cell(59 - count, 2), "last") << count;
        EXPECT_EQ(g.RowHeight(50 - count), 500) << count;
    }
    Grid g;
    g.SetRows(30);
    g.RemoveRows(0, 99); // the label row stays
    EXPECT_EQ(g.Rows(), 1);
}

// A long run of rows removed at once leaves what removing them one by one
// leaves, wherever the run lies against a column of numbers; the numbers
// stay numbers and the look-ahead marks stay.
TEST(GridColumnMoves, RemovingManyRowsKeepsNumbersAndMarks) {
    const auto make = [] {
        Grid g;
        g.SetRows(80);
        g.SetCols(3);
        for (int r = 0; r < 80; ++r)
            g.SetCell(r, 1, "t" + std::to_string(r));
        std::vector<float> values;
        for (int i = 0; i < 40; ++i)
            values.push_back(static_cast<float>(i) * 0.25f);
        g.SetCell(5, 2, "before");
        g.SetColumnNumbers(2, 20, values.data(), 40, 2, 6); // rows 20 .. 59
        g.SetCell(70, 2, "after");
        g.SetColumnLooksAhead(2, true, 3);
        return g;
    };
    const std::pair<int, int> runs[] = {{1, 18},  {10, 30}, {25, 50}, {45, 65},
                                        {61, 79}, {15, 65}, {20, 59}};
    for (const auto& [first, last] : runs) {
        Grid fast = make(), slow = make();
        fast.RemoveRows(first, last);
        for (int r = last; r >= first; --r)
            slow.RemoveRow(r);
        ASSERT_EQ(fast.Rows(), slow.Rows());
        for (int r = 0; r < fast.Rows(); ++r)
            for (int c = 1; c <= 2; ++c)
                EXPECT_EQ(fast.ShowCell(r, c).Text(), slow.ShowCell(r, c).Text())
                    << first << "-" << last << " row " << r << " col " << c;
        EXPECT_TRUE(fast.ColumnLooksAhead(2));
        EXPECT_EQ(fast.ColumnLookAheadRows(2), 3);
        const int kept = 40 - std::max(0, std::min(last, 59) - std::max(first, 20) + 1);
        EXPECT_EQ(fast.CloneColumn(2).NumbersCount(), kept) << first << "-" << last;
    }
}

TEST(GridColumnMoves, BulkScopeTellsTheObserverOnce) {
    Grid g = Small();
    Counter counter;
    g.SetObserver(&counter);
    {
        Grid::BulkScope bulk(g);
        for (int r = 0; r < 3; ++r)
            g.SetCell(r, 1, "x");
    }
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(counter.resets, 0);
    {
        Grid::BulkScope bulk(g);
        g.SetRows(10);
        g.SetCell(9, 1, "y");
    }
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(counter.changes, 1);
    g.SetColumnCells(2, 1, 99,
                     [](std::int32_t r) { return r % 2 ? std::string_view("odd") : "even"; });
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(g.Cell(9, 2), "odd");
    EXPECT_EQ(g.Cell(0, 2), "b0");
    g.SetObserver(nullptr);
}

} // namespace
} // namespace tavo
