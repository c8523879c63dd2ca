// One recipe over a MetaStock directory of 250 securities (5,000 daily bars
// each), replayed by tavo-batch --each with 1 job and with one job per core.

#include "tools/sample-data/MarketFileWriter.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tavo::fixtures;

// Everything the command needs sits under one root: the securities and their MASTER in MS, the
// library and the recipe beside it. The process id in the name keeps simultaneous runs apart.
struct Directory {
    fs::path root;
    Directory() {
        root = fs::temp_directory_path() / ("tavo-bench-each-" + std::to_string(::getpid()));
        fs::create_directories(root / "MS");
        std::vector<MasterEntry> entries;
        std::mt19937 rng(5);
        std::normal_distribution<double> step(0, 1);
        for (unsigned n = 1; n <= 250; ++n) {
            std::vector<std::vector<double>> rows;
            double close = 100, date = 950101;
            for (int i = 0; i < 5000; ++i) {
                const double open = close;
                close = std::max(1.0, close + step(rng));
                // The six values per row must agree with the 24-byte record, at four bytes each,
                // and with e.fields. An open of 100 and a close of 101.2 give a high of 102.2 and
                // a low of 99.5; the floor of 1 on the close keeps the low at 0.5 or more.
                rows.push_back({date, open, std::max(open, close) + 1, std::min(open, close) - 0.5,
                                close, 1000.0 + i});
                date += 1;
            }
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the batch tool runs. The number in its name has to match e.fileNumber.
            std::ofstream(root / "MS" / ("F" + std::to_string(n) + ".DAT"), std::ios::binary)
                << MetaStockData(24, rows);
            MasterEntry e;
            e.fileNumber = n;
            e.recordLength = 24;
            e.fields = 6;
            e.name = "SECURITY " + std::to_string(n);
            e.symbol = "S" + std::to_string(n);
            entries.push_back(e);
        }
        std::ofstream(root / "MS" / "MASTER", std::ios::binary) << MasterFile(entries);
        fs::copy_file(fs::path(TAVO_SOURCE_DIR) / "data/TAVO.LIB", root / "TAVO.LIB");
        std::ofstream(root / "r.tav") << "open metastock MS --security 0 --all\n"
                                         "indicator ema --lib tavo --entry 2 --in 1=5\n"
                                         "indicator rsi --in 1=5\n";
    }
    ~Directory() {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_EachDirectory(benchmark::State& state) {
    // Static, so the runs for both job counts use one directory, built before timing starts and
    // removed at exit.
    static Directory dir;
    const std::string command =
        std::string(TAVO_BATCH_PATH) + " --start-dir " + dir.root.string() + " --recipe " +
        (dir.root / "r.tav").string() + " --each " + (dir.root / "MS").string() + " --out " +
        (dir.root / "out").string() + " --jobs " + std::to_string(state.range(0)) + " >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("tavo-batch --each failed");
    }
    // 250 is the number of securities the constructor writes, so the rate reads as securities per
    // second.
    state.SetItemsProcessed(state.iterations() * 250);
}
// hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1. The work
// happens in a child process, whose CPU time is not this process's, so wall time is measured.
BENCHMARK(BM_EachDirectory)
    ->Arg(1)
    ->Arg(static_cast<long>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
