// Gaps and embargoes between split parts, walk-forward folds as a
// time-series split with a gap makes them, train-only scaling statistics,
// the .npy header and the date cells the arrays read.

#include "formats/SplitArrays.h"
#include "formats/SplitExport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavo;

namespace {

// Column 1 holds the row number and column 2 the same text in all rows. No cell is "empty" and no
// column looks ahead until a test says so, so plans start from a default gap of 0.
std::unique_ptr<Workbook> Numbered(std::int32_t rows) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    wb->InitialUpdate(nullptr);
    wb->data.SetRows(rows + 1);
    wb->data.SetCols(5);
    wb->SyncCounts();
    wb->data.SetCell(0, 1, "n");
    wb->data.SetCell(0, 2, "label");
    for (std::int32_t r = 1; r <= rows; ++r) {
        wb->data.SetCell(r, 1, std::to_string(r));
        wb->data.SetCell(r, 2, "1");
    }
    wb->lastUsedColumn = 2;
    return wb;
}

// Table rows counted from 1, both ends inclusive; 0, 0, 0 stands for a part that lost all its
// rows.
struct Rows {
    std::int32_t rows, first, last;
};

// Compares the parts in the order the plan lists them: train, validation, test for a plain split,
// or train and test in turn for folds.
void ExpectParts(const std::vector<const SplitPart*>& parts, const std::vector<Rows>& want,
                 const char* name) {
    // A wrong count returns from this helper before the loop can index past the end of parts. It
    // does not stop the calling test, which goes on with its next case.
    ASSERT_EQ(parts.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(parts[i]->rows, want[i].rows) << name << " part " << parts[i]->name;
        EXPECT_EQ(parts[i]->firstRow, want[i].first) << name << " part " << parts[i]->name;
        EXPECT_EQ(parts[i]->lastRow, want[i].last) << name << " part " << parts[i]->name;
    }
}

} // namespace

TEST(SplitFolds, GapsBetweenThreeParts) {
    auto wb = Numbered(100);
    // All cases start from 70/15/15 on 100 rows. A gap cuts the end of a part that has a later
    // neighbour (70 - 3 = 67, 85 - 3 = 82), so test keeps row 100. An embargo moves the start of a
    // part that has an earlier one (71 + 2 = 73, 86 + 2 = 88), so train keeps row 1. A gap of 20
    // is more than the 15 validation rows and leaves none, while train ends at 50.
    const struct {
        const char* name;
        std::int32_t gap, embargo;
        std::vector<Rows> want;
    } cases[] = {
        {"none", 0, 0, {{70, 1, 70}, {15, 71, 85}, {15, 86, 100}}},
        {"gap: the end of each earlier part", 3, 0, {{67, 1, 67}, {12, 71, 82}, {15, 86, 100}}},
        {"embargo: the start of each later part", 0, 2, {{70, 1, 70}, {13, 73, 85}, {13, 88, 100}}},
        {"both", 3, 2, {{67, 1, 67}, {10, 73, 82}, {13, 88, 100}}},
        {"a gap longer than a part empties it", 20, 0, {{50, 1, 50}, {0, 0, 0}, {15, 86, 100}}},
    };
    for (const auto& c : cases) {
        SplitOptions o;
        o.gap = c.gap;
        o.embargo = c.embargo;
        const SplitResult r = PlanSplit(*wb, o);
        ExpectParts(r.Sets(), c.want, c.name);
    }
    // No gap named: the largest horizon of a look-ahead column.
    wb->data.SetColumnLooksAhead(2, true, 4);
    EXPECT_EQ(DefaultSplitGap(*wb, {}), 4);
    // Naming column 1 alone leaves the look-ahead column out, so no gap is needed.
    EXPECT_EQ(DefaultSplitGap(*wb, {1}), 0);
    // The options leave the gap unset, so the plan fills in 4 and reports it: train ends at 70 - 4
    // = 66 and validation at 85 - 4 = 81.
    const SplitResult r = PlanSplit(*wb, SplitOptions{});
    EXPECT_EQ(r.gap, 4);
    EXPECT_EQ(r.parts[0].lastRow, 66);
    EXPECT_EQ(SplitSummary(r), "train 66 rows (1-66), validation 11 rows (71-81), test 15 rows "
                               "(86-100); gap 4 rows at each boundary");
}

