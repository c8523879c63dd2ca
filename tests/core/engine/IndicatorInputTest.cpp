// The input binding, the Indicator Input and Output dialogs' logic and the
// run that joins them.

#include "EngineTestSupport.h"
#include "engine/DispatchIndicator.h"
#include "engine/DispatchTable.h"
#include "engine/IndicatorDialogs.h"
#include "engine/RunIndicator.h"
#include "support/Progress.h"
#include "support/RecordingMessages.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace tavo;
using tavo::testing::FillWorkbook;

namespace {

// Roles of a price file: date, time, open, high, low, close, vol, oi.
const ColumnRoles kPriceRoles = {0, -1, 1, 2, 3, 4, 5, 6};

// The column is a grid column, one more than the number in the roles: high has role 2 and so binds
// to column 3. 0 stands for a label that is recognised but has no column, -1 for a label that
// matches no prefix.
struct LabelCase {
    const char* label;
    std::int16_t column;
};

class BindingByLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BindingByLabel, FollowsThePrefixTable) {
    EXPECT_EQ(BoundColumnForLabel(GetParam().label, kPriceRoles), GetParam().column)
        << GetParam().label;
}

// A prefix matches in lower case, capitalised or all capitals, but not in other mixtures such as
// "hIGH". The longer prefix has to be tried first: "openint" and "Openi" reach column 7, while
// "OPENINT" matches only as "OPEN" and gets column 2. "clos" is enough for close, whereas "hig" is
// too short for high.
INSTANTIATE_TEST_SUITE_P(
    Labels, BindingByLabel,
    ::testing::Values(LabelCase{"high", 3}, LabelCase{"High2", 3}, LabelCase{"HIGH", 3},
                      LabelCase{"hIGH", -1}, LabelCase{"low", 4}, LabelCase{"Lowest", 4},
                      LabelCase{"close", 5}, LabelCase{"clos", 5}, LabelCase{"CLOSE", 5},
                      LabelCase{"vol", 6}, LabelCase{"Volume", 6}, LabelCase{"openint", 7},
                      LabelCase{"Openi", 7}, LabelCase{"OPENINT", 2}, LabelCase{"open", 2},
                      LabelCase{"Open", 2}, LabelCase{"OPEN", 2}, LabelCase{"date", 1},
                      LabelCase{"DATE", 1}, LabelCase{"user", 0}, LabelCase{"User1", 0},
                      LabelCase{"price", -1}, LabelCase{"", -1}, LabelCase{"hig", -1}));

// A known label without a role must give 0 and not -1. Adding one to the role of -1 gives just
// that.
TEST(BindingByLabel, MissingRoleLeavesTheSlotUnbound) {
    EXPECT_EQ(BoundColumnForLabel("high", kNoRoles), 0);
    EXPECT_EQ(BoundColumnForLabel("openint", kNoRoles), 0);
}

LibraryEntry Entry(std::string keyword, std::vector<std::string> inputs,
                   std::vector<std::string> outputs, std::vector<float> params = {}) {
    LibraryEntry e;
    e.keyword = std::move(keyword);
    e.inputLabels = std::move(inputs);
    e.outputLabels = std::move(outputs);
    // The names p1, p2 and so on are made before the defaults are moved into the entry, because
    // the size of a moved-from vector can no longer be relied on.
    for (std::size_t i = 0; i < params.size(); ++i)
        e.parameterNames.push_back("p" + std::to_string(i + 1));
    e.parameterDefaults = std::move(params);
    return e;
}

// A price workbook of 30 data rows: date open high low close vol oi.
struct PriceBook {
    Workbook wb;
    PriceBook() {
        std::vector<std::vector<std::string>> cols(7);
        // Each value tells where it came from: cols[c] lands in grid column c + 1, and index r in
        // row r + 1. Close is cols[4], so column 5 holds 400 in row 1 and 429 in row 30.
        for (int r = 0; r < 30; ++r) {
            cols[0].push_back(std::to_string(950101 + r));
            for (int c = 1; c < 7; ++c)
                cols[c].push_back(std::to_string(c * 100 + r));
        }
        FillWorkbook(wb, {"Date", "Open", "High", "Low", "Close", "Vol", "OI"}, cols, 30);
        // FillWorkbook assigns no roles itself. Without this line the price labels would find no
        // columns to bind to.
        wb.roles = kPriceRoles;
        wb.fileName = "prices.txt";
    }
};

