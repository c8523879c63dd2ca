// Long series: every kernel that carries a sum or a total from row to row
// stays within a float's own precision of the exact value on 1,000,000 and
// 10,000,000 rows of a random walk. The references are worked out in double
// from each row's own window (or one exact pass for the totals) at a
// thousand rows spread over the series: averages within 1e-5 of the exact
// value, oscillators within 1e-5 of their scale, cumulative indexes within
// 1e-6 of the running total. The sanitizer build runs the million rows only.

#include "engine/DispatchTable.h"
#include "operations/Operations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a predefined macro, while Clang answers through
// __has_feature, so both are asked. The Clang test sits in a nested #if because a preprocessor
// without __has_feature could not parse the call on the #elif line.
#define TAVO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVO_SANITIZED 1
#endif
#endif

using namespace tavo;

namespace {

// Five parallel columns of equal length, one element per bar. size() reads close alone, so a
// column of another length would break the index arithmetic below.
struct Bars {
    std::vector<float> open, high, low, close, vol;
    std::int64_t size() const { return static_cast<std::int64_t>(close.size()); }
};

// Daily bars of a random walk from 1000, kept above 10, with integer volumes.
Bars MakeBars(std::int32_t rows) {
    Bars b;
    for (auto* s : {&b.open, &b.high, &b.low, &b.close, &b.vol})
        s->resize(static_cast<std::size_t>(rows));
    // The seed is fixed and each row draws its numbers in the same order, so within one build the
    // million-row series is the beginning of the ten-million-row one.
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f), wick(0.01f, 0.8f);
    std::uniform_int_distribution<int> volume(1000, 99000);
    float close = 1000.0f;
    for (std::int32_t i = 0; i < rows; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const float open = close;
        // The floor of 10 also keeps the divisions by the previous close in the references away
        // from zero. Several down steps at the floor give equal closes in a row.
        close = std::max(10.0f, close + step(rng));
        b.open[k] = open;
        b.close[k] = close;
        // Each wick is at least 0.01, so high stays strictly above low and the adv reference can
        // divide by their difference.
        b.high[k] = std::max(open, close) + wick(rng);
        b.low[k] = std::min(open, close) - wick(rng);
        // Whole numbers up to 99000 are exact in a float, and even ten million of them add up
        // exactly in a double.
        b.vol[k] = static_cast<float>(volume(rng));
    }
    return b;
}

// Maps one letter of Case::inputs to its column. Any letter other than o, h, l and v, 'c'
// included, selects the close.
const std::vector<float>& Input(const Bars& b, char c) {
    switch (c) {
    case 'o':
        return b.open;
    case 'h':
        return b.high;
    case 'l':
        return b.low;
    case 'v':
        return b.vol;
    default:
        return b.close;
    }
}

// Selects what the tolerance is relative to. An average of 1000 may be off by 0.01, an oscillator
// with scale 100 by 0.001 wherever it stands. Values that pass through zero need Scale, Price or
// Cumulative, since a bound relative to the value itself would shrink to nothing there.
enum class Kind {
    Average,    // within 1e-5 of the exact value
    Scale,      // within 1e-5 of `scale` (oscillators)
    Price,      // within 1e-5 of the row's close (residuals from a price)
    Cumulative, // within 1e-6 of the largest running total so far
};

using Reference = std::function<std::vector<double>(const Bars&, const std::vector<std::int64_t>&)>;

// One kernel output to check. The letters of `inputs` fill In1 onwards and `params` fill P1
// onwards, both in order and at most five of each. `scale` is read for Kind::Scale only.
// `reference` must return one value per sampled row, in the order of the sample.
struct Case {
    const char* keyword;
    const char* inputs;
    std::vector<float> params;
    int output; // 1 .. 3
    Kind kind;
    double scale;
    Reference reference;
};

