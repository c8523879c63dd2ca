// The window kernels that work on several rows at once give, bit for bit,
// what the plain one-row-at-a-time forms below give: on long random series
// with empty rows, zeros of both signs, tiny and huge values, infinities and
// NaN, for windows shorter and longer than the rows handled side by side.

#include "engine/DispatchTable.h"
#include "indicators/Averages.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace tavo;

namespace {

// The one-row-at-a-time forms, kept here as the reference. Running sums
// are double, each row's result 32-bit, as in the kernels.

void ReferenceDeviationSeries(const float* x, std::int32_t rows, std::int16_t n, float* out) {
    if (n <= 0) {
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    const std::int32_t window = std::min<std::int32_t>(n, rows);
    double sum = 0.0;
    std::int16_t count = 0;
    for (std::int32_t i = 0; i < window; ++i) {
        if (!IsEmptyValue(x[i])) {
            sum += x[i];
            ++count;
        }
        out[i] = EMPTY_VALUE;
    }
    if (window == n) out[n - 1] = count > 0 ? static_cast<float>(sum) / count : EMPTY_VALUE;
    for (std::int32_t i = n; i < rows; ++i) {
        double in = 0.0, leaving = 0.0;
        if (!IsEmptyValue(x[i])) {
            in = x[i];
            ++count;
        }
        if (!IsEmptyValue(x[i - n])) {
            leaving = x[i - n];
            --count;
        }
        sum += in - leaving;
        out[i] = count > 0 ? static_cast<float>(sum) / count : EMPTY_VALUE;
    }
    for (std::int32_t r = n - 1; r < rows; ++r) {
        const float mean = out[r];
        if (IsEmptyValue(mean)) continue;
        float squares = 0.0f;
        std::int16_t used = 0;
        for (std::int32_t j = r - n + 1; j <= r; ++j) {
            if (IsEmptyValue(x[j])) continue;
            const float d = x[j] - mean;
            squares += d * d;
            ++used;
        }
        out[r] = used > 0 ? std::sqrt(squares / used) : EMPTY_VALUE;
    }
}

void ReferenceCci(const float* h, const float* lo, const float* c, std::int32_t rows,
                  std::int16_t n, float* out) {
    if (n <= 0) {
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        out[i] = IsEmptyValue(h[i]) || IsEmptyValue(lo[i]) || IsEmptyValue(c[i])
                     ? EMPTY_VALUE
                     : static_cast<float>((c[i] + lo[i] + h[i]) * 0.3333333333333333);
    }
    for (std::int32_t r = rows - 1; r >= n - 1; --r) {
        const float tp = out[r];
        if (IsEmptyValue(tp)) continue;
        float sum = 0.0f;
        std::int16_t count = 0;
        for (std::int32_t j = r - n + 1; j <= r; ++j) {
            if (IsEmptyValue(out[j])) continue;
            sum += out[j];
            ++count;
        }
        const float mean = sum / count;
        float deviations = 0.0f;
        for (std::int32_t j = r - n + 1; j <= r; ++j)
            if (!IsEmptyValue(out[j])) deviations += std::fabs(out[j] - mean);
        out[r] = deviations > 0.0f
                     ? (tp - mean) / (static_cast<float>(count) * deviations) * 6700.0f
                     : EMPTY_VALUE;
    }
    std::fill(out, out + std::min<std::int32_t>(n - 1, rows), EMPTY_VALUE);
}

// The moving least-squares line: its end point (tsf) or the row's residual
// from it (regress).
void ReferenceMovingLine(const float* x, std::int32_t rows, std::int16_t n, bool residual,
                         float* out) {
    struct Sums {
        std::int32_t c = 0;
        double k = 0.0, k2 = 0.0, y = 0.0, ky = 0.0;
        void Enter(float value) {
            c = c + 1;
            const double position = c;
            k += position;
            k2 += static_cast<double>(std::int64_t{c} * c);
            y += value;
            ky += position * value;
        }
        void Leave(float oldest) {
            ky -= y;
            k2 -= static_cast<double>(std::int64_t{c} * c);
            y -= oldest;
            k -= c;
            c = c - 1;
        }
        bool LineAtNewest(float& value) const {
            if (c <= 1) return false;
            const double count = c;
            const double divisor = count * k2 - k * k;
            if (divisor == 0.0) return false;
            const float slope =
                static_cast<float>(count * ky - y * k) * static_cast<float>(1.0 / divisor);
            const float intercept = (static_cast<float>(y) - slope * static_cast<float>(k)) *
                                    static_cast<float>(1.0 / count);
            value = slope * static_cast<float>(count) + intercept;
            return true;
        }
    };
    auto write = [&](std::int32_t i, const Sums& sums) {
        float line = 0.0f;
        if (!sums.LineAtNewest(line))
            out[i] = EMPTY_VALUE;
        else if (!residual)
            out[i] = line;
        else
            out[i] = IsEmptyValue(x[i]) ? EMPTY_VALUE : x[i] - line;
    };
    Sums sums;
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    for (std::int32_t i = 0; i < warm; ++i) {
        if (!IsEmptyValue(x[i])) sums.Enter(x[i]);
        out[i] = EMPTY_VALUE;
    }
    if (n >= 1 && n <= rows && !IsEmptyValue(x[n - 1])) write(n - 1, sums);
    for (std::int32_t i = n; i < rows; ++i) {
        if (!IsEmptyValue(x[i - n])) sums.Leave(x[i - n]);
        if (!IsEmptyValue(x[i])) sums.Enter(x[i]);
        write(i, sums);
    }
}

// The relative strength of each row's window of n changes.
void ReferenceRsi(const float* x, std::int32_t rows, std::int16_t n, float* out) {
    std::fill(out, out + rows, EMPTY_VALUE);
    if (n < 1) return;
    auto change = [x](std::int32_t j) {
        const float now = x[j], before = x[j - 1];
        return KeepIf(now != EMPTY_VALUE && before != EMPTY_VALUE, now - before);
    };
    std::int32_t f = 0;
    while (f < rows && x[f] == EMPTY_VALUE)
        ++f;
    if (f >= rows) return;
    const std::int32_t first = f + n;
    if (first >= rows) return;
    double up = 0.0, down = 0.0;
    for (std::int32_t j = f + 1; j < first; ++j) {
        const float c = change(j);
        up += PositivePart(c);
        down += NegativePart(c);
    }
    for (std::int32_t i = first; i < rows; ++i) {
        const float in = change(i);
        const float leaving = change(i - n + 1);
        up += double{PositivePart(in)} - PositivePart(leaving);
        down += double{NegativePart(in)} - NegativePart(leaving);
        const float u = static_cast<float>(up), d = static_cast<float>(down);
        out[i] = u + d > 0.0f ? 100.0f * u / (u + d) : EMPTY_VALUE;
    }
}

// A random walk with empty rows and extreme values mixed in.
std::vector<float> Series(std::uint32_t seed, std::int32_t rows, bool extremes,
                          bool emptyRows = true) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<float> x(static_cast<std::size_t>(rows));
    float price = 50.0f;
    for (float& v : x) {
        price += step(rng);
        v = price;
        const int p = pick(rng);
        if (p < 8 && emptyRows) v = EMPTY_VALUE;
        if (!extremes) continue;
        if (p == 10) v = 0.0f;
        if (p == 11) v = -0.0f;
        if (p == 12) v = 1e30f;
        if (p == 13) v = -3e38f;
        if (p == 14) v = std::numeric_limits<float>::denorm_min();
        if (p == 15) v = 1e-30f;
        if (p == 16 && pick(rng) < 5) v = std::numeric_limits<float>::infinity();
        if (p == 17 && pick(rng) < 5) v = std::numeric_limits<float>::quiet_NaN();
    }
    // A long stretch of empty rows, and one of equal values.
    if (emptyRows)
        for (std::int32_t i = rows / 3; i < rows / 3 + 40 && i < rows; ++i)
            x[i] = EMPTY_VALUE;
    for (std::int32_t i = rows / 2; i < rows / 2 + 40 && i < rows; ++i)
        x[i] = 7.25f;
    return x;
}

// Bit for bit, but any NaN matches any NaN: the operand order of an
// addition that meets two NaNs is the compiler's to choose.
::testing::AssertionResult SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
            return ::testing::AssertionFailure() << "row " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

const std::int16_t kPeriods[] = {1, 2, 3, 7, 8, 9, 14, 20, 33};

TEST(KernelIdentity, StandardDeviation) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {6, 17, 20011}) {
            const std::vector<float> x = Series(rows * 3 + extremes, rows, extremes);
            for (std::int16_t n : kPeriods) {
                if (n > rows - 5) continue;
                IndicatorRun run;
                run.keyword = "stddev";
                run.rowCount = rows;
                run.In1 = x;
                run.P1 = n;
                run.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
                DispatchAlgorithms(run);
                ASSERT_EQ(run.error, kIndicatorOk);
                std::vector<float> expected(static_cast<std::size_t>(rows));
                ReferenceDeviationSeries(x.data(), rows, n, expected.data());
                EXPECT_TRUE(SameBits(run.Out1, expected)) << "n " << n << " rows " << rows;
            }
        }
    }
}