TEST(SplitFolds, WalkForwardAsATimeSeriesSplit) {
    // Worked by hand from the time-series split's rule: the tests end at the
    // last row, each train ends `gap` rows before its test.
    auto wb = Numbered(20);
    // The expected parts come in pairs, train then test, one pair for each fold. With 3 tests of 4
    // rows on 20, the tests start at 9, 13 and 17; a gap of 2 ends the first train at 6. A train
    // count of 0 takes all rows from row 1, a count of 5 keeps the last five before the gap, here
    // 2-6. A test count of 0 becomes 20 / (3 + 1) = 5.
    const struct {
        const char* name;
        std::int32_t folds, test, train, gap, embargo;
        std::vector<Rows> want;
    } cases[] = {
        {"expanding, gap 2",
         3,
         4,
         0,
         2,
         0,
         {{6, 1, 6}, {4, 9, 12}, {10, 1, 10}, {4, 13, 16}, {14, 1, 14}, {4, 17, 20}}},
        {"rolling 5 rows",
         3,
         4,
         5,
         2,
         0,
         {{5, 2, 6}, {4, 9, 12}, {5, 6, 10}, {4, 13, 16}, {5, 10, 14}, {4, 17, 20}}},
        {"embargo adds to the gap",
         2,
         5,
         0,
         1,
         1,
         {{8, 1, 8}, {5, 11, 15}, {13, 1, 13}, {5, 16, 20}}},
        {"test rows by default n / (folds + 1)",
         3,
         0,
         0,
         0,
         0,
         {{5, 1, 5}, {5, 6, 10}, {10, 1, 10}, {5, 11, 15}, {15, 1, 15}, {5, 16, 20}}},
    };
    for (const auto& c : cases) {
        SplitOptions o;
        o.folds = c.folds;
        o.testRows = c.test;
        o.trainRows = c.train;
        o.gap = c.gap;
        o.embargo = c.embargo;
        const SplitResult r = PlanSplit(*wb, o);
        EXPECT_TRUE(r.error.empty()) << c.name << ": " << r.error;
        ExpectParts(r.Sets(), c.want, c.name);
        // The folds are stored flat, so the train and test of fold 1 are entries 0 and 1.
        EXPECT_EQ(r.folds[0].name, "fold1-train");
        EXPECT_EQ(r.folds[1].name, "fold1-test");
    }
    // Four tests of 5 rows use up all 20, so the first would start at row 1 with nothing before it
    // for a gap or a train part.
    SplitOptions o;
    o.folds = 4;
    o.testRows = 5;
    o.gap = 1;
    const SplitResult r = PlanSplit(*wb, o);
    EXPECT_EQ(r.error, "Too few rows for 4 folds of 5 test rows with 1 rows left out before each "
                       "test: the split has 20 rows.");
    // A failed plan reports its error and leaves no half-built folds behind.
    EXPECT_TRUE(r.folds.empty());
}