// The binding and the active slot live outside the dialog, which works on them by reference. Tests
// can therefore inspect them after the dialog has closed, or open two dialogs on the same binding.
struct InputFixture : ::testing::Test {
    RecordingMessages m;
    InputBinding binding;
    std::int16_t active = 0;

    IndicatorInputDialogLogic Open(Workbook& wb, const LibraryEntry& e) {
        // The binding has to be set up for the entry before the dialog is initialised, since the
        // dialog shows the columns found in it.
        BeginIndicatorInput(wb, e, binding);
        IndicatorInputDialogLogic dlg(wb, e, m, binding, active);
        dlg.Initialise();
        return dlg;
    }
};

// Slots are numbered from 1 in the dialog and from 0 in the binding. The three labels find columns
// 3, 4 and 5 through the roles of the price file.
TEST_F(InputFixture, PriceLabelsBindWithoutAClick) {
    PriceBook book;
    auto dlg = Open(book.wb, Entry("stoch", {"high", "low", "close"}, {"k"}, {14}));
    EXPECT_EQ(dlg.SlotColumnText(1), "3");
    EXPECT_EQ(dlg.SlotColumnText(2), "4");
    EXPECT_EQ(dlg.SlotColumnText(3), "5");
    EXPECT_EQ(dlg.SlotLabel(2), "low");
    EXPECT_EQ(dlg.FileName(), "prices.txt");
    EXPECT_EQ(dlg.Keyword(), "stoch");
    EXPECT_EQ(dlg.Hint(), kIndicatorInputHint);
    // Opening the dialog beeps once, so tests that count the beeps of OK clear the recorder first.
    EXPECT_EQ(m.Beeps(), 1);
    // All bound: the active slot stays 1.
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(dlg.RadioChecked(1));
    // Only as many radio buttons are enabled as the entry has inputs, here three.
    EXPECT_TRUE(dlg.RadioEnabled(3));
    EXPECT_FALSE(dlg.RadioEnabled(4));
    EXPECT_TRUE(dlg.Ok());
    // -1 says that no dialog is waiting for a column any more.
    EXPECT_EQ(active, -1);
    EXPECT_FALSE(dlg.IsOpen());
    EXPECT_EQ(binding.parameters[0], 14.0f);
}

TEST_F(InputFixture, NewWorkbookFillsInputsClickByClick) {
    Workbook wb;
    wb.InitialUpdate(nullptr);
    auto dlg = Open(wb, Entry("x", {"high", "low", "close"}, {"o"}));
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(dlg.SlotColumnText(s), "?");
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(dlg.WaitsForColumn());
    // A pick goes to the active slot, takes over the label of the picked column and makes the next
    // unbound slot active. Once every slot is bound, the active slot goes back to 1.
    dlg.PickColumn(4, "D", 29);
    EXPECT_EQ(dlg.SlotColumnText(1), "4");
    EXPECT_EQ(dlg.SlotLabel(1), "D");
    EXPECT_EQ(active, 2);
    dlg.PickColumn(2, "B", 29);
    EXPECT_EQ(active, 3);
    dlg.PickColumn(7, "G", 29);
    EXPECT_EQ(active, 1); // all bound
    EXPECT_EQ(binding.slots[2].column, 7);
}

