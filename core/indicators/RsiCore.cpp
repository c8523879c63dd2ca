#include "indicators/RsiCore.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <vector>

namespace tavo {

namespace {

// The change of row j (j >= 1): x[j] - x[j-1] when both values are
// non-empty, else 0. Adding or removing a zero leaves U and D exactly as
// they were, so the window can move every change without branching on its
// sign (the data decide the sign at random, which branches handle badly).
inline float ChangeOf(const float* x, std::int32_t j) {
    const float now = x[j];
    const float before = x[j - 1];
    return KeepIf(now != EMPTY_VALUE && before != EMPTY_VALUE, now - before);
}

inline float UpPart(float change) {
    return PositivePart(change);
}
inline float DownPart(float change) {
    return NegativePart(change);
}

// The window walk with the formula known to the compiler.
template <typename Formula>
void WalkStrength(const float* x, std::int32_t f, std::int32_t first, std::int32_t rows,
                  std::int16_t n, Formula formula, float* out) {
    // The window sums are double: 32-bit sums that every row adds to and
    // takes from drift on long series. Each row's formula is 32-bit.
    double up = 0.0, down = 0.0;
    for (std::int32_t j = f + 1; j < first; ++j) {
        const float c = ChangeOf(x, j);
        up += UpPart(c);
        down += DownPart(c);
    }
    // Blocks of rows: the up and down parts of every change a block needs
    // are formed once, side by side; the window sums then only add them in
    // and take them out, in the same order as one change at a time; the
    // formula of each row follows, side by side again.
    const std::int32_t block = std::max<std::int32_t>(1024, n);
    std::vector<float> ups(static_cast<std::size_t>(block + n)),
        downs(static_cast<std::size_t>(block + n)), upAt(static_cast<std::size_t>(block)),
        downAt(static_cast<std::size_t>(block));
    for (std::int32_t i0 = first; i0 < rows; i0 += block) {
        const std::int32_t m = std::min(block, rows - i0);
        const std::int32_t base = i0 - n + 1; // the oldest change of the block's first window
        float* u = ups.data();
        float* d = downs.data();
        for (std::int32_t t = 0; t < m + n - 1; ++t) {
            const float c = ChangeOf(x, base + t);
            u[t] = UpPart(c);
            d[t] = DownPart(c);
        }
        float* ua = upAt.data();
        float* da = downAt.data();
        for (std::int32_t k = 0; k < m; ++k) {
            // The change of the window in one step.
            up += double{u[k + n - 1]} - u[k];
            down += double{d[k + n - 1]} - d[k];
            ua[k] = static_cast<float>(up);
            da[k] = static_cast<float>(down);
        }
        float* o = out + i0;
        for (std::int32_t k = 0; k < m; ++k)
            o[k] = ua[k] + da[k] > 0.0f ? formula(ua[k], da[k]) : EMPTY_VALUE;
    }
}

} // namespace

float RelativeStrengthOf(float up, float down) {
    return 100.0f * up / (up + down);
}

float MomentumStrengthOf(float up, float down) {
    return 100.0f * (up - down) / (up + down);
}

std::int32_t StrengthSeries(std::span<const float> in, std::int16_t n, StrengthFormula formula,
                            std::span<float> out) {
    const std::int32_t rows = static_cast<std::int32_t>(std::min(in.size(), out.size()));
    std::fill(out.begin(), out.begin() + rows, EMPTY_VALUE);
    if (n < 1) return rows;
    const float* x = in.data();
    std::int32_t f = 0;
    while (f < rows && x[f] == EMPTY_VALUE)
        ++f;
    if (f >= rows) return rows;
    const std::int32_t first = f + n;
    if (first >= rows) return rows;

    // The two known formulas get a loop of their own, with the formula inlined.
    if (formula == RelativeStrengthOf)
        WalkStrength(
            x, f, first, rows, n, [](float u, float d) { return RelativeStrengthOf(u, d); },
            out.data());
    else if (formula == MomentumStrengthOf)
        WalkStrength(
            x, f, first, rows, n, [](float u, float d) { return MomentumStrengthOf(u, d); },
            out.data());
    else
        WalkStrength(x, f, first, rows, n, formula, out.data());
    return first;
}

void StrengthCount(std::span<float> values, std::int32_t first, float threshold,
                   std::int16_t window) {
    const std::int32_t rows = static_cast<std::int32_t>(values.size());
    if (window < 0) {
        std::fill(values.begin(), values.end(), EMPTY_VALUE);
        return;
    }
    first = std::clamp(first, std::int32_t{0}, rows);
    std::fill(values.begin(), values.begin() + first, 0.0f);
    std::int32_t count = 0;
    for (std::int32_t i = first; i < rows; ++i) {
        const float v = values[i];
        if (v != EMPTY_VALUE && threshold > v) ++count;
        values[i] = static_cast<float>(count);
    }
    // Walking backward keeps the running count of row j - window at hand.
    for (std::int32_t j = rows - 1; j > first + window; --j)
        values[j] -= values[j - window];
}

void StrengthTrend(std::span<float> values, std::int32_t first, std::int16_t lag) {
    const std::int32_t rows = static_cast<std::int32_t>(values.size());
    if (lag < 0) {
        std::fill(values.begin(), values.end(), EMPTY_VALUE);
        return;
    }
    first = std::clamp(first, std::int32_t{0}, rows);
    // Walking backward keeps the oscillator of row j - lag at hand.
    for (std::int32_t j = rows - 1; j >= first; --j) {
        const std::int32_t back = j - lag;
        const float now = values[j];
        if (back < first || now == EMPTY_VALUE || values[back] == EMPTY_VALUE) {
            values[j] = EMPTY_VALUE;
            continue;
        }
        const float delta = now - values[back];
        values[j] = delta > 0.0f ? 1.0f : (delta < 0.0f ? -1.0f : 0.0f);
    }
}

void RunStrength(IndicatorRun& run, StrengthFormula formula) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(std::int32_t{n} - 1, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::size_t rows = static_cast<std::size_t>(run.rowCount);
    StrengthSeries(std::span(run.In1).first(rows), n, formula, std::span(run.Out1).first(rows));
    run.error = kIndicatorOk;
}

void RunStrengthCount(IndicatorRun& run, StrengthFormula formula, bool rejectSmall) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const float threshold = run.P2;
    if (rejectSmall && (std::int32_t{n} - 1 < 1 || threshold < 1.0f)) {
        run.error = kIndicatorTooSmall;
        return;
    }
    const std::int16_t window = PeriodOf(run.P3);
    if (FailsSizeTest(std::int32_t{window} + std::int32_t{n} - 1, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::size_t rows = static_cast<std::size_t>(run.rowCount);
    const std::span<float> out = std::span(run.Out1).first(rows);
    const std::int32_t first = StrengthSeries(std::span(run.In1).first(rows), n, formula, out);
    StrengthCount(out, first, threshold, window);
    run.error = kIndicatorOk;
}

void RunStrengthTrend(IndicatorRun& run, StrengthFormula formula) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t lag = PeriodOf(run.P2);
    if (FailsSizeTest(std::int32_t{lag} + std::int32_t{n} - 1, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::size_t rows = static_cast<std::size_t>(run.rowCount);
    const std::span<float> out = std::span(run.Out1).first(rows);
    const std::int32_t first = StrengthSeries(std::span(run.In1).first(rows), n, formula, out);
    StrengthTrend(out, first, lag);
    run.error = kIndicatorOk;
}

} // namespace tavo
