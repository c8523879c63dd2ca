// Undo and redo: after each kind of change, Undo gives back the grid and
// the bookkeeping exactly as they were before it, Redo exactly as after
// it, again and again; the recipe loses an undone change's steps and gets
// them back on Redo; the history keeps its last 50 changes.

#include "EditTestSupport.h"
#include "editing/EditHistory.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Checks the undo history by comparing text snapshots of a workbook taken before and after a
// change. The parameterized test runs edit commands through RunEditCommand and goes back and forth
// over each one twice, watching the recipe's size as well. Further tests cover long columns, edits
// typed through BoxTextChanged and CommitPendingEdit, and a ChangeScope left without being kept.
// State is the measure they share, so a property it leaves out isn't compared by them.
const char* const kTable = "date|close|vol|avg\n"
                           "950103|10.5|100|empty\n"
                           "950104|11.0|200|10.75\n"
                           "950105|12.5|300|11.75\n"
                           "950106|12.0|250|12.25\n"
                           "950109|13.5|400|12.75\n";

// The whole state Undo must give back.
std::string State(const Workbook& wb) {
    std::string s = DumpGrid(wb);
    s += "rows=" + std::to_string(wb.rowCount) + " cols=" + std::to_string(wb.columnCount) +
         " last=" + std::to_string(wb.lastUsedColumn) + " roles=";
    for (auto r : wb.roles)
        s += std::to_string(r) + ",";
    for (std::int32_t c = 0; c < wb.data.Cols(); ++c)
        s += " w" + std::to_string(wb.data.ColWidth(c));
    return s;
}

struct UndoCase {
    const char* command;
    EditSelection selection;
};

class UndoEveryCommand : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoEveryCommand, UndoAndRedoGiveBackTheGridExactly) {
    const UndoCase& c = GetParam();
    Workbook wb;
    MakeWorkbook(wb, kTable, 4);
    wb.roles = {0, -1, -1, -1, -1, 1, 2, -1};
    RecordingMessages messages; // answers Yes / OK
    MemoryClipboard clipboard;
    CopyBuffer buffer;
    FillSettings fill;
    fill.kind = FillKind::Sequence;
    EditServices services(messages, clipboard, buffer, fill);
    // Something to paste: rows 2-3 of columns 2-3.
    RunEditCommand(*FindEditCommand("copy"), wb, Cells(2, 2, 3, 3), services);
    // Replaces what the copy put on the clipboard, while the copy buffer keeps the copied cells.
    // The new numbers differ from the table's, so a paste shows up as a change.
    clipboard.SetText("7\t8\r\n9\t10\r\n");

