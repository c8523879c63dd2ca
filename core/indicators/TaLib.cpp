/*
 * Computes moving averages, oscillators, bands and volume lines over the columns of one run,
 * restarting each after a gap in its inputs. An entry function reads and checks its periods, if it
 * has any, then hands a lambda to OverFullStretches, which calls it once per gap-free stretch long
 * enough to give a result. The lambda indexes rows from the start of its stretch and writes
 * straight into the output columns through Stretch. Its accumulators are local, so nothing carries
 * over from one stretch to the next. Rows it doesn't write keep the empty value they were filled
 * with beforehand.
 */
#include "indicators/TaLib.h"

#include "indicators/IndicatorRows.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace tavo {
namespace {

// TA-Lib's tests for a value that counts as zero.
constexpr double kEpsilon = 1e-14;
// Both bounds are exclusive, and a NaN is not zero here because both comparisons fail.
bool IsZero(double v) {
    return -kEpsilon < v && v < kEpsilon;
}

// A period of 9 gives 2 / 10 = 0.2. A period of 1 gives 1, so the average simply equals its latest
// value.
double KOf(int period) {
    return 2.0 / static_cast<double>(period + 1);
}

// Results narrow to float only here, on the way out; the running state stays in double, so this
// rounding never feeds back into later rows.
float Stored(double v) {
    return static_cast<float>(v);
}

// The true range of row i (i >= 1) from its high and low and the close
// before it.
double TrueRange(double high, double low, double prevClose) {
    // With high 12, low 10 and a previous close of 15 the candidates are 2, 3 and 5, so a gap
    // between bars counts and the result is 5.
    double range = high - low;
    range = std::max(range, std::fabs(high - prevClose));
    return std::max(range, std::fabs(low - prevClose));
}

// One contiguous stretch of rows in which every input holds a value: the
// inputs and outputs are seen from its first row.
struct Stretch {
    // Slots beyond the inputs and outputs a caller asked for stay null and must not be read.
    const float* in[4] = {};
    float* out[3] = {};
    std::int32_t rows = 0;
    // Widens to double, so the arithmetic built on it is done in double.
    double In(int k, std::int32_t i) const { return in[k][i]; }
};

// Checks the shape, fills the outputs with empty rows and calls compute for
// every longest stretch of rows whose inputs all hold values. The outputs
// keep their empty rows outside what compute writes. A warm-up of
// `lookback` rows or more than the series holds fails with error 2.
template <class Compute>
void OverFullStretches(IndicatorRun& run, int inputs, int outputs, std::int32_t lookback,
                       Compute compute) {
    // The counts passed in take columns from the front of these arrays, so an indicator can't skip
    // a column, and the limits are four inputs and three outputs.
    ColumnSeries* in[] = {&run.In1, &run.In2, &run.In3, &run.In4};
    ColumnSeries* out[] = {&run.Out1, &run.Out2, &run.Out3};
    for (int k = 0; k < inputs; ++k)
        if (!HasRows(run, {in[k]})) return;
    for (int k = 0; k < outputs; ++k)
        if (!HasRows(run, {out[k]})) return;
    const std::int32_t n = run.rowCount;
    // Tested before the outputs are filled, so a run that fails here keeps its old output rows. A
    // series of no rows also ends here, even with a lookback of 0.
    if (lookback >= n) {
        run.error = kIndicatorTooLarge;
        return;
    }
    for (int k = 0; k < outputs; ++k)
        FillEmptyRows(out[k]->data(), 0, n);
    auto full = [&](std::int32_t i) {
        for (int k = 0; k < inputs; ++k)
            if (IsEmptyValue((*in[k])[static_cast<std::size_t>(i)])) return false;
        return true;
    };
    // Each pass skips the rows with a gap, then extends end to one past the last full row.
    std::int32_t i = 0;
    while (i < n) {
        while (i < n && !full(i))
            ++i;
        std::int32_t end = i;
        while (end < n && full(end))
            ++end;
        // The comparison is strict because row lookback of the stretch is the first with a result:
        // with a lookback of 4, five rows give one value and four give none.
        if (end - i > lookback) {
            Stretch s;
            for (int k = 0; k < inputs; ++k)
                s.in[k] = in[k]->data() + i;
            // Offsetting inputs and outputs by the same i keeps them aligned: row r of the stretch
            // is row i + r of the series.
            for (int k = 0; k < outputs; ++k)
                s.out[k] = out[k]->data() + i;
            s.rows = end - i;
            compute(s);
        }
        i = end;
    }
    // Success is reported even when no stretch was long enough; the outputs are then entirely
    // empty.
    run.error = kIndicatorOk;
}

// The period parameter, or 0 when it is below the minimum (error 3).
int PeriodAtLeast(IndicatorRun& run, float p, int minimum) {
    // 0 can stand for failure because the callers' minimums are 1 or 2. The error is already set
    // by then, so a caller only has to return.
    const int period = PeriodOf(p);
    if (period < minimum) {
        run.error = kIndicatorTooSmall;
        return 0;
    }
    return period;
}

// Simple mean of the last n values of x into out, from row n - 1 (from row
// `first` + n - 1 when the values start at `first`).
void SimpleMean(const double* x, std::int32_t rows, std::int32_t first, int n, double* out) {
    double sum = 0.0;
    for (std::int32_t i = first; i < rows; ++i) {
        sum += x[i];
        // With first 2 and n 3, the first mean is at row 4, and row 5 removes x[2], leaving rows 3
        // to 5 in the sum.
        if (i - first >= n) sum -= x[i - n];
        // out must not be the same array as x: the subtraction above still needs the original
        // value n rows later.
        if (i - first >= n - 1) out[i] = sum / n;
    }
}

// The exponential average with factor k, seeded at row `seed` by the simple
// mean of rows seed - n + 1 .. seed, into out from row seed on.
template <class Value>
void Exponential(const Value& x, std::int32_t rows, std::int32_t seed, int n, double k,
                 double* out) {
    double sum = 0.0;
    // The seed must be at least n - 1 and below rows, or this reads before the first value or the
    // seed is written past the end.
    for (std::int32_t j = seed - n + 1; j <= seed; ++j)
        sum += x(j);
    double e = sum / n;
    out[seed] = e;
    for (std::int32_t i = seed + 1; i < rows; ++i) {
        // The same as k * x + (1 - k) * e: each step moves the average by the fraction k towards
        // the new value.
        e = (x(i) - e) * k + e;
        out[i] = e;
    }
}

// Rows before from hold only zeros or warm-up values in v, so they are left out and the output
// keeps its empty rows there.
void Store(const std::vector<double>& v, std::int32_t from, std::int32_t rows, float* out) {
    for (std::int32_t i = from; i < rows; ++i)
        out[i] = Stored(v[static_cast<std::size_t>(i)]);
}

} // namespace

