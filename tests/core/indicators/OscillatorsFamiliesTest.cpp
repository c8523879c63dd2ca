// Whole runs of the oscillator, volume, momentum and regression keywords:
// their library entries bind price columns and run on realistic bars, and no
// parameter or input shape makes them leave their rows or write NaN.

#include "FamilyShapes.h"
#include "engine/DispatchTable.h"
#include "engine/IndicatorLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace tavo;

namespace {

using test::Shape;

constexpr float kUnwritten = -123456.0f;

// Bars of a drifting price with a few empty rows, as a reader delivers them.
struct Bars {
    std::vector<float> open, high, low, close, vol, oi;
};

Bars MakeBars(int rows, unsigned seed, int emptyEvery) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> step(-1.0f, 1.05f), wick(0.0f, 0.8f);
    std::uniform_int_distribution<int> volume(500, 9000);
    Bars b;
    float price = 60.0f;
    for (int i = 0; i < rows; ++i) {
        const float open = price;
        price = std::max(1.0f, price + step(rng));
        const float top = std::max(open, price) + wick(rng);
        const float bottom = std::min(open, price) - wick(rng);
        const bool empty = emptyEvery > 0 && i % emptyEvery == emptyEvery - 1;
        b.open.push_back(empty ? EMPTY_VALUE : open);
        b.high.push_back(empty ? EMPTY_VALUE : top);
        b.low.push_back(empty ? EMPTY_VALUE : bottom);
        b.close.push_back(empty ? EMPTY_VALUE : price);
        b.vol.push_back(empty ? EMPTY_VALUE : static_cast<float>(volume(rng)));
        b.oi.push_back(static_cast<float>(volume(rng)));
    }
    return b;
}

// The role column a label binds to by the first-characters rule of the
// input dialog; nullptr when it binds none.
const std::vector<float>* RoleColumn(const Bars& b, const std::string& label) {
    auto starts = [&](const char* p, std::size_t n) { return label.compare(0, n, p, n) == 0; };
    for (const char* p : {"high", "High", "HIGH"})
        if (starts(p, 4)) return &b.high;
    for (const char* p : {"low", "Low", "LOW"})
        if (starts(p, 3)) return &b.low;
    for (const char* p : {"close", "Close", "CLOSE"})
        if (starts(p, 4)) return &b.close;
    for (const char* p : {"vol", "Vol", "VOL"})
        if (starts(p, 3)) return &b.vol;
    for (const char* p : {"openint", "Openint"})
        if (starts(p, 5)) return &b.oi;
    for (const char* p : {"OPEN", "Open", "open"})
        if (starts(p, 4)) return &b.open;
    return nullptr;
}

LibraryEntry EntryFor(const std::string& keyword) {
    for (const char* file : {"data/TAVO.LIB", "data/TALIB.LIB"}) {
        std::ifstream in(std::filesystem::path(TAVO_SOURCE_DIR) / file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '/') continue;
            if (line[0] == '*') break;
            LibraryEntry e = IndicatorLibrary::ParseEntry(line);
            if (e.keyword == keyword) return e;
        }
    }
    return {};
}

IndicatorRun RunOf(const std::string& keyword, std::int32_t rows) {
    IndicatorRun run;
    run.keyword = keyword;
    run.rowCount = rows;
    run.Out1.assign(static_cast<std::size_t>(rows), kUnwritten);
    run.Out2.assign(static_cast<std::size_t>(rows), kUnwritten);
    run.Out3.assign(static_cast<std::size_t>(rows), kUnwritten);
    return run;
}

void ExpectRowsWritten(const IndicatorRun& run, int outputs, const std::string& where) {
    const ColumnSeries* outs[3] = {&run.Out1, &run.Out2, &run.Out3};
    for (int k = 0; k < outputs; ++k) {
        int unwritten = 0, notFinite = 0;
        for (float v : *outs[k]) {
            unwritten += v == kUnwritten;
            notFinite += !std::isfinite(v);
        }
        EXPECT_EQ(unwritten, 0) << where << " out" << k + 1;
        EXPECT_EQ(notFinite, 0) << where << " out" << k + 1;
    }
}

class FamilyKeyword : public ::testing::TestWithParam<Shape> {};

