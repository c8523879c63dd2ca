#pragma once
// The indicator benchmarks' common part: a million daily bars of a random
// walk, a run of one keyword over them, and the plain loop over the same
// rows that a one-pass kernel is measured against.

#include "engine/DispatchTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <span>

namespace tavo::bench {

inline constexpr int kRows = 1000000;

struct Bars {
    ColumnSeries open, high, low, close, vol;
};

inline const Bars& MillionBars() {
    static const Bars bars = [] {
        Bars b;
        std::mt19937 rng(17);
        std::uniform_real_distribution<float> step(-1.0f, 1.02f), wick(0.0f, 0.8f);
        std::uniform_int_distribution<int> volume(500, 90000);
        float price = 100.0f;
        for (int i = 0; i < kRows; ++i) {
            const float open = price;
            price = std::max(1.0f, price + step(rng));
            b.open.push_back(open);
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
    const char* inputs; // h l c o v, one letter per input in order
    float p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0;
};

inline IndicatorRun RunFor(const Case& c) {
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
        case 'o':
            *ins[k] = b.open;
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
    run.P5 = c.p5;
    run.Out1.resize(kRows);
    run.Out2.resize(kRows);
    run.Out3.resize(kRows);
    return run;
}

inline void BM_Kernel(benchmark::State& state, Case c) {
    IndicatorRun run = RunFor(c);
    for (auto _ : state) {
        DispatchAlgorithms(run);
        benchmark::DoNotOptimize(run.Out1.data());
        benchmark::ClobberMemory();
    }
    if (run.error != 0) state.SkipWithError("the run failed");
    state.SetItemsProcessed(state.iterations() * kRows);
}

// One pass that reads a row and writes a row: the yardstick.
inline void BM_PlainLoop(benchmark::State& state) {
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

// Registers one benchmark per case, named by its keyword.
inline int RegisterCases(std::span<const Case> cases) {
    for (const Case& c : cases)
        benchmark::RegisterBenchmark(c.keyword, BM_Kernel, c)->Unit(benchmark::kMillisecond);
    return 0;
}

} // namespace tavo::bench