void TaSma(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    // For 1, 2, 3, 4 and n = 3 the sum is 6 at row 2, giving 2, then 6 + 4 - 1 = 9 at row 3,
    // giving 3.
    OverFullStretches(run, 1, 1, n - 1, [n](const Stretch& s) {
        double sum = 0.0;
        for (std::int32_t i = 0; i < s.rows; ++i) {
            sum += s.In(0, i);
            if (i >= n) sum -= s.In(0, i - n);
            if (i >= n - 1) s.out[0][i] = Stored(sum / n);
        }
    });
}

void TaEma(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 1, 1, n - 1, [n](const Stretch& s) {
        std::vector<double> e(static_cast<std::size_t>(s.rows));
        // For 1, 2, 3, 5 and n = 3 the seed at row 2 is 2 and k is 0.5, so row 3 gives (5 - 2) *
        // 0.5 + 2 = 3.5.
        Exponential([&](std::int32_t i) { return s.In(0, i); }, s.rows, n - 1, n, KOf(n), e.data());
        Store(e, n - 1, s.rows, s.out[0]);
    });
}

void TaWma(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 1, 1, n - 1, [n](const Stretch& s) {
        // The sum of the weights 1 to n, which is 6 for n = 3. The cast comes first so that the
        // product is formed in double.
        const double divider = static_cast<double>(n) * (n + 1) / 2.0;
        // plain: the sum of the window; weighted: the sum weighted 1 .. n.
        double plain = 0.0, weighted = 0.0;
        // Loads the first n - 1 rows with weights 1 to n - 1, so the first full window needs only
        // its newest value, at weight n.
        for (std::int32_t i = 0; i < n - 1; ++i) {
            plain += s.In(0, i);
            weighted += s.In(0, i) * (i + 1);
        }
        for (std::int32_t i = n - 1; i < s.rows; ++i) {
            const double v = s.In(0, i);
            // Entering the window shifts every weight down by one.
            weighted += v * n;
            plain += v;
            s.out[0][i] = Stored(weighted / divider);
            // Taking away the plain sum lowers each weight by one and the oldest value's from 1 to
            // 0, so it must happen before plain drops that value. For 1, 2, 3 weighted goes from
            // 14 to 8, which is 1 * 2 + 2 * 3, and a next value of 4 makes it 20.
            weighted -= plain;
            plain -= s.In(0, i - n + 1);
        }
    });
}

