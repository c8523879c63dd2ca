// Make label: the value H rows ahead against today's, as a new column that
// looks ahead H rows; one change for Undo; one recipe step.

#include "engine/MakeLabel.h"

#include "engine/ColumnSeries.h"
#include "support/RecordingMessages.h"
#include "workbook/Workbook.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavo;

namespace {

// Builds a workbook with row 0 as the header and one data row per price, numbered from 1. Column 1
// holds rising date numbers and column 2 the prices as text, so a case can pass "empty" for a
// missing row. The grid has five columns but only two count as used, which leaves room for the
// labels the tests add in columns 3 and 4.
std::unique_ptr<Workbook> Prices(const std::vector<const char*>& close) {
    auto wb = std::make_unique<Workbook>();
    wb->InitialUpdate(nullptr);
    wb->data.SetRows(static_cast<std::int32_t>(close.size()) + 1);
    wb->data.SetCols(5);
    wb->SyncCounts();
    wb->data.SetCell(0, 1, "date");
    wb->data.SetCell(0, 2, "close");
    for (std::size_t i = 0; i < close.size(); ++i) {
        const auto r = static_cast<std::int32_t>(i + 1);
        wb->data.SetCell(r, 1, std::to_string(1240100 + r));
        wb->data.SetCell(r, 2, close[i]);
    }
    wb->lastUsedColumn = 2;
    return wb;
}

// Drops trailing blanks only, so a padded cell compares equal to its bare text while a leading
// blank would still fail the check.
std::string Trim(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

TEST(MakeLabel, ValuesOfEachKind) {
    // An empty want means that no label exists: a percent change from 0, or a logarithm with a
    // price that is zero or negative. Percent is relative to x0, so 10 to 12.5 gives 2.5 / 10 *
    // 100 = 25. For Sign, a move must exceed the band: 10 to 10.5 with band 0.5 gives 0.
    const struct {
        LabelKind kind;
        double x0, x1, band;
        std::optional<double> want;
    } cases[] = {
        {LabelKind::Diff, 10, 12.5, 0, 2.5},
        {LabelKind::Diff, 10, 7, 0, -3},
        {LabelKind::Percent, 10, 12.5, 0, 25},
        {LabelKind::Percent, 0, 1, 0, std::nullopt},
        {LabelKind::Log, 10, 20, 0, 0.6931471805599453},
        {LabelKind::Log, 0, 20, 0, std::nullopt},
        {LabelKind::Log, 10, -1, 0, std::nullopt},
        {LabelKind::Sign, 10, 10.5, 0, 1},
        {LabelKind::Sign, 10, 9.5, 0, -1},
        {LabelKind::Sign, 10, 10, 0, 0},
        {LabelKind::Sign, 10, 10.5, 0.5, 0}, // within the dead band
        {LabelKind::Sign, 10, 10.75, 0.5, 1},
        {LabelKind::Sign, 10, 9.25, 0.5, -1},
    };
    for (const auto& c : cases) {
        const auto v = LabelValue(c.kind, c.x0, c.x1, c.band);
        // Stops at a mismatch, so that the block below never reads an empty want.
        ASSERT_EQ(v.has_value(), c.want.has_value()) << LabelKindName(c.kind) << " " << c.x0;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.want) << LabelKindName(c.kind) << " " << c.x0 << " " << c.x1;
        }
    }
}

