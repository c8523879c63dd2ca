#include "indicators/MovingAverages.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

inline float ZeroIfEmpty(float v) {
    return v == EMPTY_VALUE ? 0.0f : v;
}

// The window sums below are carried in double: added to and taken from for
// every row, 32-bit sums drift without bound on long series (a weighted
// average a million rows on was half its value off). Each result is
// still a 32-bit float.

// Common start of the one-input averages: the run's shape, its period and
// the size test. Returns false when the algorithm must stop.
bool StartSingle(IndicatorRun& run, std::int16_t& n) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return false;
    n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return false;
    }
    return true;
}

// The simple moving average. With `keepEmptyRows` a row whose own value is
// empty is empty; without it the row is the window mean whenever the window
// holds a value (the first pass of vidya).
void SimpleAverage(const float* x, std::int32_t rows, std::int16_t n, bool keepEmptyRows,
                   float* out) {
    WindowMeans(x, rows, n, keepEmptyRows, out);
}

// One exponential stage: rows from ... seed - 1 become empty, row `seed` is
// the mean of the non-empty src values of rows from ... seed (empty when
// there is none, the average then starting at 0), and every later row
// smooths the average with its non-empty value. src may be dst.
void ExponentialStage(const float* src, float* dst, std::int32_t rows, std::int32_t from,
                      std::int32_t seed, float alpha) {
    float e = 0.0f;
    if (seed >= from) {
        float mean = 0.0f;
        const bool any = SeedMean(src, from, seed, mean);
        FillEmptyRows(dst, from, seed);
        dst[seed] = any ? mean : EMPTY_VALUE;
        if (any) e = mean;
    }
    for (std::int32_t i = std::max(seed + 1, std::int32_t{0}); i < rows; ++i) {
        const float v = src[i];
        if (IsEmptyValue(v)) {
            dst[i] = EMPTY_VALUE;
            continue;
        }
        e = Smooth(e, alpha, v);
        dst[i] = e;
    }
}

// The triple exponential smoothing reported as a rate of change over `lag`
// rows, into out. Returns the first row of the third stage (3n - 3), or
// rows when the seeds do not fit and every row is empty.
std::int32_t TripleRateOfChange(const float* x, std::int32_t rows, std::int16_t n, std::int16_t lag,
                                float* out) {
    const std::int32_t third = 3 * std::int32_t{n} - 3;
    if (n < 1 || lag < 0 || third >= rows) {
        FillEmptyRows(out, 0, rows);
        return rows;
    }
    const float alpha = SmoothingOf(n);
    ExponentialStage(x, out, rows, 0, n - 1, alpha);
    ExponentialStage(out, out, rows, n - 1, 2 * n - 2, alpha);
    ExponentialStage(out, out, rows, 2 * n - 2, third, alpha);
    // Walking backward keeps the smoothed value of row i - lag at hand.
    for (std::int32_t i = rows - 1; i >= lag; --i) {
        const float now = out[i];
        const float back = out[i - lag];
        if (IsEmptyValue(now) || IsEmptyValue(back) || back == 0.0f)
            out[i] = EMPTY_VALUE;
        else
            out[i] = 100.0f * (now - back) / back;
    }
    FillEmptyRows(out, 0, lag);
    return third;
}

enum class Compare { Above, Below };

void Comparison(IndicatorRun& run, Compare how) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float a = run.In1[i];
        const float b = run.In2[i];
        if (IsEmptyValue(a) || IsEmptyValue(b))
            run.Out1[i] = EMPTY_VALUE;
        else
            run.Out1[i] = (how == Compare::Above ? a > b : a < b) ? 1.0f : 0.0f;
    }
    run.error = kIndicatorOk;
}

} // namespace

void Above(IndicatorRun& run) {
    Comparison(run, Compare::Above);
}
void Below(IndicatorRun& run) {
    Comparison(run, Compare::Below);
}
void Cross(IndicatorRun& run) {
    Comparison(run, Compare::Above);
}

void Sma(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!StartSingle(run, n)) return;
    SimpleAverage(run.In1.data(), run.rowCount, n, true, run.Out1.data());
    run.error = kIndicatorOk;
}