TEST_F(InputFixture, GapInTheBindingIsFilledFirst) {
    Workbook wb;
    wb.InitialUpdate(nullptr);
    auto dlg = Open(wb, Entry("x", {"a", "b", "c"}, {"o"}));
    dlg.PickColumn(1, "A", 29); // slot 1, then 2 is next
    dlg.SelectSlot(3);
    EXPECT_TRUE(dlg.RadioChecked(3));
    EXPECT_FALSE(dlg.RadioChecked(2));
    // Slot 3 is filled while slot 2 is still empty, so the next active slot is 2: the dialog looks
    // for an unbound slot and does not simply count on from the last one.
    dlg.PickColumn(3, "C", 29);
    EXPECT_EQ(active, 2);
    dlg.SelectSlot(1);
    // Slot 1 is already bound, and picking for it again replaces its column. Slot 2 is still the
    // gap and becomes active once more.
    dlg.PickColumn(5, "E", 29);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(binding.slots[0].column, 5);
    // A disabled radio cannot be chosen.
    dlg.SelectSlot(4);
    EXPECT_EQ(active, 2);
}

// A whole number that fits into 16 bits is shown without decimals, other values with four. Texts
// are padded with spaces to eight characters, but a longer one such as "40000.0000" is not cut. A
// value as small as 0.00001 shows as zero.
TEST_F(InputFixture, ParameterBoxesUseWholeOrFourDecimals) {
    PriceBook book;
    auto dlg = Open(book.wb, Entry("x", {"close"}, {"o"}, {14, 2.5f, 0, 40000, 1.0e-5f, 9}));
    // The entry has six parameters, but the dialog offers boxes for five.
    EXPECT_EQ(dlg.ParameterCount(), 5);
    EXPECT_EQ(dlg.ParameterName(1), "p1");
    EXPECT_EQ(dlg.ParameterText(1), "14      ");
    EXPECT_EQ(dlg.ParameterText(2), "2.5000  ");
    EXPECT_EQ(dlg.ParameterText(3), "0       ");
    // 40000 is not a 16-bit whole number.
    EXPECT_EQ(dlg.ParameterText(4), "40000.0000");
    EXPECT_EQ(dlg.ParameterText(5), "0.0000  ");
    // The sixth keeps its default without being shown.
    EXPECT_EQ(binding.parameters[5], 9.0f);
}

struct OkCase {
    const char* name;
    // These are texts as a user would type them, so that the cases can also hold words, "nan" and
    // numbers too large for a float.
    std::vector<std::string> boxes; // parameter boxes 1..n
    const char* hint;               // nullptr: accepted
};

// GoogleTest finds this function by its name and prints the case with it, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const OkCase& c, std::ostream* os) {
    *os << c.name;
}

// InputFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class OkChecks : public InputFixture, public ::testing::WithParamInterface<OkCase> {};

TEST_P(OkChecks, ChecksParametersInOrder) {
    PriceBook book; // 30 data rows
    // One default for each box, so that the dialog has a parameter behind every text written
    // below.
    std::vector<float> defaults(GetParam().boxes.size(), 1.0f);
    auto dlg = Open(book.wb, Entry("x", {"close"}, {"o"}, defaults));
    for (std::size_t k = 0; k < GetParam().boxes.size(); ++k)
        dlg.ParameterText(static_cast<int>(k + 1)) = GetParam().boxes[k];
    // Forgets the beep of opening, so that the counts below belong to OK alone.
    m.Clear();
    const bool ok = dlg.Ok();
    if (!GetParam().hint) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(m.Beeps(), 0);
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(dlg.Hint(), GetParam().hint);
    EXPECT_EQ(m.Beeps(), 1);
    EXPECT_TRUE(dlg.IsOpen());
    // After a refusal the dialog stays open and a slot is still active, so the user can correct
    // the input and press OK again.
    EXPECT_GT(active, 0);
}

