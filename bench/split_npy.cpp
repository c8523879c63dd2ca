// The windowed float32 export of a split: 1,000,000 rows x 10 feature
// columns, W = 32 (about 1.2 GB of X), written as one train part with its
// dates and labels. bench/numpy_save.py times numpy.save on the same array
// for comparison. Reports bytes per second and the resident memory the
// export added to the workbook's own; the files are removed at the end.

#include "formats/SplitArrays.h"
#include "formats/SplitExport.h"
#include "support/RecordingMessages.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace tavo;

namespace {

constexpr std::int32_t kRows = 1000000, kFeatures = 10, kWindow = 32;
const std::filesystem::path kDir =
    std::filesystem::temp_directory_path() / ("tavo-bench-npy-" + std::to_string(::getpid()));

// Resident memory now, in bytes (from /proc/self/statm).
long ResidentBytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

long PeakBytes() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss * 1024L;
}

Workbook& Table() {
    static Workbook* wb = [] {
        auto* w = new Workbook;
        w->InitialUpdate(nullptr);
        w->data.SetRows(kRows + 1);
        w->data.SetCols(kFeatures + 3);
        w->SyncCounts();
        w->data.SetCell(0, 1, "date");
        for (int c = 0; c < kFeatures; ++c)
            w->data.SetCell(0, c + 2, "f" + std::to_string(c));
        unsigned x = 1;
        char text[32];
        for (std::int32_t r = 1; r <= kRows; ++r) {
            w->data.SetCell(r, 1, std::to_string(1000101 + r % 9000));
            for (int c = 0; c < kFeatures; ++c) {
                x = x * 1103515245u + 12345u;
                std::snprintf(text, sizeof text, "%-8.4f", 100.0 + ((x >> 16) % 20000) / 100.0);
                w->data.SetCell(r, c + 2, text);
            }
        }
        w->lastUsedColumn = kFeatures + 1;
        w->roles[kRoleDate] = 0;
        return w;
    }();
    return *wb;
}

void BM_WindowedFloat32Export(benchmark::State& state) {
    Workbook& wb = Table();
    SplitOptions o;
    o.fractions = {1.0, 0.0, 0.0};
    o.gap = 0;
    const SplitResult split = PlanSplit(wb, o);
    SplitArrays arrays;
    arrays.npy = true;
    arrays.window = kWindow;
    for (int c = 0; c < kFeatures; ++c)
        arrays.features.push_back(c + 2);
    std::filesystem::create_directories(kDir);
    const long before = ResidentBytes();
    const long peakBefore = PeakBytes();
    RecordingMessages messages;
    for (auto _ : state) {
        if (!WriteSplit(wb, WriteOptions{}, split, kDir / "set.npy", messages, nullptr, &arrays))
            state.SkipWithError("the export failed");
    }
    const auto bytes = std::filesystem::file_size(kDir / "set-train-X.npy");
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["X_bytes"] = static_cast<double>(bytes);
    state.counters["workbook_MiB"] = static_cast<double>(before) / (1 << 20);
    state.counters["added_peak_MiB"] =
        static_cast<double>(std::max(PeakBytes() - std::max(peakBefore, before), 0L)) / (1 << 20);
    std::filesystem::remove_all(kDir);
}
BENCHMARK(BM_WindowedFloat32Export)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
