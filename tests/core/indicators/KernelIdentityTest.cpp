// The window kernels that work on several rows at once give, bit for bit,
// what the plain one-row-at-a-time forms below give: on long random series
// with empty rows, zeros of both signs, tiny and huge values, infinities and
// NaN, for windows shorter and longer than the rows handled side by side.

#include "core/indicators/KernelSeries.h"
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

using tavo_test::kPeriods;
using tavo_test::Series;

// The one-row-at-a-time forms, kept here as the reference. Running sums
// are double, each row's result 32-bit, as in the kernels.

void ReferenceDeviationSeries(const float* x, std::int32_t rows, std::int16_t n, float* out) {
    // Works in two passes over out: the first leaves each window's mean there, the second replaces
    // each mean with the deviation about it. For 1, 2, 3 and n = 3 the mean at row 2 is 2, the
    // squares sum to 2, and the row ends as sqrt(2 / 3), about 0.816.
    if (n <= 0) {
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    // When n exceeds rows, this loop blanks the whole output and neither later loop runs, so a
    // series shorter than its window comes out empty.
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
    // The double sum is narrowed to float before the division. Dividing in double and narrowing
    // afterwards could change the last bit, which is what the tests compare.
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
        // The difference is formed first and then added, so the sum is rounded in one fixed
        // pattern. Adding and subtracting in two steps could round differently, and the running
        // sum would carry that on to all later rows.
        sum += in - leaving;
        out[i] = count > 0 ? static_cast<float>(sum) / count : EMPTY_VALUE;
    }
    // Overwriting out in place is sound because the inner loop reads only x and the one mean
    // already copied from out[r].
    for (std::int32_t r = n - 1; r < rows; ++r) {
        const float mean = out[r];
        if (IsEmptyValue(mean)) continue;
        // The squares are summed in float from the oldest row to the newest; both the type and the
        // order decide the final bits.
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

// Fills out with the mean of the three prices, then turns each row into its distance from the
// window's mean, scaled by the summed absolute deviations. A row lacking one of its prices is
// empty and is left out of the windows that span it.
void ReferenceCci(const float* h, const float* lo, const float* c, std::int32_t rows,
                  std::int16_t n, float* out) {
    if (n <= 0) {
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        // The sum runs close, low, high in float, and only the multiplication is in double.
        // Another order of the additions could change the last bit.
        out[i] = IsEmptyValue(h[i]) || IsEmptyValue(lo[i]) || IsEmptyValue(c[i])
                     ? EMPTY_VALUE
                     : static_cast<float>((c[i] + lo[i] + h[i]) * 0.3333333333333333);
    }
    // Rows are handled from last to first because out holds both the prices still to be read and
    // the finished results. A window looks only at its own row and older ones, which this
    // direction has not overwritten yet.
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
        // The count is at least 1 here, since the row's own price was found non-empty above and
        // lies in the window.
        const float mean = sum / count;
        float deviations = 0.0f;
        for (std::int32_t j = r - n + 1; j <= r; ++j)
            if (!IsEmptyValue(out[j])) deviations += std::fabs(out[j] - mean);
        // A window without spread has no result. With n = 1 the single price equals its mean, so
        // each such row becomes empty. A NaN sum of deviations fails the comparison too and also
        // gives an empty row.
        out[r] = deviations > 0.0f
                     ? (tp - mean) / (static_cast<float>(count) * deviations) * 6700.0f
                     : EMPTY_VALUE;
    }
    // The first n - 1 rows still hold plain prices, which the earliest windows needed, so they can
    // be blanked only after the loop. The minimum keeps the fill inside the output when n is
    // larger than the series.
    std::fill(out, out + std::min<std::int32_t>(n - 1, rows), EMPTY_VALUE);
}

// The moving least-squares line: its end point (tsf) or the row's residual
// from it (regress).
void ReferenceMovingLine(const float* x, std::int32_t rows, std::int16_t n, bool residual,
                         float* out) {
    // Sums for a least-squares line through the non-empty values of the window, numbered 1 to c
    // from oldest to newest. Empty rows take no number, so the values on either side of a gap
    // count as neighbours. For 5, 7, 9 the sums are c = 3, k = 6, k2 = 14, y = 21 and ky = 46.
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
        // Removes the value at position 1 and moves the others down by one without revisiting
        // them. Subtracting the full y from ky lowers each position by one, so it must come before
        // y loses the oldest value; k2 and k need the old c. From 5, 7, 9, dropping 5 gives ky =
        // 46 - 21 = 25, which is 1 * 7 + 2 * 9.
        void Leave(float oldest) {
            ky -= y;
            k2 -= static_cast<double>(std::int64_t{c} * c);
            y -= oldest;
            k -= c;
            c = c - 1;
        }
        // Gives the line's value at position c, or false when fewer than two values are present.
        // For 5, 7, 9 the divisor is 3 * 14 - 36 = 6, the slope (138 - 126) / 6 = 2 and the
        // intercept (21 - 12) / 3 = 3, so the value is 9.
        bool LineAtNewest(float& value) const {
            if (c <= 1) return false;
            const double count = c;
            const double divisor = count * k2 - k * k;
            if (divisor == 0.0) return false;
            // Multiplying by a narrowed reciprocal is not the same as dividing: each cast to float
            // rounds, and the results depend on where those roundings fall.
            const float slope =
                static_cast<float>(count * ky - y * k) * static_cast<float>(1.0 / divisor);
            const float intercept = (static_cast<float>(y) - slope * static_cast<float>(k)) *
                                    static_cast<float>(1.0 / count);
            value = slope * static_cast<float>(count) + intercept;
            return true;
        }
    };
    // An empty row can still receive the line's end point, because the other rows of its window
    // define it. It can have no residual, since there is no value to subtract from.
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
    // The first full window is written only when its own row is non-empty, while the later rows go
    // through write in either case. The bounds on n come first so that x[n - 1] is read only
    // inside the series.
    if (n >= 1 && n <= rows && !IsEmptyValue(x[n - 1])) write(n - 1, sums);
    for (std::int32_t i = n; i < rows; ++i) {
        // The oldest value leaves before the new one enters. The reverse order gives the same sums
        // on paper but may round the doubles differently.
        if (!IsEmptyValue(x[i - n])) sums.Leave(x[i - n]);
        if (!IsEmptyValue(x[i])) sums.Enter(x[i]);
        write(i, sums);
    }
}