// With 30 data rows the longest accepted period is 25; 25.5 is already refused. 1e39 is beyond the
// range of a float and ends like infinity, as too long. NaN needs a check of its own because every
// ordered comparison with it is false. In the last case the whole text would be 1999 and too long,
// but the nineteen characters that are read give a small number.
INSTANTIATE_TEST_SUITE_P(
    Boxes, OkChecks,
    ::testing::Values(
        OkCase{"PeriodOf25Passes", {"25"}, nullptr},
        OkCase{
            "PeriodOf26IsTooLong", {"26"}, "Error - Not enough data or parameter 1 is too long."},
        OkCase{
            "FractionAboveLimit", {"25.5"}, "Error - Not enough data or parameter 1 is too long."},
        OkCase{"Negative", {"-1"}, "Error - Negative parameter 1 not accepted."},
        OkCase{"SecondNegative", {"3", "-0.5"}, "Error - Negative parameter 2 not accepted."},
        OkCase{"FifthTooLong",
               {"1", "1", "1", "1", "99"},
               "Error - Not enough data or parameter 5 is too long."},
        OkCase{"TextReadsAsZero", {"abc"}, nullptr},
        // Not finite numbers are refused as a period would be that is
        // too long for the data.
        OkCase{"NotANumber", {"nan"}, "Error - Parameter 1 is not a number."},
        OkCase{"SecondIsInfinite",
               {"3", "inf"},
               "Error - Not enough data or parameter 2 is too long."},
        OkCase{"BeyondFloat", {"1e39"}, "Error - Not enough data or parameter 1 is too long."},
        OkCase{"NegativeInfinity", {"-inf"}, "Error - Negative parameter 1 not accepted."},
        OkCase{"OnlyNineteenCharactersRead", {"0000000000000000001999"}, nullptr}));

// "mine" matches no prefix and stays unbound, so slot 2 is active from the start. The test then
// moves to slot 3 to show that a refused OK brings the active slot back to the input that is
// undefined.
TEST_F(InputFixture, UnboundInputSelectsItsSlot) {
    PriceBook book;
    auto dlg = Open(book.wb, Entry("x", {"close", "mine", "high"}, {"o"}));
    EXPECT_EQ(dlg.SlotColumnText(2), "?");
    EXPECT_EQ(active, 2);
    dlg.SelectSlot(3);
    m.Clear();
    EXPECT_FALSE(dlg.Ok());
    EXPECT_EQ(dlg.Hint(), "Error - Input data 2 undefined. Click on a column cell to select.");
    EXPECT_EQ(active, 2);
    EXPECT_TRUE(dlg.RadioChecked(2));
    EXPECT_EQ(m.Beeps(), 1);
    // The pick answers the hint: it goes back to the first one.
    dlg.PickColumn(6, "Vol", 30);
    EXPECT_EQ(dlg.Hint(), kIndicatorInputHint);
    EXPECT_TRUE(dlg.Ok());
    EXPECT_EQ(binding.slots[1].column, 6);
}

TEST_F(InputFixture, ColumnGoneFromTheGridIsUndefined) {
    PriceBook book;
    auto dlg = Open(book.wb, Entry("x", {"close"}, {"o"}));
    // Close is bound to column 5, but a grid of four columns ends at column 3. OK therefore has to
    // check the bound columns against the grid as it is now, not as it was when they were bound.
    book.wb.data.SetCols(4);
    book.wb.SyncCounts();
    EXPECT_FALSE(dlg.Ok());
    EXPECT_EQ(dlg.Hint(), "Error - Input data 1 undefined. Click on a column cell to select.");
}

TEST_F(InputFixture, CancelEndsWaitingForColumns) {
    PriceBook book;
    auto dlg = Open(book.wb, Entry("x", {"mine"}, {"o"}));
    EXPECT_TRUE(dlg.WaitsForColumn());
    dlg.Cancel();
    EXPECT_EQ(active, -1);
    EXPECT_FALSE(dlg.WaitsForColumn());
    // With the active slot at -1 a pick has nowhere to go and must leave the binding as it was:
    // the slot keeps the -1 of an unbound input.
    dlg.PickColumn(2, "Open", 30);
    EXPECT_EQ(binding.slots[0].column, -1);
}

TEST_F(InputFixture, ReopeningRebindsByLabel) {
    PriceBook book;
    {
        auto dlg = Open(book.wb, Entry("x", {"close"}, {"o"}));
        dlg.SelectSlot(1);
        dlg.PickColumn(2, "Open", 30);
        EXPECT_EQ(binding.slots[0].column, 2);
        dlg.Cancel();
    }
    // Opening again runs BeginIndicatorInput, which binds by label afresh. The column 2 picked in
    // the cancelled dialog is gone, and close is back at column 5 with its own label.
    auto again = Open(book.wb, Entry("x", {"close"}, {"o"}));
    EXPECT_EQ(binding.slots[0].column, 5);
    EXPECT_EQ(again.SlotLabel(1), "close");
}