void TaRsi(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 1, 1, n, [n](const Stretch& s) {
        double gain = 0.0, loss = 0.0;
        // Reads the row before i, so i must be at least 1. An unchanged value adds 0 to gain.
        auto add = [&](std::int32_t i) {
            const double d = s.In(0, i) - s.In(0, i - 1);
            if (d < 0)
                loss -= d;
            else
                gain += d;
        };
        // The n changes of the seed need n + 1 rows, which is why the lookback is n and not n - 1.
        for (std::int32_t i = 1; i <= n; ++i)
            add(i);
        gain /= n;
        loss /= n;
        // A series with no movement so far gives 0 and not the midpoint 50.
        auto value = [&] { return IsZero(gain + loss) ? 0.0 : 100.0 * (gain / (gain + loss)); };
        s.out[0][n] = Stored(value());
        for (std::int32_t i = n + 1; i < s.rows; ++i) {
            // Scaling up by n - 1 has to come before add, which puts the new change into the same
            // variables; the division then gives (old * (n - 1) + change) / n. With n = 3, an
            // average gain of 2 and a rise of 5 give (4 + 5) / 3 = 3.
            gain *= n - 1;
            loss *= n - 1;
            add(i);
            gain /= n;
            loss /= n;
            s.out[0][i] = Stored(value());
        }
    });
}

void TaAtr(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 1);
    if (!n) return;
    OverFullStretches(run, 3, 1, n, [n](const Stretch& s) {
        // The true range needs the previous close, so row 0 has none and the seed averages rows 1
        // to n.
        auto tr = [&](std::int32_t i) { return TrueRange(s.In(0, i), s.In(1, i), s.In(2, i - 1)); };
        double atr = 0.0;
        for (std::int32_t i = 1; i <= n; ++i)
            atr += tr(i);
        atr /= n;
        s.out[0][n] = Stored(atr);
        for (std::int32_t i = n + 1; i < s.rows; ++i) {
            // With n = 1 the old average drops out and each row shows its own true range.
            atr = (atr * (n - 1) + tr(i)) / n;
            s.out[0][i] = Stored(atr);
        }
    });
}