void Wma(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!StartSingle(run, n)) return;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    const std::int32_t rows = run.rowCount;
    if (n < 1) { // no weights: the divisor would be 0
        SucceedEmpty(run);
        return;
    }
    const float w = static_cast<float>(std::int32_t{n} * (std::int32_t{n} + 1) / 2);
    const double weightNewest = n;
    FillEmptyRows(out, 0, n - 1);
    double s = 0.0, t = 0.0;
    bool any = false;
    for (std::int32_t j = 1; j <= n; ++j) {
        const float v = x[j - 1];
        any = any || !IsEmptyValue(v);
        s += static_cast<double>(j) * ZeroIfEmpty(v);
        t += ZeroIfEmpty(v);
    }
    out[n - 1] = any ? static_cast<float>(s) / w : EMPTY_VALUE;
    for (std::int32_t i = n; i < rows; ++i) {
        const double in = ZeroIfEmpty(x[i]);
        s += weightNewest * in - t;
        t += in - ZeroIfEmpty(x[i - n]);
        out[i] = IsEmptyValue(x[i]) ? EMPTY_VALUE : static_cast<float>(s) / w;
    }
    run.error = kIndicatorOk;
}

void Ema(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!StartSingle(run, n)) return;
    const std::int32_t rows = run.rowCount;
    if (n < 0) { // the smoothing constant has no meaning
        FillEmptyRows(run.Out1.data(), 0, rows);
    } else {
        ExponentialStage(run.In1.data(), run.Out1.data(), rows, 0, n - 1, SmoothingOf(n));
    }
    run.error = kIndicatorOk;
}

void Tma(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!StartSingle(run, n)) return;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    const std::int32_t rows = run.rowCount;
    if (n < 1) {
        SucceedEmpty(run);
        return;
    }
    // Weights rise 1 ... h and fall back to 1; from position h2 + 1 on they
    // fall, so those values gain a weight when the window slides.
    const std::int32_t h = (std::int32_t{n} + 1) / 2;
    const std::int32_t h2 = (std::int32_t{n} + 2) / 2;
    std::int32_t wsum = 0;
    double s = 0.0, a = 0.0, b = 0.0;
    bool any = false;
    for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t wj = j <= h ? j : n - j + 1;
        wsum += wj;
        const float v = x[j - 1];
        any = any || !IsEmptyValue(v);
        s += static_cast<double>(wj) * ZeroIfEmpty(v);
        if (j <= h) b += ZeroIfEmpty(v);
        if (j > h2) a += ZeroIfEmpty(v);
    }
    const float w = static_cast<float>(wsum);
    FillEmptyRows(out, 0, n - 1);
    out[n - 1] = any ? static_cast<float>(s) / w : EMPTY_VALUE;
    for (std::int32_t i = n; i < rows; ++i) {
        const double in = ZeroIfEmpty(x[i]);
        s += (a + in) - b;
        a += in - ZeroIfEmpty(x[i - n + h2]);
        b += double{ZeroIfEmpty(x[i - n + h])} - ZeroIfEmpty(x[i - n]);
        out[i] = IsEmptyValue(x[i]) ? EMPTY_VALUE : static_cast<float>(s) / w;
    }
    run.error = kIndicatorOk;
}

void Ama(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!StartSingle(run, n)) return;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    const std::int32_t rows = run.rowCount;
    if (n < 0) { // the trailing value would lie after the row
        SucceedEmpty(run);
        return;
    }
    float average = 0.0f, lead = 0.0f, trail = 0.0f, last = 0.0f;
    double volatility = 0.0;
    std::int16_t count = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        const float v = x[j];
        if (IsEmptyValue(v)) continue;
        ++count;
        volatility += std::fabs(v - lead);
        lead = v;
        last = v;
    }
    if (n >= 1) {
        FillEmptyRows(out, 0, n - 1);
        average = last;
        out[n - 1] = count > 0 ? average : EMPTY_VALUE;
    }
    for (std::int32_t i = n; i < rows; ++i) {
        const float in = x[i];
        const float t = x[i - n];
        if (IsEmptyValue(t)) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        if (IsEmptyValue(in)) {
            out[i] = EMPTY_VALUE;
            trail = t;
            continue;
        }
        volatility += double{std::fabs(in - lead)} - std::fabs(t - trail);
        const float sum = static_cast<float>(volatility);
        if (sum == 0.0f) {
            out[i] = EMPTY_VALUE;
        } else {
            const float ratio = (in - t) / sum;
            const float sc = ratio * ratio;
            average = (1.0f - sc) * average + sc * in;
            out[i] = average;
        }
        lead = in;
        trail = t;
    }
    run.error = kIndicatorOk;
}