TEST(IndicatorOutput, ShowsLabelsAndColumnsAndKeepsNineteenCharacters) {
    Workbook wb;
    wb.fileName = "f.txt";
    // The entry has four outputs but the dialog shows three. The last argument is the first output
    // column, so they are shown at 8, 9 and 10.
    IndicatorOutputDialogLogic out(wb, Entry("x", {"close"}, {"upper", "lower", "mid", "more"}), 8);
    EXPECT_EQ(out.FileName(), "f.txt");
    EXPECT_STREQ(out.Hint(), "Rename the output column label, or accept and click OK.");
    ASSERT_EQ(out.OutputCount(), 3);
    EXPECT_EQ(out.LabelText(1), "upper");
    EXPECT_EQ(out.ColumnText(1), "8");
    EXPECT_EQ(out.ColumnText(3), "10");
    out.LabelText(2) = "a label of many characters";
    out.ColumnText(1) = "99"; // for information only
    InputBinding binding;
    EXPECT_FALSE(out.Accepted());
    // Labels reach the binding only through OK. They are cut to nineteen characters there, so "a
    // label of many characters" ends after "cha".
    out.Ok(binding);
    EXPECT_TRUE(out.Accepted());
    EXPECT_EQ(binding.outputLabels[0], "upper");
    EXPECT_EQ(binding.outputLabels[1], "a label of many cha");
    EXPECT_EQ(binding.outputLabels[2], "mid");
}

// The run, end to end, with a stand-in algorithm: Out1 = In1 + P1, Out2 =
// In2 (which the entry may not name), empty rows kept empty.
void AddP1(IndicatorRun& run) {
    // Leaving without touching the error keeps the failure preset for a dispatch, which is how a
    // keyword that nobody handles becomes an error.
    if (run.keyword != "addp1") return;
    for (std::int32_t k = 0; k < run.rowCount; ++k) {
        // The vectors are indexed and not grown, so inputs and outputs must already have rowCount
        // elements when the algorithm is called.
        const float x = run.In1[static_cast<std::size_t>(k)];
        run.Out1[static_cast<std::size_t>(k)] = x == EMPTY_VALUE ? EMPTY_VALUE : x + run.P1;
        run.Out2[static_cast<std::size_t>(k)] = run.In2[static_cast<std::size_t>(k)];
    }
    run.error = 0;
}

struct RunFixture : InputFixture {
    PriceBook book;
    bool outputShown = false;

    // Takes the path of a user: open the Input dialog, press OK, run, then answer the Output
    // dialog through the callback. False can mean a refused OK or a failed run, and outputShown
    // tells whether the second dialog was reached.
    bool Run(const LibraryEntry& e,
             const std::function<void(IndicatorOutputDialogLogic&)>& output) {
        auto dlg = Open(book.wb, e);
        if (!dlg.Ok()) return false;
        return RunIndicator(
            book.wb, e, binding, m,
            [&](IndicatorOutputDialogLogic& o) {
                outputShown = true;
                output(o);
            },
            AddP1);
    }
};

