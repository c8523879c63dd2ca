// Moving columns between the grid and float series.

#include "engine/ColumnSeries.h"

#include "EngineTestSupport.h"

#include <bit>
#include <gtest/gtest.h>

using namespace tavo;
using tavo::testing::FillWorkbook;

namespace {

// Checks how a grid column becomes a vector of floats and how such a vector is written back as
// text. Reading takes the cells below the label in row 0 and turns cells without a value into
// EMPTY_VALUE; writing sets the label, formats the values and updates the workbook's bookkeeping.
// Two tests write and then read the same column to show what survives the trip through text.
// Column 0 is refused in both directions.
TEST(ColumnSeries, EmptyValueIsTheLargestFiniteFloat) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(EMPTY_VALUE), 0x7F7FFFFFu);
}

TEST(ColumnSeries, ReadFollowsTheSeriesRule) {
    // Blank cells, and texts that start with "e" or "?" after any blanks, read as EMPTY_VALUE.
    // Other texts give their leading number, so "7x" reads 7 and "abc", which has none, reads 0.
    const std::vector<std::string> cells = {"empty",  "",   "e1",  "   e", "?",  "abc",
                                            "  12.5", "-3", "1e3", "7x",   "   "};
    const std::vector<float> expected = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE,
                                         EMPTY_VALUE, 0.0f,        12.5f,       -3.0f,
                                         1000.0f,     7.0f,        EMPTY_VALUE};
    Workbook wb;
    FillWorkbook(wb, {"x"}, {cells}, static_cast<std::int32_t>(cells.size()));
    ColumnSeries s;
    ASSERT_TRUE(ReadColumnSeries(wb, 1, s));
    EXPECT_EQ(s, expected);
    // The block stays selected.
    EXPECT_EQ(wb.data.SelStartRow(), 1);
    EXPECT_EQ(wb.data.SelEndRow(), static_cast<std::int32_t>(cells.size()));
    EXPECT_EQ(wb.data.SelStartCol(), 1);
    EXPECT_EQ(wb.data.SelEndCol(), 1);
}

TEST(ColumnSeries, ReadRefusesColumnsOutsideTheData) {
    Workbook wb;
    wb.InitialUpdate(nullptr);
    // Starts with a value in it, so the check below proves that a refused read clears the series.
    ColumnSeries s{1.0f};
    EXPECT_FALSE(ReadColumnSeries(wb, 0, s));
    EXPECT_TRUE(s.empty());
    // Columns count from 0, so Cols() itself is the first index past the grid and Cols() - 1 the
    // last one that can be read.
    EXPECT_FALSE(ReadColumnSeries(wb, static_cast<std::int16_t>(wb.data.Cols()), s));
    ASSERT_TRUE(ReadColumnSeries(wb, static_cast<std::int16_t>(wb.data.Cols() - 1), s));
    EXPECT_EQ(s.size(), 29u);
}

TEST(ColumnSeries, WriteFormatsValuesAndMovesTheCurrentCell) {
    Workbook wb;
    FillWorkbook(wb, {"a", "b"}, {{"1"}, {"2"}}, 4);
    const ColumnSeries s = {EMPTY_VALUE, 2.5f, -1.0f, 123456.0f};
    ASSERT_TRUE(WriteColumnSeries(wb, s, "sma", 3));
    EXPECT_EQ(wb.data.Cell(0, 3), "sma");
    EXPECT_EQ(wb.data.Cell(1, 3), "empty");
    // Values get four decimals and are padded with blanks on the right to eight characters:
    // "2.5000" gets two, "-1.0000" one. Longer texts such as "123456.0000" stay whole.
    EXPECT_EQ(wb.data.Cell(2, 3), "2.5000  ");
    EXPECT_EQ(wb.data.Cell(3, 3), "-1.0000 ");
    EXPECT_EQ(wb.data.Cell(4, 3), "123456.0000");
    EXPECT_EQ(wb.lastUsedColumn, 3);
    EXPECT_TRUE(wb.cellsChanged);
    // Writing moves the current cell and the selection to the first data row of the written
    // column.
    EXPECT_EQ(wb.data.Row(), 1);
    EXPECT_EQ(wb.data.Col(), 3);
    EXPECT_EQ(wb.data.SelStartRow(), 1);
    EXPECT_EQ(wb.data.SelEndRow(), 1);
    EXPECT_EQ(wb.data.SelStartCol(), 3);
    EXPECT_EQ(wb.data.SelEndCol(), 3);
    EXPECT_EQ(wb.columnCount, 20);

    // A column below the last used one leaves the last used column alone.
    ASSERT_TRUE(WriteColumnSeries(wb, s, "again", 2));
    EXPECT_EQ(wb.lastUsedColumn, 3);
}

