// Whole-run checks of the moving-average, MACD, band, RSI and directional
// keywords on awkward parameters: wrapped, zero and negative periods and
// inputs shorter than the run. Every keyword must stay inside the rows,
// write every row of its outputs on success, and never produce a NaN or an
// infinity.

#include "FamilyShapes.h"
#include "engine/DispatchTable.h"
#include "indicators/RsiCore.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tavo;

namespace {

using test::Shape;

constexpr float kUnwritten = -123456.0f;

// Bars with a gentle wave, an empty row every `gap` rows (none for 0) and a
// flat stretch, so that zero ranges and zero movements occur too.
void FillInputs(IndicatorRun& run, int inputs, int rows, int gap) {
    ColumnSeries* ins[3] = {&run.In1, &run.In2, &run.In3};
    for (int s = 0; s < inputs; ++s)
        ins[s]->assign(static_cast<std::size_t>(rows), 0.0f);
    for (int i = 0; i < rows; ++i) {
        const bool flat = i % 50 >= 40;
        const float base = flat ? 100.0f : 100.0f + 10.0f * std::sin(static_cast<float>(i) * 0.3f);
        const float v[3] = {base + (flat ? 0.0f : 1.0f), base - (flat ? 0.0f : 1.0f), base};
        for (int s = 0; s < inputs; ++s) {
            const bool empty = gap > 0 && (i + s) % gap == 0;
            (*ins[s])[static_cast<std::size_t>(i)] = empty ? EMPTY_VALUE : v[s];
        }
    }
}

IndicatorRun RunOf(const Shape& shape, int rows, int gap) {
    IndicatorRun run;
    run.keyword = shape.keyword;
    run.rowCount = rows;
    FillInputs(run, shape.inputs, rows, gap);
    run.Out1.assign(static_cast<std::size_t>(rows), kUnwritten);
    run.Out2.assign(static_cast<std::size_t>(rows), kUnwritten);
    run.Out3.assign(static_cast<std::size_t>(rows), kUnwritten);
    return run;
}

void ExpectWellFormed(const IndicatorRun& run, int outputs, const std::string& what) {
    const ColumnSeries* outs[3] = {&run.Out1, &run.Out2, &run.Out3};
    for (int k = 0; k < outputs; ++k) {
        int bad = 0;
        for (float v : *outs[k])
            if (v == kUnwritten || std::isnan(v) || std::isinf(v)) ++bad;
        EXPECT_EQ(bad, 0) << what << " out" << k + 1;
    }
}

class TrendKeyword : public ::testing::TestWithParam<Shape> {};

// Periods as the run may hand them over: 0, 1, negative, and values whose
// 16-bit truncation wraps (40000 becomes -25536, 65537 becomes 1).
TEST_P(TrendKeyword, AwkwardPeriodsStayInsideTheRows) {
    const Shape& shape = GetParam();
    const float periods[] = {0.0f, 1.0f, -3.0f, 40000.0f, 65537.0f, 2.0f};
    for (float p : periods) {
        for (int gap : {0, 7}) {
            IndicatorRun run = RunOf(shape, 200, gap);
            run.P1 = p;
            run.P2 = p;
            run.P3 = p;
            run.P4 = p;
            DispatchAlgorithms(run);
            const std::string what = std::string(shape.keyword) + " P=" + std::to_string(p) +
                                     " gap=" + std::to_string(gap);
            ASSERT_TRUE(run.error == 0 || run.error == 2 || run.error == 3) << what;
            if (run.error == 0) ExpectWellFormed(run, shape.outputs, what);
        }
    }
}

// Ordinary parameters over a long series with gaps: every row is written and
// holds a number or the empty marker.
TEST_P(TrendKeyword, TypicalParametersWriteEveryRow) {
    const Shape& shape = GetParam();
    IndicatorRun run = RunOf(shape, 400, 11);
    run.P1 = 5;
    run.P2 = 9;
    run.P3 = 4;
    run.P4 = 6;
    DispatchAlgorithms(run);
    ASSERT_EQ(run.error, 0) << shape.keyword;
    ExpectWellFormed(run, shape.outputs, shape.keyword);
}

// Inputs or outputs shorter than the row count: the run gives up.
TEST_P(TrendKeyword, ShortSeriesGiveUp) {
    const Shape& shape = GetParam();
    IndicatorRun run = RunOf(shape, 20, 0);
    run.rowCount = 30;
    run.P1 = 3;
    run.P2 = 5;
    run.P3 = 2;
    run.P4 = 2;
    DispatchAlgorithms(run);
    EXPECT_EQ(run.error, 1) << shape.keyword;
}

INSTANTIATE_TEST_SUITE_P(All, TrendKeyword, ::testing::ValuesIn(test::kTrendShapes),
                         [](const ::testing::TestParamInfo<Shape>& row) {
                             return std::string(row.param.keyword);
                         });

// The shared strength window with the momentum formula: a rising series
// gives +100, a falling one -100; the first computed row is f + n.
TEST(StrengthWindow, MomentumFormulaAndFirstRow) {
    const std::vector<float> rising = {EMPTY_VALUE, 1, 2, 3, 4, 5, 6};
    std::vector<float> out(rising.size());
    EXPECT_EQ(StrengthSeries(rising, 3, MomentumStrengthOf, out), 4);
    const std::vector<float> wantRising = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE,
                                           100,         100,         100};
    EXPECT_EQ(out, wantRising);
    const std::vector<float> falling = {6, 5, 4, 3, 2, 1};
    out.assign(falling.size(), 0.0f);
    EXPECT_EQ(StrengthSeries(falling, 2, MomentumStrengthOf, out), 2);
    const std::vector<float> wantFalling = {EMPTY_VALUE, EMPTY_VALUE, -100, -100, -100, -100};
    EXPECT_EQ(out, wantFalling);
}

// The count and trend passes over a prepared oscillator: the count windows
// over L rows after the first L + 1, the trend compares L rows back.
TEST(StrengthWindow, CountAndTrendPasses) {
    std::vector<float> values = {EMPTY_VALUE, EMPTY_VALUE, 10, 50, 20, EMPTY_VALUE, 5, 60};
    std::vector<float> counted = values;
    StrengthCount(counted, 2, 30.0f, 2);
    // Running count 1 1 2 2 3 3 from row 2; windowed from row 5 on.
    const std::vector<float> wantCount = {0, 0, 1, 1, 2, 1, 1, 1};
    EXPECT_EQ(counted, wantCount);
    std::vector<float> trend = values;
    StrengthTrend(trend, 2, 1);
    const std::vector<float> wantTrend = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, 1,
                                          -1,          EMPTY_VALUE, EMPTY_VALUE, 1};
    EXPECT_EQ(trend, wantTrend);
}

} // namespace