// The relative strength of each row's window of n changes.
void ReferenceRsi(const float* x, std::int32_t rows, std::int16_t n, float* out) {
    // Keeps running sums of the rises and the falls and gives the rises' share of both in percent.
    // Rows that are never reached stay empty from this fill.
    std::fill(out, out + rows, EMPTY_VALUE);
    if (n < 1) return;
    // Needs j to be at least 1, because it reads the row before. The callers start from f + 1,
    // which keeps to that.
    auto change = [x](std::int32_t j) {
        const float now = x[j], before = x[j - 1];
        return KeepIf(now != EMPTY_VALUE && before != EMPTY_VALUE, now - before);
    };
    // Only the leading empty rows move the start; later ones are dealt with inside change.
    std::int32_t f = 0;
    while (f < rows && x[f] == EMPTY_VALUE)
        ++f;
    if (f >= rows) return;
    const std::int32_t first = f + n;
    if (first >= rows) return;
    double up = 0.0, down = 0.0;
    // Takes in the n - 1 changes before row first. With n = 3 and f = 0 these are the changes at
    // rows 1 and 2.
    for (std::int32_t j = f + 1; j < first; ++j) {
        const float c = change(j);
        up += PositivePart(c);
        down += NegativePart(c);
    }
    for (std::int32_t i = first; i < rows; ++i) {
        const float in = change(i);
        // The change leaving is the one at row i - n + 1, so after the update the sums cover rows
        // i - n + 2 to i. With n = 3, row 3 brings in its own change and drops that of row 1. With
        // n = 1 the two are the same change and cancel out.
        const float leaving = change(i - n + 1);
        up += double{PositivePart(in)} - PositivePart(leaving);
        down += double{NegativePart(in)} - NegativePart(leaving);
        const float u = static_cast<float>(up), d = static_cast<float>(down);
        // When the sums add up to nothing, as in a flat window, there is no ratio and the row is
        // empty. With u = 3 and d = 1 the result is 75.
        out[i] = u + d > 0.0f ? 100.0f * u / (u + d) : EMPTY_VALUE;
    }
}

