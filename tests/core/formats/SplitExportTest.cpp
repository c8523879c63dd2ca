// Export for training: the row ranges of the three parts, warm-up rows,
// the files written beside the chosen name, and each part read back.

#include "formats/SplitExport.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// A table of `rows` data rows: column 1 the row number, column 2 "empty"
// on the rows listed.
std::unique_ptr<Workbook> Numbered(std::int32_t rows, const std::vector<std::int32_t>& empty = {}) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    wb->title = "T(ascii)";
    wb->InitialUpdate(nullptr);
    // Row 0 holds the labels, so the grid needs one row more than there are data rows.
    wb->data.SetRows(rows + 1);
    wb->SyncCounts();
    wb->data.SetCell(0, 1, "n");
    wb->data.SetCell(0, 2, "avg");
    for (std::int32_t r = 1; r <= rows; ++r) {
        wb->data.SetCell(r, 1, std::to_string(r));
        const bool e = std::find(empty.begin(), empty.end(), r) != empty.end();
        wb->data.SetCell(r, 2, e ? "empty" : std::to_string(r * 10));
    }
    // Set by hand because no reader ran here to count the columns.
    wb->lastUsedColumn = 2;
    return wb;
}

// First and last are table rows counted from 1, both inclusive; a part without rows is 0, 0, 0.
// The count can be smaller than the span: with row 7 dropped, the part 4-8 has 4 rows.
struct PartRows {
    std::int32_t rows, first, last;
};

// One table, one set of options and the plan expected from them. The three parts stand in the
// order train, validation, test, and dropped counts the rows left out over the whole table.
struct SplitCase {
    const char* name;
    std::int32_t tableRows;
    std::vector<std::int32_t> emptyRows;
    SplitOptions options;
    std::array<PartRows, 3> expected;
    std::int32_t dropped;
};

SplitOptions Fractions(double a, double b, double c, bool drop = false) {
    SplitOptions o;
    o.fractions = {a, b, c};
    o.dropWarmUp = drop;
    return o;
}

// v and t are the table rows where validation and test begin; train takes what lies before v. On
// 10 rows, 6 and 9 give 1-5, 6-8 and 9-10.
SplitOptions FirstRows(std::int32_t v, std::int32_t t, bool drop = false) {
    SplitOptions o;
    o.byRows = true;
    o.firstRows = {v, t};
    o.dropWarmUp = drop;
    return o;
}

TEST(SplitExport, PartsInTimeOrder) {
    // Shares are cut down to whole rows and the last part with a share takes the rest: 11 rows at
    // 0.7 and 0.15 give 7 and 1, which leaves 3 for test. Dropping comes before the shares are
    // applied: 12 rows less 4 empty ones are 8, so 4, 2 and 2. Start rows, by contrast, keep their
    // table numbers when rows are dropped, so validation from row 6 begins at 7 if 6 is empty.
    const SplitCase cases[] = {
        {"the default 70/15/15",
         100,
         {},
         SplitOptions{},
         {{{70, 1, 70}, {15, 71, 85}, {15, 86, 100}}},
         0},
        {"shares that do not divide",
         11,
         {},
         Fractions(0.7, 0.15, 0.15),
         {{{7, 1, 7}, {1, 8, 8}, {3, 9, 11}}},
         0},
        {"no test share", 7, {}, Fractions(0.5, 0.5, 0.0), {{{3, 1, 3}, {4, 4, 7}, {0, 0, 0}}}, 0},
        {"warm-up rows dropped",
         12,
         {1, 2, 3, 7},
         Fractions(0.5, 0.25, 0.25, true),
         {{{4, 4, 8}, {2, 9, 10}, {2, 11, 12}}},
         4},
        {"warm-up rows kept",
         12,
         {1, 2, 3, 7},
         Fractions(0.5, 0.25, 0.25),
         {{{6, 1, 6}, {3, 7, 9}, {3, 10, 12}}},
         0},
        {"first rows", 10, {}, FirstRows(6, 9), {{{5, 1, 5}, {3, 6, 8}, {2, 9, 10}}}, 0},
        {"first rows past the end",
         10,
         {},
         FirstRows(11, 20),
         {{{10, 1, 10}, {0, 0, 0}, {0, 0, 0}}},
         0},
        {"first rows with warm-up dropped",
         10,
         {1, 2, 6},
         FirstRows(6, 9, true),
         {{{3, 3, 5}, {2, 7, 8}, {2, 9, 10}}},
         3},
        {"every row empty",
         4,
         {1, 2, 3, 4},
         Fractions(0.7, 0.15, 0.15, true),
         {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
         4},
    };
    for (const SplitCase& c : cases) {
        auto wb = Numbered(c.tableRows, c.emptyRows);
        std::string message;
        // The options must pass the check before they are planned; a case that fails here ends the
        // test, because its plan would mean nothing.
        ASSERT_TRUE(CheckSplitOptions(c.options, message)) << c.name << ": " << message;
        const SplitResult r = PlanSplit(*wb, c.options);
        EXPECT_EQ(r.dropped, c.dropped) << c.name;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(r.parts[i].rows, c.expected[i].rows) << c.name << " part " << i;
            EXPECT_EQ(r.parts[i].firstRow, c.expected[i].first) << c.name << " part " << i;
            EXPECT_EQ(r.parts[i].lastRow, c.expected[i].last) << c.name << " part " << i;
        }
    }
}

