// The whole-table side of the cell store: a tab-separated file of 10
// columns (date, time, eight prices and volumes) of 1,000,000 and
// 10,000,000 rows loaded, an indicator step on it (sma(20) of the close into
// a new column, then rsi(14) of that result, as a chain of steps reads it),
// the memory per row of the loaded table and after the steps, and the ASCII
// save of the table with its two result columns. The files are removed at
// the end.

#include "engine/ColumnSeries.h"
#include "engine/RunIndicator.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "formats/SaveFile.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace tavo;

// TAVO_BENCH_DATA names a folder where the sample files are kept between
// runs (for profiling the steps without writing them first); otherwise
// they are written afresh and removed at the end.
const char* const kKeep = std::getenv("TAVO_BENCH_DATA");
const std::filesystem::path kDir = kKeep && *kKeep
                                       ? std::filesystem::path(kKeep)
                                       : std::filesystem::temp_directory_path() /
                                             ("tavo-bench-store-" + std::to_string(::getpid()));

struct RemoveDir {
    ~RemoveDir() {
        if (kKeep && *kKeep) return;
        std::error_code ec;
        std::filesystem::remove_all(kDir, ec);
    }
} gRemoveDir;

std::filesystem::path Sample(std::int32_t rows) {
    const std::filesystem::path p = kDir / ("prices" + std::to_string(rows) + ".txt");
    if (std::filesystem::exists(p)) return p;
    std::filesystem::create_directories(kDir);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    std::fprintf(f, "date\ttime\topen\thigh\tlow\tclose\tvol\toi\tbid\task\n");
    double close = 100.0;
    unsigned x = 1;
    for (std::int32_t r = 0; r < rows; ++r) {
        x = x * 1103515245u + 12345u;
        close += (static_cast<int>((x >> 16) % 200) - 100) / 1000.0;
        std::fprintf(f, "%d\t%04d\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%d\t%.2f\t%.2f\n",
                     1000101 + r % 9000, 930 + r % 400, close - 0.1, close + 0.2, close - 0.3,
                     close, 100000 + static_cast<int>(x % 50000), 20000 + r % 1000, close - 0.01,
                     close + 0.01);
    }
    std::fclose(f);
    return p;
}

std::unique_ptr<Workbook> Load(std::int32_t rows) {
    const std::filesystem::path path = Sample(rows);
    SilentMessages messages;
    auto wb = MakeTextWorkbook(kFileAscii, path.filename().string(), 0);
    const LoadRequest request =
        MakeFileRequest(kFileAscii, path.parent_path(), path.filename().string(), false);
    wb->InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, messages); });
    return wb;
}

// One loaded table per size, kept for the steps that follow.
Workbook& Loaded(std::int32_t rows) {
    static std::map<std::int32_t, std::unique_ptr<Workbook>> tables;
    auto& wb = tables[rows];
    if (!wb) wb = Load(rows);
    return *wb;
}

void ReportPeak(benchmark::State& state) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakMiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

bool Step(Workbook& wb, const char* keyword, std::int16_t input, float period) {
    SilentMessages messages;
    LibraryEntry entry;
    entry.keyword = keyword;
    entry.inputLabels = {"in"};
    entry.outputLabels = {keyword};
    InputBinding binding;
    binding.inputCount = 1;
    binding.slots[0].column = input;
    binding.parameters[0] = period;
    return RunIndicator(wb, entry, binding, messages,
                        [&](IndicatorOutputDialogLogic& o) { o.Ok(binding); });
}

constexpr std::int16_t kClose = 6;

// The load alone (the file written beforehand).
void BM_Load(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    Sample(rows);
    for (auto _ : state) {
        auto wb = Load(rows);
        benchmark::DoNotOptimize(wb->rowCount);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    ReportPeak(state);
}
BENCHMARK(BM_Load)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// sma(20) of the close, written after the last used column each time (the
// column after the table's own is reused).
void BM_SmaStep(benchmark::State& state) {
    Workbook& wb = Loaded(static_cast<std::int32_t>(state.range(0)));
    const std::int32_t last = wb.lastUsedColumn;
    for (auto _ : state) {
        wb.lastUsedColumn = last;
        if (!Step(wb, "sma", kClose, 20)) state.SkipWithError("sma failed");
    }
    wb.lastUsedColumn = last;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmaStep)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// rsi(14) of a result column: the read of a column an earlier step wrote.
void BM_RsiOfResultStep(benchmark::State& state) {
    Workbook& wb = Loaded(static_cast<std::int32_t>(state.range(0)));
    const std::int32_t last = wb.lastUsedColumn;
    wb.lastUsedColumn = last;
    Step(wb, "sma", kClose, 20);
    const auto sma = static_cast<std::int16_t>(wb.lastUsedColumn);
    for (auto _ : state) {
        wb.lastUsedColumn = sma;
        if (!Step(wb, "rsi", sma, 14)) state.SkipWithError("rsi failed");
    }
    wb.lastUsedColumn = last;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RsiOfResultStep)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

// The cell store of the loaded 10 columns, then with the two results.
void BM_MemoryPerRow(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    std::size_t loaded = 0, stepped = 0;
    for (auto _ : state) {
        auto wb = Load(rows);
        loaded = wb->data.MemoryBytes();
        const std::int16_t close = kClose;
        Step(*wb, "sma", close, 20);
        Step(*wb, "rsi", static_cast<std::int16_t>(wb->lastUsedColumn), 14);
        stepped = wb->data.MemoryBytes();
    }
    state.counters["bytes/row(10 cols)"] = static_cast<double>(loaded) / rows;
    state.counters["bytes/row(+2 results)"] = static_cast<double>(stepped) / rows;
    ReportPeak(state);
}
BENCHMARK(BM_MemoryPerRow)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Load, sma(20), rsi(14) of the close, save ASCII: the whole job.
void BM_WholeJob(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    Sample(rows);
    SilentMessages messages;
    for (auto _ : state) {
        auto wb = Load(rows);
        Step(*wb, "sma", kClose, 20);
        Step(*wb, "rsi", kClose, 14);
        WriteOptions options;
        if (!WriteWorkbookFile(*wb, options, kDir / "saved.txt", messages))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    ReportPeak(state);
}
BENCHMARK(BM_WholeJob)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Saving a table whose last two columns are results.
void BM_SaveWithResults(benchmark::State& state) {
    const auto rows = static_cast<std::int32_t>(state.range(0));
    auto wb = Load(rows);
    Step(*wb, "sma", kClose, 20);
    Step(*wb, "rsi", kClose, 14);
    SilentMessages messages;
    for (auto _ : state) {
        WriteOptions options;
        if (!WriteWorkbookFile(*wb, options, kDir / "saved.txt", messages))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_SaveWithResults)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