// Reference from each sampled row's own window.
template <typename F> Reference AtRows(F f) {
    // f is captured by value because the returned Reference outlives this call. It suits values
    // that depend on a bounded window, as the cost then follows the sample and not the length of
    // the series.
    return [f](const Bars& b, const std::vector<std::int64_t>& rows) {
        std::vector<double> out;
        for (std::int64_t i : rows)
            out.push_back(f(b, i));
        return out;
    };
}

// Reference from one exact pass producing every row.
template <typename F> Reference Pass(F f) {
    // Used where a row depends on everything before it, or on the whole column. The full result is
    // held in doubles while the sampled rows are picked out, about 80 MB for ten million rows.
    return [f](const Bars& b, const std::vector<std::int64_t>& rows) {
        const std::vector<double> all = f(b);
        std::vector<double> out;
        for (std::int64_t i : rows)
            out.push_back(all[static_cast<std::size_t>(i)]);
        return out;
    };
}

// Widens to double before the caller does any arithmetic, so differences and products of prices
// are not rounded to float first.
double At(const std::vector<float>& s, std::int64_t i) {
    return s[static_cast<std::size_t>(i)];
}

// The window is rows i - n + 1 to i, both included, so i must be at least n - 1. For i = 600 and n
// = 20 it is rows 581 to 600.
double Mean(const std::vector<float>& x, std::int64_t i, int n) {
    double sum = 0;
    for (std::int64_t j = i - n + 1; j <= i; ++j)
        sum += At(x, j);
    return sum / n;
}

// Population form: the squares are divided by n, not n - 1. The mean is found first in a pass of
// its own, which avoids subtracting two large, nearly equal sums.
double Deviation(const std::vector<float>& x, std::int64_t i, int n) {
    const double m = Mean(x, i, n);
    double squares = 0;
    for (std::int64_t j = i - n + 1; j <= i; ++j)
        squares += (At(x, j) - m) * (At(x, j) - m);
    return std::sqrt(squares / n);
}

// The least-squares line over positions 1 .. n of the window, at position n.
double LineEnd(const std::vector<float>& x, std::int64_t i, int n) {
    // Position p is row i - n + p, so position n is row i itself. For the values 2, 4, 6 the sums
    // are 6, 14, 12 and 28, the slope is (84 - 72) / (42 - 36) = 2, the intercept 0 and the result
    // 6. n must be at least 2, as the divisor is zero for n = 1.
    double sk = 0, skk = 0, sy = 0, sky = 0;
    for (int p = 1; p <= n; ++p) {
        const double y = At(x, i - n + p);
        sk += p;
        skk += static_cast<double>(p) * p;
        sy += y;
        sky += p * y;
    }
    const double slope = (n * sky - sk * sy) / (n * skk - sk * sk);
    return (sy - slope * sk) / n + slope * n;
}

// Up and down sums of the n - 1 changes into rows i - n + 2 .. i.
void Changes(const std::vector<float>& x, std::int64_t i, int n, double& up, double& down) {
    // Both sums are cleared here, so callers may pass uninitialised variables. `down` collects
    // magnitudes and is never negative. With n = 14 there are 13 changes, and the oldest row read
    // is i - 13.
    up = down = 0;
    for (std::int64_t j = i - n + 2; j <= i; ++j) {
        const double c = At(x, j) - At(x, j - 1);
        (c > 0 ? up : down) += std::fabs(c);
    }
}

// The ultimate oscillator's bar terms against the bar before.
void UltimateTerms(const Bars& b, std::int64_t j, std::int64_t before, double& bp, double& tr) {
    const double pc = At(b.close, before), pl = At(b.low, before);
    const double trueLow = std::max(At(b.low, j), pc);
    const double top = std::min(At(b.high, j), pl);
    bp = At(b.close, j) - trueLow;
    tr = top - trueLow;
}

// Shared by the parameter lists and the reference lambdas, so the two cannot drift apart. Being
// constexpr lets the lambdas use it without a capture and lets {kN} initialise a vector of floats
// without a narrowing error.
constexpr int kN = 14;

