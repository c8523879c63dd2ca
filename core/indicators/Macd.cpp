#include "indicators/Macd.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <utility>

namespace tavo {

namespace {

void FillAll(IndicatorRun& run, float value, bool both) {
    std::fill(run.Out1.begin(), run.Out1.begin() + run.rowCount, value);
    if (both) std::fill(run.Out2.begin(), run.Out2.begin() + run.rowCount, value);
}

// The fast and slow periods, swapped so that s <= l.
void Periods(const IndicatorRun& run, std::int16_t& s, std::int16_t& l) {
    s = PeriodOf(run.P1);
    l = PeriodOf(run.P2);
    if (l < s) std::swap(s, l);
}

// Writes the MACD M(i) of x into out. The seed row l - 1 divides the sums
// of the seed windows by the full periods, empty rows counting as 0.
void MacdInto(const float* x, std::int32_t rows, std::int16_t s, std::int16_t l, float* out) {
    FillEmptyRows(out, 0, l - 1);
    float fastSum = 0.0f, slowSum = 0.0f;
    bool any = false;
    for (std::int32_t j = 0; j < l; ++j) {
        if (IsEmptyValue(x[j])) continue;
        any = true;
        slowSum += x[j];
        if (j >= l - s) fastSum += x[j];
    }
    float fast = 0.0f, slow = 0.0f;
    if (any) {
        fast = fastSum / s;
        slow = slowSum / l;
        out[l - 1] = fast - slow;
    } else {
        out[l - 1] = EMPTY_VALUE;
    }
    const float as = SmoothingOf(s);
    const float al = SmoothingOf(l);
    for (std::int32_t i = l; i < rows; ++i) {
        const float v = x[i];
        if (IsEmptyValue(v)) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        fast = Smooth(fast, as, v);
        slow = Smooth(slow, al, v);
        out[i] = fast - slow;
    }
}

// The signal line walked row by row over the MACD: Seed() at row l + m - 1,
// then Step(M(i)) on every later row.
struct SignalLine {
    float alpha = 0.0f;
    float g = 0.0f;
    bool seeded = false; // the seed window held an M value