// The moving mean of n rows, one row at a time, with a double window sum.
void ReferenceMeans(const float* x, std::int32_t rows, std::int32_t n, bool keepEmptyRows,
                    float* out) {
    std::fill(out, out + rows, EMPTY_VALUE);
    // No window fits when n is below 1 or above rows, and the output stays wholly empty.
    if (n < 1 || n > rows) return;
    double sum = 0.0;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        // Past the first window the row's change enters the sum in one step.
        double in = 0.0, leaving = 0.0;
        if (!IsEmptyValue(x[i])) {
            in = x[i];
            ++count;
        }
        if (i >= n && !IsEmptyValue(x[i - n])) {
            leaving = x[i - n];
            --count;
        }
        if (i < n)
            sum += in;
        else
            sum += in - leaving;
        // Rows skipped here keep the empty value from the fill. With keepEmptyRows, an empty input
        // row gives an empty output row only from row n on; row n - 1, the end of the first
        // window, gets its mean even if its own input is empty.
        if (i < n - 1 || count == 0 || (keepEmptyRows && i >= n && IsEmptyValue(x[i]))) continue;
        out[i] = static_cast<float>(sum) / static_cast<float>(count);
    }
}

// The bands about the moving mean, k population deviations of the whole
// series apart; the whole-series sums in four partial sums, row i into sum
// i % 4 (the leftover rows into the first).
void ReferenceBands(const float* x, std::int32_t rows, std::int16_t n, float k, float* mean,
                    float* lower, float* upper, float* side) {
    double part[4] = {}, squares[4] = {};
    std::int32_t count = 0;
    // The number of rows that fill complete groups of four. With 6 rows it is 4, so rows 4 and 5
    // both go into sum 0 instead of sums 0 and 1.
    const std::int32_t whole = rows / 4 * 4;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (IsEmptyValue(x[i])) continue;
        part[i < whole ? i % 4 : 0] += x[i];
        ++count;
    }
    // The partial sums are joined in pairs, in an order that must stay fixed for the bits to
    // agree. With no filled row this divides zero by zero, but then the moving mean is empty
    // everywhere and the NaN reaches no output.
    const double m = ((part[0] + part[1]) + (part[2] + part[3])) / count;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (IsEmptyValue(x[i])) continue;
        const double d = double{x[i]} - m;
        squares[i < whole ? i % 4 : 0] += d * d;
    }
    // One width serves the whole series, so the bands run at a constant distance from the moving
    // mean, and a late value shifts the early bands as well. The root is narrowed to float before
    // it is multiplied by k.
    const float w = static_cast<float>(std::sqrt(
                        ((squares[0] + squares[1]) + (squares[2] + squares[3])) / count)) *
                    k;
    // Empty rows are not kept here: the mean, and with it the bands, continues across an empty row
    // as long as its window holds a value.
    ReferenceMeans(x, rows, n, false, mean);
    for (std::int32_t i = 0; i < rows; ++i) {
        const float v = mean[i];
        const bool has = !IsEmptyValue(v);
        lower[i] = has ? v - w : EMPTY_VALUE;
        upper[i] = has ? v + w : EMPTY_VALUE;
        // Both comparisons are strict, so a value exactly on a band counts as inside and gives 0.
        side[i] = !has ? EMPTY_VALUE : x[i] > v + w ? 1.0f : (x[i] < v - w ? -1.0f : 0.0f);
    }
}

