#include "indicators/Volume.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cstdint>

namespace tavo {

namespace {

enum class LineKind { Obv, ObvFromZero, Pvt, Nvi, Pvi };

// The cumulative line over close (In1) and volume (In2) into out. The first
// row with both a close and a volume is the base: it and the rows before it
// are empty, and its close and volume are the first previous values (OBV
// starts at its volume). With a full first row that is row 0. The line is
// carried in double: a 32-bit running total loses the small steps once it
// is large and drifts from the exact sum on long series.
void CumulativeLine(const float* close, const float* volume, std::int32_t rows, LineKind kind,
                    float* out) {
    std::int32_t base = 0;
    while (base < rows && (IsEmptyValue(close[base]) || IsEmptyValue(volume[base])))
        ++base;
    std::fill(out, out + std::min(base + 1, rows), EMPTY_VALUE);
    if (base >= rows) return;
    float previousClose = close[base];
    float previousVolume = volume[base];
    double line = kind == LineKind::Obv ? volume[base] : 0.0f;
    for (std::int32_t i = base + 1; i < rows; ++i) {
        const float c = close[i];
        const float v = volume[i];
        if (IsEmptyValue(c) || IsEmptyValue(v)) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        bool written = true;
        switch (kind) {
        case LineKind::Obv:
        case LineKind::ObvFromZero:
            if (c > previousClose) {
                line = line + v;
            } else if (c < previousClose) {
                line = line - v;
            }
            break;
        case LineKind::Pvt:
            if (previousClose == 0.0f) {
                written = false;
            } else {
                line = line + v * (c - previousClose) / previousClose;
            }
            break;
        case LineKind::Nvi:
        case LineKind::Pvi: {
            const bool moves = kind == LineKind::Nvi ? v < previousVolume : v > previousVolume;
            if (moves) {
                if (previousClose == 0.0f) {
                    written = false;
                } else {
                    line = line + 100.0f * (c - previousClose) / previousClose;
                }
            }
            break;
        }
        }
        // A change measured against a zero close has no value; the row still
        // counts, so the next row compares against this one.
        out[i] = written ? static_cast<float>(line) : EMPTY_VALUE;
        previousClose = c;
        previousVolume = v;
    }
}

void Index(IndicatorRun& run, LineKind kind) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    CumulativeLine(run.In1.data(), run.In2.data(), run.rowCount, kind, run.Out1.data());
    run.error = kIndicatorOk;
}

// The line minus its mean over the last n rows. Walking backward keeps the
// line values a window needs in place until the row itself is rewritten.
void IndexOscillator(IndicatorRun& run, LineKind kind) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    float* out = run.Out1.data();
    if (n <= 0) {
        // No row holds a window of values.
        SucceedEmpty(run);
        return;
    }
    CumulativeLine(run.In1.data(), run.In2.data(), rows, kind, out);
    for (std::int32_t k = rows - 1; k >= n; --k) {
        const float x = out[k];
        if (IsEmptyValue(x)) continue;
        float sum = 0.0f;
        std::int16_t count = 0;
        for (std::int32_t j = k - n + 1; j <= k; ++j) {
            if (IsEmptyValue(out[j])) continue;
            sum += out[j];
            ++count;
        }
        out[k] = x - sum / count; // count >= 1: row k itself is in the window
    }
    std::fill(out, out + std::min<std::int32_t>(n, rows), EMPTY_VALUE);
    run.error = kIndicatorOk;
}

// The accumulation/distribution line of high, low, close and volume. A bar
// with no range (high equal to low) has no location of its close: it writes
// empty and leaves the line where it was. The line is carried in double, as
// the other cumulative lines are.
void AdLine(const IndicatorRun& run, float* out) {
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    const float* close = run.In3.data();
    const float* volume = run.In4.data();
    double line = 0.0;
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float h = high[i], l = low[i], c = close[i], v = volume[i];
        if (IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(c) || IsEmptyValue(v) ||
            h - l == 0.0f) {
            out[i] = EMPTY_VALUE;
            continue;
        }
        // The close's place in the range as (c - l) + (c - h): both
        // differences of nearby prices are exact, where 2c - l - h in 32 bits
        // cancels most of the digits of the prices.
        const float location = (c - l) + (c - h);
        line = line + v * location / (h - l);
        out[i] = static_cast<float>(line);
    }
}

bool HasAdInputs(const IndicatorRun& run) {
    return HasRows(run, {&run.In1, &run.In2, &run.In3, &run.In4, &run.Out1});
}

} // namespace

void Obv(IndicatorRun& run) {
    Index(run, LineKind::Obv);
}

void ObvOsc(IndicatorRun& run) {
    IndexOscillator(run, LineKind::ObvFromZero);
}

void Pvt(IndicatorRun& run) {
    Index(run, LineKind::Pvt);
}

void PvtOsc(IndicatorRun& run) {
    IndexOscillator(run, LineKind::Pvt);
}

void Nvi(IndicatorRun& run) {
    Index(run, LineKind::Nvi);
}

void Pvi(IndicatorRun& run) {
    Index(run, LineKind::Pvi);
}

void NviOsc(IndicatorRun& run) {
    IndexOscillator(run, LineKind::Nvi);
}

void PviOsc(IndicatorRun& run) {
    IndexOscillator(run, LineKind::Pvi);
}

void Adv(IndicatorRun& run) {
    if (!HasAdInputs(run)) return;
    AdLine(run, run.Out1.data());
    run.error = kIndicatorOk;
}

