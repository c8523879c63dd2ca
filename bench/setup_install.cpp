// Installing the distribution with setup's copy (silent, no menu entries)
// against cp -r of the same directory (started through the shell, as a
// script would), both from a warm page cache into a fresh directory on the
// same file system.

#include "SetupFlow.h"
#include "SilentUi.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// TAVO_BENCH_DISTRIBUTION names another distribution directory (a larger
// one, from a debug build, say).
const fs::path kDistribution =
    fs::path(std::getenv("TAVO_BENCH_DISTRIBUTION") ? std::getenv("TAVO_BENCH_DISTRIBUTION")
                                                    : TAVO_DISTRIBUTION_DIR) /
    "DISK1";

fs::path Scratch() {
    return fs::temp_directory_path() / ("tavo-bench-setup-" + std::to_string(::getpid()));
}

uint64_t Bytes(const fs::path& dir) {
    uint64_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

void BM_SetupInstall(benchmark::State& state) {
    if (!fs::exists(kDistribution / "SETUP.INF")) {
        state.SkipWithError("build the distribution target first");
        return;
    }
    const fs::path root = Scratch();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root);
        state.ResumeTiming();
        std::ostringstream err;
        tavo::setup::SilentUi ui(err);
        tavo::setup::SetupRun run;
        run.sourceDir = kDistribution.string() + "/";
        run.destination = (root / "app").string();
        run.registerGroup = [](tavo::setup::SetupRecords&, const std::string&) { return true; };
        if (tavo::setup::WinMain(ui, run) != tavo::setup::SetupOutcome::Installed)
            state.SkipWithError(err.str().c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes(kDistribution)));
    fs::remove_all(root);
}
BENCHMARK(BM_SetupInstall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpRecursive(benchmark::State& state) {
    if (!fs::exists(kDistribution / "SETUP.INF")) {
        state.SkipWithError("build the distribution target first");
        return;
    }
    const fs::path root = Scratch();
    const std::string cmd =
        "cp -r '" + kDistribution.string() + "' '" + (root / "app").string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root);
        fs::create_directories(root);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp -r failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Bytes(kDistribution)));
    fs::remove_all(root);
}
BENCHMARK(BM_CpRecursive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