TEST(MakeLabel, ColumnMarkRecipeAndUndo) {
    auto wb = Prices({"10", "11", "empty", "12", "8", "9"});
    RecordingMessages m;
    // The step count before the call is the baseline for both the added step and its removal by
    // Undo.
    const std::size_t steps = wb->recipe.Size();
    LabelOptions o;
    o.column = 2;
    o.horizon = 2;
    o.kind = LabelKind::Diff;
    ASSERT_TRUE(MakeLabel(*wb, o, m));
    EXPECT_EQ(wb->lastUsedColumn, 3);
    // The test sets no label, so the name is built from the kind and the horizon.
    EXPECT_EQ(Trim(wb->data.Cell(0, 3)), "diff2");
    // Row 1 reads the empty row 3; row 2: 12 - 11; row 4: 9 - 12; the
    // last two rows have no row 2 ahead.
    const char* want[] = {"empty", "1.0000", "empty", "-3.0000", "empty", "empty"};
    for (std::int32_t r = 1; r <= 6; ++r)
        EXPECT_EQ(Trim(wb->data.Cell(r, 3)), want[r - 1]) << r;
    EXPECT_TRUE(wb->data.ColumnLooksAhead(3));
    EXPECT_EQ(wb->data.ColumnLookAheadRows(3), 2);
    EXPECT_FALSE(wb->data.ColumnLooksAhead(2));
    ASSERT_EQ(wb->recipe.Size(), steps + 1);
    EXPECT_EQ(wb->recipe.Steps().back(),
              (RecipeStep{"label", "2", "--horizon", "2", "--kind", "diff", "--label", "diff2"}));

    // One change: Undo takes the column, its mark and the step back; Redo
    // brings the horizon back with the column.
    ASSERT_TRUE(wb->history.Undo(*wb));
    EXPECT_EQ(wb->lastUsedColumn, 2);
    EXPECT_FALSE(wb->data.ColumnLooksAhead(3));
    EXPECT_EQ(wb->data.ColumnLookAheadRows(3), 0);
    EXPECT_EQ(wb->recipe.Size(), steps);
    ASSERT_TRUE(wb->history.Redo(*wb));
    EXPECT_EQ(wb->data.ColumnLookAheadRows(3), 2);
    EXPECT_EQ(Trim(wb->data.Cell(2, 3)), "1.0000");

    // The horizon moves with the column when columns move.
    wb->data.RotateColumns(1, 3, 3);
    // The label column now stands first, and the column that took place 3 has no horizon.
    EXPECT_EQ(wb->data.ColumnLookAheadRows(1), 2);
    EXPECT_EQ(wb->data.ColumnLookAheadRows(3), 0);
    // A copy of the column keeps it.
    CellColumn copy = wb->data.CloneColumn(1);
    EXPECT_EQ(copy.LookAheadRows(), 2);
}

TEST(MakeLabel, SignWithDeadBandAndRefusals) {
    auto wb = Prices({"10", "10.2", "11", "9"});
    RecordingMessages m;
    LabelOptions o;
    o.column = 2;
    o.horizon = 1;
    o.kind = LabelKind::Sign;
    o.threshold = 0.5f;
    o.label = "up";
    ASSERT_TRUE(MakeLabel(*wb, o, m));
    // The moves are 0.2, 0.8 and -2 against a band of 0.5, giving 0, 1 and -1; the last row has no
    // row ahead.
    const char* want[] = {"0.0000", "1.0000", "-1.0000", "empty"};
    for (std::int32_t r = 1; r <= 4; ++r)
        EXPECT_EQ(Trim(wb->data.Cell(r, 3)), want[r - 1]) << r;
    EXPECT_EQ(wb->recipe.Steps().back(),
              (RecipeStep{"label", "2", "--horizon", "1", "--kind", "sign", "--threshold", "0.5",
                          "--label", "up"}));

    // With other decimals the recipe says so before the step.
    SetResultDecimals(kShortestDecimals);
    LabelOptions again = o;
    again.label = "up2";
    ASSERT_TRUE(MakeLabel(*wb, again, m));
    // The setting is not tied to a workbook, so it is put back for later tests. The cell checked
    // next keeps the text it was given under the shortest format.
    SetResultDecimals(kDefaultResultDecimals);
    EXPECT_EQ(Trim(wb->data.Cell(2, 4)), "1");
    ASSERT_GE(wb->recipe.Size(), 2u);
    // The label step is last, so the digits step stands one before it.
    EXPECT_EQ(wb->recipe.Steps()[wb->recipe.Size() - 2], (RecipeStep{"digits", "full"}));

    const std::size_t steps = wb->recipe.Size();
    // Each refusal starts again from the accepted options, so only one field is wrong at a time: a
    // column past the grid, a horizon of 0, then a 20-character name.
    LabelOptions bad = o;
    bad.column = 9;
    EXPECT_FALSE(MakeLabel(*wb, bad, m));
    bad = o;
    bad.horizon = 0;
    EXPECT_FALSE(MakeLabel(*wb, bad, m));
    bad = o;
    bad.label = std::string(20, 'x');
    EXPECT_FALSE(MakeLabel(*wb, bad, m));
    // A refused call must leave neither a step nor a column; column 4 is still the last, from the
    // second accepted label.
    EXPECT_EQ(wb->recipe.Size(), steps);
    EXPECT_EQ(wb->lastUsedColumn, 4);
}
