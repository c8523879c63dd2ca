// What the undo history keeps, counted by itself and measured by the
// process: a workbook of 200,000 rows and 8 columns takes 40 changes that
// rewrite a whole column, or that delete rows (every column kept whole).
// counted_MB is the history's own count, held_MB the resident memory the
// changes added beyond the table itself; the limit is only right when they
// agree.

#include "workbook/Workbook.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

using namespace tavo;

namespace {

constexpr int kRows = 200000;
constexpr int kCols = 8;

std::size_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? static_cast<std::size_t>(resident) * 4096 : 0;
}

void Fill(Workbook& wb, int c, double scale) {
    char buf[32];
    wb.data.SetColumnCells(c, 1, kRows, [&](std::int32_t r) {
        const int n = std::snprintf(buf, sizeof buf, "%-8.4f", r * scale + c);
        return std::string_view(buf, static_cast<std::size_t>(n));
    });
}

void Changes(benchmark::State& state) {
    const bool deleteRows = state.range(0) == 1;
    double counted = 0, held = 0;
    for (auto _ : state) {
        Workbook wb;
        wb.InitialUpdate(nullptr);
        wb.data.SetRows(kRows + 1);
        wb.data.SetCols(kCols + 1);
        for (int c = 1; c <= kCols; ++c)
            Fill(wb, c, 0.01);
        wb.SyncCounts();
        wb.lastUsedColumn = kCols;
        const std::size_t resident = ResidentBytes(), grid = wb.data.MemoryBytes();
        for (int k = 0; k < 40; ++k) {
            ChangeScope change(wb, "change");
            if (deleteRows)
                wb.data.RemoveRows(10, 30 + k);
            else
                Fill(wb, 1 + k % kCols, 0.02 + k);
            change.Keep();
        }
        counted = static_cast<double>(wb.history.Bytes());
        held = static_cast<double>(ResidentBytes()) - static_cast<double>(resident) -
               (static_cast<double>(wb.data.MemoryBytes()) - static_cast<double>(grid));
    }
    state.counters["counted_MB"] = counted / 1e6;
    state.counters["held_MB"] = held / 1e6;
    state.counters["held_per_counted"] = counted > 0 ? held / counted : 0;
}
BENCHMARK(Changes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