TEST(ColumnSeries, WriteAtTheLastColumnGrowsByFive) {
    Workbook wb;
    FillWorkbook(wb, {"a"}, {{"1"}}, 3);
    ASSERT_EQ(wb.columnCount, 20);
    wb.data.SetCell(0, 19, "keep");
    // The grid has columns 0 to 19, so column 20 is the first one past it. Growing by five gives
    // 25 columns: 20 takes the given label, and 21 to 24 get their letters, U to X.
    ASSERT_TRUE(WriteColumnSeries(wb, {1, 2, 3}, "out", 20));
    EXPECT_EQ(wb.columnCount, 25);
    EXPECT_EQ(wb.data.Cols(), 25);
    EXPECT_EQ(wb.data.Cell(0, 19), "keep");
    EXPECT_EQ(wb.data.Cell(0, 20), "out");
    EXPECT_EQ(wb.data.Cell(0, 21), "U");
    EXPECT_EQ(wb.data.Cell(0, 24), "X");
    EXPECT_EQ(wb.data.Cell(3, 20), "3.0000  ");
    EXPECT_EQ(wb.lastUsedColumn, 20);
}

TEST(ColumnSeries, AllEmptySeriesWritesEmptyEverywhere) {
    Workbook wb;
    FillWorkbook(wb, {"a"}, {{"1", "2", "3"}}, 3);
    ASSERT_TRUE(WriteColumnSeries(wb, ColumnSeries(3, EMPTY_VALUE), "e", 1));
    // The marker is written as a word, not as the digits of the largest float, and reads back as
    // the same marker.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(wb.data.Cell(r, 1), "empty");
    ColumnSeries back;
    ASSERT_TRUE(ReadColumnSeries(wb, 1, back));
    EXPECT_EQ(back, ColumnSeries(3, EMPTY_VALUE));
}

TEST(ColumnSeries, WriteAndReadGiveTheSameFourDecimals) {
    Workbook wb;
    FillWorkbook(wb, {"a"}, {{}}, 5);
    // The first two values lose digits to rounding (0.00004 becomes 0.0000, 1.23456 becomes
    // 1.2346), so they are checked as text only. -0.5 fits in four decimals and must come back
    // exactly.
    const ColumnSeries s = {0.00004f, 1.23456f, -0.5f, 1e10f, EMPTY_VALUE};
    ASSERT_TRUE(WriteColumnSeries(wb, s, "v", 1));
    EXPECT_EQ(wb.data.Cell(1, 1), "0.0000  ");
    EXPECT_EQ(wb.data.Cell(2, 1), "1.2346  ");
    EXPECT_EQ(wb.data.Cell(4, 1), "10000000000.0000");
    ColumnSeries back;
    ASSERT_TRUE(ReadColumnSeries(wb, 1, back));
    EXPECT_EQ(back[2], -0.5f);
    EXPECT_EQ(back[4], EMPTY_VALUE);
}

TEST(ColumnSeries, WriteRefusesColumnZeroAndLeavesTheGrid) {
    Workbook wb;
    FillWorkbook(wb, {"a"}, {{"1"}}, 1);
    EXPECT_FALSE(WriteColumnSeries(wb, {5}, "x", 0));
    // Column 0 holds the row numbers; the 5 must not overwrite the 1 of the first data row.
    EXPECT_EQ(wb.data.Cell(1, 0), "1");
    EXPECT_FALSE(wb.cellsChanged);
}

} // namespace
