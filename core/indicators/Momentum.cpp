#include "indicators/Momentum.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavo {

namespace {

// Shape check and size test shared by the keywords with a lag or window n.
// Returns false when the run must stop (error already set or left at 1).
bool TakePeriod(IndicatorRun& run, std::initializer_list<const ColumnSeries*> series,
                std::int16_t& n) {
    if (!HasRows(run, series)) return false;
    n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return false;
    }
    return true;
}

enum class LagKind { Ratio, Percent, Difference };

// The measure of one row from its value and the value n rows before; the
// caller leaves out rows where either is empty.
template <LagKind kind, class T> T LagOf(T now, T then) {
    if constexpr (kind == LagKind::Difference)
        return now - then;
    else if constexpr (kind == LagKind::Ratio)
        return (now - then) / then;
    else
        return 100.0f * (now - then) / then;
}

// Rows from ... rows - 1 of one lag measure, four at a time: the empty and
// zero tests are lane masks, not jumps, which the random gaps would defeat.
template <LagKind kind>
void LagRows(const float* x, std::int32_t from, std::int32_t rows, std::int32_t n, float* out) {
    const Lanes empty = SplatLanes(EMPTY_VALUE);
    const Lanes zero = {};
    std::int32_t i = from;
    for (; i + kLanes <= rows; i += kLanes) {
        const Lanes now = LoadLanes(x + i), then = LoadLanes(x + i - n);
        LaneInts present = PresentLanes(now) & PresentLanes(then);
        if constexpr (kind != LagKind::Difference) present &= then != zero;
        StoreLanes(out + i, SelectLanes(present, LagOf<kind>(now, then), empty));
    }
    for (; i < rows; ++i) {
        const float now = x[i], then = x[i - n];
        const bool present = !IsEmptyValue(now) && !IsEmptyValue(then) &&
                             (kind == LagKind::Difference || then != 0.0f);
        out[i] = present ? LagOf<kind>(now, then) : EMPTY_VALUE;
    }
}

void LagMeasure(IndicatorRun& run, LagKind kind) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.Out1}, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    // A wrapped (negative) lag would look ahead of the row: nothing to compare.
    if (n < 0) {
        SucceedEmpty(run);
        return;
    }
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    std::fill(out, out + warm, EMPTY_VALUE);
    switch (kind) {
    case LagKind::Difference:
        LagRows<LagKind::Difference>(x, warm, rows, n, out);
        break;
    case LagKind::Ratio:
        LagRows<LagKind::Ratio>(x, warm, rows, n, out);
        break;
    case LagKind::Percent:
        LagRows<LagKind::Percent>(x, warm, rows, n, out);
        break;
    }
    run.error = kIndicatorOk;
}

// The population standard deviation over the window of n rows ending at each
// row, into out. Empty values are left out of the mean and the deviations. A
// window of 0 rows (or a wrapped negative one) holds no value at all.
void DeviationSeries(const float* x, std::int32_t rows, std::int16_t n, float* out) {
    if (n <= 0) {
        std::fill(out, out + rows, EMPTY_VALUE);
        return;
    }
    // The moving mean first: each row's mean stays in out until the row is
    // rewritten with its deviation below.
    WindowMeans(x, rows, n, false, out);
    WindowDeviations(x, n - 1, rows, n, out);
}

// The spread In1 - In2 of every row, present only when both are.
std::vector<float> SpreadOf(const IndicatorRun& run) {
    const std::int32_t rows = run.rowCount;
    std::vector<float> spread(static_cast<std::size_t>(rows));
    for (std::int32_t i = 0; i < rows; ++i) {
        const float a = run.In1[i];
        const float b = run.In2[i];
        spread[i] = IsEmptyValue(a) || IsEmptyValue(b) ? EMPTY_VALUE : a - b;
    }
    return spread;
}

enum class GapKind { Up, Down };

