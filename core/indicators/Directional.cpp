/*
 * Turns high, low and close series into ranges, directional movement and trend measures, one value
 * per row, with EMPTY_VALUE where a row has none. The public functions take one IndicatorRun;
 * except in Tr, Start first checks the arrays and reads the period n, and a refusal ends the call
 * there. The averages behind the range and directional measures are seeded with the mean of rows 1
 * to n and carried forward with Smooth, while the random walk averages start from zero and Vhf
 * slides a window. No state outlives a call: results and the error code go into the run.
 */
#include "indicators/Directional.h"

#include "indicators/Averages.h"
#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// The span of the row stretched to take in the previous close, so that a gap between rows counts
// as range. High 12, low 10 and a previous close of 13 give 3; a previous close of 9 also gives 3,
// and 11 gives 2. The arguments must not be empty: the marker would pass for a price.
inline float TrueRange(float high, float low, float previousClose) {
    if (previousClose > high) return previousClose - low;
    if (previousClose < low) return high - previousClose;
    return high - low;
}

// Up and down moves are judged separately, so a row that widens both ways counts in both. From
// 10/8 to 12/7 the up move is 2 and the down move 1.
inline float UpMove(float high, float previousHigh) {
    return high > previousHigh ? high - previousHigh : 0.0f;
}

inline float DownMove(float low, float previousLow) {
    return low < previousLow ? previousLow - low : 0.0f;
}

// Shape and period test of the algorithms with a period. `inputs` is the
// number of price series read (2: high and low, 3: with the close).
bool Start(IndicatorRun& run, int inputs, bool twoOutputs, std::int16_t& n) {
    const bool shaped = inputs == 3 ? HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})
                                    : HasRows(run, {&run.In1, &run.In2, &run.Out1});
    if (!shaped || (twoOutputs && !HasRows(run, {&run.Out2}))) return false;
    n = PeriodOf(run.P1);
    if (FailsSizeTest(n, run.rowCount)) {
        // A failed shape test returns above without touching run.error, so the code the caller
        // left there stands; here the period is the reason and gets its own code.
        run.error = kIndicatorTooLarge;
        return false;
    }
    return true;
}

// 100 (U - D) / (U + D), signed. With no movement at all the index has no
// value.
inline float DirectionalIndex(float up, float down) {
    const float total = up + down;
    // Both averages are sums of moves that are never negative, so with a seed and a smoothing
    // constant up to 1 the result lies between -100 and 100. Up 3 and down 1 give 50, up 1 and
    // down 3 give -50.
    return total != 0.0f ? 100.0f * (up - down) / total : EMPTY_VALUE;
}

// The directional indicators: what di, pdi and mdi write.
enum class DiOutput { Both, Plus, Minus };

