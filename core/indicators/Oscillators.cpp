#include "indicators/Oscillators.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"
#include "indicators/RsiCore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavo {

namespace {

// What a stochastic keyword writes into its outputs.
enum class StochOutput { KAndD, K, D, Osc, Obos };

// The extreme of the last n rows of one price, kept incrementally: a new
// value beyond it replaces it at once; when the row that holds it is about
// to leave the window, the window is scanned again from the current row.
// Ties keep the older row, so a value equal to the extreme waits for the
// rescan.
template <bool highest> class WindowExtreme {
public:
    bool Beyond(float v) const { return highest ? v > value_ : v < value_; }

    void Take(float v, std::int32_t row) {
        value_ = v;
        row_ = row;
        seen_ = true;
    }

    // Rows 0 ... n - 1: only replacement.
    void Seed(const float* x, std::int32_t i) {
        if (!IsEmptyValue(x[i]) && Beyond(x[i])) Take(x[i], i);
    }

    // Rows i >= n. An empty value leaves the extreme untouched on its row.
    void Slide(const float* x, std::int32_t i, std::int32_t n) {
        const float v = x[i];
        if (IsEmptyValue(v)) return;
        if (Beyond(v)) {
            Take(v, i);
        } else if (i >= row_ + n - 1) {
            Take(v, i);
            for (std::int32_t j = 1; j <= n - 1; ++j) {
                const float older = x[i - j];
                if (!IsEmptyValue(older) && Beyond(older)) Take(older, i - j);
            }
        }
    }

    float value() const { return value_; }
    bool seen() const { return seen_; }

private:
    float value_ = highest ? -1e11f : 1e11f;
    std::int32_t row_ = 0;
    bool seen_ = false;
};

// The highest high and lowest low as the two window extremes keep them, row
// by row: Seed for rows 0 ... n - 1, then Slide.
class KeptExtremes {
public:
    KeptExtremes(const float* high, const float* low, std::int32_t n)
        : high_(high), low_(low), n_(n) {}
    void Seed(std::int32_t i) {
        top_.Seed(high_, i);
        bottom_.Seed(low_, i);
    }
    void Slide(std::int32_t i) {
        top_.Slide(high_, i, n_);
        bottom_.Slide(low_, i, n_);
    }
    float Top() const { return top_.value(); }
    float Bottom() const { return bottom_.value(); }
    bool TopSeen() const { return top_.seen(); }
    bool BottomSeen() const { return bottom_.seen(); }

private:
    const float* high_;
    const float* low_;
    std::int32_t n_;
    WindowExtreme<true> top_;
    WindowExtreme<false> bottom_;
};

// Prices that the window extremes above follow exactly as the plain extremes
// of the last n rows (of rows 0 ... i while i < n): no empty value, which
// would leave an extreme on its row, no NaN, which a rescan can take and
// keep, no zero, whose sign depends on which row of a tie is kept, and
// nothing as far out as the extremes' starting values.
bool PlainPrices(const float* x, std::int32_t rows) {
    const Lanes limit = SplatLanes(1e11f), zero = {};
    const LaneInts magnitude = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    LaneInts plain = ~LaneInts{};
    std::int32_t i = 0;
    for (; i + kLanes <= rows; i += kLanes) {
        const Lanes v = LoadLanes(x + i);
        const Lanes size = reinterpret_cast<Lanes>(reinterpret_cast<LaneInts>(v) & magnitude);
        plain &= (size < limit) & (v != zero);
    }
    bool all = plain[0] && plain[1] && plain[2] && plain[3];
    for (; i < rows; ++i)
        all = all && std::fabs(x[i]) < 1e11f && x[i] != 0.0f;
    return all;
}

// The plain extremes of the windows ending at rows from ... to - 1 into out,
// by the blocks of n rows of van Herk and Gil-Werman: a window covers the
// end of one block and the start of the next, so its extreme is that of a
// suffix and a prefix, and each row costs three comparisons whatever n is
// (a rescan of the whole window costs n). x holds only plain prices.
template <bool highest> class PlainExtreme {
public:
    void Fill(const float* x, std::int32_t from, std::int32_t to, std::int32_t n, float* out) {
        auto beyond = [](float a, float b) { return highest ? (a > b ? a : b) : (a < b ? a : b); };
        if (n <= 1) { // the window is the row itself
            std::copy(x + from, x + to, out);
            return;
        }
        const std::int32_t base = std::max(0, from - n + 1);
        const std::int32_t span = to - base;
        prefix_.resize(static_cast<std::size_t>(span));
        suffix_.resize(static_cast<std::size_t>(span));
        for (std::int32_t b = 0; b < span; b += n) {
            const std::int32_t e = std::min(span, b + n);
            prefix_[b] = x[base + b];
            for (std::int32_t j = b + 1; j < e; ++j)
                prefix_[j] = beyond(x[base + j], prefix_[j - 1]);
            suffix_[e - 1] = x[base + e - 1];
            for (std::int32_t j = e - 2; j >= b; --j)
                suffix_[j] = beyond(x[base + j], suffix_[j + 1]);
        }
        // A window that starts on a block's first row is that block, whose
        // suffix from there is its prefix to the end: the same extreme.
        std::int32_t i = from;
        for (; i < std::min(to, n - 1); ++i) // windows cut short by row 0
            out[i - from] = prefix_[i - base];
        for (; i < to; ++i)
            out[i - from] = beyond(suffix_[i - n + 1 - base], prefix_[i - base]);
    }

private:
    std::vector<float> prefix_, suffix_;
};

// The same extremes as KeptExtremes for plain prices, worked out a chunk of
// rows ahead.
class PlainExtremes {
public:
    PlainExtremes(const float* high, const float* low, std::int32_t n, std::int32_t rows)
        : high_(high), low_(low), n_(n), rows_(rows) {}
    void Seed(std::int32_t i) { Move(i); }
    void Slide(std::int32_t i) { Move(i); }
    float Top() const { return top_[at_]; }
    float Bottom() const { return bottom_[at_]; }
    bool TopSeen() const { return true; }
    bool BottomSeen() const { return true; }

private:
    void Move(std::int32_t i) {
        if (i >= end_) {
            // Each chunk also reads the n - 1 rows before it: a chunk of at
            // least 4n rows keeps that to a quarter more.
            start_ = i;
            end_ = std::min(rows_, i + std::max(4096, 4 * n_));
            top_.resize(static_cast<std::size_t>(end_ - start_));
            bottom_.resize(static_cast<std::size_t>(end_ - start_));
            topWindows_.Fill(high_, start_, end_, n_, top_.data());
            bottomWindows_.Fill(low_, start_, end_, n_, bottom_.data());
        }
        at_ = static_cast<std::size_t>(i - start_);
    }
    const float* high_;
    const float* low_;
    std::int32_t n_, rows_;
    std::int32_t start_ = 0, end_ = 0;
    std::size_t at_ = 0;
    std::vector<float> top_, bottom_;
    PlainExtreme<true> topWindows_;
    PlainExtreme<false> bottomWindows_;
};

// What a stochastic keyword writes, row by row from its extremes.
template <StochOutput what, class Extremes>
void StochasticRows(IndicatorRun& run, float scale, Extremes extremes) {
    const std::int32_t rows = run.rowCount;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t a = PeriodOf(run.P2);
    const std::int16_t b = PeriodOf(run.P3);
    const float* close = run.In3.data();
    float* kOut = what == StochOutput::KAndD || what == StochOutput::K ? run.Out1.data() : nullptr;
    float* dOut = what == StochOutput::KAndD ? run.Out2.data()
                  : what == StochOutput::D   ? run.Out1.data()
                                             : nullptr;
    float* oscOut = what == StochOutput::Osc ? run.Out1.data() : nullptr;
    float* obosOut = what == StochOutput::Obos ? run.Out1.data() : nullptr;
    auto put = [](float* out, std::int32_t i, float v) {
        if (out) out[i] = v;
    };
    const bool slowed = a >= 2;
    const float alphaA = SmoothingOf(a);
    const float alphaB = SmoothingOf(b);
    const float overbought = static_cast<float>(PeriodOf(run.P4));
    const float oversold = static_cast<float>(PeriodOf(run.P5));
    const std::int32_t kFrom = slowed ? n + a - 2 : n - 1;
    const std::int32_t dFrom = std::int32_t{n} + a + b - 3;

    float sH = 0.0f, sL = 0.0f;
    float dState = 0.0f;
    bool hasState = false;

    // %K over the current extremes (smoothed ones when slowed); false when
    // there is none: no close, no high or low seen yet, or no range.
    auto percentK = [&](std::int32_t i, float top, float bottom, float& k) {
        if (IsEmptyValue(close[i]) || !extremes.TopSeen() || !extremes.BottomSeen()) return false;
        const float range = top - bottom;
        if (range == 0.0f) return false;
        k = scale * (close[i] - bottom) / range;
        return true;
    };
    auto writeK = [&](std::int32_t i, float k) {
        if (i < kFrom) return;
        put(kOut, i, k);
        put(obosOut, i, k > overbought ? 1.0f : (k < oversold ? -1.0f : 0.0f));
    };

    const std::int32_t seedRows = std::min<std::int32_t>(n, rows);
    for (std::int32_t i = 0; i < seedRows; ++i)
        extremes.Seed(i);
    if (n >= 1) {
        if (extremes.BottomSeen()) sL = extremes.Bottom();
        if (extremes.TopSeen()) sH = extremes.Top();
        float k = 0.0f;
        if (percentK(n - 1, extremes.Top(), extremes.Bottom(), k)) {
            writeK(n - 1, k);
            dState = k;
            hasState = true;
        }
    }
    for (std::int32_t i = n; i < rows; ++i) {
        extremes.Slide(i);
        if (slowed) {
            sL = (1.0f - alphaA) * sL + alphaA * extremes.Bottom();
            sH = (1.0f - alphaA) * sH + alphaA * extremes.Top();
        }
        float k = 0.0f;
        const bool hasK =
            slowed ? percentK(i, sH, sL, k) : percentK(i, extremes.Top(), extremes.Bottom(), k);
        if (!hasK) continue;
        writeK(i, k);
        if constexpr (what == StochOutput::K || what == StochOutput::Obos) continue;
        if (i >= dFrom && hasState) {
            const float before = dState;
            dState = (1.0f - alphaB) * dState + alphaB * k;
            put(dOut, i, dState);
            put(oscOut, i, dState - before);
        } else {
            dState = k;
            hasState = true;
        }
    }
}

// One form per output set, so that a keyword with one output does none of
// the others' work.
template <StochOutput what> void Stochastic(IndicatorRun& run, float scale) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    if (what == StochOutput::KAndD && !HasRows(run, {&run.Out2})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int16_t a = PeriodOf(run.P2);
    const std::int16_t b = PeriodOf(run.P3);
    if (FailsSizeTest(std::int32_t{n} + a + b, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    for (float* out : {run.Out1.data(), what == StochOutput::KAndD ? run.Out2.data() : nullptr})
        if (out) std::fill(out, out + rows, EMPTY_VALUE);
    // A wrapped (negative) period has no window.
    if (n < 0 || a < 0 || b < 0) {
        run.error = kIndicatorOk;
        return;
    }
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    if (PlainPrices(high, rows) && PlainPrices(low, rows))
        StochasticRows<what>(run, scale, PlainExtremes(high, low, n, rows));
    else
        StochasticRows<what>(run, scale, KeptExtremes(high, low, n));
    run.error = kIndicatorOk;
}

// The typical price of every row into out, then the index over the window
// of n rows ending at each row. Walking backward keeps the typical prices a
// window needs in place until the row itself is rewritten.
void CciSeries(const IndicatorRun& run, std::int16_t n, float* out) {
    const std::int32_t rows = run.rowCount;
    if (n <= 0) {
        // A window of no rows has no mean.
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        const float h = run.In1[i], l = run.In2[i], c = run.In3[i];
        out[i] = IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(c)
                     ? EMPTY_VALUE
                     : static_cast<float>((c + l + h) * 0.3333333333333333);
    }
    // Groups of rows side by side, each row with its own sums in window
    // order; a group is rewritten only after all of it has been read.
    constexpr std::int32_t L = kLanes;
    const LaneInts magnitude = {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
    std::int32_t r = rows - 1;
    for (; r - L + 1 >= n - 1 && r - L + 1 >= 0; r -= L) {
        const std::int32_t g = r - L + 1;
        const float* window = out + (g - n + 1);
        Lanes sum = {};
        LaneInts count = {};
        for (std::int32_t k = 0; k < n; ++k) {
            const Lanes v = LoadLanes(window + k);
            const LaneInts keep = PresentLanes(v);
            sum += KeepLanes(keep, v);
            count -= keep;
        }
        const Lanes counts = __builtin_convertvector(count, Lanes);
        const Lanes mean = sum / counts;
        Lanes deviations = {};
        for (std::int32_t k = 0; k < n; ++k) {
            const Lanes v = LoadLanes(window + k);
            // |v - mean| by clearing the sign bit, as fabs does.
            const Lanes d =
                reinterpret_cast<Lanes>(reinterpret_cast<LaneInts>(v - mean) & magnitude);
            deviations += KeepLanes(PresentLanes(v), d);
        }
        const Lanes tp = LoadLanes(out + g);
        const Lanes value = (tp - mean) / (counts * deviations) * 6700.0f;
        for (std::int32_t l = 0; l < L; ++l) {
            if (IsEmptyValue(tp[l])) continue; // count >= 1: the row itself is in its window
            out[g + l] = deviations[l] > 0.0f ? value[l] : EMPTY_VALUE;
        }
    }
    for (; r >= n - 1; --r) {
        const float tp = out[r];
        if (IsEmptyValue(tp)) continue;
        float sum = 0.0f;
        std::int32_t count = 0;
        for (std::int32_t j = r - n + 1; j <= r; ++j) {
            if (IsEmptyValue(out[j])) continue;
            sum += out[j];
            ++count;
        }
        const float mean = sum / static_cast<float>(count);
        float deviations = 0.0f;
        for (std::int32_t j = r - n + 1; j <= r; ++j)
            if (!IsEmptyValue(out[j])) deviations += std::fabs(out[j] - mean);
        out[r] = deviations > 0.0f
                     ? (tp - mean) / (static_cast<float>(count) * deviations) * 6700.0f
                     : EMPTY_VALUE;
    }
    std::fill(out, out + std::min<std::int32_t>(n - 1, rows), EMPTY_VALUE);
}

// The buying pressure and range of one bar against a previous close and low.
struct UltimateTerms {
    float bp;
    float tr;
};

UltimateTerms TermsOf(float high, float low, float close, float previousClose, float previousLow) {
    const float trueLow = low > previousClose ? low : previousClose;
    const float top = high < previousLow ? high : previousLow;
    return {close - trueLow, top - trueLow};
}

// One side of a window: the sums and the trailing cursor that takes rows
// out of them, with the previous close and low of the cursor's own walk.
// The window sums in double: every row adds to them and takes from them, and
// 32-bit sums would drift on long series.
struct UltimateWindow {
    double bp = 0.0;
    double tr = 0.0;
    std::int32_t row = 0;
    float previousClose = 0.0f;
    float previousLow = 0.0f;
};

} // namespace

void Stoch(IndicatorRun& run) {
    Stochastic<StochOutput::KAndD>(run, 100.0f);
}

void StochK(IndicatorRun& run) {
    Stochastic<StochOutput::K>(run, 100.0f);
}

void WilliamsR(IndicatorRun& run) {
    Stochastic<StochOutput::K>(run, -100.0f);
}

void StochD(IndicatorRun& run) {
    Stochastic<StochOutput::D>(run, 100.0f);
}

void StochOsc(IndicatorRun& run) {
    Stochastic<StochOutput::Osc>(run, 100.0f);
}

void StochObos(IndicatorRun& run) {
    Stochastic<StochOutput::Obos>(run, 100.0f);
}

void Cmo(IndicatorRun& run) {
    RunStrength(run, MomentumStrengthOf);
}

void CmoC(IndicatorRun& run) {
    RunStrengthCount(run, MomentumStrengthOf, false);
}

void CmoT(IndicatorRun& run) {
    RunStrengthTrend(run, MomentumStrengthOf);
}

void Cci(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    CciSeries(run, n, run.Out1.data());
    run.error = kIndicatorOk;
}

void Ultimate(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    const float* close = run.In3.data();
    float* out = run.Out1.data();
    if (rows == 0) {
        run.error = kIndicatorOk;
        return;
    }
    out[0] = 0.0f;
    // A wrapped (negative) period has no windows.
    if (n < 0) {
        std::fill(out + 1, out + rows, EMPTY_VALUE);
        run.error = kIndicatorOk;
        return;
    }
    auto bar = [&](std::int32_t t, float previousClose) {
        return !IsEmptyValue(high[t]) && !IsEmptyValue(low[t]) && !IsEmptyValue(close[t]) &&
               !IsEmptyValue(previousClose);
    };
    UltimateWindow shortW, middleW, longW;
    for (UltimateWindow* w : {&shortW, &middleW, &longW}) {
        w->previousClose = close[0];
        w->previousLow = low[0];
    }
    // The cursor's first step takes out row 0, which never entered.
    auto step = [&](UltimateWindow& w) {
        const std::int32_t t = w.row;
        if (bar(t, w.previousClose)) {
            const UltimateTerms terms =
                TermsOf(high[t], low[t], close[t], w.previousClose, w.previousLow);
            w.bp -= terms.bp;
            w.tr -= terms.tr;
            w.previousClose = close[t];
            w.previousLow = low[t];
        }
        w.row = t + 1;
    };
    float previousClose = close[0];
    float previousLow = low[0];
    const std::int32_t span = n;
    const std::int32_t firstOut = 4 * span - 3;
    for (std::int32_t i = 1; i < rows; ++i) {
        if (bar(i, previousClose)) {
            const UltimateTerms terms =
                TermsOf(high[i], low[i], close[i], previousClose, previousLow);
            for (UltimateWindow* w : {&shortW, &middleW, &longW}) {
                w->bp += terms.bp;
                w->tr += terms.tr;
            }
            previousClose = close[i];
            previousLow = low[i];
        }
        if (i > span) step(shortW);
        if (i > 2 * span - 1) step(middleW);
        if (i > firstOut) step(longW);
        const float shortBp = static_cast<float>(shortW.bp),
                    shortTr = static_cast<float>(shortW.tr);
        const float middleBp = static_cast<float>(middleW.bp),
                    middleTr = static_cast<float>(middleW.tr);
        const float longBp = static_cast<float>(longW.bp), longTr = static_cast<float>(longW.tr);
        if (i <= firstOut || shortTr == 0.0f || middleTr == 0.0f || longTr == 0.0f) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        out[i] = 100.0f * (longBp / shortTr + middleBp / middleTr + shortBp / longTr);
    }
    run.error = kIndicatorOk;
}

void Qstick(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    const float* open = run.In1.data();
    const float* close = run.In2.data();
    float* out = run.Out1.data();
    if (n < 0) {
        SucceedEmpty(run);
        return;
    }
    auto hasBody = [&](std::int32_t i) {
        return !IsEmptyValue(open[i]) && !IsEmptyValue(close[i]);
    };
    // In double: a 32-bit window sum drifts on long series.
    double sum = 0.0;
    std::int16_t count = 0;
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    for (std::int32_t i = 0; i < warm; ++i) {
        if (hasBody(i)) {
            sum += close[i] - open[i];
            ++count;
        }
        out[i] = EMPTY_VALUE;
    }
    if (n >= 1 && n <= rows) out[n - 1] = count > 0 ? static_cast<float>(sum) / count : EMPTY_VALUE;
    for (std::int32_t i = n; i < rows; ++i) {
        const bool own = hasBody(i);
        if (own) {
            sum += close[i] - open[i];
            ++count;
        }
        // A row without a body still lets the oldest body leave.
        if (hasBody(i - n)) {
            sum -= close[i - n] - open[i - n];
            --count;
        }
        out[i] = own && count >= 1 ? static_cast<float>(sum) / count : EMPTY_VALUE;
    }
    run.error = kIndicatorOk;
}

} // namespace tavo