TEST(KernelIdentity, DeviationsAboutAGivenMean) {
    // Means of every kind, as the passes before the deviations leave them.
    const std::int32_t rows = 5003;
    const std::vector<float> x = Series(5, rows, true);
    const std::vector<float> means = Series(6, rows, true);
    for (std::int16_t n : kPeriods) {
        std::vector<float> got = means, expected = means;
        WindowDeviations(x.data(), n - 1, rows, n, got.data());
        for (std::int32_t r = n - 1; r < rows; ++r) {
            const float mean = expected[r];
            if (IsEmptyValue(mean)) continue;
            float squares = 0.0f;
            std::int16_t used = 0;
            for (std::int32_t j = r - n + 1; j <= r; ++j) {
                if (IsEmptyValue(x[j])) continue;
                const float d = x[j] - mean;
                squares += d * d;
                ++used;
            }
            expected[r] = used > 0 ? std::sqrt(squares / used) : EMPTY_VALUE;
        }
        EXPECT_TRUE(SameBits(got, expected)) << "n " << n;
    }
}

TEST(KernelIdentity, CommodityChannelIndex) {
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
                std::vector<float> expected(static_cast<std::size_t>(rows));
                ReferenceCci(h.data(), lo.data(), c.data(), rows, n, expected.data());
                EXPECT_TRUE(SameBits(run.Out1, expected)) << "n " << n << " rows " << rows;
            }
        }
    }
}