TEST_F(RunFixture, WritesOutputsAfterTheLastUsedColumn) {
    // Makes one close value empty to follow it through the run: row 3 of the result must be empty
    // too, and not a sum made with the marker value.
    book.wb.data.SetCell(3, 5, "empty");
    const bool ok = Run(Entry("addp1", {"close"}, {"plus", "copy"}, {2}), [&](auto& o) {
        o.LabelText(1) = "renamed";
        o.Ok(binding);
    });
    ASSERT_TRUE(ok);
    EXPECT_TRUE(outputShown);
    EXPECT_EQ(binding.outputStartColumn, 8);
    EXPECT_EQ(book.wb.data.Cell(0, 8), "renamed");
    // Close in row 1 is 400 and the parameter is 2; numbers are written with four decimals.
    EXPECT_EQ(book.wb.data.Cell(1, 8), "402.0000");
    EXPECT_EQ(book.wb.data.Cell(3, 8), "empty");
    // The second input is not named by the entry: it arrives empty.
    EXPECT_EQ(book.wb.data.Cell(0, 9), "copy");
    EXPECT_EQ(book.wb.data.Cell(1, 9), "empty");
    EXPECT_EQ(book.wb.lastUsedColumn, 9);
    EXPECT_TRUE(book.wb.cellsChanged);
    // The cursor ends on the first data row of the last column written. The start is column 8, as
    // seven were in use, and two outputs make column 9 the last.
    EXPECT_EQ(book.wb.data.Row(), 1);
    EXPECT_EQ(book.wb.data.Col(), 9);
    EXPECT_EQ(m.waitDepth, 0);
    EXPECT_GE(m.waitScopes, 1);
}

TEST_F(RunFixture, CancelledOutputLeavesTheWorkbook) {
    // The callback returns without calling Ok, which counts as a cancelled dialog. The heading "H"
    // and the seven used columns show that nothing was written.
    const bool ok = Run(Entry("addp1", {"close"}, {"plus"}, {2}), [](auto&) {});
    EXPECT_FALSE(ok);
    EXPECT_TRUE(outputShown);
    EXPECT_EQ(book.wb.lastUsedColumn, 7);
    EXPECT_EQ(book.wb.data.Cell(0, 8), "H");
    EXPECT_FALSE(book.wb.cellsChanged);
}

// AddP1 ignores this keyword, so the preset error stays. The callback would accept the output, yet
// it must not be called after a failed dispatch.
TEST_F(RunFixture, FailedDispatchShowsNoOutputDialog) {
    const bool ok = Run(Entry("nosuch", {"close"}, {"o"}), [&](auto& o) { o.Ok(binding); });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(outputShown);
    EXPECT_TRUE(m.Said("Error - Indicator not implemented or an error was encountered."));
    EXPECT_EQ(book.wb.lastUsedColumn, 7);
    EXPECT_EQ(m.waitDepth, 0);
}

// Only the first value is replaced, by the one default of the entry. The other five stay in the
// binding from before.
TEST_F(RunFixture, ParametersBeyondTheEntryKeepTheirValues) {
    binding.parameters = {1, 2, 3, 4, 5, 6};
    auto dlg = Open(book.wb, Entry("x", {"close"}, {"o"}, {7}));
    ASSERT_TRUE(dlg.Ok());
    EXPECT_EQ(binding.parameters, (std::array<float, 6>{7, 2, 3, 4, 5, 6}));
}

TEST_F(RunFixture, RealDispatchOfANotImplementedName) {
    auto e = Entry("volitalityo", {"close"}, {"o"});
    auto dlg = Open(book.wb, e);
    ASSERT_TRUE(dlg.Ok());
    EXPECT_FALSE(RunIndicator(book.wb, e, binding, m, [&](auto& o) { o.Ok(binding); }));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kIndicatorNotImplementedMessage});
}

// A run cancelled while it writes its columns leaves the workbook as it
// was; a finished one is one change that Undo takes back and Redo repeats,
// and the recipe records it.
struct CancelAt : ProgressSink {
    int reports = 0;
    int cancelAt;
    explicit CancelAt(int n) : cancelAt(n) {}
    bool Report(std::string_view, std::uint64_t, std::uint64_t) override {
        // Returning false asks for cancellation. The count is raised before the comparison, so
        // with cancelAt 2 the first report returns true and the second false.
        return ++reports < cancelAt;
    }
};

