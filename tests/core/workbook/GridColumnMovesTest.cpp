// Whole-column edits of the grid: columns move as storage (widths stay with
// their places), clears keep or drop the label, shifts move a column's rows,
// and a bulk scope tells the observer once.

#include "workbook/Grid.h"

#include <gtest/gtest.h>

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