// The stochastic family one row at a time: the extreme of each price kept
// by replacement and a rescan of the window when its row is about to leave.
struct ReferenceExtreme {
    // Selects the direction: true follows the window's maximum, false its minimum.
    bool highest;
    // Starts at a far-out bound on the losing side, so an ordinary first price replaces it.
    // Whether a real row has been taken is told by seen, not by this value.
    float value;
    std::int32_t row = 0;
    bool seen = false;
    explicit ReferenceExtreme(bool h) : highest(h), value(h ? -1e11f : 1e11f) {}
    // Strict, so an equal price does not replace the one held, and the kept row stays the one
    // found first.
    bool Beyond(float v) const { return highest ? v > value : v < value; }
    void Take(float v, std::int32_t r) {
        value = v;
        row = r;
        seen = true;
    }
    // Moves the window's end to row i, which must be at least n so that the rescan stays inside
    // the series.
    void Slide(const float* x, std::int32_t i, std::int32_t n) {
        const float v = x[i];
        // An empty row changes nothing, even when the held extreme has grown too old; the rescan
        // waits for the next non-empty row.
        if (IsEmptyValue(v)) return;
        if (Beyond(v)) {
            Take(v, i);
        } else if (i >= row + n - 1) {
            // Reached when the held row is the oldest in the window. With n = 3 and the extreme at
            // row 4, row 6 starts the rescan over rows 6, 5 and 4. Row 4 still belongs to the
            // window and is taken again only if strictly beyond the newer ones, so the newest of
            // equal prices wins.
            Take(v, i);
            for (std::int32_t j = 1; j <= n - 1; ++j)
                if (!IsEmptyValue(x[i - j]) && Beyond(x[i - j])) Take(x[i - j], i - j);
        }
    }
};

// The four series of one run, each as long as the input: the close's place in the window's range,
// its smoothed form, the row-to-row change of that form, and the 1, 0 or -1 mark for lying above,
// between or below the two limits.
struct StochasticOutputs {
    std::vector<float> k, d, change, obos;
};

// Slides the highest high and lowest low over n rows, smooths these extremes over a when a is 2 or
// more, places the close between them, and smooths that place over b. The first window is read at
// c[n - 1], so the series needs at least n rows.
StochasticOutputs ReferenceStochastic(const float* h, const float* l, const float* c,
                                      std::int32_t rows, std::int16_t n, std::int16_t a,
                                      std::int16_t b, float scale, float over, float under) {
    StochasticOutputs o;
    for (auto* v : {&o.k, &o.d, &o.change, &o.obos})
        v->assign(static_cast<std::size_t>(rows), EMPTY_VALUE);
    const bool slowed = a >= 2;
    const float alphaA = static_cast<float>(2.0 / (a + 1.0));
    const float alphaB = static_cast<float>(2.0 / (b + 1.0));
    // The first rows that may be written. With n = 14, a = 3 and b = 3, k starts at row 14 + 3 - 2
    // = 15 and d at row 14 + 3 + 3 - 3 = 17; with a = 1 and b = 1 both start at row 13.
    const std::int32_t kFrom = slowed ? n + a - 2 : n - 1;
    const std::int32_t dFrom = std::int32_t{n} + a + b - 3;
    ReferenceExtreme top(true), bottom(false);
    float sH = 0.0f, sL = 0.0f, dState = 0.0f;
    bool hasState = false;
    // Returns false, leaving k alone, when the close is empty, when either extreme has not met a
    // price yet, or when the range is zero. With scale 100, a high of 12, a low of 8 and a close
    // of 11 give 75.
    auto kOf = [&](std::int32_t i, float hi, float lo, float& k) {
        if (IsEmptyValue(c[i]) || !top.seen || !bottom.seen || hi - lo == 0.0f) return false;
        k = scale * (c[i] - lo) / (hi - lo);
        return true;
    };
    auto writeK = [&](std::int32_t i, float k) {
        // A value from before kFrom is not shown, yet the caller still uses it to seed the
        // smoothing of d.
        if (i < kFrom) return;
        o.k[i] = k;
        o.obos[i] = k > over ? 1.0f : (k < under ? -1.0f : 0.0f);
    };
    for (std::int32_t i = 0; i < std::min<std::int32_t>(n, rows); ++i) {
        if (!IsEmptyValue(h[i]) && top.Beyond(h[i])) top.Take(h[i], i);
        if (!IsEmptyValue(l[i]) && bottom.Beyond(l[i])) bottom.Take(l[i], i);
    }
    // With n = 0 there is no first window, and c[n - 1] would lie before the series.
    if (n >= 1) {
        // The smoothed extremes start from those of the first window, not from zero, unless no
        // price was found there.
        if (bottom.seen) sL = bottom.value;
        if (top.seen) sH = top.value;
        float k = 0.0f;
        if (kOf(n - 1, top.value, bottom.value, k)) {
            writeK(n - 1, k);
            dState = k;
            hasState = true;
        }
    }
    for (std::int32_t i = n; i < rows; ++i) {
        top.Slide(h, i, n);
        bottom.Slide(l, i, n);
        // The smoothing advances on every row, also where the close is empty and no k results.
        if (slowed) {
            sL = (1.0f - alphaA) * sL + alphaA * bottom.value;
            sH = (1.0f - alphaA) * sH + alphaA * top.value;
        }
        float k = 0.0f;
        // A row without k leaves dState as it was, so d later resumes from the last row that had
        // one.
        if (!(slowed ? kOf(i, sH, sL, k) : kOf(i, top.value, bottom.value, k))) continue;
        writeK(i, k);
        // Before dFrom each new k simply replaces the state, so the first d blends its own k with
        // the k of the latest earlier row that had one. If no k has appeared by dFrom, the first
        // to come only seeds the state and writes no d.
        if (i >= dFrom && hasState) {
            const float before = dState;
            dState = (1.0f - alphaB) * dState + alphaB * k;
            o.d[i] = dState;
            o.change[i] = dState - before;
        } else {
            dState = k;
            hasState = true;
        }
    }
    return o;
}