TEST(SplitExport, RefusesSharesThatDoNotAddUp) {
    std::string message;
    EXPECT_FALSE(CheckSplitOptions(Fractions(0.7, 0.2, 0.2), message));
    EXPECT_EQ(message, "The three shares of a split must add up to 1 (100%).");
    // These shares do add up to 1, so the refusal must come from the single values: one is above 1
    // and two are negative.
    EXPECT_FALSE(CheckSplitOptions(Fractions(1.2, -0.1, -0.1), message));
    // Test may not begin before validation.
    EXPECT_FALSE(CheckSplitOptions(FirstRows(5, 3), message));
    // Row 0 is the label row, so it can't be the start of a part.
    EXPECT_FALSE(CheckSplitOptions(FirstRows(0, 3), message));
    // Equal start rows are allowed; they leave no rows between them for validation.
    EXPECT_TRUE(CheckSplitOptions(FirstRows(3, 3), message));
}

TEST(SplitExport, WritesEachPartReadableAgain) {
    ScratchDir dir;
    // Rows 1, 2 and 15 are dropped, so 17 remain: half is 8 (3-10), a quarter is 4 (11-14), and
    // test gets the other 5. Row 15 would have opened the test part, which therefore starts at 16.
    auto wb = Numbered(20, {1, 2, 15});
    SplitOptions o = Fractions(0.5, 0.25, 0.25, true);
    const SplitResult split = PlanSplit(*wb, o);
    WriteOptions w;
    w.outputType = kFileBrainMaker;
    RecordingMessages m;
    ASSERT_TRUE(WriteSplit(*wb, w, split, dir.Path() / "prices.dat", m));
    EXPECT_EQ(SplitSummary(split),
              "train 8 rows (3-10), validation 4 rows (11-14), test 5 rows (16-20); 3 warm-up "
              "rows left out");
    // The paths are worked out again from the same chosen name that was given to WriteSplit, so
    // this also checks that both agree on the file names.
    const auto paths = SplitPaths(dir.Path() / "prices.dat");
    EXPECT_EQ(paths[1].filename(), "prices-validation.dat");
    // Column 1 of the source table holds its row number, so the first cell of a file tells which
    // table row the part began with.
    std::int32_t expectedFirst[] = {3, 11, 16};
    std::int32_t expectedRows[] = {8, 4, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        RecordingMessages rm;
        Loaded back = LoadFile(kFileBrainMaker, paths[i], rm);
        ASSERT_TRUE(back.ok) << paths[i];
        // The label row must be repeated in every part, not just in the first.
        EXPECT_EQ(Cell(*back.wb, 0, 2), "avg");
        std::int32_t rows = 0;
        // The loaded grid can have more rows than the file, so rowCount can't serve as the number
        // of data rows; count up to the first blank cell instead. The bound keeps the index inside
        // the grid.
        while (rows + 1 < back.wb->rowCount && !Cell(*back.wb, rows + 1, 1).empty())
            ++rows;
        EXPECT_EQ(rows, expectedRows[i]) << paths[i];
        EXPECT_EQ(Cell(*back.wb, 1, 1), std::to_string(expectedFirst[i])) << paths[i];
        for (std::int32_t r = 1; r <= rows; ++r)
            EXPECT_NE(Cell(*back.wb, r, 2), "empty");
    }
    // A part without rows writes no file.
    auto small = Numbered(3);
    // Train takes all 3 rows, so the other two parts are empty. The write must still succeed, with
    // the train file as proof that it did something.
    const SplitResult none = PlanSplit(*small, Fractions(1.0, 0.0, 0.0));
    ASSERT_TRUE(WriteSplit(*small, w, none, dir.Path() / "small.dat", m));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "small-train.dat"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "small-test.dat"));
}

} // namespace