void TaAdx(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 3, 1, 2 * n - 1, [n](const Stretch& s) {
        double minusDm = 0.0, plusDm = 0.0, tr = 0.0;
        // Adds row i's directional movement and true range to the sums.
        auto movement = [&](std::int32_t i) {
            // At most one direction counts per row, the larger one, and only if it is positive. A
            // high up by 3 with a low down by 5 adds 5 to minusDm alone; equal moves add nothing.
            const double up = s.In(0, i) - s.In(0, i - 1);
            const double down = s.In(1, i - 1) - s.In(1, i);
            if (down > 0 && up < down)
                minusDm += down;
            else if (up > 0 && up > down)
                plusDm += up;
            return TrueRange(s.In(0, i), s.In(1, i), s.In(2, i - 1));
        };
        // The DX of the smoothed sums, or a negative number when it has none.
        auto dx = [&]() {
            // A real DX is never below 0, so -1 can mark a row without one, and the callers test d
            // >= 0. This also keeps the divisions below from dividing by zero.
            if (IsZero(tr)) return -1.0;
            const double minusDi = 100.0 * (minusDm / tr);
            const double plusDi = 100.0 * (plusDm / tr);
            const double sum = minusDi + plusDi;
            if (IsZero(sum)) return -1.0;
            return 100.0 * (std::fabs(minusDi - plusDi) / sum);
        };
        auto smoothRow = [&](std::int32_t i) {
            // The sums lose a n-th part before movement adds row i, so the new row enters at full
            // weight. They remain sums and not averages, which doesn't matter because dx uses only
            // their ratios.
            minusDm -= minusDm / n;
            plusDm -= plusDm / n;
            const double range = movement(i);
            tr = tr - tr / n + range;
        };
        // Gathers rows 1 to n - 1 without smoothing; row n is the first to go through smoothRow.
        for (std::int32_t i = 1; i < n; ++i)
            tr += movement(i);
        double sumDx = 0.0;
        // Takes the n rows n to 2n - 1, hence the lookback: with n = 14 the first result is at row
        // 27. A row without a DX adds nothing, but the sum is still divided by n.
        for (std::int32_t i = n; i < 2 * n; ++i) {
            smoothRow(i);
            const double d = dx();
            if (d >= 0) sumDx += d;
        }
        double adx = sumDx / n;
        s.out[0][2 * n - 1] = Stored(adx);
        for (std::int32_t i = 2 * n; i < s.rows; ++i) {
            smoothRow(i);
            const double d = dx();
            // A row without a DX leaves adx alone, so the previous value is written again.
            if (d >= 0) adx = (adx * (n - 1) + d) / n;
            s.out[0][i] = Stored(adx);
        }
    });
}

void TaStoch(IndicatorRun& run) {
    const int fastK = PeriodAtLeast(run, run.P1, 1);
    if (!fastK) return;
    const int slowK = PeriodAtLeast(run, run.P2, 1);
    if (!slowK) return;
    const int slowD = PeriodAtLeast(run, run.P3, 1);
    if (!slowD) return;
    // Each of the three windows costs its length less one: periods 5, 3 and 3 give 4 + 2 + 2 = 8.
    const std::int32_t lookback = fastK - 1 + slowK - 1 + slowD - 1;
    OverFullStretches(run, 3, 2, lookback, [&](const Stretch& s) {
        const auto rows = static_cast<std::size_t>(s.rows);
        std::vector<double> raw(rows), k(rows), d(rows);
        for (std::int32_t i = fastK - 1; i < s.rows; ++i) {
            double highest = s.In(0, i), lowest = s.In(1, i);
            for (std::int32_t j = i - fastK + 1; j < i; ++j) {
                highest = std::max(highest, s.In(0, j));
                lowest = std::min(lowest, s.In(1, j));
            }
            // Dividing the range by 100 here scales the result to percent: high 20, low 10 and
            // close 17 give 7 / 0.1 = 70. A window without range gives 0 and skips the division.
            const double diff = (highest - lowest) / 100.0;
            raw[static_cast<std::size_t>(i)] = diff != 0.0 ? (s.In(2, i) - lowest) / diff : 0.0;
        }
        SimpleMean(raw.data(), s.rows, fastK - 1, slowK, k.data());
        // k has values only from this row on; starting earlier would average in the zeros the
        // vector was created with.
        SimpleMean(k.data(), s.rows, fastK - 1 + slowK - 1, slowD, d.data());
        // k is ready slowD - 1 rows before d, but both outputs start at the same row.
        Store(k, lookback, s.rows, s.out[0]);
        Store(d, lookback, s.rows, s.out[1]);
    });
}