TEST_F(RunFixture, CancelledWriteLeavesTheWorkbookAndARunUndoes) {
    // Puts all cells, headings included, into one text together with the last used column and the
    // column count, so a comparison also notices a grid that has grown.
    auto dump = [&] {
        std::string s;
        for (std::int32_t r = 0; r < book.wb.data.Rows(); ++r)
            for (std::int32_t c = 0; c < book.wb.data.Cols(); ++c)
                s += std::string(book.wb.data.Cell(r, c)) + "|";
        return s + std::to_string(book.wb.lastUsedColumn) + "/" +
               std::to_string(book.wb.data.Cols());
    };
    const std::string before = dump();
    const auto steps = book.wb.recipe.Size();
    const auto entry = Entry("addp1", {"close", "open"}, {"plus", "copy"}, {2});
    {
        CancelAt sink(2); // the second output column is cancelled
        // The sink applies only within this block; the second run below must not be cancelled.
        ProgressScope scope(&sink, "run");
        EXPECT_FALSE(Run(entry, [&](auto& o) { o.Ok(binding); }));
    }
    EXPECT_EQ(dump(), before);
    // A cancelled run returns false like a failed one but must not be reported as a lack of
    // memory. It also leaves nothing to undo and no step in the recipe.
    EXPECT_FALSE(m.Said(kIndicatorMemoryMessage));
    EXPECT_FALSE(book.wb.history.CanUndo());
    EXPECT_EQ(book.wb.recipe.Size(), steps);

    ASSERT_TRUE(Run(entry, [&](auto& o) { o.Ok(binding); }));
    const std::string after = dump();
    EXPECT_NE(after, before);
    ASSERT_EQ(book.wb.recipe.Size(), steps + 1);
    EXPECT_EQ(book.wb.recipe.Steps().back()[0], "indicator");
    ASSERT_TRUE(book.wb.history.Undo(book.wb));
    EXPECT_EQ(dump(), before);
    // Undo takes back the recipe step together with the cells, so the recipe keeps describing the
    // workbook as it stands.
    EXPECT_EQ(book.wb.recipe.Size(), steps);
    ASSERT_TRUE(book.wb.history.Redo(book.wb));
    EXPECT_EQ(dump(), after);
}

} // namespace

