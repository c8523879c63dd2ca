// The oscillator, volume, momentum and regression kernels on a million daily
// bars with typical parameters, beside a plain loop over the same rows (the
// floor any one-pass kernel is measured against).

#include "bench/IndicatorBench.h"

using namespace tavo;
using namespace tavo::bench;

namespace {

// Registers the plain loop first and then one benchmark for each row of a table, so a kernel is
// added to the run by adding a row and nothing else. Registration happens while the namespace's
// constants are initialised, before the main function made by the last line starts running
// benchmarks.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

// Each row gives a keyword, a string of input letters and five numbers; trailing zeros fill the
// places a row has no value for. The numbers may be fractions, as in the sar row.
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

// The constant exists for the call that initialises it. It must stay below kCases, since
// initialisation follows the order of definition.
const int kRegistered = RegisterCases(kCases);

} // namespace

BENCHMARK_MAIN();