// Each entry pairs a keyword and its parameters with an independent calculation of the same
// output. Periods written as plain numbers, such as 20 or 28, appear in both the parameters and
// the lambda and must be changed together.
std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"sma", "c", {kN}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             return Mean(b.close, i, kN);
         })},
        {"wma", "c", {kN}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             double s = 0;
             for (int j = 1; j <= kN; ++j)
                 s += j * At(b.close, i - kN + j);
             // The weights 1 to 14 add up to 14 * 15 / 2 = 105. The integer division is exact
             // because one of two neighbouring numbers is even.
             return s / (kN * (kN + 1) / 2);
         })},
        {"tma", "c", {kN}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             // For a period of 14, h is 7 and the weights run 1 to 7 and then 7 down to 1, 56 in
             // total. An odd period would have a single peak instead.
             const int h = (kN + 1) / 2;
             double s = 0, w = 0;
             for (int j = 1; j <= kN; ++j) {
                 const int wj = j <= h ? j : kN - j + 1;
                 s += wj * At(b.close, i - kN + j);
                 w += wj;
             }
             return s / w;
         })},
        // The adaptive average: the volatility is the sum of the last n
        // absolute changes (the first against 0), the smoothing the square of
        // the net change over it.
        {"ama", "c", {10}, 1, Kind::Average, 0, Pass([](const Bars& b) {
             const int n = 10;
             std::vector<double> out(b.close.size());
             double volatility = 0, lead = 0;
             for (int j = 0; j < n; ++j) {
                 volatility += std::fabs(b.close[static_cast<std::size_t>(j)] - lead);
                 lead = b.close[static_cast<std::size_t>(j)];
             }
             // The average is seeded with the last close of the first full window. Rows before n
             // stay 0 in `out`, which does no harm because the sample begins far later.
             double average = b.close[n - 1];
             for (std::size_t i = n; i < out.size(); ++i) {
                 const double in = b.close[i], then = b.close[i - n];
                 // Adds the newest change and drops the one that left the window. At i = 10 the
                 // dropped term is close[0] against 0, exactly what the seeding loop put in; from
                 // i = 11 on it is an ordinary change between two closes.
                 volatility +=
                     std::fabs(in - b.close[i - 1]) -
                     std::fabs(then - (i > static_cast<std::size_t>(n) ? b.close[i - n - 1] : 0.0));
                 // A flat window has no smoothing: the row is empty and the
                 // average goes on unchanged.
                 if (volatility == 0) {
                     // The comparison with exact zero works because float prices of this size,
                     // their differences and these short sums fit a double without rounding, so a
                     // flat window brings the total back to 0 with nothing left over.
                     out[i] = EMPTY_VALUE;
                     continue;
                 }
                 // The net change over ten rows cannot exceed the sum of their absolute changes,
                 // so the ratio lies in -1 .. 1 and its square, the smoothing, in 0 .. 1.
                 const double ratio = (in - then) / volatility;
                 average += ratio * ratio * (in - average);
                 out[i] = average;
             }
             return out;
         })},
        {"stddev", "c", {20}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             return Deviation(b.close, i, 20);
         })},
        {"qstick", "oc", {8}, 1, Kind::Scale, 1.0, AtRows([](const Bars& b, std::int64_t i) {
             // Close and open differ by at most about 1 per bar and the average may be near zero,
             // which is why the tolerance is tied to a scale of 1.0.
             double s = 0;
             for (std::int64_t j = i - 7; j <= i; ++j)
                 s += At(b.close, j) - At(b.open, j);
             return s / 8;
         })},
        {"bbands", "c", {20, 2}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             return Mean(b.close, i, 20);
         })},
        {"bbands",
         "c",
         {20, 2},
         3,
         Kind::Average,
         0,
         [](const Bars& b, const std::vector<std::int64_t>& rows) {
             // Neither AtRows nor Pass fits here: the width is twice the deviation of the whole
             // column, worked out once, while the centre is the mean of each sampled row's 20-row
             // window.
             double sum = 0, squares = 0;
             for (float v : b.close)
                 sum += v;
             const double mean = sum / static_cast<double>(b.size());
             for (float v : b.close)
                 squares += (v - mean) * (v - mean);
             const double w = 2 * std::sqrt(squares / static_cast<double>(b.size()));
             std::vector<double> out;
             for (std::int64_t i : rows)
                 out.push_back(Mean(b.close, i, 20) + w);
             return out;
         }},
        {"rsi", "c", {kN}, 1, Kind::Scale, 100, AtRows([](const Bars& b, std::int64_t i) {
             double up, down;
             Changes(b.close, i, kN, up, down);
             return 100 * up / (up + down);
         })},
        {"cmo", "c", {kN}, 1, Kind::Scale, 100, AtRows([](const Bars& b, std::int64_t i) {
             double up, down;
             Changes(b.close, i, kN, up, down);
             // Built from the same two sums as rsi. With up 6 and down 2, rsi is 100 * 6 / 8 = 75
             // and this is 100 * 4 / 8 = 50. It may be zero or negative, so it is held to the
             // scale of 100.
             return 100 * (up - down) / (up + down);
         })},
        {"mfi", "hlv", {kN}, 1, Kind::Scale, 100, AtRows([](const Bars& b, std::int64_t i) {
             // The midpoints are 32-bit values of their own, as the rows'
             // prices are; only the flows are summed.
             auto midpoint = [&](std::int64_t j) {
                 return (b.high[static_cast<std::size_t>(j)] + b.low[static_cast<std::size_t>(j)]) *
                        0.5f;
             };
             double positive = 0, negative = 0;
             // Fourteen comparisons reach back to row i - 14, one row before the window. A
             // midpoint equal to the one before counts in neither flow.
             for (std::int64_t j = i - kN + 1; j <= i; ++j) {
                 const float mid = midpoint(j), before = midpoint(j - 1);
                 if (mid > before) positive += mid * At(b.vol, j);
                 if (mid < before) negative += mid * At(b.vol, j);
             }
             return 100 * positive / (positive + negative);
         })},
        {"vhf", "hlc", {28}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             // The extremes cover the 28 rows i - 27 .. i. The 28 changes also need the close of
             // row i - 28, so the reference reads one row more than its period.
             double hi = -1e30, lo = 1e30, changes = 0;
             for (std::int64_t j = i - 27; j <= i; ++j) {
                 hi = std::max(hi, At(b.high, j));
                 lo = std::min(lo, At(b.low, j));
                 changes += std::fabs(At(b.close, j) - At(b.close, j - 1));
             }
             return (hi - lo) / changes;
         })},
        // The three windows hold rows i - 7 .. i, i - 13 .. i and i - 25 .. i,
        // less the terms of row 0 against itself, which each took out once
        // and none ever put in.
        {"ultimate", "hlc", {7}, 1, Kind::Scale, 100, AtRows([](const Bars& b, std::int64_t i) {
             auto sums = [&](std::int64_t from, double& bp, double& tr) {
                 bp = tr = 0;
                 for (std::int64_t j = from; j <= i; ++j) {
                     double p, t;
                     UltimateTerms(b, j, j - 1, p, t);
                     bp += p;
                     tr += t;
                 }
             };
             double sb, st, mb, mt, lb, lt, b0, t0;
             UltimateTerms(b, 0, 0, b0, t0);
             sums(i - 7, sb, st);
             sums(i - 13, mb, mt);
             sums(i - 25, lb, lt);
             sb -= b0, mb -= b0, lb -= b0;
             st -= t0, mt -= t0, lt -= t0;
             return 100 * (lb / st + mb / mt + sb / lt);
         })},
        {"tsf", "c", {kN}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             return LineEnd(b.close, i, kN);
         })},
        {"tsf", "c", {500}, 1, Kind::Average, 0, AtRows([](const Bars& b, std::int64_t i) {
             return LineEnd(b.close, i, 500);
         })},
        {"regress", "c", {kN}, 1, Kind::Price, 0, AtRows([](const Bars& b, std::int64_t i) {
             // The residual is a small difference of two large numbers and can be zero, so it is
             // judged against the close it came from.
             return At(b.close, i) - LineEnd(b.close, i, kN);
         })},
        {"lsf", "c", {}, 1, Kind::Average, 0, Pass([](const Bars& b) {
             const double n = static_cast<double>(b.size());
             double sk = 0, skk = 0, sy = 0, sky = 0;
             for (std::int64_t j = 0; j < b.size(); ++j) {
                 const double p = static_cast<double>(j + 1), y = At(b.close, j);
                 sk += p;
                 skk += p * p;
                 sy += y;
                 sky += p * y;
             }
             const double slope = (n * sky - sk * sy) / (n * skk - sk * sk);
             const double intercept = (sy - slope * sk) / n;
             std::vector<double> out(b.close.size());
             for (std::size_t j = 0; j < out.size(); ++j)
                 out[j] = intercept + slope * static_cast<double>(j);
             return out;
         })},
        {"obv", "cv", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             // The line starts from the first volume and not from 0. An unchanged close leaves it
             // where it is.
             double line = b.vol[0];
             for (std::size_t j = 1; j < out.size(); ++j) {
                 if (b.close[j] > b.close[j - 1]) line += b.vol[j];
                 if (b.close[j] < b.close[j - 1]) line -= b.vol[j];
                 out[j] = line;
             }
             return out;
         })},
        {"pvt", "cv", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             double line = 0;
             for (std::size_t j = 1; j < out.size(); ++j) {
                 // The braces widen to double before the subtraction and the product. A volume of
                 // 2000 on a move from 100 to 101 adds 2000 * 1 / 100 = 20.
                 line += double{b.vol[j]} * (double{b.close[j]} - b.close[j - 1]) / b.close[j - 1];
                 out[j] = line;
             }
             return out;
         })},
        {"nvi", "cv", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             double line = 0;
             for (std::size_t j = 1; j < out.size(); ++j) {
                 // The line moves only on a fall in volume, by the percentage change of the close:
                 // 100 to 101 adds 1. Equal volumes move neither this line nor the pvi one.
                 if (b.vol[j] < b.vol[j - 1])
                     line += 100 * (double{b.close[j]} - b.close[j - 1]) / b.close[j - 1];
                 out[j] = line;
             }
             return out;
         })},
        {"pvi", "cv", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             double line = 0;
             for (std::size_t j = 1; j < out.size(); ++j) {
                 if (b.vol[j] > b.vol[j - 1])
                     line += 100 * (double{b.close[j]} - b.close[j - 1]) / b.close[j - 1];
                 out[j] = line;
             }
             return out;
         })},
        {"adv", "hlcv", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             double line = 0;
             for (std::size_t j = 0; j < out.size(); ++j) {
                 const double h = b.high[j], l = b.low[j], c = b.close[j];
                 // The factor lies in -1 .. 1 according to where the close sits in the bar. High
                 // 12, low 8 and close 11 give (22 - 20) / 4 = 0.5, so half the volume is added.
                 // No earlier bar is needed, hence the loop from row 0.
                 line += b.vol[j] * (2 * c - l - h) / (h - l);
                 out[j] = line;
             }
             return out;
         })},
        {"wad", "hlc", {}, 1, Kind::Cumulative, 0, Pass([](const Bars& b) {
             std::vector<double> out(b.close.size());
             double line = 0;
             for (std::size_t j = 1; j < out.size(); ++j) {
                 const double c = b.close[j], pc = b.close[j - 1];
                 // A rise is measured from the lower of the previous close and the low, a fall
                 // from the higher of the previous close and the high. Close 101 after 100 with a
                 // low of 99.5 adds 1.5. Equal closes add nothing.
                 if (c > pc) line += c - std::min(pc, double{b.low[j]});
                 if (c < pc) line += c - std::max(pc, double{b.high[j]});
                 out[j] = line;
             }
             return out;
         })},
    };
    return cases;
}

