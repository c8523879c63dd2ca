// The window kernels (standard deviation, commodity channel index, relative
// strength, moving least-squares line) against their definitions worked out
// afresh for every row in double precision: no running sums, no blocks, no
// lanes. Long random series with empty rows and zeros of both signs, for
// windows shorter and longer than the rows the kernels handle side by side.
// Tiny and huge values, infinities and NaN only have to leave the same rows
// empty as the definitions do, where that emptiness does not itself depend
// on rounding: running sums lose a tiny change beside a large one, and
// 32-bit results of huge values are no numbers to compare.

#include "core/indicators/KernelSeries.h"
#include "engine/DispatchTable.h"
#include "indicators/Averages.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tavo;

namespace {

std::vector<float> Series(std::uint32_t seed, std::int32_t rows, bool extremes,
                          bool emptyRows = true) {
    return tavo_test::Series(seed, rows, extremes, emptyRows, tavo_test::Zeros::Always);
}
using tavo_test::kPeriods;

// Row r's window of n rows, r - n + 1 ... r, as doubles: the non-empty ones.
void WindowValues(const std::vector<float>& x, std::int32_t r, std::int32_t n,
                  std::vector<double>& v) {
    v.clear();
    for (std::int32_t j = std::max<std::int32_t>(0, r - n + 1); j <= r; ++j)
        if (!IsEmptyValue(x[j])) v.push_back(x[j]);
}

double Mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double d : v)
        s += d;
    return s / static_cast<double>(v.size());
}

// The largest magnitude among the row's window, at least 1: the scale the
// 32-bit kernels round at.
double Scale(const std::vector<double>& v) {
    double m = 1.0;
    for (double d : v)
        m = std::max(m, std::fabs(d));
    return m;
}

