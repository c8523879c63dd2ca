#include "indicators/BandsRsi.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"
#include "indicators/RsiCore.h"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

enum class Band { All, Upper, Lower, Signal };

// The band family. The distance w is k population deviations of the whole
// series, the same for every row; only the average moves with the window.
void Bands(IndicatorRun& run, Band band) {
    const bool three = band == Band::All;
    if (three ? !HasRows(run, {&run.In1, &run.Out1, &run.Out2, &run.Out3})
              : !HasRows(run, {&run.In1, &run.Out1}))
        return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int32_t rows = run.rowCount;
    if (FailsSizeTest(n, rows)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const float k = static_cast<float>(PeriodOf(run.P2));
    const float* x = run.In1.data();

    // The whole-series count is 32-bit: a 16-bit one would wrap on long
    // series and could even reach 0. The sums are double: 32-bit sums over
    // a long series drift.
    double sum = 0.0;
    std::int32_t count = 0;
    WholeSum(x, rows, sum, count);
    if (count == 0) return; // nothing to measure: the run reports its general error
    const double mean = sum / count;
    const double squares = WholeSquares(x, rows, mean);
    const float w = static_cast<float>(std::sqrt(squares / count)) * k;

    float* out1 = run.Out1.data();
    float* out2 = three ? run.Out2.data() : nullptr;
    float* out3 = three ? run.Out3.data() : nullptr;
    auto write = [&](std::int32_t i, float a, float b, float c) {
        out1[i] = a;
        if (three) {
            out2[i] = b;
            out3[i] = c;
        }
    };
    if (n < 0) { // the leaving row would lie after the row
        for (std::int32_t i = 0; i < rows; ++i)
            write(i, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE);
        run.error = kIndicatorOk;
        return;
    }
    // The moving average first, into Out1; each row's bands follow from it.
    WindowMeans(x, rows, n, false, out1);
    // Four rows at a time, a row without a mean masked to empty: the means
    // are random in whether they lie above or below a band.
    const Lanes empty = SplatLanes(EMPTY_VALUE);
    const Lanes width = SplatLanes(w);
    std::int32_t i = 0;
    for (; i + kLanes <= rows; i += kLanes) {
        const Lanes m = LoadLanes(out1 + i);
        const LaneInts has = PresentLanes(m);
        const Lanes lower = m - width, upper = m + width;
        switch (band) {
        case Band::All:
            StoreLanes(out2 + i, SelectLanes(has, lower, empty));
            StoreLanes(out3 + i, SelectLanes(has, upper, empty));
            break;
        case Band::Upper:
            StoreLanes(out1 + i, SelectLanes(has, upper, empty));
            break;
        case Band::Lower:
            StoreLanes(out1 + i, SelectLanes(has, lower, empty));
            break;
        case Band::Signal: {
            // An empty value is the largest float, so it lies above every band.
            const Lanes in = LoadLanes(x + i);
            const Lanes one = SplatLanes(1.0f), zero = {};
            const Lanes side = SelectLanes(in > upper, one, SelectLanes(in < lower, -one, zero));
            StoreLanes(out1 + i, SelectLanes(has, side, empty));
            break;
        }
        }
    }
    for (; i < rows; ++i) {
        const float m = out1[i];
        if (IsEmptyValue(m)) {
            write(i, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE);
            continue;
        }
        switch (band) {
        case Band::All:
            write(i, m, m - w, m + w);
            break;
        case Band::Upper:
            out1[i] = m + w;
            break;
        case Band::Lower:
            out1[i] = m - w;
            break;
        case Band::Signal: {
            const float in = x[i];
            out1[i] = in > m + w ? 1.0f : (in < m - w ? -1.0f : 0.0f);
            break;
        }
        }
    }
    run.error = kIndicatorOk;
}

// The money flow of one row against the previous midpoint, which it then
// replaces. A row without a midpoint has no flow and keeps the previous one.
// A row with an empty volume moves the midpoint but has no flow: its product
// with the marker would poison both sums.
struct FlowWalker {
    const float* high;
    const float* low;
    const float* volume;
    float previous;

    static float Midpoint(float h, float l) {
        return IsEmptyValue(h) || IsEmptyValue(l) ? EMPTY_VALUE : (h + l) * 0.5f;
    }
    // Adds the row's flow to its side of the window, or removes it again
    // for the trailing walker.
    void Step(std::int32_t j, double& positive, double& negative, bool add) {
        const float mid = Midpoint(high[j], low[j]);
        if (IsEmptyValue(mid)) return;
        const float before = previous;
        previous = mid;
        if (IsEmptyValue(volume[j]) || mid == before) return;
        const float flow = mid * volume[j];
        double& side = mid > before ? positive : negative;
        side = add ? side + flow : side - flow;
    }
};

} // namespace

void BBands(IndicatorRun& run) {
    Bands(run, Band::All);
}
void BBandT(IndicatorRun& run) {
    Bands(run, Band::Upper);
}
void BBandB(IndicatorRun& run) {
    Bands(run, Band::Lower);
}
void BBandX(IndicatorRun& run) {
    Bands(run, Band::Signal);
}
void Rsi(IndicatorRun& run) {
    RunStrength(run, RelativeStrengthOf);
}

void RsiC(IndicatorRun& run) {
    RunStrengthCount(run, RelativeStrengthOf, true);
}

void RsiT(IndicatorRun& run) {
    RunStrengthTrend(run, RelativeStrengthOf);
}

void Mfi(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    const std::int32_t rows = run.rowCount;
    if (FailsSizeTest(n, rows)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    float* out = run.Out1.data();
    std::fill(out, out + rows, EMPTY_VALUE);
    run.error = kIndicatorOk;
    if (n < 0) return; // the leaving row would lie after the row
    std::int32_t f = 0;
    while (f < rows && IsEmptyValue(FlowWalker::Midpoint(run.In1[f], run.In2[f])))
        ++f;
    if (f >= rows) return;
    const float start = FlowWalker::Midpoint(run.In1[f], run.In2[f]);
    FlowWalker lead{run.In1.data(), run.In2.data(), run.In3.data(), start};
    FlowWalker trail = lead;
    // In double: the window sums drift in 32 bits on long series.
    double positive = 0.0, negative = 0.0;
    const std::int32_t first = std::min(f + std::int32_t{n}, rows - 1);
    for (std::int32_t j = f + 1; j <= first; ++j)
        lead.Step(j, positive, negative, true);
    auto output = [&](std::int32_t i) {
        const float p = static_cast<float>(positive);
        const float total = p + static_cast<float>(negative);
        out[i] = total > 0.0f ? 100.0f * p / total : EMPTY_VALUE;
    };
    if (f + std::int32_t{n} < rows) output(f + n);
    for (std::int32_t i = f + std::int32_t{n} + 1; i < rows; ++i) {
        lead.Step(i, positive, negative, true);
        trail.Step(i - n, positive, negative, false);
        output(i);
    }
}

} // namespace tavo