// The parameter is the row count, so every test of the suite runs once per length.
class LongSeries : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(LongSeries, KernelsStayWithinFloatPrecisionOfExact) {
    const std::int32_t rows = GetParam();
#ifdef TAVO_SANITIZED
    // GTEST_SKIP returns from the test body, so it must come before the bars are built to save
    // their memory and time.
    if (rows > 1000000) GTEST_SKIP() << "ten million rows run in the Release build";
#endif
    const Bars bars = MakeBars(rows);
    // A thousand rows spread over the series, from the first full windows
    // of the longest period to the last row.
    std::vector<std::int64_t> sample;
    // The start of 600 leaves a full window for the period of 500. The stride is 1000 or 10000
    // rows for the two lengths; a row count below 1000 would make it 0 and the loop endless.
    for (std::int64_t i = 600; i < rows; i += rows / 1000)
        sample.push_back(i);
    // The last row has the longest history behind it, so it is where drift in a carried sum has
    // had the most time to build up.
    sample.push_back(rows - 1);

    for (const Case& c : Cases()) {
        // A fresh run for each case keeps parameters and outputs of one keyword from reaching the
        // next.
        IndicatorRun run;
        run.keyword = c.keyword;
        run.rowCount = rows;
        ColumnSeries* ins[] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
        for (int k = 0; c.inputs[k]; ++k)
            *ins[k] = Input(bars, c.inputs[k]);
        float* ps[] = {&run.P1, &run.P2, &run.P3, &run.P4, &run.P5};
        for (std::size_t k = 0; k < c.params.size(); ++k)
            *ps[k] = c.params[k];
        for (ColumnSeries* o : {&run.Out1, &run.Out2, &run.Out3})
            o->assign(static_cast<std::size_t>(rows), 0.0f);
        DispatchAlgorithms(run);
        if (run.error != kIndicatorOk) {
            // A keyword that fails is reported and passed over, so that the remaining cases still
            // run; an ASSERT would end the test here.
            ADD_FAILURE() << c.keyword << " failed with " << run.error;
            continue;
        }
        const ColumnSeries& out = c.output == 1 ? run.Out1 : (c.output == 2 ? run.Out2 : run.Out3);

        const std::vector<double> exact = c.reference(bars, sample);
        // Taken over the sampled rows, which therefore must be in ascending order. A line that
        // once stood at 5e8 and has come back to 100 is allowed 500, not 0.0001, because the float
        // rounding made at the peak stays in the total.
        double total = 0; // the largest running total so far
        int failures = 0;
        // Three failures per case are enough to show a drift; without the limit one broken kernel
        // could print a thousand messages.
        for (std::size_t s = 0; s < sample.size() && failures < 3; ++s) {
            const double want = exact[s];
            const double got = out[static_cast<std::size_t>(sample[s])];
            total = std::max(total, std::fabs(want));
            double tolerance = 0;
            switch (c.kind) {
            case Kind::Average:
                tolerance = 1e-5 * std::fabs(want);
                break;
            case Kind::Scale:
                tolerance = 1e-5 * c.scale;
                break;
            case Kind::Price:
                tolerance = 1e-5 * bars.close[static_cast<std::size_t>(sample[s])];
                break;
            case Kind::Cumulative:
                tolerance = 1e-6 * total;
                break;
            }
            // Written as a negated <= so that a NaN, for which every comparison is false, counts
            // as a failure.
            if (!(std::fabs(got - want) <= tolerance)) {
                ++failures;
                ADD_FAILURE() << c.keyword << " out" << c.output << " row " << sample[s] << " of "
                              << rows << ": " << got << " against exact " << want;
            }
        }
    }
}