void Gap(IndicatorRun& run, GapKind kind) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.In2, &run.Out1}, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    float* out = run.Out1.data();
    if (n < 0) {
        SucceedEmpty(run);
        return;
    }
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    std::fill(out, out + warm, EMPTY_VALUE);
    for (std::int32_t i = warm; i < rows; ++i) {
        // gapup: the low clears the high of n rows before; gapdown: the high
        // stays under the low of n rows before.
        const float h = kind == GapKind::Up ? high[i - n] : high[i];
        const float l = kind == GapKind::Up ? low[i] : low[i - n];
        if (IsEmptyValue(h) || IsEmptyValue(l)) {
            out[i] = EMPTY_VALUE;
        } else {
            out[i] = h < l ? 1.0f : 0.0f;
        }
    }
    run.error = kIndicatorOk;
}

enum class BarKind { Inside, Outside };

void Bar(IndicatorRun& run, BarKind kind) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    float* out = run.Out1.data();
    if (rows > 0) out[0] = EMPTY_VALUE;
    for (std::int32_t i = 1; i < rows; ++i) {
        const float h = high[i], l = low[i], ph = high[i - 1], pl = low[i - 1];
        if (IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(ph) || IsEmptyValue(pl)) {
            out[i] = EMPTY_VALUE;
        } else if (kind == BarKind::Inside) {
            out[i] = h < ph && l > pl ? 1.0f : 0.0f;
        } else {
            out[i] = h > ph && l < pl ? 1.0f : 0.0f;
        }
    }
    run.error = kIndicatorOk;
}

} // namespace

void Roc(IndicatorRun& run) {
    LagMeasure(run, LagKind::Ratio);
}

void Rocp(IndicatorRun& run) {
    LagMeasure(run, LagKind::Percent);
}

void Change(IndicatorRun& run) {
    LagMeasure(run, LagKind::Difference);
}

void ChangeP(IndicatorRun& run) {
    LagMeasure(run, LagKind::Percent);
}

void Velocity(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.Out1}, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    // A span of 0 rows would reach the row after the current one.
    if (n <= 0) {
        SucceedEmpty(run);
        return;
    }
    const std::int32_t first = std::min<std::int32_t>(n - 1, rows);
    std::fill(out, out + first, EMPTY_VALUE);
    const float span = static_cast<float>(n);
    for (std::int32_t i = first; i < rows; ++i) {
        const float older = x[i - n + 1];
        const float now = x[i];
        out[i] = IsEmptyValue(older) || IsEmptyValue(now) ? EMPTY_VALUE : (older - now) / span;
    }
    run.error = kIndicatorOk;
}

void StdDev(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.Out1}, n)) return;
    DeviationSeries(run.In1.data(), run.rowCount, n, run.Out1.data());
    run.error = kIndicatorOk;
}

void StdDevC(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.Out1}, n)) return;
    const std::int32_t rows = run.rowCount;
    float* out = run.Out1.data();
    DeviationSeries(run.In1.data(), rows, n, out);
    // Each row's deviation is read before the row is turned into its signal.
    float previous = 0.0f;
    int previousDirection = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        const float sd = out[r];
        if (IsEmptyValue(sd)) continue;
        const int direction = sd > previous ? 1 : (sd < previous ? -1 : 0);
        if (direction > 0 && previousDirection <= 0) {
            out[r] = 1.0f;
        } else if (direction < 0 && previousDirection >= 0) {
            out[r] = -1.0f;
        } else {
            out[r] = 0.0f;
        }
        previousDirection = direction;
        previous = sd;
    }
    run.error = kIndicatorOk;
}

void VolatilityC(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!TakePeriod(run, {&run.In1, &run.In2, &run.Out1}, n)) return;
    const std::vector<float> spread = SpreadOf(run);
    DeviationSeries(spread.data(), run.rowCount, n, run.Out1.data());
    run.error = kIndicatorOk;
}

void GapUp(IndicatorRun& run) {
    Gap(run, GapKind::Up);
}

void GapDown(IndicatorRun& run) {
    Gap(run, GapKind::Down);
}

void Inside(IndicatorRun& run) {
    Bar(run, BarKind::Inside);
}

void Outside(IndicatorRun& run) {
    Bar(run, BarKind::Outside);
}

} // namespace tavo
