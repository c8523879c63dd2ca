// The operation commands through their dialogs' logic: set-up, picking
// columns, OK's checks, the run, the Output dialog and the statistics
// workbook.

#include "operations/OperationDialogs.h"

#include "core/engine/EngineTestSupport.h"
#include "shell/CommandTable.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using testing::FillWorkbook;

// One workbook, one binding and one slot serve all the dialogs a test opens. Each dialog is built
// on the fixture's binding and slot, so what it writes there is what the test reads afterwards and
// what RunOperation receives.
class OperationDialogs : public ::testing::Test {
protected:
    // The binding and slot are reset along with the data, so each test starts with no column
    // picked. Column 1 ends in an empty cell to show how operations treat a gap.
    void SetUp() override {
        binding = InputBinding{};
        slot = 0;
        // Column 1 "close": 3 1 2 e; column 2 "B": 1 1 0 2.
        FillWorkbook(wb, {"close", "B"}, {{"3", "1", "2", "empty"}, {"1", "1", "0", "2"}}, 4);
    }
    // SetUpOperation prepares the binding before the dialog is built on it, and Initialise comes
    // last. Opening again destroys the previous dialog, so a reference kept from an earlier call
    // must not be used after the next one.
    OperationInputDialogLogic& Open(std::int32_t command) {
        const OperationRow* row = FindOperation(command);
        EXPECT_NE(row, nullptr);
        SetUpOperation(*row, binding);
        dialog = std::make_unique<OperationInputDialogLogic>(wb, *row, messages, binding, slot);
        dialog->Initialise();
        return *dialog;
    }
    // A click on a cell of the column while the dialog waits.
    void Click(std::int32_t column) {
        // A failed ASSERT leaves this helper but not the test that called it; the steps after the
        // click still run.
        ASSERT_TRUE(dialog->WaitsForColumn());
        // Row 0 holds the column labels, so the picked label comes from there. The last argument
        // is the last data row: four values plus the label row give a rowCount of 5, and 4 is
        // passed.
        dialog->PickColumn(column, std::string(wb.data.Cell(0, column)), wb.rowCount - 1);
    }
    // Joins the label cell and the data cells, with a bar after each one. An untouched column 3
    // reads "C|||||": its label C, then four empty cells.
    std::string Column(std::int32_t c) const {
        std::string out;
        for (std::int32_t r = 0; r < wb.rowCount; ++r)
            out += std::string(wb.data.Cell(r, c)) + "|";
        return out;
    }

    Workbook wb;
    RecordingMessages messages;
    InputBinding binding;
    std::int16_t slot = 0;
    std::unique_ptr<OperationInputDialogLogic> dialog;
};

// Each pick moves the wait to the next unbound slot. Columns 3 and 5 lie beyond the two filled
// ones and can be picked all the same; their labels are the grid's own letters.
TEST_F(OperationDialogs, AddTwoColumnsBindsClicksInOrder) {
    auto& d = Open(ID_OP_ADD2);
    EXPECT_EQ(d.Keyword(), "add2");
    EXPECT_EQ(d.SlotColumnText(1), "?");
    EXPECT_EQ(d.SlotLabel(1), "undefined");
    EXPECT_EQ(d.SlotLabel(2), "undefined");
    EXPECT_TRUE(d.RadioChecked(1));
    EXPECT_TRUE(d.RadioEnabled(2));
    // The operation takes two inputs, so a third slot cannot be chosen.
    EXPECT_FALSE(d.RadioEnabled(3));
    EXPECT_EQ(d.ValueText(), "none");
    EXPECT_EQ(d.Hint(), kOperationInputHint);
    // The single beep comes from opening the dialog, before any click.
    EXPECT_EQ(messages.Beeps(), 1);
    Click(3);
    EXPECT_TRUE(d.RadioChecked(2));
    Click(5);
    EXPECT_EQ(d.SlotColumnText(1), "3");
    EXPECT_EQ(d.SlotColumnText(2), "5");
    EXPECT_EQ(d.SlotLabel(1), "C");
    EXPECT_TRUE(d.RadioChecked(1)); // both bound: slot 1 again
    // A slot above 0 means that the dialog still waits: with both inputs bound, a further click
    // would replace the first one.
    EXPECT_EQ(slot, 1);
}