TEST(KernelIdentity, RelativeStrength) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {7, 3000, 20011}) {
            std::vector<float> x = Series(rows * 7 + extremes, rows, extremes);
            x[0] = EMPTY_VALUE; // leading empty rows move the start
            for (std::int16_t n :
                 std::initializer_list<std::int16_t>{1, 2, 3, 14, 100, 1500, 2500}) {
                if (n - 1 > rows - 5) continue;
                IndicatorRun run;
                run.keyword = "rsi";
                run.rowCount = rows;
                run.In1 = x;
                run.P1 = n;
                run.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
                DispatchAlgorithms(run);
                ASSERT_EQ(run.error, kIndicatorOk);
                std::vector<float> expected(static_cast<std::size_t>(rows));
                ReferenceRsi(x.data(), rows, n, expected.data());
                EXPECT_TRUE(SameBits(run.Out1, expected)) << "n " << n << " rows " << rows;
            }
        }
    }
}

TEST(KernelIdentity, MovingLine) {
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
                    IndicatorRun run;
                    run.keyword = residual ? "regress" : "tsf";
                    run.rowCount = rows;
                    run.In1 = x;
                    run.P1 = n;
                    run.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
                    DispatchAlgorithms(run);
                    ASSERT_EQ(run.error, kIndicatorOk);
                    std::vector<float> expected(static_cast<std::size_t>(rows));
                    ReferenceMovingLine(x.data(), rows, n, residual, expected.data());
                    EXPECT_TRUE(SameBits(run.Out1, expected))
                        << run.keyword << " n " << n << " empty rows " << emptyRows << " extremes "
                        << extremes;
                }
            }
        }
    }
}

} // namespace