// The library entry binds each input to a price column and its defaults run
// to a full column of values on a year of daily bars.
TEST_P(FamilyKeyword, LibraryEntryRunsWithItsDefaults) {
    const Shape& shape = GetParam();
    const LibraryEntry entry = EntryFor(shape.keyword);
    ASSERT_TRUE(entry.Usable()) << shape.keyword;
    ASSERT_EQ(static_cast<int>(entry.inputLabels.size()), shape.inputs) << shape.keyword;
    ASSERT_EQ(static_cast<int>(entry.outputLabels.size()), shape.outputs) << shape.keyword;

    // TA-Lib's forms start their warm-up again after every empty row.
    const bool restartsAtGaps =
        std::any_of(std::begin(test::kTaLibShapes), std::end(test::kTaLibShapes),
                    [&](const Shape& s) { return std::string_view(s.keyword) == shape.keyword; });
    const Bars bars = MakeBars(260, 11, restartsAtGaps ? 0 : 37);
    IndicatorRun run = RunOf(shape.keyword, 260);
    ColumnSeries* ins[5] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
    for (std::size_t s = 0; s < entry.inputLabels.size(); ++s) {
        const std::vector<float>* column = RoleColumn(bars, entry.inputLabels[s]);
        ASSERT_NE(column, nullptr) << shape.keyword << " label " << entry.inputLabels[s];
        *ins[s] = *column;
    }
    float* params[6] = {&run.P1, &run.P2, &run.P3, &run.P4, &run.P5, &run.P6};
    for (std::size_t k = 0; k < entry.parameterDefaults.size(); ++k)
        *params[k] = entry.parameterDefaults[k];
    DispatchAlgorithms(run);
    ASSERT_EQ(run.error, 0) << shape.keyword;
    ExpectRowsWritten(run, shape.outputs, shape.keyword);
    int values = 0;
    for (float v : run.Out1)
        values += v != EMPTY_VALUE;
    EXPECT_GT(values, 150) << shape.keyword << " leaves most rows empty";
}

// Random parameters from 0 to N - 5 (and a few beyond), random empty rows and
// all-empty inputs: every run either fails with a code or writes every row
// with a finite value or EMPTY_VALUE. Under the sanitizers this also shows
// that no run leaves its rows.
TEST_P(FamilyKeyword, AnyParametersStayInsideTheRows) {
    const Shape& shape = GetParam();
    std::mt19937 rng(5);
    for (int trial = 0; trial < 60; ++trial) {
        const int rows = 6 + static_cast<int>(rng() % 40);
        const int emptyEvery = static_cast<int>(rng() % 5);
        Bars bars = MakeBars(rows, static_cast<unsigned>(trial), emptyEvery);
        if (trial % 10 == 9) bars = MakeBars(rows, 1, 1); // nothing but empty rows
        IndicatorRun run = RunOf(shape.keyword, rows);
        const std::vector<float>* byInput[4] = {&bars.high, &bars.low, &bars.close, &bars.vol};
        ColumnSeries* ins[4] = {&run.In1, &run.In2, &run.In3, &run.In4};
        for (int s = 0; s < shape.inputs; ++s)
            *ins[s] = *byInput[s];
        std::uniform_int_distribution<int> period(0, rows - 3);
        run.P1 = static_cast<float>(period(rng));
        run.P2 = trial % 3 == 0 ? 0.0f : static_cast<float>(period(rng)) * 0.5f;
        run.P3 = static_cast<float>(period(rng) % 4);
        run.P4 = static_cast<float>(period(rng));
        run.P5 = static_cast<float>(period(rng) % 3);
        DispatchAlgorithms(run);
        const std::string where = std::string(shape.keyword) + " trial " + std::to_string(trial);
        if (run.error != 0) {
            EXPECT_TRUE(run.error >= 1 && run.error <= 3) << where;
            continue;
        }
        ExpectRowsWritten(run, shape.outputs, where);
    }
}

// A period of 40000 wraps to a negative 16-bit period that the size test
// lets through on a long series; the run stays inside its rows.
TEST_P(FamilyKeyword, WrappedPeriodStaysInsideTheRows) {
    const Shape& shape = GetParam();
    const int rows = 40100;
    const Bars bars = MakeBars(rows, 3, 0);
    IndicatorRun run = RunOf(shape.keyword, rows);
    const std::vector<float>* byInput[4] = {&bars.high, &bars.low, &bars.close, &bars.vol};
    ColumnSeries* ins[4] = {&run.In1, &run.In2, &run.In3, &run.In4};
    for (int s = 0; s < shape.inputs; ++s)
        *ins[s] = *byInput[s];
    run.P1 = run.P2 = run.P3 = 40000.0f;
    run.P4 = 1.0f;
    DispatchAlgorithms(run);
    if (run.error == 0) ExpectRowsWritten(run, shape.outputs, shape.keyword);
}

