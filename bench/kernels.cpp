// The window kernels that peers offer too (sma, stddev, the bands, change,
// w%r) on 1,000,000 and 10,000,000 bars of a random walk, in nanoseconds per
// row on one thread: the figures compared with Tulip Indicators and TA-Lib
// on the same data outside the project.

#include "engine/DispatchTable.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <random>

using namespace tavo;

namespace {

struct Walk {
    ColumnSeries high, low, close;
};

// The same walk for every kernel of one size, made once.
const Walk& WalkOf(std::int32_t rows) {
    static std::map<std::int32_t, Walk> walks;
    Walk& w = walks[rows];
    if (!w.close.empty()) return w;
    std::mt19937_64 rng(42);
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> wick(0.0, 1.0);
    double price = 1000.0;
    for (std::int32_t i = 0; i < rows; ++i) {
        const double open = price;
        price = std::max(1.0, price + step(rng) * 5.0);
        w.high.push_back(static_cast<float>(std::max(open, price) + wick(rng) * 4.0));
        w.low.push_back(static_cast<float>(std::min(open, price) - wick(rng) * 4.0));
        w.close.push_back(static_cast<float>(price));
    }
    return w;
}

void BM_Window(benchmark::State& state, const char* keyword, float p1, float p2, bool bars) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    const Walk& w = WalkOf(rows);
    IndicatorRun run;
    run.keyword = keyword;
    run.rowCount = rows;
    if (bars) {
        run.In1 = w.high;
        run.In2 = w.low;
        run.In3 = w.close;
    } else {
        run.In1 = w.close;
    }
    run.P1 = p1;
    run.P2 = p2;
    run.P3 = 1;
    run.Out1.resize(static_cast<std::size_t>(rows));
    run.Out2.resize(static_cast<std::size_t>(rows));
    run.Out3.resize(static_cast<std::size_t>(rows));
    for (auto _ : state) {
        DispatchAlgorithms(run);
        benchmark::DoNotOptimize(run.Out1.data());
        benchmark::ClobberMemory();
    }
    if (run.error != kIndicatorOk) state.SkipWithError("the run failed");
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_Window, sma_14, "sma", 14, 0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Window, stddev_20, "stddev", 20, 0, false)->Apply(Sizes);
// Each row's squares are summed over its own window: the time grows with n.
BENCHMARK_CAPTURE(BM_Window, stddev_100, "stddev", 100, 0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Window, bbands_20_2, "bbands", 20, 2, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Window, change_10, "change", 10, 0, false)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Window, williams_r_14, "w%r", 14, 1, true)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