namespace {

// Every entry of the library whose keyword the dispatch table marks as
// looking ahead warns in the Input dialog and carries the sign in the
// Indicators dialog (zigzag and lsf among them); no other entry does,
// until an input reads a column that looks ahead.
TEST(LookAheadWarning, EveryMarkedEntryOfTheLibraryWarns) {
    const auto path = std::filesystem::path(TAVO_SOURCE_DIR) / "data/TAVO.LIB";
    RecordingMessages messages;
    IndicatorsDialogLogic catalogue(path, messages);
    ASSERT_TRUE(catalogue.Create());
    std::vector<std::string> warned;
    for (std::size_t k = 0; k < catalogue.Catalogue().size(); ++k) {
        LibraryEntry entry;
        ASSERT_EQ(IndicatorLibrary::LoadEntry(path, static_cast<std::int32_t>(k), entry),
                  LibraryResult::Ok);
        // The dialog needs an entry with inputs and outputs, so unusable lines are passed over.
        if (!entry.Usable()) continue;
        const bool ahead = KeywordLooksAhead(entry.keyword);
        // The Indicators dialog has only the display text to go by, so the keyword taken from that
        // text must give the same answer as the parsed entry.
        EXPECT_EQ(KeywordLooksAhead(CatalogueKeyword(catalogue.Catalogue()[k])), ahead)
            << catalogue.Catalogue()[k];
        Workbook wb;
        // None of these columns is marked as looking ahead, so a warning can come only from the
        // keyword of the entry.
        FillWorkbook(wb, {"date", "open", "high", "low", "close", "vol", "oi"},
                     std::vector<std::vector<std::string>>(7, std::vector<std::string>(30, "1")),
                     30);
        wb.roles = kPriceRoles;
        InputBinding binding;
        std::int16_t active = 0;
        BeginIndicatorInput(wb, entry, binding);
        IndicatorInputDialogLogic dialog(wb, entry, messages, binding, active);
        dialog.Initialise();
        EXPECT_EQ(dialog.LookAheadWarning(), ahead ? kLookAheadEntryWarning : "") << entry.keyword;
        if (ahead) warned.push_back(entry.keyword);
    }
    // Without this check the loop would also pass if no keyword at all were marked.
    for (const char* keyword : {"bbands", "lsf", "zigzag"})
        EXPECT_NE(std::find(warned.begin(), warned.end(), keyword), warned.end()) << keyword;
}

TEST(LookAheadWarning, AnInputThatLooksAheadWarnsUntilAnotherColumnIsPicked) {
    Workbook wb;
    FillWorkbook(wb, {"date", "close", "upper"},
                 {std::vector<std::string>(30, "950101"), std::vector<std::string>(30, "1"),
                  std::vector<std::string>(30, "2")},
                 30);
    // Date is the first column and close the second; the other roles are absent. The input "close"
    // therefore binds to column 2, which does not look ahead.
    wb.roles = {0, -1, -1, -1, -1, 1, -1, -1};
    wb.data.SetColumnLooksAhead(3, true);
    RecordingMessages messages;
    InputBinding binding;
    std::int16_t active = 0;
    const LibraryEntry sma = Entry("sma", {"close"}, {"sma"}, {5});
    BeginIndicatorInput(wb, sma, binding);
    IndicatorInputDialogLogic dialog(wb, sma, messages, binding, active);
    dialog.Initialise();
    EXPECT_EQ(dialog.LookAheadWarning(), "");
    dialog.SelectSlot(1);
    // "sma" itself does not look ahead, so the warning comes from the marked column alone. It
    // names the column by its letter, C for column 3.
    dialog.PickInputColumn(3, "upper", 30);
    EXPECT_EQ(dialog.LookAheadWarning(), LookAheadInputWarning(1, "C"));
    EXPECT_EQ(dialog.LookAheadWarning(),
              "Warning - Input 1 reads column C, which looks ahead: so will the result.");
    dialog.SelectSlot(1);
    dialog.PickInputColumn(2, "close", 30);
    EXPECT_EQ(dialog.LookAheadWarning(), "");
}

// The samples vary what could make the two readers disagree: leading spaces, a dash as the first
// character, a dash right after the keyword, and the padding with a tab that display texts have.
TEST(LookAheadWarning, CatalogueKeywordEndsAsTheEntrysKeywordDoes) {
    for (const char* line : {"lsf - line", "zigzag-zigzag of moves", "  sma - average", "-x - y",
                             "bbands               \t- bands"}) {
        EXPECT_EQ(CatalogueKeyword(line), IndicatorLibrary::ParseEntry(line).keyword) << line;
    }
}

} // namespace

namespace {

// The binding is the program's: a dialog opened later sets it up for its
// own entry. The older dialog's OK still runs on the inputs it shows, and
// a pick meant for an input it lacks leaves the binding alone.
TEST_F(InputFixture, AnOlderDialogKeepsItsOwnInputs) {
    PriceBook book;
    auto older = Open(book.wb, Entry("x", {"high", "low", "close"}, {"o"}));
    // Opening the second dialog sets the shared binding to one input, but the older dialog still
    // knows its own three.
    auto newer = Open(book.wb, Entry("y", {"mine"}, {"o"}));
    EXPECT_EQ(binding.inputCount, 1);
    EXPECT_EQ(older.InputCount(), 3);
    EXPECT_TRUE(older.RadioEnabled(3));
    // The active slot is shared as well: the older dialog sets it to 3, and the newer one has only
    // a slot 1. The pick therefore fits no input of the newer dialog and is dropped.
    older.SelectSlot(3);
    newer.PickColumn(2, "Open", 30);
    EXPECT_EQ(binding.slots[2].column, 5);
    EXPECT_EQ(newer.SlotColumnText(1), "?");
    // OK writes the inputs of this dialog back into the binding, count and columns, so the run
    // uses what the dialog shows and not what the newer one had set up.
    ASSERT_TRUE(older.Ok());
    EXPECT_EQ(binding.inputCount, 3);
    EXPECT_EQ(binding.slots[0].column, 3);
    EXPECT_EQ(binding.slots[1].column, 4);
    EXPECT_EQ(binding.slots[2].column, 5);
}

} // namespace