void AdvOsc(IndicatorRun& run) {
    if (!HasAdInputs(run)) return;
    const std::int16_t n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    float* out = run.Out1.data();
    if (n <= 0) {
        // No average over no rows (and 2 / (0 + 1) is no smoothing factor).
        SucceedEmpty(run);
        return;
    }
    AdLine(run, out);
    const float alpha = SmoothingOf(n);
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    float sum = 0.0f;
    std::int16_t count = 0;
    for (std::int32_t i = 0; i < warm; ++i) {
        if (!IsEmptyValue(out[i])) {
            sum += out[i];
            ++count;
        }
    }
    float average = 0.0f;
    if (warm == n) {
        const float a = out[n - 1];
        if (count >= 1) average = sum / count;
        out[n - 1] = count >= 1 && !IsEmptyValue(a) ? a - average : EMPTY_VALUE;
    }
    std::fill(out, out + std::max<std::int32_t>(warm - 1, 0), EMPTY_VALUE);
    for (std::int32_t i = n; i < rows; ++i) {
        const float a = out[i];
        if (IsEmptyValue(a)) {
            // An empty row counts as 0 in the smoothing.
            average = (1.0f - alpha) * average;
            continue;
        }
        average = (1.0f - alpha) * average + alpha * a;
        out[i] = a - average;
    }
    run.error = kIndicatorOk;
}

void Chaikin(IndicatorRun& run) {
    if (!HasAdInputs(run)) return;
    std::int16_t shortPeriod = PeriodOf(run.P1);
    std::int16_t longPeriod = PeriodOf(run.P2);
    if (longPeriod < shortPeriod) std::swap(shortPeriod, longPeriod);
    if (FailsSizeTest(longPeriod, run.rowCount)) {
        run.error = kIndicatorTooLarge;
        return;
    }
    const std::int32_t rows = run.rowCount;
    float* out = run.Out1.data();
    if (shortPeriod <= 0) {
        // The averages are divided by the periods: a period of 0 has none.
        SucceedEmpty(run);
        return;
    }
    AdLine(run, out);
    const std::int32_t s = shortPeriod, l = longPeriod;
    const std::int32_t warm = std::min(l, rows);
    float sumShort = 0.0f, sumLong = 0.0f;
    std::int16_t count = 0;
    for (std::int32_t i = 0; i < warm; ++i) {
        const float a = out[i];
        if (IsEmptyValue(a)) continue;
        sumLong += a;
        if (i >= l - s) sumShort += a;
        ++count;
    }
    float averageShort = 0.0f, averageLong = 0.0f;
    if (warm == l) {
        if (count >= 1) {
            averageShort = sumShort / static_cast<float>(s);
            averageLong = sumLong / static_cast<float>(l);
            out[l - 1] = averageShort - averageLong;
        } else {
            out[l - 1] = EMPTY_VALUE;
        }
    }
    std::fill(out, out + std::max<std::int32_t>(warm - 1, 0), EMPTY_VALUE);
    const float alphaShort = SmoothingOf(s);
    const float alphaLong = SmoothingOf(l);
    for (std::int32_t i = l; i < rows; ++i) {
        const float a = out[i];
        if (IsEmptyValue(a)) {
            averageShort = (1.0f - alphaShort) * averageShort;
            averageLong = (1.0f - alphaLong) * averageLong;
        } else {
            averageShort = (1.0f - alphaShort) * averageShort + alphaShort * a;
            averageLong = (1.0f - alphaLong) * averageLong + alphaLong * a;
        }
        out[i] = averageShort - averageLong;
    }
    run.error = kIndicatorOk;
}

void Hlc(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    if (run.P4 < 0.0f) {
        run.error = kIndicatorTooSmall;
        return;
    }
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    const float* close = run.In3.data();
    float* out = run.Out1.data();
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float h = high[i], l = low[i], c = close[i];
        // A divisor of 0 passes the test but weighs nothing.
        if (IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(c) || run.P4 == 0.0f) {
            out[i] = EMPTY_VALUE;
        } else {
            out[i] = (h * run.P1 + l * run.P2 + c * run.P3) / run.P4;
        }
    }
    run.error = kIndicatorOk;
}

void Wad(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    const float* close = run.In3.data();
    float* out = run.Out1.data();
    if (rows > 0) {
        // In double, as the other cumulative lines.
        double line = 0.0;
        float previousClose = close[0];
        out[0] = 0.0f;
        for (std::int32_t i = 1; i < rows; ++i) {
            const float h = high[i], l = low[i], c = close[i];
            if (IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(c) ||
                IsEmptyValue(previousClose)) {
                out[i] = EMPTY_VALUE;
                continue;
            }
            if (c > previousClose) {
                line = line + c - (previousClose <= l ? previousClose : l);
            } else if (c < previousClose) {
                line = line + c - (previousClose < h ? h : previousClose);
            }
            out[i] = static_cast<float>(line);
            previousClose = c;
        }
    }
    run.error = kIndicatorOk;
}

void WadDrf(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.In4, &run.Out1})) return;
    const float* open = run.In1.data();
    const float* high = run.In2.data();
    const float* low = run.In3.data();
    const float* close = run.In4.data();
    float* out = run.Out1.data();
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float o = open[i], h = high[i], l = low[i], c = close[i];
        if (IsEmptyValue(o) || IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(c) ||
            h - l == 0.0f) {
            out[i] = EMPTY_VALUE;
        } else {
            out[i] = (c - l - o + h) / (h - l) * 50.0f;
        }
    }
    run.error = kIndicatorOk;
}

} // namespace tavo
