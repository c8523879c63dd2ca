#include "operations/Operations.h"

#include <algorithm>
#include <cmath>

namespace tavo {
namespace {

// N as far as the series hold it: an operation never reads or writes past
// its series, whatever rowCount says.
std::size_t Rows(const OperationRun& run, bool twoInputs, bool output = true) {
    std::size_t n = static_cast<std::size_t>(std::max(run.rowCount, 0));
    n = std::min(n, run.In1.size());
    if (twoInputs) n = std::min(n, run.In2.size());
    if (output) n = std::min(n, run.Out1.size());
    return n;
}

// Rows beyond those computed (a shorter input than N) are empty.
void EmptyTail(OperationRun& run, std::size_t from) {
    std::fill(run.Out1.begin() + static_cast<std::ptrdiff_t>(std::min(from, run.Out1.size())),
              run.Out1.end(), EMPTY_VALUE);
}

template <class F> void WithValue(OperationRun& run, F f) {
    const std::size_t n = Rows(run, false);
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = x[i] == EMPTY_VALUE ? EMPTY_VALUE : f(x[i]);
    EmptyTail(run, n);
    run.error = kOperationOk;
}

template <class F> void WithColumn(OperationRun& run, F f) {
    const std::size_t n = Rows(run, true);
    const float* x = run.In1.data();
    const float* y = run.In2.data();
    float* out = run.Out1.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = (x[i] == EMPTY_VALUE || y[i] == EMPTY_VALUE) ? EMPTY_VALUE : f(x[i], y[i]);
    EmptyTail(run, n);
    run.error = kOperationOk;
}

// The three differences: a period from 1 to N - 1, empty warm-up rows,
// then x(i) against x(i - n).
template <class F> void Differences(OperationRun& run, F f) {
    const std::int16_t period = PeriodOf(run.P1);
    if (period < 1) {
        run.error = kOperationTooSmall;
        return;
    }
    if (period >= run.rowCount) {
        run.error = kOperationTooLarge;
        return;
    }
    const std::size_t n = Rows(run, false);
    const std::size_t p = static_cast<std::size_t>(period);
    const float* x = run.In1.data();
    float* out = run.Out1.data();
    for (std::size_t i = 0; i < n; ++i) {
        if (i < p || x[i] == EMPTY_VALUE || x[i - p] == EMPTY_VALUE)
            out[i] = EMPTY_VALUE;
        else
            out[i] = f(x[i], x[i - p]);
    }
    EmptyTail(run, n);
    run.error = kOperationOk;
}

// A population standard deviation from the sums. The expression is worked
// out in double, as the floating-point unit of the platform the system came
// from did, so that 3, 1, 2 give 0.816497 and not 0.816496; rounding can
// take the variance of equal values a little below zero, which is zero.
// The whole-column sums are double too: 32-bit sums over a long column
// lose the values added last.
float StdDev(double sumSquares, double count, double mean) {
    const double variance = sumSquares / count - mean * mean;
    return variance > 0 ? static_cast<float>(std::sqrt(variance)) : 0.0f;
}

} // namespace

void Absolute(OperationRun& run) {
    WithValue(run, [](float x) { return std::fabs(x); });
}

// The root of a negative value has no value: the row is empty.
void SquareRoot(OperationRun& run) {
    WithValue(run, [](float x) { return x < 0 ? EMPTY_VALUE : std::sqrt(x); });
}

void AddValue(OperationRun& run) {
    const float v = run.P1;
    WithValue(run, [v](float x) { return x + v; });
}

void SubtractValue(OperationRun& run) {
    const float v = run.P1;
    WithValue(run, [v](float x) { return x - v; });
}

void MultiplyValue(OperationRun& run) {
    const float v = run.P1;
    WithValue(run, [v](float x) { return x * v; });
}

void DivideValue(OperationRun& run) {
    const float v = run.P1;
    WithValue(run, [v](float x) { return v == 0.0f ? EMPTY_VALUE : x / v; });
}

void Add2(OperationRun& run) {
    WithColumn(run, [](float x, float y) { return x + y; });
}

void Subtract2(OperationRun& run) {
    WithColumn(run, [](float x, float y) { return x - y; });
}

void Multiply2(OperationRun& run) {
    WithColumn(run, [](float x, float y) { return x * y; });
}

void Divide2(OperationRun& run) {
    WithColumn(run, [](float x, float y) { return y == 0.0f ? EMPTY_VALUE : x / y; });
}

void Difference(OperationRun& run) {
    Differences(run, [](float x, float before) { return x - before; });
}

void DifferPercent(OperationRun& run) {
    Differences(run, [](float x, float before) {
        return before == 0.0f ? EMPTY_VALUE : (x - before) / before;
    });
}

// The logarithm of a ratio that is not positive has no value: empty.
void DifferLog(OperationRun& run) {
    Differences(run, [](float x, float before) {
        if (before == 0.0f) return EMPTY_VALUE;
        const float ratio = x / before;
        return ratio > 0.0f ? std::log(ratio) : EMPTY_VALUE;
    });
}

void DifferLeastSquare(OperationRun& run) {
    const std::size_t n = Rows(run, false);
    const float* x = run.In1.data();
    double sx = 0, sxx = 0, sy = 0, sxy = 0;
    std::int32_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == EMPTY_VALUE) continue;
        const double k = ++count;
        sx += k;
        sxx += k * k;
        sy += x[i];
        sxy += k * x[i];
    }
    if (count == 0) return;
    const double kCount = count;
    const double denominator = sxx - sx * sx / kCount;
    // One value has no slope: the line is flat through it.
    const double b = denominator != 0.0 ? (sxy - sx * sy / kCount) / denominator : 0.0;
    const double a = (sy - b * sx) / kCount;
    float* out = run.Out1.data();
    std::int32_t k = 0;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = x[i] == EMPTY_VALUE ? EMPTY_VALUE
                                     : x[i] - static_cast<float>(a + b * static_cast<double>(++k));
    EmptyTail(run, n);
    run.error = kOperationOk;
}