// Averages the true range and the two moves side by side and writes the moves as shares of the
// range. The shares are fractions, not percentages: averages of 4, 1 and 2 give plus 0.25 and
// minus 0.5.
void DirectionalIndicators(IndicatorRun& run, DiOutput what) {
    std::int16_t n = 0;
    if (!Start(run, 3, what == DiOutput::Both, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* h = run.In1.data();
    const float* l = run.In2.data();
    const float* c = run.In3.data();
    float* out1 = run.Out1.data();
    float* out2 = what == DiOutput::Both ? run.Out2.data() : nullptr;
    auto write = [&](std::int32_t i, float plus, float minus) {
        switch (what) {
        case DiOutput::Both:
            // With two outputs the minus share goes first, into Out1, and the plus share into
            // Out2.
            out1[i] = minus;
            out2[i] = plus;
            break;
        case DiOutput::Plus:
            out1[i] = plus;
            break;
        case DiOutput::Minus:
            out1[i] = minus;
            break;
        }
    };
    auto writeRatios = [&](std::int32_t i, float tr, float up, float down) {
        if (tr > 0.0f)
            write(i, up / tr, down / tr);
        else
            write(i, EMPTY_VALUE, EMPTY_VALUE);
    };
    // Set before any row is computed: a run whose rows all come out empty still counts as done.
    run.error = kIndicatorOk;
    if (rows == 0) return;
    write(0, EMPTY_VALUE, EMPTY_VALUE);
    if (n < 0) { // no warm-up row to start from
        for (std::int32_t i = 1; i < rows; ++i)
            write(i, EMPTY_VALUE, EMPTY_VALUE);
        return;
    }
    const float alpha = SmoothingOf(n);
    float ph = h[0], pl = l[0], pc = c[0];
    // Tests the remembered previous prices rather than row i - 1, since the two loops below move
    // them by different rules. The row's own close is not needed here; it matters as pc for the
    // next row.
    auto valid = [&](std::int32_t i) {
        return !IsEmptyValue(h[i]) && !IsEmptyValue(l[i]) && !IsEmptyValue(ph) &&
               !IsEmptyValue(pl) && !IsEmptyValue(pc);
    };
    float sTr = 0.0f, sUp = 0.0f, sDown = 0.0f;
    // Counts at most n rows, and n is itself 16-bit, so it cannot wrap.
    std::int16_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (valid(i)) {
            sTr += TrueRange(h[i], l[i], pc);
            sUp += UpMove(h[i], ph);
            sDown += DownMove(l[i], pl);
            ++count;
            // During the warm-up the previous prices move on valid rows only, so a gap is bridged:
            // if row 2 is empty, row 3 is measured against row 1.
            ph = h[i];
            pl = l[i];
            pc = c[i];
        }
        if (i < n) write(i, EMPTY_VALUE, EMPTY_VALUE);
    }
    if (n >= 1) {
        if (count == 0) {
            write(n, EMPTY_VALUE, EMPTY_VALUE);
        } else {
            // The mean is over the rows that counted, not over n, so gaps do not pull the seed
            // down.
            sTr /= count;
            sUp /= count;
            sDown /= count;
            writeRatios(n, sTr, sUp, sDown);
        }
    }
    for (std::int32_t i = std::max<std::int32_t>(n + 1, 1); i < rows; ++i) {
        if (valid(i)) {
            sTr = Smooth(sTr, alpha, TrueRange(h[i], l[i], pc));
            sUp = Smooth(sUp, alpha, UpMove(h[i], ph));
            sDown = Smooth(sDown, alpha, DownMove(l[i], pl));
            writeRatios(i, sTr, sUp, sDown);
        } else {
            write(i, EMPTY_VALUE, EMPTY_VALUE);
        }
        // From here on the previous prices move on every row, empty ones included. The row after a
        // gap therefore has no value either, and the averages wait unchanged until two
        // neighbouring rows are complete. This must come after the moves are taken, which need the
        // old prices.
        ph = h[i];
        pl = l[i];
        pc = c[i];
    }
}

// dx and dic: the smoothed up and down moves reduced by f.
template <typename Reduce> void UpDownIndex(IndicatorRun& run, Reduce reduce) {
    // No true range is read here: dividing both averages by the same positive range would change
    // neither their ratio nor which of them is larger.
    std::int16_t n = 0;
    if (!Start(run, 2, false, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* h = run.In1.data();
    const float* l = run.In2.data();
    float* out = run.Out1.data();
    run.error = kIndicatorOk;
    FillEmptyRows(out, 0, rows);
    if (rows == 0 || n < 0) return;
    const float alpha = SmoothingOf(n);
    float ph = h[0], pl = l[0];
    auto valid = [&](std::int32_t i) {
        return !IsEmptyValue(h[i]) && !IsEmptyValue(l[i]) && !IsEmptyValue(ph) && !IsEmptyValue(pl);
    };
    float up = 0.0f, down = 0.0f;
    std::int16_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!valid(i)) continue;
        up += UpMove(h[i], ph);
        down += DownMove(l[i], pl);
        ++count;
        ph = h[i];
        pl = l[i];
    }
    if (n >= 1 && count > 0) {
        up /= count;
        down /= count;
        out[n] = reduce(up, down);
    }
    for (std::int32_t i = std::max<std::int32_t>(n + 1, 1); i < rows; ++i) {
        if (valid(i)) {
            up = Smooth(up, alpha, UpMove(h[i], ph));
            down = Smooth(down, alpha, DownMove(l[i], pl));
            out[i] = reduce(up, down);
        }
        // As in DirectionalIndicators, the previous prices follow every row after the warm-up, so
        // a gap also empties the row behind it.
        ph = h[i];
        pl = l[i];
    }
}

// The average directional index into out (N rows). The seed at row 2n - 1
// is the mean of every directional index computed so far: the first one of
// row n (when it has a value) and those of the valid rows n + 1 ... 2n - 1.
void AverageDirectional(const float* h, const float* l, std::int32_t rows, std::int16_t n,
                        float* out) {
    FillEmptyRows(out, 0, rows);
    if (n < 1) return; // the later stages would reach before row 0
    const float alpha = SmoothingOf(n);
    float ph = h[0], pl = l[0];
    auto valid = [&](std::int32_t i) {
        return !IsEmptyValue(h[i]) && !IsEmptyValue(l[i]) && !IsEmptyValue(ph) && !IsEmptyValue(pl);
    };
    auto take = [&](std::int32_t i) {
        ph = h[i];
        pl = l[i];
    };
    // Stage 1: the average moves of rows 1 ... n.
    float up = 0.0f, down = 0.0f;
    std::int16_t count = 0;
    for (std::int32_t i = 1; i <= n && i < rows; ++i) {
        if (!valid(i)) continue;
        up += UpMove(h[i], ph);
        down += DownMove(l[i], pl);
        ++count;
        take(i);
    }
    // Until the seed row x is the running sum of the indices and summed their number; from then on
    // it is the smoothed average. The indices keep their sign, so upward and downward stretches
    // offset each other in it.
    float x = 0.0f;
    std::int32_t summed = 0;
    if (count > 0) {
        up /= count;
        down /= count;
        const float first = DirectionalIndex(up, down);
        if (!IsEmptyValue(first)) {
            x = first;
            summed = 1;
        }
    }
    // Stage 2: sum the indices of rows n + 1 ... 2n - 1.
    const std::int32_t seedRow = 2 * std::int32_t{n} - 1;
    // Counts the valid rows of stage 2 even when their index is empty, whereas summed counts the
    // indices in x.
    std::int16_t stageCount = 0;
    for (std::int32_t i = n + 1; i <= seedRow && i < rows; ++i) {
        if (!valid(i)) continue;
        up = Smooth(up, alpha, UpMove(h[i], ph));
        down = Smooth(down, alpha, DownMove(l[i], pl));
        const float dx = DirectionalIndex(up, down);
        if (!IsEmptyValue(dx)) {
            x += dx;
            ++summed;
        }
        ++stageCount;
        take(i);
    }
    // For n = 14 the seed row is 27 and averages up to 14 indices, those of rows 14 to 27. For n =
    // 1 stage 2 has no rows, so row 1 stays empty and x is still the single first index, which
    // needs no division. The smoothing constant is then 1, and later rows give the plain index.
    if (seedRow < rows && stageCount > 0 && summed > 0) {
        x /= static_cast<float>(summed);
        out[seedRow] = x;
    }
    // Stage 3: smooth the index.
    for (std::int32_t i = seedRow + 1; i < rows; ++i) {
        if (valid(i)) {
            up = Smooth(up, alpha, UpMove(h[i], ph));
            down = Smooth(down, alpha, DownMove(l[i], pl));
            const float dx = DirectionalIndex(up, down);
            // A row without any movement in its averages has no index: its output stays empty and
            // x is carried on unchanged.
            if (!IsEmptyValue(dx)) {
                x = Smooth(x, alpha, dx);
                out[i] = x;
            }
        }
        take(i);
    }
}

// The random walk indices: seven lagged ranges, each smoothed on its own,
// weighted by the square root of its span and reduced to their maximum.
void RandomWalk(IndicatorRun& run, bool highs) {
    std::int16_t n = 0;
    if (!Start(run, 3, false, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* h = run.In1.data();
    const float* l = run.In2.data();
    const float* c = run.In3.data();
    float* out = run.Out1.data();
    run.error = kIndicatorOk;
    FillEmptyRows(out, 0, rows);
    if (n < 1) return; // the shortest lag would reach the row after
    float alpha[7] = {0.5f};
    float weight[7];
    for (int k = 0; k < 7; ++k) {
        // Lag k spans n - 1 + k rows. For n = 9 the lags run from 8 to 14, the weights from 3 to
        // the root of 15, and the constant of k = 1 is 2 / 11.
        if (k > 0) alpha[k] = SmoothingOf(std::int32_t{n} + k);
        weight[k] = static_cast<float>(std::sqrt(static_cast<double>(n + k)));
    }
    float e[7] = {0, 0, 0, 0, 0, 0, 0};
    std::int32_t f = 0;
    while (f < rows && (IsEmptyValue(h[f]) || IsEmptyValue(l[f]) || IsEmptyValue(c[f])))
        ++f;
    // The high index measures the rise from an earlier low, the low index the fall from an earlier
    // high.
    const float* lagged = highs ? l : h;
    // The longest lag is n + 5, so the first row handled looks back no further than row f + 1,
    // inside the data.
    for (std::int32_t i = f + std::int32_t{n} + 6; i < rows; ++i) {
        if (IsEmptyValue(h[i]) || IsEmptyValue(l[i]) || IsEmptyValue(c[i - 1])) continue;
        bool valid = true;
        // One missing lagged price skips the whole row, so that the seven averages are always
        // updated together and stay comparable.
        for (int k = 0; k < 7 && valid; ++k)
            valid = !IsEmptyValue(lagged[i - (n - 1 + k)]);
        if (!valid) continue;
        const float range = (c[i - 1] >= h[i] ? c[i - 1] : h[i]) - l[i];
        if (range == 0.0f) continue; // no range to measure against
        float best = 0.0f;
        for (int k = 0; k < 7; ++k) {
            const float back = lagged[i - (n - 1 + k)];
            const float xk = (highs ? h[i] - back : back - l[i]) / range;
            // With n = 9, a high of 110, a low of 100 eight rows back and a range of 5, xk is 2;
            // from a start of 0 the average becomes 1 and its weighted value 3.
            e[k] = k == 0 ? (e[0] + xk) * 0.5f : Smooth(e[k], alpha[k], xk);
            const float weighted = e[k] * weight[k];
            // The first lag is taken whatever its sign, so the maximum can be negative when every
            // lag is.
            if (k == 0 || weighted > best) best = weighted;
        }
        out[i] = best;
    }
}

} // namespace

void Tr(IndicatorRun& run) {
    if (!HasRows(run, {&run.In1, &run.In2, &run.In3, &run.Out1})) return;
    const std::int32_t rows = run.rowCount;
    // Row 0 has no previous close to measure from.
    if (rows > 0) run.Out1[0] = EMPTY_VALUE;
    for (std::int32_t i = 1; i < rows; ++i) {
        const float h = run.In1[i], l = run.In2[i], pc = run.In3[i - 1];
        run.Out1[i] = IsEmptyValue(h) || IsEmptyValue(l) || IsEmptyValue(pc) ? EMPTY_VALUE
                                                                             : TrueRange(h, l, pc);
    }
    run.error = kIndicatorOk;
}

void Atr(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!Start(run, 3, false, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* h = run.In1.data();
    const float* l = run.In2.data();
    const float* c = run.In3.data();
    float* out = run.Out1.data();
    run.error = kIndicatorOk;
    FillEmptyRows(out, 0, rows);
    if (rows == 0 || n < 0) return;
    const float alpha = SmoothingOf(n);
    // Looks at the close of row i - 1 itself, so both loops must start at row 1 or later. A gap is
    // not bridged: a missing close empties the row after it, in the warm-up too.
    auto valid = [&](std::int32_t i) {
        return !IsEmptyValue(h[i]) && !IsEmptyValue(l[i]) && !IsEmptyValue(c[i - 1]);
    };
    float sum = 0.0f;
    std::int16_t count = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!valid(i)) continue;
        sum += TrueRange(h[i], l[i], c[i - 1]);
        ++count;
    }
    float average = 0.0f;
    if (n >= 1 && count > 0) {
        average = sum / count;
        out[n] = average;
    }
    for (std::int32_t i = std::max<std::int32_t>(n + 1, 1); i < rows; ++i) {
        if (!valid(i)) continue;
        average = Smooth(average, alpha, TrueRange(h[i], l[i], c[i - 1]));
        out[i] = average;
    }
}

void Di(IndicatorRun& run) {
    DirectionalIndicators(run, DiOutput::Both);
}
void Pdi(IndicatorRun& run) {
    DirectionalIndicators(run, DiOutput::Plus);
}
void Mdi(IndicatorRun& run) {
    DirectionalIndicators(run, DiOutput::Minus);
}

void Dx(IndicatorRun& run) {
    UpDownIndex(run, DirectionalIndex);
}

void Dic(IndicatorRun& run) {
    UpDownIndex(run,
                [](float up, float down) { return down < up ? 1.0f : (down > up ? -1.0f : 0.0f); });
}

void Adx(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!Start(run, 2, false, n)) return;
    AverageDirectional(run.In1.data(), run.In2.data(), run.rowCount, n, run.Out1.data());
    run.error = kIndicatorOk;
}

