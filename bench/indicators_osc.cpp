// The oscillator, volume, momentum and regression kernels on a million daily
// bars with typical parameters, beside a plain loop over the same rows (the
// floor any one-pass kernel is measured against).

#include "engine/DispatchTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

using namespace tavo;

namespace {

constexpr int kRows = 1000000;

struct Bars {
    ColumnSeries open, high, low, close, vol;
};

const Bars& MillionBars() {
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
    float p1, p2, p3, p4, p5;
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

// One pass that reads a row and writes a row: the yardstick.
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

const Case kCases[] = {
    {"stoch", "hlc", 14, 3, 3, 0, 0},
    {"w%r", "hlc", 14, 1, 1, 0, 0},
    {"stochobos", "hlc", 14, 3, 3, 80, 20},
    {"cmo", "c", 14, 0, 0, 0, 0},
    {"cmoc", "c", 14, -50, 10, 0, 0},
    {"cmot", "c", 14, 1, 0, 0, 0},
    {"cci", "hlc", 20, 0, 0, 0, 0},
    {"ultimate", "hlc", 7, 0, 0, 0, 0},
    {"qstick", "oc", 8, 0, 0, 0, 0},
    {"obv", "cv", 0, 0, 0, 0, 0},
    {"obvosc", "cv", 10, 0, 0, 0, 0},
    {"pvt", "cv", 0, 0, 0, 0, 0},
    {"pvtosc", "cv", 10, 0, 0, 0, 0},
    {"nvi", "cv", 0, 0, 0, 0, 0},
    {"pvi", "cv", 0, 0, 0, 0, 0},
    {"nviosc", "cv", 10, 0, 0, 0, 0},
    {"pviosc", "cv", 10, 0, 0, 0, 0},
    {"adv", "hlcv", 0, 0, 0, 0, 0},
    {"advosc", "hlcv", 10, 0, 0, 0, 0},
    {"chaikin", "hlcv", 3, 10, 0, 0, 0},
    {"hlc", "hlc", 1, 1, 1, 3, 0},
    {"wad", "hlc", 0, 0, 0, 0, 0},
    {"waddrf", "ohlc", 0, 0, 0, 0, 0},
    {"roc", "c", 10, 0, 0, 0, 0},
    {"rocp", "c", 10, 0, 0, 0, 0},
    {"change", "c", 10, 0, 0, 0, 0},
    {"changep", "c", 10, 0, 0, 0, 0},
    {"velocity", "c", 10, 0, 0, 0, 0},
    {"stddev", "c", 20, 0, 0, 0, 0},
    {"stddevc", "c", 20, 0, 0, 0, 0},
    {"volitalityc", "hl", 20, 0, 0, 0, 0},
    {"gapup", "hl", 1, 0, 0, 0, 0},
    {"gapdown", "hl", 1, 0, 0, 0, 0},
    {"inside", "hl", 0, 0, 0, 0, 0},
    {"outside", "hl", 0, 0, 0, 0, 0},
    {"tsf", "c", 14, 0, 0, 0, 0},
    {"regress", "c", 14, 0, 0, 0, 0},
    {"lsf", "c", 0, 0, 0, 0, 0},
    {"sar", "hl", 0.02f, 0.02f, 0.2f, 0, 0},
    {"zigzag", "c", 5, 0, 0, 0, 0},
    {"mp", "hl", 0, 0, 0, 0, 0},
    {"log", "c", 0, 0, 0, 0, 0},
};

const int kRegistered = [] {
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.keyword, BM_Kernel, c)->Unit(benchmark::kMillisecond);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