// Inputs shorter than the row count: the run gives up instead of reading
// past them.
TEST_P(FamilyKeyword, ShortInputsGiveUp) {
    const Shape& shape = GetParam();
    const Bars bars = MakeBars(20, 4, 0);
    IndicatorRun run = RunOf(shape.keyword, 30);
    const std::vector<float>* byInput[4] = {&bars.high, &bars.low, &bars.close, &bars.vol};
    ColumnSeries* ins[4] = {&run.In1, &run.In2, &run.In3, &run.In4};
    for (int s = 0; s < shape.inputs; ++s)
        *ins[s] = *byInput[s];
    run.P1 = 3;
    run.P2 = 2;
    run.P3 = 2;
    run.P4 = 1;
    DispatchAlgorithms(run);
    EXPECT_EQ(run.error, 1) << shape.keyword;
}

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) {
    std::string name;
    for (const char* c = info.param.keyword; *c; ++c)
        name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, FamilyKeyword, ::testing::ValuesIn(test::kOscillatorShapes),
                         ShapeName);

INSTANTIATE_TEST_SUITE_P(TaLib, FamilyKeyword, ::testing::ValuesIn(test::kTaLibShapes), ShapeName);

// Every algorithm the dispatch list reaches has exactly one keyword in the
// tables the whole-run tests take, and every keyword there reaches one.
TEST(FamilyKeywords, TableCoversTheFamilies) {
    auto algorithmOf = [](std::string_view keyword) -> IndicatorAlgorithm {
        for (const DispatchRow& row : DispatchList())
            if (row.name == keyword) return row.algorithm;
        return nullptr;
    };
    std::map<IndicatorAlgorithm, std::vector<std::string>> shapesOf;
    for (std::span<const Shape> table : test::kShapeTables)
        for (const Shape& s : table) {
            EXPECT_TRUE(IsImplementedKeyword(s.keyword)) << s.keyword;
            shapesOf[algorithmOf(s.keyword)].push_back(s.keyword);
        }
    std::set<IndicatorAlgorithm> listed;
    for (const DispatchRow& row : DispatchList()) {
        // A name's later rows (the second "sma") and the names without an
        // algorithm compute nothing.
        if (!IsImplementedKeyword(row.name) || algorithmOf(row.name) != row.algorithm) continue;
        listed.insert(row.algorithm);
        const auto found = shapesOf.find(row.algorithm);
        ASSERT_NE(found, shapesOf.end()) << row.name << " has no shape";
        EXPECT_EQ(found->second.size(), 1u) << row.name << " has shapes " << found->second.front()
                                            << " and " << found->second.back();
    }
    EXPECT_EQ(listed.size(), shapesOf.size());
}

// The whole-series fit counts its values in 32 bits: more than 32767 values
// still give the line through them.
TEST(WholeSeriesLine, FitsMoreValuesThanA16BitCount) {
    const int rows = 40000;
    IndicatorRun run = RunOf("lsf", rows);
    for (int j = 0; j < rows; ++j)
        run.In1.push_back(0.5f * static_cast<float>(j) + 3.0f);
    DispatchAlgorithms(run);
    ASSERT_EQ(run.error, 0);
    for (int j : {0, 1000, 20000, 39999}) {
        // The fit numbers the values from 1 and draws the line at rows from 0.
        const float want = 0.5f * static_cast<float>(j) + 2.5f;
        EXPECT_NEAR(run.Out1[j], want, 0.02 * std::max(1.0f, want)) << "row " << j;
    }
}

// Without empty rows the sums go four rows at a time: the rows left over at
// the end count with their own positions.
TEST(WholeSeriesLine, RowsAfterTheLastFourCount) {
    for (int rows : {5, 6, 7, 9, 10, 11}) {
        IndicatorRun run = RunOf("lsf", rows);
        for (int j = 0; j < rows; ++j)
            run.In1.push_back(2.0f * static_cast<float>(j) + 1.0f);
        DispatchAlgorithms(run);
        ASSERT_EQ(run.error, 0) << rows;
        // Numbered from 1, drawn at rows from 0: one step behind the input.
        for (int j = 0; j < rows; ++j)
            EXPECT_NEAR(run.Out1[j], 2.0f * static_cast<float>(j) - 1.0f, 1e-4)
                << rows << " rows, row " << j;
    }
}

} // namespace