void Adxr(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!Start(run, 2, false, n)) return;
    const std::int32_t rows = run.rowCount;
    float* out = run.Out1.data();
    AverageDirectional(run.In1.data(), run.In2.data(), rows, n, out);
    if (n >= 1) {
        // Walking backward keeps the index of row j - n at hand.
        for (std::int32_t j = rows - 1; j >= 3 * std::int32_t{n} - 2; --j) {
            const float now = out[j];
            const float back = out[j - n];
            // For n = 14 the first index is at row 27, so row 41 is the first with a partner: it
            // becomes the mean of rows 41 and 27. Row 40 pairs with the empty row 26 and turns
            // empty.
            out[j] = IsEmptyValue(now) || IsEmptyValue(back) ? EMPTY_VALUE : (now + back) * 0.5f;
        }
        // Clears the indices that have no partner n rows back, rows 27 to 39 for n = 14. It has to
        // follow the loop, which still reads them as partners.
        FillEmptyRows(out, 2 * std::int32_t{n} - 1, std::min(3 * std::int32_t{n} - 2, rows));
    }
    run.error = kIndicatorOk;
}

void Vhf(IndicatorRun& run) {
    std::int16_t n = 0;
    if (!Start(run, 3, false, n)) return;
    const std::int32_t rows = run.rowCount;
    const float* h = run.In1.data();
    const float* l = run.In2.data();
    const float* c = run.In3.data();
    float* out = run.Out1.data();
    run.error = kIndicatorOk;
    FillEmptyRows(out, 0, rows);
    if (n < 0) return; // the leaving row would lie after the row
    float highest = -99999997952.0f, lowest = 99999997952.0f;
    std::int32_t highRow = 0, lowRow = 0;
    // The start values are no prices: until a high and a low are found the
    // filter has no value.
    bool haveHigh = false, haveLow = false;
    // In double: a 32-bit window sum drifts on long series.
    double sum = 0.0;
    float enteringClose = EMPTY_VALUE, leavingClose = EMPTY_VALUE;
    // Adds or removes the change from the previous close to that of row j. The entering and the
    // leaving walker each keep their own previous close and pass the same rows in the same order,
    // so what one added the other later takes out, gaps included.
    auto moveChange = [&](std::int32_t j, float& previous, bool add) {
        const float close = c[j];
        if (!IsEmptyValue(close) && !IsEmptyValue(previous)) {
            const float change = std::fabs(close - previous);
            sum = add ? sum + change : sum - change;
        }
        previous = close;
    };
    for (std::int32_t i = 0; i < n && i < rows; ++i) {
        if (!IsEmptyValue(h[i]) && h[i] > highest) {
            highest = h[i];
            highRow = i;
            haveHigh = true;
        }
        if (!IsEmptyValue(l[i]) && l[i] < lowest) {
            lowest = l[i];
            lowRow = i;
            haveLow = true;
        }
        moveChange(i, enteringClose, true);
    }
    for (std::int32_t i = n; i < rows; ++i) {
        if (!IsEmptyValue(h[i])) {
            haveHigh = true;
            if (h[i] > highest) {
                highest = h[i];
                highRow = i;
            } else if (i >= highRow + n - 1) {
                // The highest row is the oldest of the n-row window or already outside it, so the
                // window is searched again, starting from the newest row. While a later row holds
                // the high, no search is needed.
                highest = h[i];
                highRow = i;
                for (std::int32_t j = 1; j < n; ++j)
                    if (!IsEmptyValue(h[i - j]) && h[i - j] > highest) {
                        // Searching from new to old with a strict comparison keeps the newest of
                        // equal highs, which puts off the next search.
                        highest = h[i - j];
                        highRow = i - j;
                    }
            }
        }
        if (!IsEmptyValue(l[i])) {
            haveLow = true;
            if (l[i] < lowest) {
                lowest = l[i];
                lowRow = i;
            } else if (i >= lowRow + n - 1) {
                lowest = l[i];
                lowRow = i;
                for (std::int32_t j = 1; j < n; ++j)
                    if (!IsEmptyValue(l[i - j]) && l[i - j] < lowest) {
                        lowest = l[i - j];
                        lowRow = i - j;
                    }
            }
        }
        moveChange(i, enteringClose, true);
        // After this the sum holds the n changes that end at row i. At i = n the leaving walker
        // meets row 0, which had no change to add, and so removes nothing. With n = 0 the change
        // just added leaves at once, and the output stays empty.
        moveChange(i - n, leavingClose, false);
        const float changes = static_cast<float>(sum);
        // A span from 10 to 15 over changes that add up to 10 gives 0.5. Closes that never move
        // leave nothing to divide by, and the row stays empty.
        if (changes > 0.0f && haveHigh && haveLow) out[i] = (highest - lowest) / changes;
    }
}

void Rwih(IndicatorRun& run) {
    RandomWalk(run, true);
}
void Rwil(IndicatorRun& run) {
    RandomWalk(run, false);
}

} // namespace tavo
