#include "indicators/RegressionSar.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavo {

namespace {

// The line's value at the newest of `count` positions from the sums; its
// reciprocals are taken once so that a run of full windows can share them.
// Only the slope's difference of products, which cancels most of its
// digits, needs double; the rest is 32-bit.
inline float LineEnd(double count, double inverseCount, double k, double inverseDivisor, double y,
                     double ky) {
    const float slope = static_cast<float>(count * ky - y * k) * static_cast<float>(inverseDivisor);
    const float intercept =
        (static_cast<float>(y) - slope * static_cast<float>(k)) * static_cast<float>(inverseCount);
    return slope * static_cast<float>(count) + intercept;
}

// The least-squares sums over the values of a window, numbered 1 ... c in row
// order; empty rows take no position, so the positions close up over gaps.
// They are double: 32-bit sums that every row adds to and takes from drift
// on long series, and the slope's difference of products loses most of its
// digits in 32 bits. The position sums are whole numbers below 2^53, exact.
struct LineSums {
    std::int32_t c = 0;
    double k = 0.0;  // sum of the positions
    double k2 = 0.0; // sum of their squares
    double y = 0.0;  // sum of the values
    double ky = 0.0; // sum of position times value

    void Enter(float value) {
        c = c + 1;
        const double position = c;
        k += position;
        k2 += static_cast<double>(std::int64_t{c} * c);
        y += value;
        ky += position * value;
    }

    // The oldest value leaves from position 1 and every other value moves
    // down one position, which takes one sum of the values off ky.
    void Leave(float oldest) {
        ky -= y;
        k2 -= static_cast<double>(std::int64_t{c} * c);
        y -= oldest;
        k -= c;
        c = c - 1;
    }

    // The line's value at the newest position; false when the fit has no
    // slope (fewer than two values, or the sums cancel).
    bool LineAtNewest(float& value) const {
        if (c <= 1) return false;
        const double count = c;
        const double divisor = count * k2 - k * k;
        if (divisor == 0.0) return false;
        value = LineEnd(count, 1.0 / count, k, 1.0 / divisor, y, ky);
        return true;
    }
};

enum class LineOutput { EndPoint, Residual };

bool NoEmptyValue(const float* x, std::int32_t rows) {
    bool any = false;
    for (std::int32_t i = 0; i < rows; ++i)
        any |= IsEmptyValue(x[i]);
    return !any;
}

void MovingLine(IndicatorRun& run, LineOutput what) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    const std::int16_t n = PeriodOf(run.P1);
    // A wrapped (negative) window would take values from rows ahead.
    if (n < 0) {
        SucceedEmpty(run);
        return;
    }
    auto write = [&](std::int32_t i, const LineSums& sums) {
        float line = 0.0f;
        if (!sums.LineAtNewest(line)) {
            out[i] = EMPTY_VALUE;
        } else if (what == LineOutput::EndPoint) {
            out[i] = line;
        } else {
            out[i] = IsEmptyValue(x[i]) ? EMPTY_VALUE : x[i] - line;
        }
    };
    LineSums sums;
    const std::int32_t warm = std::min<std::int32_t>(n, rows);
    for (std::int32_t i = 0; i < warm; ++i) {
        if (!IsEmptyValue(x[i])) sums.Enter(x[i]);
        out[i] = EMPTY_VALUE;
    }
    if (n >= 1 && n <= rows && !IsEmptyValue(x[n - 1])) write(n - 1, sums);
    std::int32_t i = n;
    if (n >= 2 && n <= rows && NoEmptyValue(x, rows)) {
        // Every window is full: the positions stay 1 ... n, and their sums,
        // whole numbers, come out of each leave and enter exactly as they
        // went in. Only the value sums move, in the same order.
        const double count = n;
        const double k = sums.k;
        const double divisor = count * sums.k2 - k * k;
        const double inverseCount = 1.0 / count, inverseDivisor = 1.0 / divisor;
        double y = sums.y, ky = sums.ky;
        // The sums run row after row; the lines of a block of rows, each
        // from its own sums, are then formed side by side.
        constexpr std::int32_t kBlock = 256;
        double ys[kBlock], kys[kBlock];
        while (i < rows) {
            const std::int32_t m = std::min(kBlock, rows - i);
            for (std::int32_t j = 0; j < m; ++j) {
                const float value = x[i + j];
                ky -= y;
                y -= x[i + j - n];
                y += value;
                ky += count * value;
                ys[j] = y;
                kys[j] = ky;
            }
            float* o = out + i;
            const float* v = x + i;
            if (divisor == 0.0) {
                std::fill(o, o + m, EMPTY_VALUE);
            } else if (what == LineOutput::EndPoint) {
                for (std::int32_t j = 0; j < m; ++j)
                    o[j] = LineEnd(count, inverseCount, k, inverseDivisor, ys[j], kys[j]);
            } else {
                for (std::int32_t j = 0; j < m; ++j)
                    o[j] = v[j] - LineEnd(count, inverseCount, k, inverseDivisor, ys[j], kys[j]);
            }
            i += m;
        }
    }
    for (; i < rows; ++i) {
        if (!IsEmptyValue(x[i - n])) sums.Leave(x[i - n]);
        if (!IsEmptyValue(x[i])) sums.Enter(x[i]);
        write(i, sums);
    }
    run.error = kIndicatorOk;
}

} // namespace

void Tsf(IndicatorRun& run) {
    MovingLine(run, LineOutput::EndPoint);
}

void Regress(IndicatorRun& run) {
    MovingLine(run, LineOutput::Residual);
}

