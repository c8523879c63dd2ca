// The sixteen operations on vectors kept as data (vectors/operations.txt):
//   keyword K, value V (P1), in1 ..., in2 ..., out1 ..., error E,
//   stats mean range median std_dev max maxRow min minRow sum total_data,
//   end.
// Each block runs through DispatchOperation as a run would.

#include "operations/OperationCatalogue.h"
#include "support/RecordingMessages.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace tavo {
namespace {

// One block of the file. A list that the block does not give stays empty, which the test takes as
// nothing to compare. The where field names the block's keyword line, so that a failure can be
// found in the file.
struct Vector {
    std::string where, keyword;
    float value = 0;
    std::vector<float> in1, in2, out1, stats;
    int error = 0;
};

// Takes the rest of the line, with "e" standing for an empty cell. Any other word must start with
// a number, as std::stof throws if it finds none.
std::vector<float> Values(std::istringstream& words) {
    std::vector<float> out;
    for (std::string w; words >> w;)
        out.push_back(w == "e" ? EMPTY_VALUE : std::stof(w));
    return out;
}

// The block being read is kept in v across lines and is copied to the result at its "end" line; a
// block without one is dropped. A file that cannot be opened gives no blocks, which
// EveryKeywordHasAVector then reports.
std::vector<Vector> LoadVectors() {
    std::vector<Vector> all;
    const auto path =
        std::filesystem::path(TAVO_SOURCE_DIR) / "tests/core/operations/vectors/operations.txt";
    std::ifstream in(path);
    Vector v;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::istringstream words(line);
        std::string key;
        // Skips blank lines and comment lines. The read is tested first, so key[0] is looked at
        // only when there is a word.
        if (!(words >> key) || key[0] == '#') continue;
        if (key == "keyword") {
            // Starts from a fresh block, so that a value, error or list of the previous one does
            // not carry over.
            v = Vector{};
            v.where = "operations.txt:" + std::to_string(lineNo);
            words >> v.keyword;
        } else if (key == "value") {
            words >> v.value;
        } else if (key == "in1") {
            v.in1 = Values(words);
        } else if (key == "in2") {
            v.in2 = Values(words);
        } else if (key == "out1") {
            v.out1 = Values(words);
        } else if (key == "stats") {
            v.stats = Values(words);
        } else if (key == "error") {
            words >> v.error;
        } else if (key == "end") {
            all.push_back(v);
        } else {
            ADD_FAILURE() << "unknown line " << lineNo << ": " << line;
        }
    }
    return all;
}

// Empty cells must match as such and are never compared by distance. For numbers the tolerance is
// absolute up to 1 and relative above it: a wanted 0.5 allows 0.00001, a wanted 2000 allows 0.02.
void ExpectNear(float got, float want, const std::string& where) {
    if (want == EMPTY_VALUE || got == EMPTY_VALUE) {
        EXPECT_EQ(got == EMPTY_VALUE, want == EMPTY_VALUE)
            << where << " got " << got << " want " << want;
        return;
    }
    EXPECT_NEAR(got, want, 1e-5 * std::max(1.0f, std::fabs(want))) << where;
}

class OperationVector : public ::testing::TestWithParam<Vector> {};