TEST_F(OperationDialogs, DivideShowsItsValueAndTheClickedLabel) {
    auto& d = Open(ID_OP_DIVVALUE);
    EXPECT_EQ(d.ValueName(), "divide_by");
    // The default value is shown padded with blanks to eight characters, the same width as the
    // result cells of a run.
    EXPECT_EQ(d.ValueText(), "1       ");
    Click(1);
    EXPECT_EQ(d.SlotLabel(1), "close");
    // This replaces the dialog that d refers to, so the checks from here on go through the new
    // reference or the dialog member.
    EXPECT_EQ(Open(ID_OP_OUTLIERS).ValueText(), "2       ");
    EXPECT_FALSE(Open(ID_OP_SQRT).HasValue());
    EXPECT_EQ(dialog->ValueText(), "none");
}

TEST_F(OperationDialogs, OkNeedsEveryInputBound) {
    auto& d = Open(ID_OP_SUB2);
    Click(1);
    // Drops the beep of the opening, so that the one counted below belongs to the failed OK.
    messages.Clear();
    EXPECT_FALSE(d.Ok());
    EXPECT_EQ(d.Hint(), "Error - Input data 2 undefined. Click on a column cell to select.");
    EXPECT_EQ(messages.Beeps(), 1);
    // The failed check moves the wait to the unbound slot, so the next click fills input 2 and the
    // user need not choose it first.
    EXPECT_TRUE(d.RadioChecked(2));
    EXPECT_TRUE(d.IsOpen());
    Click(2);
    EXPECT_TRUE(d.Ok());
    // -1 ends the wait for a column; OK and Cancel both leave it so.
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(OperationDialogs, CancelEndsTheWait) {
    auto& d = Open(ID_OP_ABS);
    d.Cancel();
    EXPECT_EQ(slot, -1);
    EXPECT_FALSE(d.WaitsForColumn());
}

// The value box gives its leading number, 2.5, and the text after it is ignored. The run then
// offers column 3, one past the last used column 2, and writes there once the output dialog is
// accepted.
TEST_F(OperationDialogs, RunWritesAfterTheLastUsedColumnUnderTheAcceptedLabel) {
    auto& d = Open(ID_OP_ADDVALUE);
    Click(1);
    d.ValueText() = "2.5 and some text";
    ASSERT_TRUE(d.Ok());
    EXPECT_EQ(binding.parameters[0], 2.5f);
    bool shown = false;
    // The first callback stands in for the user at the Output dialog, and calling Ok there accepts
    // the output. The second supplies a new workbook, which this operation does not need, so it is
    // null.
    const bool written = RunOperation(
        wb, d.Row(), binding, messages,
        [&](OperationOutputDialogLogic& out) {
            shown = true;
            EXPECT_EQ(out.LabelText(), "sum");
            EXPECT_EQ(out.ColumnText(), "3");
            EXPECT_EQ(std::string(out.Hint()), kOperationOutputHint);
            out.LabelText() = "close plus two and a half";
            out.Ok(binding);
        },
        nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(written);
    // The label is cut to 19 characters, which leaves the blank after "and". The values are 3, 1
    // and 2 plus 2.5 each, and the empty cell stays empty instead of becoming 2.5.
    EXPECT_EQ(Column(3), "close plus two and |5.5000  |3.5000  |4.5000  |empty|");
    EXPECT_EQ(wb.lastUsedColumn, 3);
    EXPECT_TRUE(wb.cellsChanged);
}

TEST_F(OperationDialogs, CancelledOutputOrFailedRunChangesNothing) {
    auto& d = Open(ID_OP_DIV2);
    Click(1);
    Click(2);
    ASSERT_TRUE(d.Ok());
    // A callback that returns without calling Ok counts as Cancel: the run reports false and
    // column 3 keeps its letter and its empty cells.
    EXPECT_FALSE(RunOperation(
        wb, d.Row(), binding, messages, [](OperationOutputDialogLogic&) {}, nullptr));
    EXPECT_EQ(wb.lastUsedColumn, 2);
    EXPECT_EQ(Column(3), "C|||||");

    auto& diff = Open(ID_OP_DIFF);
    Click(1);
    // A difference over 4 rows cannot be formed from four rows of data, so the run fails before
    // the Output dialog would be shown.
    diff.ValueText() = "4";
    ASSERT_TRUE(diff.Ok());
    messages.Clear();
    bool shown = false;
    EXPECT_FALSE(RunOperation(
        wb, diff.Row(), binding, messages, [&](OperationOutputDialogLogic&) { shown = true; },
        nullptr));
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kOperationTooLargeMessage});
    EXPECT_EQ(wb.lastUsedColumn, 2);
}