void Vidya(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t m = PeriodOf(run.P2);
    const std::int32_t rows = run.rowCount;
    if (FailsSizeTest(std::int32_t{m} + 5 * std::int32_t{n}, rows)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    if (n < 1 || m < 0) { // the seed windows would lie before row 0
        SucceedEmpty(run);
        return;
    }
    const float c1 = SmoothingOf(4 * std::int32_t{n});
    const float c2 = SmoothingOf(m);

    // Pass 1: the window mean.
    SimpleAverage(x, rows, n, false, out);

    // Pass 2: the population deviation of each window about its mean (a
    // mean is there only where its window holds a value).
    WindowDeviations(x, n - 1, rows, n, out);

    // Pass 3: the volatility index k, the deviation over its smoothed level.
    const std::int32_t kSeed = 5 * std::int32_t{n} - 2;
    float d = 0.0f;
    const bool anyDeviation = SeedMean(out, n - 1, kSeed, d);
    FillEmptyRows(out, n - 1, kSeed);
    auto ratio = [&d](float dev) { return d != 0.0f ? dev / d : EMPTY_VALUE; };
    out[kSeed] = anyDeviation && !IsEmptyValue(out[kSeed]) ? ratio(out[kSeed]) : EMPTY_VALUE;
    for (std::int32_t i = kSeed + 1; i < rows; ++i) {
        const float dev = out[i];
        if (IsEmptyValue(dev)) {
            d = (1.0f - c1) * d;
            continue; // the row is already empty
        }
        d = Smooth(d, c1, dev);
        out[i] = ratio(dev);
    }

    // Pass 4: the average, smoothed at a rate scaled by k.
    const std::int32_t ySeed = kSeed - 1 + m;
    float y = 0.0f;
    const bool anyValue = SeedMean(x, kSeed, ySeed, y);
    FillEmptyRows(out, kSeed, ySeed);
    if (ySeed >= kSeed) out[ySeed] = anyValue ? y : EMPTY_VALUE;
    for (std::int32_t i = std::max(ySeed + 1, kSeed); i < rows; ++i) {
        const float k = out[i];
        const float in = x[i];
        if (IsEmptyValue(in)) {
            if (!IsEmptyValue(k)) y = (1.0f - c2 * k) * y;
            out[i] = EMPTY_VALUE;
        } else if (IsEmptyValue(k)) {
            out[i] = EMPTY_VALUE;
        } else {
            const float ck = c2 * k;
            y = (1.0f - ck) * y + ck * in;
            out[i] = y;
        }
    }
    run.error = kIndicatorOk;
}

void Tema(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t lag = PeriodOf(run.P2);
    if (FailsSizeTest(std::int32_t{n} + lag, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    TripleRateOfChange(run.In1.data(), run.rowCount, n, lag, run.Out1.data());
    run.error = kIndicatorOk;
}

void TemaWt(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1, &run.Out2})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t lag = PeriodOf(run.P2);
    const std::int16_t m = PeriodOf(run.P3);
    const std::int32_t rows = run.rowCount;
    if (FailsSizeTest(std::int32_t{n} + lag + m, rows)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    float* signal = run.Out2.data();
    const std::int32_t third = TripleRateOfChange(run.In1.data(), rows, n, lag, run.Out1.data());
    const std::int32_t from = third + 1;
    const std::int32_t seed = third + m;
    if (third >= rows || m < 0 || seed >= rows) {
        FillEmptyRows(signal, 0, rows);
    } else {
        FillEmptyRows(signal, 0, from);
        ExponentialStage(run.Out1.data(), signal, rows, from, seed, SmoothingOf(m));
    }
    run.error = kIndicatorOk;
}

} // namespace tavo