// nullopt stands for EMPTY_VALUE.
using Expected = std::vector<std::optional<double>>;
struct Reference {
    Reference(std::size_t rows, std::int32_t n, double unit)
        : value(rows), scale(rows, unit), checked(rows, 1) {
        // Long windows over long series: every row near the start, a sample
        // after it, so that the definitions stay quick to work out.
        const std::int64_t work = static_cast<std::int64_t>(rows) * std::max(n, 1);
        const std::int64_t stride = std::max<std::int64_t>(1, work / 500'000);
        for (std::size_t r = static_cast<std::size_t>(std::max(n, 0)) + 64; r < rows; ++r)
            checked[r] = static_cast<std::int64_t>(r) % stride == 0;
    }
    Expected value;
    std::vector<double> scale; // the size of what the row's result is rounded against
    std::vector<char> checked;
};

// Population standard deviation of each row's window; rows before n - 1 and
// windows without a value are empty.
Reference DeviationReference(const std::vector<float>& x, std::int32_t n) {
    const std::int32_t rows = static_cast<std::int32_t>(x.size());
    Reference ref(x.size(), n, 1.0);
    std::vector<double> v;
    for (std::int32_t r = n - 1; r < rows; ++r) {
        if (!ref.checked[r]) continue;
        WindowValues(x, r, n, v);
        if (v.empty()) continue;
        const double m = Mean(v);
        double squares = 0.0;
        for (double d : v)
            squares += (d - m) * (d - m);
        ref.value[r] = std::sqrt(squares / static_cast<double>(v.size()));
        ref.scale[r] = Scale(v);
    }
    return ref;
}

// The channel index as the workbench defines it: typical price tp, its
// window's count D, mean m and S = sum |tp - m|; (tp - m) / (D S) * 6700.
Reference CciReference(const std::vector<float>& h, const std::vector<float>& lo,
                       const std::vector<float>& c, std::int32_t n) {
    const std::int32_t rows = static_cast<std::int32_t>(c.size());
    std::vector<std::optional<double>> tp(c.size());
    for (std::int32_t i = 0; i < rows; ++i)
        if (!IsEmptyValue(h[i]) && !IsEmptyValue(lo[i]) && !IsEmptyValue(c[i]))
            tp[i] = (double{h[i]} + lo[i] + c[i]) / 3.0;
    Reference ref(c.size(), n, 1.0);
    std::vector<double> v;
    for (std::int32_t r = n - 1; r < rows; ++r) {
        if (!tp[r] || !ref.checked[r]) continue;
        v.clear();
        for (std::int32_t j = r - n + 1; j <= r; ++j)
            if (tp[j]) v.push_back(*tp[j]);
        const double m = Mean(v);
        double s = 0.0;
        for (double d : v)
            s += std::fabs(d - m);
        if (s <= 0.0) continue;
        const double count = static_cast<double>(v.size());
        ref.value[r] = (*tp[r] - m) / (count * s) * 6700.0;
        // The 32-bit typical prices carry an error of their size in each
        // deviation; relative to S that error is scaled by 6700 / D.
        ref.scale[r] = Scale(v) / s * 6700.0 / count;
    }
    return ref;
}

// 100 U / (U + D) over the changes between the last n values; a change
// counts when both of its values are there. Rows up to the first non-empty
// value f and the n - 1 after it are empty, and so is a window without a
// change.
Reference RsiReference(const std::vector<float>& x, std::int32_t n) {
    const std::int32_t rows = static_cast<std::int32_t>(x.size());
    Reference ref(x.size(), n, 100.0);
    std::int32_t f = 0;
    while (f < rows && IsEmptyValue(x[f]))
        ++f;
    for (std::int32_t i = f + n; i < rows; ++i) {
        if (!ref.checked[i]) continue;
        double up = 0.0, down = 0.0, scale = 0.0;
        for (std::int32_t j = i - n + 2; j <= i; ++j) {
            if (IsEmptyValue(x[j]) || IsEmptyValue(x[j - 1])) continue;
            const double change = double{x[j]} - x[j - 1];
            up += std::max(change, 0.0);
            down += std::max(-change, 0.0);
            scale = std::max({scale, std::fabs(double{x[j]}), std::fabs(double{x[j - 1]})});
        }
        if (up + down <= 0.0) continue;
        ref.value[i] = 100.0 * up / (up + down);
        // Each 32-bit change is rounded at the size of its prices.
        ref.scale[i] = 100.0 * scale / (up + down);
    }
    return ref;
}

// The least-squares line through the window's non-empty values, numbered
// 1 ... c in order, at the newest position c: tsf writes it when c > 1
// (row n - 1 only when its own value is there), regress the row's value
// minus it when that value is there.
Reference LineReference(const std::vector<float>& x, std::int32_t n, bool residual) {
    const std::int32_t rows = static_cast<std::int32_t>(x.size());
    Reference ref(x.size(), n, 1.0);
    std::vector<double> y;
    for (std::int32_t i = n - 1; i < rows; ++i) {
        if (!ref.checked[i]) continue;
        WindowValues(x, i, n, y);
        const bool own = !IsEmptyValue(x[i]);
        if (y.size() < 2 || ((residual || i == n - 1) && !own)) continue;
        const double c = static_cast<double>(y.size());
        const double meanK = (c + 1.0) / 2.0;
        const double meanY = Mean(y);
        double sky = 0.0, skk = 0.0;
        for (std::size_t k = 0; k < y.size(); ++k) {
            const double dk = static_cast<double>(k + 1) - meanK;
            sky += dk * (y[k] - meanY);
            skk += dk * dk;
        }
        const double line = meanY + sky / skk * (c - meanK);
        ref.value[i] = residual ? double{x[i]} - line : line;
        // The kernels' sums of positions times values reach c^2 times the
        // values' size before the division brings them back.
        ref.scale[i] = Scale(y) * c;
    }
    return ref;
}

// Empty where the definition is empty, and within `tolerance` times the
// row's scale of the definition's value elsewhere. With `emptyOnly` only
// the empty rows are compared.
::testing::AssertionResult Agrees(const std::vector<float>& got, const Reference& want,
                                  double tolerance, bool emptyOnly = false) {
    if (got.size() != want.value.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!want.checked[i]) continue;
        const std::optional<double>& w = want.value[i];
        if (IsEmptyValue(got[i]) != !w)
            return ::testing::AssertionFailure() << "row " << i << ": "
                                                 << (w ? "empty, not " + std::to_string(*w)
                                                       : std::to_string(got[i]) + ", not empty");
        if (!w || emptyOnly) continue;
        const double error = std::fabs(got[i] - *w);
        if (!(error <= tolerance * std::max(want.scale[i], std::fabs(*w))))
            return ::testing::AssertionFailure() << "row " << i << ": " << got[i] << " vs " << *w
                                                 << " (scale " << want.scale[i] << ")";
    }
    return ::testing::AssertionSuccess();
}

IndicatorRun RunOn(const char* keyword, const std::vector<float>& x, std::int16_t n) {
    IndicatorRun run;
    run.keyword = keyword;
    run.rowCount = static_cast<std::int32_t>(x.size());
    run.In1 = x;
    run.P1 = n;
    run.Out1.assign(x.size(), 0.0f);
    DispatchAlgorithms(run);
    return run;
}

// 32-bit results: some units in the last place of the window's largest
// value or of the result (a window off by one row misses by far more).
constexpr double kTolerance = 1e-5;

