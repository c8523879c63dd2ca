// Pastes that reach the grid's last column or beyond: the grid
// grows, every cell of the block arrives, the new columns get their letter
// names and the table's last used column follows.

#include "EditTestSupport.h"
#include "shell/CommandTable.h"
#include "workbook/Grid.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// A block of `width` columns and two rows: cell (r, k) reads "r.k".
std::string BlockText(std::int32_t width) {
    std::string text;
    for (int r = 1; r <= 2; ++r) {
        for (std::int32_t k = 1; k <= width; ++k) {
            if (k > 1) text += '\t';
            text += std::to_string(r) + "." + std::to_string(k);
        }
        text += '\r';
    }
    return text;
}

struct ReachCase {
    const char* what;
    std::int32_t width;  // columns of the block
    std::int32_t column; // where it lands
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.what;
}

// A new workbook's grid ends at column S (19).
const ReachCase kReach[] = {
    {"ends on the last column", 10, 10},       {"ends one past the last column", 10, 11},
    {"ends far past the last column", 40, 11}, {"one cell on the last column", 1, 19},
    {"wider than the whole grid", 30, 1},
};

class PasteReach : public ::testing::TestWithParam<ReachCase> {
protected:
    void SetUp() override {
        ProgramCopyBuffer() = CopyBuffer();
        ProgramFillSettings() = FillSettings();
        wb.InitialUpdate(nullptr);
        ASSERT_EQ(wb.data.Cols(), 20);
    }
    void ExpectBlockAt(std::int32_t row, std::int32_t col) {
        const ReachCase& c = GetParam();
        const std::int32_t end = col + c.width - 1;
        ASSERT_GT(wb.data.Cols(), end);
        EXPECT_EQ(wb.columnCount, wb.data.Cols());
        for (int r = 0; r < 2; ++r)
            for (std::int32_t k = 1; k <= c.width; ++k)
                EXPECT_EQ(wb.data.Cell(row + r, col + k - 1),
                          std::to_string(r + 1) + "." + std::to_string(k))
                    << "row " << row + r << " column " << col + k - 1;
        EXPECT_EQ(wb.lastUsedColumn, end);
        // Columns the paste added are named like any other.
        for (std::int32_t k = 20; k < wb.data.Cols(); ++k)
            EXPECT_EQ(wb.data.Cell(0, k), ColumnLetters(k));
        EXPECT_TRUE(messages.Texts().empty());
    }
    Workbook wb;
    RecordingMessages messages;
    MemoryClipboard clipboard;
};

TEST_P(PasteReach, PasteToSelectedCellsKeepsEveryColumn) {
    const ReachCase& c = GetParam();
    clipboard.SetText(BlockText(c.width));
    EditServices sv{messages, clipboard};
    ASSERT_EQ(PasteToSelectedCells(wb, testing::Cells(3, c.column, 3, c.column), sv),
              EditOutcome::Done);
    ExpectBlockAt(3, c.column);
}

TEST_P(PasteReach, CopyThenPasteKeepsEveryColumn) {
    // Copied from a wider workbook, pasted into a new one.
    const ReachCase& c = GetParam();
    Workbook wide;
    testing::MakeWorkbook(wide, "x", 1);
    wide.data.SetCols(c.width + 1);
    wide.data.SetRows(3);
    clipboard.SetText(BlockText(c.width));
    EditServices sv{messages, clipboard};
    ASSERT_EQ(PasteToSelectedCells(wide, testing::Cells(1, 1, 1, 1), sv), EditOutcome::Done);
    ASSERT_EQ(CopySelectedCells(wide, testing::Cells(1, 1, 2, c.width), sv), EditOutcome::Done);
    ASSERT_EQ(PasteToSelectedCells(wb, testing::Cells(5, c.column, 5, c.column), sv),
              EditOutcome::Done);
    ExpectBlockAt(5, c.column);
}

TEST_P(PasteReach, PasteToRowsKeepsEveryColumn) {
    const ReachCase& c = GetParam();
    // Paste to rows writes the buffer from column 1 on: a block of
    // column + width - 1 columns reaches as far.
    const std::int32_t width = c.column + c.width - 1;
    std::string row;
    for (std::int32_t k = 1; k <= width; ++k)
        row += (k > 1 ? "\t" : "") + std::to_string(k);
    ProgramCopyBuffer().text = row + "\r";
    EditServices sv{messages, clipboard};
    ASSERT_EQ(PasteToRows(wb, testing::Cells(4, 2, 4, 2), sv), EditOutcome::Done);
    ASSERT_GT(wb.data.Cols(), width);
    for (std::int32_t k = 1; k <= width; ++k)
        EXPECT_EQ(wb.data.Cell(4, k), std::to_string(k));
    EXPECT_EQ(wb.lastUsedColumn, width);
}

INSTANTIATE_TEST_SUITE_P(Edge, PasteReach, ::testing::ValuesIn(kReach));

TEST(PasteReachLimit, ABlockWiderThanAnyGridIsRefusedWithAMessage) {
    Workbook wb;
    wb.InitialUpdate(nullptr);
    RecordingMessages messages;
    MemoryClipboard clipboard;
    clipboard.SetText("a" + std::string(40000, '\t') + "z\r");
    EditServices sv{messages, clipboard};
    EXPECT_EQ(PasteToSelectedCells(wb, testing::Cells(1, 1, 1, 1), sv), EditOutcome::Refused);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kBlockTooWideMessage});
    EXPECT_EQ(wb.data.Cols(), 20);
    EXPECT_EQ(wb.data.Cell(1, 1), "");
    // Empty cells past the grid lose nothing: the grid stays as it is.
    clipboard.SetText("a\tb" + std::string(100, '\t') + "\r");
    EXPECT_EQ(PasteToSelectedCells(wb, testing::Cells(1, 1, 1, 1), sv), EditOutcome::Done);
    EXPECT_EQ(wb.data.Cols(), 20);
    EXPECT_EQ(wb.data.Cell(1, 2), "b");
}

} // namespace
} // namespace tavo