void Outliers(OperationRun& run) {
    const std::int16_t k = PeriodOf(run.P1);
    const std::size_t n = Rows(run, false);
    const float* x = run.In1.data();
    double sum = 0, squares = 0;
    std::int32_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == EMPTY_VALUE) continue;
        ++count;
        sum += x[i];
        squares += double{x[i]} * x[i];
    }
    if (count == 0) return;
    const float mean = static_cast<float>(sum / count);
    const float s = StdDev(squares, count, sum / count);
    const float high = mean + static_cast<float>(k) * s;
    const float low = mean - static_cast<float>(k) * s;
    float* out = run.Out1.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = (x[i] == EMPTY_VALUE || x[i] > high || x[i] < low) ? EMPTY_VALUE : x[i];
    EmptyTail(run, n);
    run.error = kOperationOk;
}

void Statistics(OperationRun& run) {
    const std::size_t n = Rows(run, false, false);
    const float* x = run.In1.data();
    StatisticsResult r;
    r.max = -1.0e11f;
    r.min = 1.0e11f;
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = x[i];
        if (v == EMPTY_VALUE) continue;
        ++r.total_data;
        sum += v;
        squares += double{v} * v;
        const auto row = static_cast<std::int32_t>(i + 1);
        if (v > r.max) {
            r.max = v;
            r.maxRow = row;
        }
        if (v < r.min) {
            r.min = v;
            r.minRow = row;
        }
    }
    if (r.total_data == 0) return;
    r.sum = static_cast<float>(sum);
    r.mean = static_cast<float>(sum / r.total_data);
    r.range = r.max - r.min;
    r.median = (r.max + r.min) * 0.5f;
    r.std_dev = StdDev(squares, r.total_data, sum / r.total_data);
    run.statistics = r;
    run.error = kOperationOk;
}

} // namespace tavo