TEST(SplitFolds, ScalersComeFromTheTrainRowsAlone) {
    auto wb = Numbered(10);
    wb->data.SetCell(3, 1, "empty"); // a missing cell is not counted
    for (std::int32_t r = 1; r <= 10; ++r)
        wb->data.SetCell(r, 2, "5");
    SplitOptions o;
    // Half of 10 rows makes rows 1-5 the train part; the larger values in rows 6-10 would shift
    // the statistics if they leaked in.
    o.fractions = {0.5, 0.2, 0.3};
    o.gap = 0;
    const SplitResult split = PlanSplit(*wb, o);
    SplitArrays arrays;
    arrays.features = {1, 2};
    arrays.scale = ScaleKind::ZScore;
    const auto scales = FitSplitScales(*wb, split, arrays);
    // A split without folds has one train part and so one set of scales. Its columns follow the
    // order of the features: entry 0 is column 1, entry 1 is column 2.
    ASSERT_EQ(scales.size(), 1u);
    const ScaleStats& n = scales[0].columns[0];
    // Train rows 1-5 without row 3: 1, 2, 4, 5 (numpy: mean 3, std
    // sqrt(2.5), median 3, quartiles 1.75 and 4.25).
    EXPECT_EQ(n.count, 4);
    EXPECT_DOUBLE_EQ(n.mean, 3.0);
    // The squared distances from 3 are 4, 1, 1 and 4; their sum is divided by the count of 4, not
    // by 3, which gives 2.5.
    EXPECT_DOUBLE_EQ(n.std, std::sqrt(2.5));
    EXPECT_DOUBLE_EQ(n.median, 3.0);
    // Quartiles interpolate between sorted values: a quarter of the way through 4 values is
    // position 0.75, so 1 + 0.75 * (2 - 1) = 1.75. The upper one is at 2.25, so 4 + 0.25 * (5 - 4)
    // = 4.25.
    EXPECT_DOUBLE_EQ(n.q25, 1.75);
    EXPECT_DOUBLE_EQ(n.q75, 4.25);
    EXPECT_TRUE(n.usable);
    EXPECT_FALSE(scales[0].columns[1].usable); // no spread
    // The text gives the column letter, its label and the train part in which it had no spread.
    EXPECT_EQ(UnscaledColumns(*wb, scales), "B label (train)");

    // The same four values 1, 2, 4, 5 under the other kinds: minimum and full range (1 and 4),
    // middle and half the range (3 and 2), median and distance between the quartiles (3 and 4.25 -
    // 1.75 = 2.5).
    const struct {
        ScaleKind kind;
        double center, spread;
    } kinds[] = {
        {ScaleKind::MinMax, 1, 4}, {ScaleKind::MinMaxSymmetric, 3, 2}, {ScaleKind::Robust, 3, 2.5}};
    for (const auto& k : kinds) {
        const ScaleStats s = FitScale(*wb, 1, split.parts[0], k.kind);
        EXPECT_DOUBLE_EQ(s.center, k.center) << ScaleKindName(k.kind);
        EXPECT_DOUBLE_EQ(s.spread, k.spread) << ScaleKindName(k.kind);
    }
}

TEST(SplitFolds, NpyHeaderAndDateCells) {
    for (const auto& shape :
         std::vector<std::vector<std::int64_t>>{{7}, {3, 2}, {1000000, 32, 10}}) {
        const std::string h = NpyHeader("<f4", shape);
        // The whole header, magic bytes included, is padded to a multiple of 64 so that the array
        // data starts aligned.
        EXPECT_EQ(h.size() % 64, 0u);
        // The length 8 is given because the version ends in a NUL byte, at which a plain C string
        // would stop.
        EXPECT_EQ(h.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
        // Bytes 8 and 9 hold, low byte first, the length of what follows the 10-byte prefix.
        // Without the casts a byte above 127 could count as negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(h[8]) + 256 * static_cast<unsigned char>(h[9]),
                  h.size() - 10);
        EXPECT_EQ(h.back(), '\n');
    }
    // A shape of one dimension needs the trailing comma, or Python would read a number in brackets
    // instead of a tuple.
    EXPECT_NE(NpyHeader("<f4", {7}).find("'shape': (7,)"), std::string::npos);
    EXPECT_NE(
        NpyHeader("<f8", {3, 2}).find("'descr': '<f8', 'fortran_order': False, 'shape': (3, 2)"),
        std::string::npos);

    // Days since 1970 (Python's datetime.date arithmetic).
    const struct {
        const char* cell;
        std::optional<std::int64_t> days;
    } dates[] = {
        {"950101", 9131},
        {"1050101  ", 12784},
        {"20240229", 19782},
        {"1000229", 11016},
        {"1991331", std::nullopt},
        {"2024-02-29", 19782},
        {"2023-02-29", std::nullopt},
        {"empty", std::nullopt},
        {"691231", -1},
        {"951301", std::nullopt},
    };
    for (const auto& d : dates)
        EXPECT_EQ(CellDays(d.cell), d.days) << d.cell;
    // NaN is not equal to itself, so these checks can't use EXPECT_EQ.
    EXPECT_TRUE(std::isnan(CellNumber("empty")));
    // Leading digits are not enough: the whole cell must be a number, apart from blanks around it.
    EXPECT_TRUE(std::isnan(CellNumber("12abc")));
    EXPECT_EQ(CellNumber(" 12.5000  "), 12.5);
}