// The operations that sum a whole column.
TEST_P(LongSeries, ColumnSumsOfTheOperationsStayExact) {
    const std::int32_t rows = GetParam();
#ifdef TAVO_SANITIZED
    if (rows > 1000000) GTEST_SKIP() << "ten million rows run in the Release build";
#endif
    const Bars bars = MakeBars(rows);
    double sum = 0, squares = 0;
    for (float v : bars.close)
        sum += v;
    const double mean = sum / rows;
    for (float v : bars.close)
        squares += (v - mean) * (v - mean);

    OperationRun stats;
    stats.rowCount = rows;
    stats.In1 = bars.close;
    Statistics(stats);
    ASSERT_EQ(stats.error, kOperationOk);
    EXPECT_NEAR(stats.statistics.mean, mean, 1e-5 * mean);
    EXPECT_NEAR(stats.statistics.sum, sum, 1e-6 * sum);
    // Divides by the row count, so the expected deviation is the population one.
    const double deviation = std::sqrt(squares / rows);
    EXPECT_NEAR(stats.statistics.std_dev, deviation, 1e-5 * deviation);

    // The residuals from the least-squares line of the whole column.
    OperationRun detrend;
    detrend.rowCount = rows;
    detrend.In1 = bars.close;
    detrend.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
    DifferLeastSquare(detrend);
    ASSERT_EQ(detrend.error, kOperationOk);
    // The sum of the closes is already in `sum`, so only the sums that involve positions are built
    // here. Positions count from 1, and the expected residual below uses j + 1 to match.
    double sk = 0, skk = 0, sky = 0;
    for (std::int64_t j = 0; j < rows; ++j) {
        const double p = static_cast<double>(j + 1);
        sk += p;
        skk += p * p;
        sky += p * bars.close[static_cast<std::size_t>(j)];
    }
    const double slope = (rows * sky - sk * sum) / (rows * skk - sk * sk);
    const double intercept = (sum - slope * sk) / rows;
    for (std::int64_t j = 0; j < rows; j += rows / 1000) {
        const double want = bars.close[static_cast<std::size_t>(j)] -
                            (intercept + slope * static_cast<double>(j + 1));
        // Residuals change sign around the line, so the tolerance comes from the mean price and
        // not from the residual.
        EXPECT_NEAR(detrend.Out1[static_cast<std::size_t>(j)], want, 1e-5 * mean) << "row " << j;
    }
}