TEST_P(OperationVector, GivesTheExpectedRows) {
    const Vector& v = GetParam();
    OperationRun run;
    run.keyword = v.keyword;
    run.rowCount = static_cast<std::int32_t>(v.in1.size());
    run.In1 = v.in1;
    // Without a second input the column is filled with empty cells to the length of the first, so
    // both series have rowCount entries.
    run.In2 = v.in2.empty() ? ColumnSeries(v.in1.size(), EMPTY_VALUE) : v.in2;
    run.P1 = v.value;
    run.Out1.assign(v.in1.size(), 12345.0f); // every row must be written
    RecordingMessages messages;
    const bool ok = DispatchOperation(run, messages);
    // Stops here on a mismatch, since the code is used below as an index and to decide which
    // results to expect.
    ASSERT_EQ(run.error, v.error) << v.where;
    EXPECT_EQ(ok, v.error == 0);
    if (v.error != 0) {
        // Indexed by the error code: 1 is the general failure, 2 too large and 3 too small. A new
        // code needs an entry here before a block may use it.
        const char* texts[] = {"", kOperationFailedMessage, kOperationTooLargeMessage,
                               kOperationTooSmallMessage};
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{texts[v.error]}) << v.where;
        return;
    }
    EXPECT_TRUE(messages.entries.empty());
    if (!v.out1.empty()) {
        ASSERT_EQ(run.Out1.size(), v.out1.size());
        for (std::size_t i = 0; i < v.out1.size(); ++i)
            ExpectNear(run.Out1[i], v.out1[i], v.where + " row " + std::to_string(i));
    }
    if (!v.stats.empty()) {
        const StatisticsResult& s = run.statistics;
        // The order must be that of the numbers on a stats line, as the two are compared by
        // position. Row numbers and counts become floats only for this comparison.
        const float got[] = {s.mean,   s.range,
                             s.median, s.std_dev,
                             s.max,    static_cast<float>(s.maxRow),
                             s.min,    static_cast<float>(s.minRow),
                             s.sum,    static_cast<float>(s.total_data)};
        ASSERT_EQ(v.stats.size(), std::size(got)) << v.where;
        for (std::size_t i = 0; i < v.stats.size(); ++i)
            ExpectNear(got[i], v.stats[i], v.where + " field " + std::to_string(i));
    }
}

// The file is read to create the tests, before any of them runs, so each block becomes a test of
// its own.
INSTANTIATE_TEST_SUITE_P(Vectors, OperationVector, ::testing::ValuesIn(LoadVectors()),
                         [](const auto& row) {
                             // Test names must be unique. Several blocks may share a keyword, so
                             // the index is added, as in "add2_0".
                             return row.param.keyword + "_" + std::to_string(row.index);
                         });

// Guards against an operation that is dispatched but has no block in the file, which the
// parameterised test could not notice.
TEST(OperationVectors, EveryKeywordHasAVector) {
    std::set<std::string> covered;
    for (const Vector& v : LoadVectors())
        covered.insert(v.keyword);
    for (const OperationDispatchRow& row : OperationDispatchTable())
        EXPECT_TRUE(covered.count(std::string(row.keyword))) << row.keyword;
    EXPECT_EQ(OperationDispatchTable().size(), 16u);
}

// "Add" is not one of the keywords. The message is the one that error code 1 gives.
TEST(OperationVectors, AnUnknownKeywordReportsTheGeneralError) {
    OperationRun run;
    run.keyword = "Add";
    RecordingMessages messages;
    EXPECT_FALSE(DispatchOperation(run, messages));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kOperationFailedMessage});
}

// The four lengths differ on purpose: 1000 rows claimed, 3 and 2 values given, 4 to write. The
// result of the dispatch is left unchecked, as an operation may well report an error on such a
// run; what counts is that it returns with Out1 at its length.
TEST(OperationVectors, ShortSeriesAreNeverReadOrWrittenPast) {
    // A run whose rowCount says more than its series hold stays inside them.
    for (const OperationDispatchRow& row : OperationDispatchTable()) {
        OperationRun run;
        run.keyword = std::string(row.keyword);
        run.rowCount = 1000;
        run.In1 = {1, 2, 3};
        run.In2 = {1, 2};
        run.Out1.assign(4, 0.0f);
        run.P1 = 1;
        RecordingMessages messages;
        DispatchOperation(run, messages);
        EXPECT_EQ(run.Out1.size(), 4u) << row.keyword;
    }
}

// 32767 is the largest 16-bit signed number, so a counter of that size would fail here. The
// maximum stands at index 39999 and is reported as row 40000, since rows count from 1.
TEST(OperationVectors, CountsPast32767Rows) {
    OperationRun run;
    run.keyword = "statistics";
    run.rowCount = 40000;
    run.In1.assign(40000, 1.0f);
    run.In1[39999] = 2.0f;
    RecordingMessages messages;
    ASSERT_TRUE(DispatchOperation(run, messages));
    EXPECT_EQ(run.statistics.total_data, 40000);
    EXPECT_EQ(run.statistics.maxRow, 40000);
}

} // namespace
} // namespace tavo