    // Mean of the non-empty M of rows l ... l + m - 1 (not the MACD seed row).
    void Seed(const float* macd, std::int32_t l, std::int32_t m) {
        alpha = SmoothingOf(m);
        g = 0.0f;
        seeded = SeedMean(macd, l, l + m - 1, g);
    }
    // An empty M lets the line decay.
    void Step(float macd) { g = IsEmptyValue(macd) ? (1.0f - alpha) * g : Smooth(g, alpha, macd); }
};

// +1 while the MACD is above its signal, -1 below, 0 for no side yet.
int SideAtSeed(float macd, const SignalLine& line) {
    if (IsEmptyValue(macd) || !line.seeded) return 0;
    if (line.g < macd) return 1;
    if (line.g > macd) return -1;
    return 0;
}

// Common start: shape, periods, size test on the period sum. Returns false
// when the algorithm must stop (error already set where it must be).
bool Start(IndicatorRun& run, bool twoOutputs, std::int32_t extra, std::int16_t& s,
           std::int16_t& l) {
    if (twoOutputs ? !HasRows(run, {&run.In1, &run.Out1, &run.Out2})
                   : !HasRows(run, {&run.In1, &run.Out1}))
        return false;
    Periods(run, s, l);
    if (FailsSizeTest(std::int32_t{l} + extra, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return false;
    }
    return true;
}

// A fast period below 1 has no seed divisor, and a negative signal period
// or window would put a seed before row 0: every row is empty then.
bool Degenerate(IndicatorRun& run, std::int16_t s, std::int32_t m, bool twoOutputs) {
    if (s >= 1 && m >= 0) return false;
    FillAll(run, EMPTY_VALUE, twoOutputs);
    run.error = kIndicatorOk;
    return true;
}

// Out1 becomes the signal line of the MACD it holds.
void SignalInPlace(float* out, std::int32_t rows, std::int16_t l, std::int16_t m) {
    SignalLine line;
    line.Seed(out, l, m);
    const std::int32_t seed = std::int32_t{l} + m - 1;
    FillEmptyRows(out, 0, seed);
    out[seed] = line.seeded ? line.g : EMPTY_VALUE;
    for (std::int32_t i = seed + 1; i < rows; ++i) {
        line.Step(out[i]);
        out[i] = line.g;
    }
}

// Rewrites a series into the sign of its change over `lag` rows.
void SlopeInPlace(float* out, std::int32_t rows, std::int16_t lag) {
    if (lag < 0) { // the lagged row would lie after the row
        FillEmptyRows(out, 0, rows);
        return;
    }
    for (std::int32_t i = rows - 1; i >= lag; --i) {
        const float now = out[i];
        const float back = out[i - lag];
        if (IsEmptyValue(now) || IsEmptyValue(back))
            out[i] = EMPTY_VALUE;
        else
            out[i] = now > back ? 1.0f : (now < back ? -1.0f : 0.0f);
    }
    FillEmptyRows(out, 0, lag);
}

// The crossing counts of macdxc and macdbsc: up into `up`, down into `down`
// (both may be the same series: then every crossing counts there). `up`
// holds the MACD on entry.
void CrossingCounts(const IndicatorRun& run, std::int16_t l, std::int16_t m, std::int16_t w,
                    float* up, float* down) {
    const std::int32_t rows = run.rowCount;
    SignalLine line;
    line.Seed(up, l, m);
    const std::int32_t seed = std::int32_t{l} + m - 1;
    int side = SideAtSeed(up[seed], line);
    std::fill(up, up + seed + 1, 0.0f);
    if (down != up) std::fill(down, down + seed + 1, 0.0f);
    // Counted since the seed in 32 bits: a 16-bit count wraps on long series
    // and a window spanning the wrap would count -65535 crossings.
    std::int32_t ups = 0, downs = 0;
    for (std::int32_t i = seed + 1; i < rows; ++i) {
        const float macd = up[i];
        line.Step(macd);
        if (!IsEmptyValue(macd)) {
            if (line.g < macd) {
                if (side == -1) ++ups;
                side = 1;
            } else if (line.g > macd) {
                if (side == 1) ++downs;
                side = -1;
            }
        }
        if (down == up) {
            up[i] = static_cast<float>(ups + downs);
        } else {
            up[i] = static_cast<float>(ups);
            down[i] = static_cast<float>(downs);
        }
    }
    // Walking backward keeps the running count of row i - (w - 1) at hand.
    const std::int32_t back = std::int32_t{w} - 1;
    for (std::int32_t i = rows - 1; i >= back; --i) {
        up[i] -= up[i - back];
        if (down != up) down[i] -= down[i - back];
    }
}

} // namespace

void Macd(IndicatorRun& run) {
    std::int16_t s = 0, l = 0;
    if (!Start(run, false, 0, s, l)) return;
    if (Degenerate(run, s, 0, false)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    run.error = kIndicatorOk;
}

void MacdWt(IndicatorRun& run) {
    std::int16_t s = 0, l = 0;
    const std::int16_t m = PeriodOf(run.P3);
    if (!Start(run, true, m, s, l)) return;
    if (Degenerate(run, s, m, true)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    std::copy(run.Out1.begin(), run.Out1.begin() + run.rowCount, run.Out2.begin());
    SignalInPlace(run.Out2.data(), run.rowCount, l, m);
    run.error = kIndicatorOk;
}

void MacdT(IndicatorRun& run) {
    std::int16_t s = 0, l = 0;
    const std::int16_t m = PeriodOf(run.P3);
    if (!Start(run, false, m, s, l)) return;
    if (Degenerate(run, s, m, false)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    SignalInPlace(run.Out1.data(), run.rowCount, l, m);
    run.error = kIndicatorOk;
}

namespace {

// The common start of the keywords that compare the MACD of In1 with its
// signal line: Out1 holds the MACD, the line is seeded, and `seed` is the
// first row the comparison writes (rows before it are left to the caller,
// which may look at the seed row first). False when the run has ended.
struct SignalComparison {
    float* out = nullptr;
    SignalLine line;
    std::int32_t seed = 0;
};

bool StartSignalComparison(IndicatorRun& run, SignalComparison& c) {
    std::int16_t s = 0, l = 0;
    const std::int16_t m = PeriodOf(run.P3);
    if (!Start(run, false, m, s, l)) return false;
    if (Degenerate(run, s, m, false)) return false;
    c.out = run.Out1.data();
    MacdInto(run.In1.data(), run.rowCount, s, l, c.out);
    c.line.Seed(c.out, l, m);
    c.seed = std::int32_t{l} + m - 1;
    return true;
}

// Empty rows before the seed row, 0.0 on it.
void ClearToSeed(SignalComparison& c) {
    FillEmptyRows(c.out, 0, c.seed);
    c.out[c.seed] = 0.0f;
}

} // namespace

void MacdOsc(IndicatorRun& run) {
    SignalComparison c;
    if (!StartSignalComparison(run, c)) return;
    ClearToSeed(c);
    for (std::int32_t i = c.seed + 1; i < run.rowCount; ++i) {
        const float macd = c.out[i];
        c.line.Step(macd);
        c.out[i] = IsEmptyValue(macd) ? EMPTY_VALUE : macd - c.line.g;
    }
    run.error = kIndicatorOk;
}

void MacdX(IndicatorRun& run) {
    SignalComparison c;
    if (!StartSignalComparison(run, c)) return;
    float* out = c.out;
    int side = SideAtSeed(out[c.seed], c.line);
    ClearToSeed(c);
    // A crossing renews the pulse only once the halved amplitude has faded
    // below 0.06; a quicker crossing reports what is left of it.
    float amplitude = 0.0f;
    for (std::int32_t i = c.seed + 1; i < run.rowCount; ++i) {
        amplitude = 0.5f * amplitude;
        const float macd = out[i];
        c.line.Step(macd);
        if (IsEmptyValue(macd)) {
            out[i] = EMPTY_VALUE;
        } else if (c.line.g < macd) {
            if (side == 0) {
                out[i] = EMPTY_VALUE;
            } else if (side == 1) {
                out[i] = 0.0f;
            } else {
                if (amplitude < 0.06f) amplitude = 1.0f;
                out[i] = amplitude;
            }
            side = 1;
        } else if (c.line.g > macd) {
            if (side == 0) {
                out[i] = EMPTY_VALUE;
            } else if (side == -1) {
                out[i] = 0.0f;
            } else {
                if (amplitude < 0.06f) amplitude = 1.0f;
                out[i] = -amplitude;
            }
            side = -1;
        } else {
            out[i] = 0.0f;
        }
    }
    run.error = kIndicatorOk;
}

void MacdLx(IndicatorRun& run) {
    SignalComparison c;
    if (!StartSignalComparison(run, c)) return;
    ClearToSeed(c);
    for (std::int32_t i = c.seed + 1; i < run.rowCount; ++i) {
        const float macd = c.out[i];
        c.line.Step(macd);
        if (IsEmptyValue(macd))
            c.out[i] = EMPTY_VALUE;
        else
            c.out[i] = c.line.g < macd ? 1.0f : (c.line.g > macd ? -1.0f : 0.0f);
    }
    run.error = kIndicatorOk;
}

namespace {

// macdxc writes the crossing counts over the MACD in Out1; macdbsc keeps the
// MACD in Out1 and writes the counts into Out2.
void CrossingCountRun(IndicatorRun& run, bool intoOut2) {
    std::int16_t s = 0, l = 0;
    const std::int16_t m = PeriodOf(run.P3);
    const std::int16_t w = PeriodOf(run.P4);
    if (!Start(run, intoOut2, std::int32_t{m} + w, s, l)) return;
    // A window below 1 would subtract rows after the row itself.
    if (Degenerate(run, s, std::min<std::int32_t>(m, w - 1), intoOut2)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    CrossingCounts(run, l, m, w, run.Out1.data(), (intoOut2 ? run.Out2 : run.Out1).data());
    run.error = kIndicatorOk;
}

} // namespace

void MacdXc(IndicatorRun& run) {
    CrossingCountRun(run, false);
}

void MacdBsc(IndicatorRun& run) {
    CrossingCountRun(run, true);
}

void MacdS(IndicatorRun& run) {
    std::int16_t s = 0, l = 0;
    const std::int16_t lag = PeriodOf(run.P3);
    if (!Start(run, false, lag, s, l)) return;
    if (Degenerate(run, s, 0, false)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    SlopeInPlace(run.Out1.data(), run.rowCount, lag);
    run.error = kIndicatorOk;
}

void MacdTs(IndicatorRun& run) {
    std::int16_t s = 0, l = 0;
    const std::int16_t m = PeriodOf(run.P3);
    const std::int16_t lag = PeriodOf(run.P4);
    if (!Start(run, false, std::int32_t{m} + lag, s, l)) return;
    if (Degenerate(run, s, m, false)) return;
    MacdInto(run.In1.data(), run.rowCount, s, l, run.Out1.data());
    SignalInPlace(run.Out1.data(), run.rowCount, l, m);
    SlopeInPlace(run.Out1.data(), run.rowCount, lag);
    run.error = kIndicatorOk;
}

} // namespace tavo