    // Taken after the copy, so that the setup isn't counted as part of the change under test.
    const std::string before = State(wb);
    const EditCommandRow* row = FindEditCommand(c.command);
    ASSERT_NE(row, nullptr);
    const std::size_t steps = wb.recipe.Size();
    ASSERT_EQ(RunEditCommand(*row, wb, c.selection, services), EditOutcome::Done);
    const std::string after = State(wb);
    // Without this check, a command that did nothing would pass the undo comparisons below.
    EXPECT_NE(before, after) << c.command << " changed nothing to undo";
    const std::size_t stepsAfter = wb.recipe.Size();
    EXPECT_GT(stepsAfter, steps);
    // The second round shows that a redone change can be undone again and that the first round
    // used up nothing the history needs.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(wb.history.Undo(wb));
        EXPECT_EQ(State(wb), before) << c.command << " undo, round " << round;
        EXPECT_EQ(wb.recipe.Size(), steps);
        ASSERT_TRUE(wb.history.Redo(wb));
        EXPECT_EQ(State(wb), after) << c.command << " redo, round " << round;
        EXPECT_EQ(wb.recipe.Size(), stepsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoEveryCommand,
    ::testing::Values(
        UndoCase{"erase-cells", Cells(2, 2, 3, 3)}, UndoCase{"paste", Cells(4, 3, 4, 3)},
        UndoCase{"paste-row", Cells(5, 1, 5, 4)}, UndoCase{"paste-column", Cells(1, 4, 5, 4)},
        UndoCase{"erase-rows", Cells(2, 1, 3, 4)}, UndoCase{"delete-rows", Cells(2, 1, 3, 4)},
        UndoCase{"insert-row", Cells(3, 1, 3, 4)}, UndoCase{"add-rows", Cells(1, 1, 1, 1)},
        UndoCase{"fill-rows", Cells(2, 1, 2, 4)}, UndoCase{"zero-rows", Cells(4, 1, 5, 4)},
        UndoCase{"shift-rows-right", Cells(1, 1, 2, 4)},
        UndoCase{"shift-rows-left", Cells(3, 1, 3, 4)},
        UndoCase{"erase-columns", Cells(1, 4, 5, 4)}, UndoCase{"delete-columns", Cells(1, 2, 5, 3)},
        UndoCase{"insert-column", Cells(1, 2, 5, 2)}, UndoCase{"add-columns", Cells(1, 1, 1, 1)},
        UndoCase{"fill-columns", Cells(1, 4, 5, 4)}, UndoCase{"zero-columns", Cells(1, 3, 5, 3)},
        UndoCase{"shift-columns-up", Cells(1, 2, 5, 2)},
        UndoCase{"shift-columns-down", Cells(1, 4, 5, 4)}),
    [](const auto& row) {
        // Test names may hold letters, digits and underscores but no dashes, so "erase-cells"
        // becomes "erase_cells".
        std::string n = row.param.command;
        for (char& ch : n)
            if (ch == '-') ch = '_';
        return n;
    });

TEST(Undo, LongColumnsAreKeptWholeAndComeBackExactly) {
    Workbook wb;
    wb.InitialUpdate(nullptr);
    // Row 0 holds the labels, which leaves 5000 data rows.
    wb.data.SetRows(5001);
    wb.data.SetCols(4);
    for (std::int32_t r = 1; r <= 5000; ++r) {
        wb.data.SetCell(r, 1, std::to_string(r));
        wb.data.SetCell(r, 2, std::to_string(r * 3) + ".25");
    }
    wb.SyncCounts();
    wb.lastUsedColumn = 2;
    const std::string before = State(wb);
    RecordingMessages messages;
    MemoryClipboard clipboard;
    EditServices services(messages, clipboard);
    // Deleting rows 10 to 2000 takes out 1991 rows and leaves 5000 - 1991 = 3009, which is why the
    // next selection ends at row 3009.
    ASSERT_EQ(RunEditCommand(*FindEditCommand("delete-rows"), wb, Cells(10, 1, 2000, 2), services),
              EditOutcome::Done);
    ASSERT_EQ(RunEditCommand(*FindEditCommand("zero-columns"), wb, Cells(1, 1, 3009, 1), services),
              EditOutcome::Done);
    const std::string after = State(wb);
    // Two changes were made, so it takes two calls to get back to the start; the zeroed column
    // returns first, then the deleted rows.
    ASSERT_TRUE(wb.history.Undo(wb));
    ASSERT_TRUE(wb.history.Undo(wb));
    EXPECT_EQ(State(wb), before);
    ASSERT_TRUE(wb.history.Redo(wb));
    ASSERT_TRUE(wb.history.Redo(wb));
    EXPECT_EQ(State(wb), after);
}

TEST(Undo, TypedEditsKeepTheirOrderAndTheLastFifty) {
    Workbook wb;
    MakeWorkbook(wb, kTable, 4);
    const std::string first = State(wb);
    for (int i = 0; i < 60; ++i) {
        // The row cycles through 1 to 5, so row 1 receives edits 0, 5, 10 and so on up to 55. The
        // current cell has to be set before the text is typed, and each text differs from what the
        // cell holds, since retyping the same text would record no change.
        wb.data.SetRow(1 + i % 5);
        wb.data.SetCol(2);
        wb.BoxTextChanged(std::to_string(i));
        wb.CommitPendingEdit();
    }
    // Sixty commits leave fifty entries: the oldest drop out as new ones arrive.
    EXPECT_EQ(wb.history.UndoCount(), UndoHistory::kDepth);
    int undone = 0;
    while (wb.history.Undo(wb))
        ++undone;
    // The number is written out here, so changing kDepth makes this test fail until it is updated
    // too.
    EXPECT_EQ(undone, 50);
    // The ten oldest edits are beyond reach: rows 1..5 hold edits 5..9.
    EXPECT_EQ(std::string(wb.data.Cell(1, 2)), "5");
    // Edits 0 to 9 can't be undone any more, so the table doesn't return to its first state.
    EXPECT_NE(State(wb), first);
    EXPECT_FALSE(wb.history.Undo(wb));
    // A new change after undoing drops what could have been redone.
    wb.BoxTextChanged("x");
    wb.CommitPendingEdit();
    // The fifty undone edits could have been redone until this commit.
    EXPECT_FALSE(wb.history.CanRedo());
}

TEST(Undo, RetypingACellsOwnTextKeepsWhatCanBeRedone) {
    Workbook wb;
    MakeWorkbook(wb, kTable, 4);
    wb.data.SetRow(2);
    wb.data.SetCol(2);
    wb.BoxTextChanged("77");
    wb.CommitPendingEdit();
    ASSERT_TRUE(wb.history.Undo(wb));
    const std::string undone = State(wb);
    // The editor written again with the text the cell holds is no change.
    wb.BoxTextChanged(std::string(wb.data.Text()));
    wb.CommitPendingEdit();
    EXPECT_FALSE(wb.editPending);
    EXPECT_EQ(State(wb), undone);
    // The single edit was undone and the retyped text added no entry, so nothing is left to undo,
    // yet the Redo below must still find the 77.
    EXPECT_EQ(wb.history.UndoCount(), std::size_t{0});
    ASSERT_TRUE(wb.history.Redo(wb));
    EXPECT_EQ(std::string(wb.data.Cell(2, 2)), "77");
    EXPECT_FALSE(wb.history.CanRedo());
}

// A ChangeScope that ends without being kept must roll its changes back. The inner block makes it
// end before the state is compared, and the edits mix a cell text with changes to rows and
// columns, so restoring cell texts alone wouldn't be enough.
TEST(Undo, AnAbortedChangeLeavesNothingBehind) {
    Workbook wb;
    MakeWorkbook(wb, kTable, 4);
    const std::string before = State(wb);
    {
        ChangeScope change(wb, "half done");
        wb.data.SetCell(2, 2, "changed");
        wb.data.RemoveRow(3);
        wb.data.SetCols(9);
        wb.data.RotateColumns(1, 3, 4);
        // Not kept: a cancelled run.
    }
    EXPECT_EQ(State(wb), before);
    // A rolled back change must not leave an entry in the history either.
    EXPECT_FALSE(wb.history.CanUndo());
}

} // namespace
