// The moving-average, MACD, band, RSI and directional kernels on a million
// daily bars with typical parameters, beside two plain loops over the same
// rows: a running sum, and the add-and-subtract window a simple average needs.

#include "bench/IndicatorBench.h"

using namespace tavo;
using namespace tavo::bench;

namespace {

BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// One add and one subtract per row over a 14-row window, with the empty
// tests: the arithmetic of the simple average.
void BM_PlainWindow(benchmark::State& state) {
    const Bars& b = MillionBars();
    ColumnSeries out(kRows);
    const int n = 14;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kRows; ++i) {
            const float v = b.close[i];
            if (v != EMPTY_VALUE) sum += v;
            if (i >= n && b.close[i - n] != EMPTY_VALUE) sum -= b.close[i - n];
            out[i] = sum;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainWindow)->Unit(benchmark::kMillisecond);

const Case kCases[] = {
    {"sma", "c", 14, 0, 0, 0},     {"wma", "c", 14, 0, 0, 0},      {"ema", "c", 14, 0, 0, 0},
    {"tma", "c", 14, 0, 0, 0},     {"ama", "c", 10, 0, 0, 0},      {"vidya", "c", 9, 12, 0, 0},
    {"trix", "c", 12, 1, 0, 0},    {"trixwt", "c", 12, 1, 9, 0},   {"above", "cl", 0, 0, 0, 0},
    {"macd", "c", 12, 26, 0, 0},   {"macdwt", "c", 12, 26, 9, 0},  {"macdosc", "c", 12, 26, 9, 0},
    {"macdx", "c", 12, 26, 9, 0},  {"macdxc", "c", 12, 26, 9, 11}, {"macdbsc", "c", 12, 26, 9, 11},
    {"macdts", "c", 12, 26, 9, 1}, {"bbands", "c", 20, 2, 0, 0},   {"bbandx", "c", 20, 2, 0, 0},
    {"rsi", "c", 14, 0, 0, 0},     {"rsic", "c", 14, 30, 10, 0},   {"rsit", "c", 14, 1, 0, 0},
    {"mfi", "hlv", 14, 0, 0, 0},   {"tr", "hlc", 0, 0, 0, 0},      {"atr", "hlc", 14, 0, 0, 0},
    {"di", "hlc", 14, 0, 0, 0},    {"dx", "hl", 14, 0, 0, 0},      {"adx", "hl", 14, 0, 0, 0},
    {"adxr", "hl", 14, 0, 0, 0},   {"vhf", "hlc", 28, 0, 0, 0},    {"rwih", "hlc", 14, 0, 0, 0},
    {"rwil", "hlc", 14, 0, 0, 0},
};

const int kRegistered = RegisterCases(kCases);

} // namespace

BENCHMARK_MAIN();