void Lsf(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    // A 32-bit count: the whole series can hold more values than a 16-bit one.
    // The value sums run in four interleaved parts (one chain of additions
    // would hold up every row); the position sums have their closed forms.
    LineSums sums;
    double y[4] = {}, ky[4] = {};
    std::int32_t c = 0;
    if (NoEmptyValue(x, rows)) {
        std::int32_t i = 0;
        for (; i + 4 <= rows; i += 4) {
            for (std::int32_t l = 0; l < 4; ++l) {
                const double v = x[i + l];
                y[l] += v;
                ky[l] += static_cast<double>(i + l + 1) * v;
            }
        }
        for (; i < rows; ++i) {
            y[0] += x[i];
            ky[0] += static_cast<double>(i + 1) * x[i];
        }
        c = rows;
    } else {
        for (std::int32_t i = 0; i < rows; ++i) {
            if (IsEmptyValue(x[i])) continue;
            ++c;
            y[c & 3] += x[i];
            ky[c & 3] += static_cast<double>(c) * x[i];
        }
    }
    sums.c = c;
    const double cd = c;
    sums.k = cd * (cd + 1.0) / 2.0;
    sums.k2 = cd * (cd + 1.0) * (2.0 * cd + 1.0) / 6.0;
    sums.y = (y[0] + y[1]) + (y[2] + y[3]);
    sums.ky = (ky[0] + ky[1]) + (ky[2] + ky[3]);
    if (sums.c == 0) return;
    const double count = sums.c;
    const double divisor = sums.k2 - sums.k * sums.k / count;
    if (sums.c == 1 || divisor == 0.0) {
        // One value gives no slope.
        SucceedEmpty(run);
        return;
    }
    const double slope = (sums.ky - sums.y * sums.k / count) / divisor;
    const double intercept = (sums.y - slope * sums.k) / count;
    // The fit numbered the values from 1; the line is drawn at the row index
    // counted from 0.
    for (std::int32_t j = 0; j < rows; ++j)
        out[j] = static_cast<float>(slope * j + intercept);
    run.error = kIndicatorOk;
}

void Sar(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    const float* high = run.In1.data();
    const float* low = run.In2.data();
    float* out = run.Out1.data();
    std::fill(out, out + rows, EMPTY_VALUE);
    auto full = [&](std::int32_t i) { return !IsEmptyValue(high[i]) && !IsEmptyValue(low[i]); };
    std::int32_t f0 = 0;
    while (f0 < rows && !full(f0))
        ++f0;
    std::int32_t f1 = f0 + 1;
    while (f1 < rows && !full(f1))
        ++f1;
    // Fewer than two bars with a high and a low: no level to start from.
    if (f1 >= rows) {
        run.error = kIndicatorOk;
        return;
    }
    const float startFactor = run.P1;
    const float step = run.P2;
    const float maxFactor = run.P3;
    float level = std::max(low[f0], low[f1]);
    out[f1] = level;
    float previousHigh = high[f1];
    float previousLow = low[f1];
    bool isLong = true;
    float factor = 0.0f;
    for (std::int32_t k = f1 + 1; k < rows; ++k) {
        if (!full(k)) continue;
        const float h = std::max(high[k], previousHigh);
        const float l = std::max(low[k], previousLow);
        if (isLong) {
            level = level + factor * (h - level);
            if (level < l) {
                factor = factor + step;
            } else {
                factor = startFactor;
                isLong = false;
            }
        } else {
            level = level - factor * (level - l);
            if (level > h) {
                factor = factor + step;
            } else {
                factor = startFactor;
                isLong = true;
            }
        }
        if (factor > maxFactor) factor = maxFactor;
        // Factors far above 1 can run the level past the float range.
        out[k] = std::isfinite(level) ? level : EMPTY_VALUE;
        previousHigh = high[k];
        previousLow = low[k];
    }
    run.error = kIndicatorOk;
}

void Filter(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    if (run.P1 < 0.0001f) {
        run.error = kIndicatorTooSmall;
        return;
    }
    const std::int32_t rows = run.rowCount;
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    const float threshold = static_cast<float>(run.P1 * 0.01);
    std::int32_t first = 0;
    while (first < rows && IsEmptyValue(x[first]))
        ++first;
    std::fill(out, out + first, EMPTY_VALUE);
    if (first < rows) {
        float pivot = x[first];
        std::int32_t pivotRow = first;
        out[first] = pivot;
        for (std::int32_t i = first + 1; i < rows; ++i) {
            const float value = x[i];
            out[i] = value;
            if (IsEmptyValue(value)) continue;
            // Any move away from a zero pivot is more than every threshold.
            const bool turns =
                pivot == 0.0f ? value != 0.0f : std::fabs(value - pivot) / pivot >= threshold;
            if (!turns) continue;
            const float span = static_cast<float>(i - pivotRow);
            for (std::int32_t m = 1; m < i - pivotRow; ++m)
                out[i - m] = value - static_cast<float>(m) * (value - pivot) / span;
            pivot = value;
            pivotRow = i;
        }
    }
    run.error = kIndicatorOk;
}

void Mp(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.Out1})) return;
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float a = run.In1[i], b = run.In2[i];
        run.Out1[i] = IsEmptyValue(a) || IsEmptyValue(b) ? EMPTY_VALUE : (a + b) * 0.5f;
    }
    run.error = kIndicatorOk;
}

void Log(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.Out1})) return;
    for (std::int32_t i = 0; i < run.rowCount; ++i) {
        const float x = run.In1[i];
        // The logarithm of zero or a negative value has no value.
        run.Out1[i] =
            IsEmptyValue(x) || !(x > 0.0f) ? EMPTY_VALUE : static_cast<float>(std::log(double{x}));
    }
    run.error = kIndicatorOk;
}

} // namespace tavo