// The crossing counts of a window never leave 0 .. window, however many
// crossings the series has had before.
TEST_P(LongSeries, CrossingCountsStayWithinTheirWindow) {
    const std::int32_t rows = GetParam();
#ifdef TAVO_SANITIZED
    if (rows > 1000000) GTEST_SKIP() << "ten million rows run in the Release build";
#endif
    const Bars bars = MakeBars(rows);
    IndicatorRun run;
    run.keyword = "macdxc";
    run.rowCount = rows;
    run.In1 = bars.close;
    run.P1 = 3;
    run.P2 = 5;
    run.P3 = 2;
    // This is the window that sets the upper bound of 11 checked below; the two must change
    // together.
    run.P4 = 11;
    run.Out1.assign(static_cast<std::size_t>(rows), 0.0f);
    DispatchAlgorithms(run);
    ASSERT_EQ(run.error, kIndicatorOk);
    // A column of nothing but zeros would pass the range check below, so at least one of the two
    // rows looked at here must hold a positive count.
    EXPECT_GT(run.Out1.back() + run.Out1[static_cast<std::size_t>(rows) / 2], 0.0f);
    for (std::int32_t i = 0; i < rows; ++i) {
        const float v = run.Out1[static_cast<std::size_t>(i)];
        // Every row is checked, not a sample. The ASSERT stops at the first bad one instead of
        // printing millions, and a NaN fails it as well.
        ASSERT_TRUE(v >= 0.0f && v <= 11.0f) << "row " << i << ": " << v;
    }
}

// The generator names the instances 1000000Rows and 10000000Rows; GoogleTest accepts only letters,
// digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Rows, LongSeries, ::testing::Values(1000000, 10000000),
                         [](const auto& row) { return std::to_string(row.param) + "Rows"; });

} // namespace