TEST(WindowKernels, StandardDeviation) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {6, 17, 20011}) {
            const std::vector<float> x = Series(rows * 3 + extremes, rows, extremes);
            for (std::int16_t n : kPeriods) {
                if (n > rows - 5) continue;
                const IndicatorRun run = RunOn("stddev", x, n);
                ASSERT_EQ(run.error, kIndicatorOk);
                EXPECT_TRUE(Agrees(run.Out1, DeviationReference(x, n), kTolerance, extremes))
                    << "n " << n << " rows " << rows << " extremes " << extremes;
            }
        }
    }
}

TEST(WindowKernels, DeviationsAboutAGivenMean) {
    // Means of every kind, as the passes before the deviations leave them.
    const std::int32_t rows = 5003;
    const std::vector<float> x = Series(5, rows, false);
    const std::vector<float> means = Series(6, rows, false);
    for (std::int16_t n : kPeriods) {
        std::vector<float> got = means;
        WindowDeviations(x.data(), n - 1, rows, n, got.data());
        Reference want(x.size(), n, 1.0);
        std::vector<double> v;
        for (std::int32_t r = 0; r < rows; ++r) {
            if (!want.checked[r]) continue;
            if (r < n - 1) {
                if (!IsEmptyValue(means[r])) want.value[r] = means[r];
                continue;
            }
            if (IsEmptyValue(means[r])) continue;
            WindowValues(x, r, n, v);
            if (v.empty()) continue;
            double squares = 0.0;
            for (double d : v)
                squares += (d - means[r]) * (d - means[r]);
            want.value[r] = std::sqrt(squares / static_cast<double>(v.size()));
            want.scale[r] = std::max(Scale(v), std::fabs(double{means[r]}));
        }
        EXPECT_TRUE(Agrees(got, want, kTolerance)) << "n " << n;
    }
}

TEST(WindowKernels, CommodityChannelIndex) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {6, 19, 20011}) {
            const std::vector<float> c = Series(rows + 1 + extremes, rows, extremes);
            std::vector<float> h = c, lo = c;
            for (std::size_t i = 0; i < c.size(); ++i) {
                if (!IsEmptyValue(c[i]) && std::isfinite(c[i])) {
                    h[i] = c[i] + 0.5f;
                    lo[i] = c[i] - 0.25f;
                }
            }
            for (std::int16_t n : kPeriods) {
                if (n > rows - 5) continue;
                IndicatorRun run;
                run.keyword = "cci";
                run.rowCount = rows;
                run.In1 = h;
                run.In2 = lo;
                run.In3 = c;
                run.P1 = n;
                run.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
                DispatchAlgorithms(run);
                ASSERT_EQ(run.error, kIndicatorOk);
                if (extremes) continue; // whether S > 0 is itself rounded there
                EXPECT_TRUE(Agrees(run.Out1, CciReference(h, lo, c, n), kTolerance))
                    << "n " << n << " rows " << rows;
            }
        }
    }
}

TEST(WindowKernels, RelativeStrength) {
    for (std::int32_t rows : {7, 3000, 20011}) {
        std::vector<float> x = Series(rows * 7, rows, false);
        x[0] = EMPTY_VALUE; // leading empty rows move the start
        for (std::int16_t n : std::initializer_list<std::int16_t>{1, 2, 3, 14, 100, 1500, 2500}) {
            if (n - 1 > rows - 5) continue;
            const IndicatorRun run = RunOn("rsi", x, n);
            ASSERT_EQ(run.error, kIndicatorOk);
            EXPECT_TRUE(Agrees(run.Out1, RsiReference(x, n), kTolerance))
                << "n " << n << " rows " << rows;
        }
    }
}

TEST(WindowKernels, MovingLine) {
    // Series with and without empty rows: the full windows of the second
    // take the shorter way.
    for (bool emptyRows : {true, false}) {
        for (bool extremes : {false, true}) {
            const std::int32_t rows = 20011;
            const std::vector<float> x =
                Series(rows + extremes + 2 * emptyRows, rows, extremes, emptyRows);
            for (std::int16_t n :
                 std::initializer_list<std::int16_t>{1, 2, 3, 14, 50, 368, 369, 1000}) {
                for (bool residual : {false, true}) {
                    const IndicatorRun run = RunOn(residual ? "regress" : "tsf", x, n);
                    ASSERT_EQ(run.error, kIndicatorOk);
                    EXPECT_TRUE(
                        Agrees(run.Out1, LineReference(x, n, residual), kTolerance, extremes))
                        << run.keyword << " n " << n << " empty rows " << emptyRows << " extremes "
                        << extremes;
                }
            }
        }
    }
}

} // namespace