// Statistics skips the Output dialog and writes to the workbook that the second callback returns.
// That workbook must outlive the call, hence the local variable captured by reference.
TEST_F(OperationDialogs, StatisticsFillsANewWorkbook) {
    wb.fileName = "prices.txt";
    auto& d = Open(ID_OP_STATISTICS);
    Click(1);
    ASSERT_TRUE(d.Ok());
    Workbook stats;
    bool outputShown = false;
    ASSERT_TRUE(RunOperation(
        wb, d.Row(), binding, messages, [&](OperationOutputDialogLogic&) { outputShown = true; },
        [&]() -> Workbook* {
            stats.title = kStatisticsTitle;
            stats.InitialUpdate(nullptr);
            return &stats;
        }));
    EXPECT_FALSE(outputShown);
    EXPECT_EQ(stats.rowCount, 16);
    EXPECT_EQ(stats.columnCount, 20);
    EXPECT_EQ(stats.lastUsedColumn, 2);
    EXPECT_EQ(stats.data.ColWidth(1), 1300);
    EXPECT_EQ(stats.data.ColWidth(2), 1700);
    // Only 3, 1 and 2 count, as the empty cell is left out. The deviation divides by the number of
    // values: the squares 1, 1 and 0 give 2/3, whose root is 0.816497. Rows are counted from 1,
    // below the label row.
    const std::pair<const char*, const char*> rows[] = {
        {"File", "prices.txt, close"}, {"mean", "2.000000"},    {"range", "2.000000"},
        {"median", "2.000000"},        {"std_dev", "0.816497"}, {"max", "3.000000 at row 1"},
        {"min", "1.000000 at row 2"},  {"sum", "6.000000"},     {"total_data", "3"},
    };
    for (std::int32_t r = 1; r <= 9; ++r) {
        EXPECT_EQ(stats.data.Cell(r, 1), rows[r - 1].first);
        EXPECT_EQ(stats.data.Cell(r, 2), rows[r - 1].second);
    }
    EXPECT_EQ(stats.data.Cell(15, 0), "15");
    EXPECT_EQ(wb.lastUsedColumn, 2); // the source is unchanged
}

// Each menu command must find its operation, and the equal counts then show that the catalogue
// holds no operation without an item, given that command ids do not repeat.
TEST(OperationCatalogueTable, MatchesTheMenu) {
    std::size_t menuItems = 0;
    bool label = false;
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != MenuId::Operations) continue;
        // Make label... has a dialog of its own, not the operations' pair.
        if (row.id == ID_OP_MAKE_LABEL) {
            label = true;
            continue;
        }
        ++menuItems;
        EXPECT_NE(FindOperation(row.id), nullptr) << row.text;
    }
    EXPECT_EQ(menuItems, OperationCatalogue().size());
    EXPECT_TRUE(label);
    // These texts are compared letter by letter, odd spellings included. The label of "outliers"
    // is one blank, not an empty text.
    EXPECT_EQ(FindCommandRow(ID_OP_SUB2)->text, "Substract 2 columns..");
    EXPECT_EQ(FindOperation("multiply2")->outputLabel, "mulitply");
    EXPECT_EQ(FindOperation("outliers")->outputLabel, " ");
    EXPECT_EQ(FindOperation("differleastsquare")->outputLabel, "differleastsq");
    EXPECT_FALSE(FindOperation("statistics")->hasOutput);
    // A catalogue row without a dispatch row would open its dialog but have nothing to run, so
    // each keyword is looked up there too.
    for (const OperationRow& row : OperationCatalogue()) {
        bool dispatched = false;
        for (const OperationDispatchRow& d : OperationDispatchTable())
            dispatched |= d.keyword == row.keyword;
        EXPECT_TRUE(dispatched) << row.keyword;
    }
}

} // namespace
} // namespace tavo
