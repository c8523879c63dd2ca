// The moving-average, MACD, band, RSI and directional kernels on a million
// daily bars with typical parameters, beside two plain loops over the same
// rows: a running sum, and the add-and-subtract window a simple average needs.

#include "engine/DispatchTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

using namespace tavo;

namespace {

constexpr int kRows = 1000000;

struct Bars {
    ColumnSeries high, low, close, vol;
};

const Bars& MillionBars() {
    static const Bars bars = [] {
        Bars b;
        std::mt19937 rng(23);
        std::uniform_real_distribution<float> step(-1.0f, 1.02f), wick(0.0f, 0.8f);
        std::uniform_int_distribution<int> volume(500, 90000);
        float price = 100.0f;
        for (int i = 0; i < kRows; ++i) {
            const float open = price;
            price = std::max(1.0f, price + step(rng));
            b.high.push_back(std::max(open, price) + wick(rng));
            b.low.push_back(std::min(open, price) - wick(rng));
            b.close.push_back(price);
            b.vol.push_back(static_cast<float>(volume(rng)));
        }
        return b;
    }();
    return bars;
}

struct Case {
    const char* keyword;
    const char* inputs; // h l c v, one letter per input in order
    float p1, p2, p3, p4;
};

IndicatorRun RunFor(const Case& c) {
    const Bars& b = MillionBars();
    IndicatorRun run;
    run.keyword = c.keyword;
    run.rowCount = kRows;
    ColumnSeries* ins[5] = {&run.In1, &run.In2, &run.In3, &run.In4, &run.In5};
    for (int k = 0; c.inputs[k]; ++k) {
        switch (c.inputs[k]) {
        case 'h':
            *ins[k] = b.high;
            break;
        case 'l':
            *ins[k] = b.low;
            break;
        case 'c':
            *ins[k] = b.close;
            break;
        default:
            *ins[k] = b.vol;
            break;
        }
    }
    run.P1 = c.p1;
    run.P2 = c.p2;
    run.P3 = c.p3;
    run.P4 = c.p4;
    run.Out1.resize(kRows);
    run.Out2.resize(kRows);
    run.Out3.resize(kRows);
    return run;
}

void BM_Kernel(benchmark::State& state, Case c) {
    IndicatorRun run = RunFor(c);
    for (auto _ : state) {
        DispatchAlgorithms(run);
        benchmark::DoNotOptimize(run.Out1.data());
        benchmark::ClobberMemory();
    }
    if (run.error != 0) state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// A running sum that reads a row and writes a row.
void BM_PlainLoop(benchmark::State& state) {
    const Bars& b = MillionBars();
    ColumnSeries out(kRows);
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < kRows; ++i) {
            const float v = b.close[i];
            if (v != EMPTY_VALUE) sum += v;
            out[i] = sum;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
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

const int kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.keyword, BM_Kernel, c)->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