// Bit for bit, but any NaN matches any NaN: the operand order of an
// addition that meets two NaNs is the compiler's to choose.
::testing::AssertionResult SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        // Comparing the bit patterns tells +0 from -0, which == on floats would treat as equal.
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i]))
            return ::testing::AssertionFailure() << "row " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

TEST(KernelIdentity, StandardDeviation) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {6, 17, 20011}) {
            const std::vector<float> x = Series(rows * 3 + extremes, rows, extremes);
            for (std::int16_t n : kPeriods) {
                // Long windows are left out on short series: of 6 rows only windows of at most 1
                // run, of 17 rows windows of at most 12.
                if (n > rows - 5) continue;
                IndicatorRun run;
                run.keyword = "stddev";
                run.rowCount = rows;
                run.In1 = x;
                run.P1 = n;
                // The output starts as zeros, not empty values, so a row the kernel fails to write
                // shows up where an empty one is expected.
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
        // Both copies start as the given means, so the comparison also checks that the rows before
        // n - 1 and those with an empty mean are left untouched.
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
                // Rows that are empty, infinite or NaN keep the same value in all three prices;
                // only finite ones are spread into a high and a low.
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
                // Allows a window one longer than the other tests do: with 7 rows, n = 3 still
                // runs.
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
                    // Both keywords rest on the same line, so one reference serves them and the
                    // flag chooses the end point or the residual.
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

TEST(KernelIdentity, SimpleAverageAndBands) {
    for (bool extremes : {false, true}) {
        for (std::int32_t rows : {6, 17, 20011}) {
            const std::vector<float> x = Series(rows * 5 + extremes, rows, extremes);
            for (std::int16_t n : kPeriods) {
                if (n > rows - 5) continue;
                const std::size_t size = static_cast<std::size_t>(rows);
                std::vector<float> mean(size), lower(size), upper(size), side(size);
                // The simple average leaves empty rows empty, while the mean under the bands does
                // not. So mean is filled for sma, compared, and only then overwritten by
                // ReferenceBands.
                ReferenceMeans(x.data(), rows, n, true, mean.data());
                IndicatorRun sma;
                sma.keyword = "sma";
                sma.rowCount = rows;
                sma.In1 = x;
                sma.P1 = n;
                sma.Out1.assign(size, 0.0f);
                DispatchAlgorithms(sma);
                ASSERT_EQ(sma.error, kIndicatorOk);
                EXPECT_TRUE(SameBits(sma.Out1, mean)) << "sma n " << n << " rows " << rows;

                ReferenceBands(x.data(), rows, n, 2.0f, mean.data(), lower.data(), upper.data(),
                               side.data());
                // A null pointer marks the keyword that returns all three lines, in the order
                // mean, lower, upper. The others return one series in Out1, checked against the
                // vector named here.
                const std::pair<const char*, std::vector<float>*> keywords[] = {
                    {"bbands", nullptr}, {"bbandt", &upper}, {"bbandb", &lower}, {"bbandx", &side}};
                for (const auto& [keyword, expected] : keywords) {
                    IndicatorRun run;
                    run.keyword = keyword;
                    run.rowCount = rows;
                    run.In1 = x;
                    run.P1 = n;
                    run.P2 = 2;
                    run.Out1.assign(size, 0.0f);
                    run.Out2.assign(size, 0.0f);
                    run.Out3.assign(size, 0.0f);
                    DispatchAlgorithms(run);
                    ASSERT_EQ(run.error, kIndicatorOk);
                    if (expected) {
                        EXPECT_TRUE(SameBits(run.Out1, *expected)) << keyword << " n " << n;
                    } else {
                        EXPECT_TRUE(SameBits(run.Out1, mean)) << keyword << " n " << n;
                        EXPECT_TRUE(SameBits(run.Out2, lower)) << keyword << " n " << n;
                        EXPECT_TRUE(SameBits(run.Out3, upper)) << keyword << " n " << n;
                    }
                }
            }
        }
    }
}

TEST(KernelIdentity, LagMeasures) {
    std::vector<float> x = Series(77, 20011, true);
    x[100] = 0.0f; // a zero to divide by
    const std::int32_t rows = static_cast<std::int32_t>(x.size());
    for (const char* keyword : {"change", "changep", "roc", "rocp"}) {
        const std::string k = keyword;
        for (std::int16_t n : std::initializer_list<std::int16_t>{0, 1, 2, 3, 4, 5, 10, 33}) {
            std::vector<float> expected(x.size(), EMPTY_VALUE);
            // The first n rows have no earlier row to compare with and stay empty. With n = 0 each
            // row is measured against itself.
            for (std::int32_t i = n; i < rows; ++i) {
                const float now = x[i], then = x[i - n];
                if (IsEmptyValue(now) || IsEmptyValue(then)) continue;
                // A plain difference needs no divisor, so it is settled before the test for zero,
                // which applies to the three ratios. From 10 to 11, change gives 1, roc 0.1, and
                // both changep and rocp 10.
                if (k == "change")
                    expected[i] = now - then;
                else if (then == 0.0f)
                    continue;
                else if (k == "roc")
                    expected[i] = (now - then) / then;
                else
                    expected[i] = 100.0f * (now - then) / then;
            }
            IndicatorRun run;
            run.keyword = keyword;
            run.rowCount = rows;
            run.In1 = x;
            run.P1 = n;
            run.Out1.assign(x.size(), 0.0f);
            DispatchAlgorithms(run);
            ASSERT_EQ(run.error, kIndicatorOk);
            EXPECT_TRUE(SameBits(run.Out1, expected)) << keyword << " n " << n;
        }
    }
}

TEST(KernelIdentity, StochasticFamily) {
    // Plain prices (the extremes by blocks), prices on a tick grid (ties),
    // and prices with empty rows, zeros, NaN and far-out values (the kept
    // extremes); windows longer than the blocks of rows worked out at once.
    struct Prices {
        std::vector<float> high, low, close;
    };
    auto prices = [](std::uint32_t seed, bool extremes, bool ticks) {
        const std::int32_t rows = 20011;
        Prices p;
        p.close = Series(seed, rows, extremes, extremes);
        // Rounds to quarters after a shift of 1000: 1.3 becomes 1001.3, then 1001.25. Empty and
        // non-finite rows pass unchanged.
        for (float& c : p.close)
            if (ticks && std::isfinite(c) && !IsEmptyValue(c))
                c = std::round((c + 1000.0f) * 4.0f) / 4.0f;
        p.high = p.close;
        p.low = p.close;
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> wick(0, 3);
        for (std::size_t i = 0; i < p.close.size(); ++i) {
            if (IsEmptyValue(p.close[i]) || !std::isfinite(p.close[i])) continue;
            // The wicks are whole quarters from 0 to 0.75, so highs and lows stay on the grid and
            // equal extremes are common. The high never falls below the close, nor the low above
            // it.
            p.high[i] = p.close[i] + 0.25f * static_cast<float>(wick(rng));
            p.low[i] = p.close[i] - 0.25f * static_cast<float>(wick(rng));
        }
        if (extremes) p.high[300] = EMPTY_VALUE; // an empty high where the close is not
        return p;
    };
    const Prices sets[] = {prices(3, false, false), prices(4, false, true), prices(5, true, true)};
    struct Keyword {
        const char* name;
        float scale;
        // Member pointers naming the reference series expected in Out1 and, where not null, in
        // Out2.
        std::vector<float> StochasticOutputs::*first;
        std::vector<float> StochasticOutputs::*second;
    };
    const Keyword keywords[] = {
        {"w%r", -100.0f, &StochasticOutputs::k, nullptr},
        {"stoch%k", 100.0f, &StochasticOutputs::k, nullptr},
        {"stoch", 100.0f, &StochasticOutputs::k, &StochasticOutputs::d},
        {"stoch%d", 100.0f, &StochasticOutputs::d, nullptr},
        {"stochosc", 100.0f, &StochasticOutputs::change, nullptr},
        {"stochobos", 100.0f, &StochasticOutputs::obos, nullptr},
    };
    // Each triple is n, a, b. An a of 1 leaves the extremes unsmoothed, and n = 0 has no first
    // window.
    const std::int16_t shapes[][3] = {{1, 1, 1},  {2, 1, 1}, {14, 1, 1},  {14, 3, 3},
                                      {33, 5, 2}, {0, 2, 2}, {5000, 3, 1}};
    for (std::size_t set = 0; set < std::size(sets); ++set) {
        const Prices& p = sets[set];
        const std::int32_t rows = static_cast<std::int32_t>(p.close.size());
        for (const auto& shape : shapes) {
            for (const Keyword& kw : keywords) {
                // Worked out anew for each keyword because the scale differs; the limits 80 and 20
                // must match P4 and P5 below.
                const StochasticOutputs want =
                    ReferenceStochastic(p.high.data(), p.low.data(), p.close.data(), rows, shape[0],
                                        shape[1], shape[2], kw.scale, 80.0f, 20.0f);
                IndicatorRun run;
                run.keyword = kw.name;
                run.rowCount = rows;
                run.In1 = p.high;
                run.In2 = p.low;
                run.In3 = p.close;
                run.P1 = shape[0];
                run.P2 = shape[1];
                run.P3 = shape[2];
                run.P4 = 80;
                run.P5 = 20;
                run.Out1.assign(p.close.size(), 0.0f);
                run.Out2.assign(p.close.size(), 0.0f);
                DispatchAlgorithms(run);
                ASSERT_EQ(run.error, kIndicatorOk) << kw.name;
                EXPECT_TRUE(SameBits(run.Out1, want.*kw.first))
                    << kw.name << " set " << set << " n " << shape[0] << " " << shape[1] << " "
                    << shape[2];
                if (kw.second) {
                    EXPECT_TRUE(SameBits(run.Out2, want.*kw.second)) << kw.name << " set " << set;
                }
            }
        }
    }
}

TEST(KernelIdentity, PortableWindowForms) {
    // The forms that processors without 256-bit registers take, beside the
    // one-row-at-a-time forms, whatever this processor has.
    for (bool extremes : {false, true}) {
        const std::int32_t rows = 20011;
        const std::vector<float> x = Series(rows * 11 + extremes, rows, extremes);
        for (std::int16_t n : kPeriods) {
            std::vector<float> got(static_cast<std::size_t>(rows)), want(got.size());
            for (bool keepEmptyRows : {false, true}) {
                WindowMeansPortable(x.data(), rows, n, keepEmptyRows, got.data());
                ReferenceMeans(x.data(), rows, n, keepEmptyRows, want.data());
                EXPECT_TRUE(SameBits(got, want)) << "means n " << n;
            }
            // The deviations are taken in place over means that include the empty rows, as the
            // first pass of ReferenceDeviationSeries leaves them. Keeping the empty rows here
            // would blank results that the reference has.
            WindowMeansPortable(x.data(), rows, n, false, got.data());
            WindowDeviationsPortable(x.data(), n - 1, rows, n, got.data());
            ReferenceDeviationSeries(x.data(), rows, n, want.data());
            EXPECT_TRUE(SameBits(got, want)) << "deviations n " << n;
        }
    }
}

} // namespace