void TaMacd(IndicatorRun& run) {
    int fast = PeriodAtLeast(run, run.P1, 2);
    if (!fast) return;
    int slow = PeriodAtLeast(run, run.P2, 2);
    if (!slow) return;
    const int signal = PeriodAtLeast(run, run.P3, 1);
    if (!signal) return;
    // Swapped only after both periods passed their check, so that slow sets the lookback: 12, 26
    // and 9 give 25 + 8 = 33.
    if (slow < fast) std::swap(slow, fast);
    const std::int32_t lookback = slow - 1 + signal - 1;
    OverFullStretches(run, 1, 3, lookback, [&](const Stretch& s) {
        const auto rows = static_cast<std::size_t>(s.rows);
        std::vector<double> fastE(rows), slowE(rows), macd(rows), sig(rows);
        auto x = [&](std::int32_t i) { return s.In(0, i); };
        // Both averages begin at the slow one's first row.
        Exponential(x, s.rows, slow - 1, slow, KOf(slow), slowE.data());
        // Seeding at the slow row makes the fast average start from the latest values there: for
        // 12 and 26 its seed is the mean of rows 14 to 25.
        Exponential(x, s.rows, slow - 1, fast, KOf(fast), fastE.data());
        for (std::size_t i = static_cast<std::size_t>(slow - 1); i < rows; ++i)
            macd[i] = fastE[i] - slowE[i];
        // The seed window of the signal runs from row slow - 1 to lookback, so it begins exactly
        // at the first macd value computed above.
        Exponential([&](std::int32_t i) { return macd[static_cast<std::size_t>(i)]; }, s.rows,
                    lookback, signal, KOf(signal), sig.data());
        for (std::int32_t i = lookback; i < s.rows; ++i) {
            const auto u = static_cast<std::size_t>(i);
            s.out[0][i] = Stored(macd[u]);
            s.out[1][i] = Stored(sig[u]);
            s.out[2][i] = Stored(macd[u] - sig[u]);
        }
    });
}

void TaBbands(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    // The two widths are independent and unchecked; 0 puts that band on the mean.
    const double up = run.P2, down = run.P3;
    OverFullStretches(run, 1, 3, n - 1, [&](const Stretch& s) {
        double sum = 0.0, squares = 0.0;
        for (std::int32_t i = 0; i < s.rows; ++i) {
            const double v = s.In(0, i);
            sum += v;
            squares += v * v;
            if (i >= n) {
                const double old = s.In(0, i - n);
                sum -= old;
                squares -= old * old;
            }
            if (i < n - 1) continue;
            const double mean = sum / n;
            // The mean of the squares less the square of the mean: for 2, 4, 6 that is 56 / 3 -
            // 16, about 2.667, and the deviation is about 1.633.
            const double variance = squares / n - mean * mean;
            // Rounding in the running sums can leave a flat window slightly below zero, where the
            // square root would be NaN; such values count as no deviation.
            const double deviation = variance < kEpsilon ? 0.0 : std::sqrt(variance);
            s.out[0][i] = Stored(mean + up * deviation);
            s.out[1][i] = Stored(mean);
            s.out[2][i] = Stored(mean - down * deviation);
        }
    });
}

void TaCci(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 3, 1, n - 1, [n](const Stretch& s) {
        std::vector<double> typical(static_cast<std::size_t>(s.rows));
        for (std::int32_t i = 0; i < s.rows; ++i)
            typical[static_cast<std::size_t>(i)] = (s.In(0, i) + s.In(1, i) + s.In(2, i)) / 3.0;
        // Both passes run over the whole window for every row, because a new mean changes the
        // distance of each value in it.
        for (std::int32_t i = n - 1; i < s.rows; ++i) {
            const double* w = typical.data() + (i - n + 1);
            double mean = 0.0;
            for (int j = 0; j < n; ++j)
                mean += w[j];
            mean /= n;
            double deviation = 0.0;
            for (int j = 0; j < n; ++j)
                deviation += std::fabs(w[j] - mean);
            deviation /= n;
            const double last = w[n - 1] - mean;
            // Typical prices 1, 2, 6 have mean 3 and mean deviation 2, so the last gives 3 / 0.03
            // = 100. A flat window gives 0 and avoids dividing by zero.
            s.out[0][i] =
                Stored(!IsZero(last) && !IsZero(deviation) ? last / (0.015 * deviation) : 0.0);
        }
    });
}

void TaWillr(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 3, 1, n - 1, [n](const Stretch& s) {
        for (std::int32_t i = n - 1; i < s.rows; ++i) {
            double highest = s.In(0, i), lowest = s.In(1, i);
            for (std::int32_t j = i - n + 1; j < i; ++j) {
                highest = std::max(highest, s.In(0, j));
                lowest = std::min(lowest, s.In(1, j));
            }
            // The negative divisor gives the result its sign: high 20, low 10 and close 17 give 3
            // / -0.1 = -30. A flat window makes this -0.0, which still compares equal to 0.0 and
            // so yields 0.
            const double diff = (highest - lowest) / -100.0;
            s.out[0][i] = Stored(diff != 0.0 ? (highest - s.In(2, i)) / diff : 0.0);
        }
    });
}

void TaObv(IndicatorRun& run) {
    // With a lookback of 0 even a single full row gives a result, and after a gap the total starts
    // again from that stretch's first volume.
    OverFullStretches(run, 2, 1, 0, [](const Stretch& s) {
        double obv = s.In(1, 0);
        s.out[0][0] = Stored(obv);
        for (std::int32_t i = 1; i < s.rows; ++i) {
            // Closes 10, 11, 11, 9 with volumes 100, 50, 30, 20 give 100, 150, 150, 130: an equal
            // close leaves the total as it is.
            if (s.In(0, i) > s.In(0, i - 1))
                obv += s.In(1, i);
            else if (s.In(0, i) < s.In(0, i - 1))
                obv -= s.In(1, i);
            s.out[0][i] = Stored(obv);
        }
    });
}

void TaMfi(IndicatorRun& run) {
    const int n = PeriodAtLeast(run, run.P1, 2);
    if (!n) return;
    OverFullStretches(run, 4, 1, n, [n](const Stretch& s) {
        auto typical = [&](std::int32_t i) { return (s.In(0, i) + s.In(1, i) + s.In(2, i)) / 3.0; };
        // Row i's money flow, positive or negative by the change of its
        // typical price (neither when it is unchanged).
        std::vector<double> positive(static_cast<std::size_t>(s.rows));
        std::vector<double> negative(static_cast<std::size_t>(s.rows));
        // Row 0 has no earlier price to compare with, so its flow stays 0 in both vectors.
        for (std::int32_t i = 1; i < s.rows; ++i) {
            const double t = typical(i);
            const double change = t - typical(i - 1);
            const double flow = t * s.In(3, i);
            if (change < 0)
                negative[static_cast<std::size_t>(i)] = flow;
            else if (change > 0)
                positive[static_cast<std::size_t>(i)] = flow;
        }
        double pos = 0.0, neg = 0.0;
        for (std::int32_t i = 1; i < s.rows; ++i) {
            pos += positive[static_cast<std::size_t>(i)];
            neg += negative[static_cast<std::size_t>(i)];
            // At row n the sums hold the flows of rows 1 to n, so the first to leave is row 1, at
            // row n + 1.
            if (i > n) {
                pos -= positive[static_cast<std::size_t>(i - n)];
                neg -= negative[static_cast<std::size_t>(i - n)];
            }
            if (i < n) continue;
            const double total = pos + neg;
            // The limit is 1.0 and not zero, so a window with very little flow also reads 0.
            // Otherwise a positive flow of 300 against a negative one of 100 gives 75.
            s.out[0][i] = Stored(total < 1.0 ? 0.0 : 100.0 * (pos / total));
        }
    });
}

} // namespace tavo
