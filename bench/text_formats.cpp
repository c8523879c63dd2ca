// Loading and saving a long ASCII table: 1,000,000 rows of 8 columns.
// Reports rows per second and the peak resident memory of the process;
// the baseline is reading the same file's bytes, as cat does.

#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "formats/TextWriter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRows = 1000000;
// The name is the same for every run; prices.txt, saved.txt and copy.txt all go here.
const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "tavo-bench-text";

// Writes the table on the first call in a process and afterwards only returns its path. Callers
// ask for it before their timed loops, which keeps the writing out of the figures; the call also
// creates kDir, which the write benchmarks need.
const std::filesystem::path& SampleFile() {
    static const std::filesystem::path path = [] {
        std::filesystem::create_directories(kDir);
        const auto p = kDir / "prices.txt";
        std::FILE* f = std::fopen(p.c_str(), "wb");
        double close = 100.0;
        unsigned x = 1;
        for (int r = 0; r < kRows; ++r) {
            // Unsigned arithmetic wraps at 32 bits by definition, and the seed is fixed, so the
            // sequence is the same in every run.
            x = x * 1103515245u + 12345u;
            close += ((x >> 16) % 200 - 100) / 1000.0;
            // Eight tab-separated fields, the second padded to four digits: row 0 writes 0930, row
            // 70 writes 1000, and row 400 starts again at 0930.
            std::fprintf(f, "%d\t%04d\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%d\n", 1000101 + r % 9000,
                         930 + r % 400, close - 0.1, close + 0.2, close - 0.3, close,
                         100000 + static_cast<int>(x % 50000), 20000 + r % 1000);
        }
        std::fclose(f);
        return p;
    }();
    return path;
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MiB. It is the high-water mark of
// the whole process and never falls: a benchmark's figure includes whatever earlier ones reached.
void ReportMemory(benchmark::State& state) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakMiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

void BM_ReadBytes(benchmark::State& state) {
    const auto& path = SampleFile();
    std::vector<char> buf(1 << 20);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t total = 0, n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            total += n;
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    // This flag multiplies the value by the iteration count before dividing by the time, so kRows
    // stands for one iteration's rows: 3 iterations in 1.5 s give 2,000,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// The argument is the thread count (TAVO_THREADS); 0 is the machine's.
void UseThreads(const benchmark::State& state) {
    // The setting outlives the benchmark that made it. The run with argument 1 leaves TAVO_THREADS
    // at 1, so the run with 0 has to remove it to get the machine's count.
    if (state.range(0) > 0)
        ::setenv("TAVO_THREADS", std::to_string(state.range(0)).c_str(), 1);
    else
        ::unsetenv("TAVO_THREADS");
}

// Each iteration loads into a new workbook, so no load starts with cells from the one before;
// freeing the workbook falls inside the timing as well.
void BM_LoadAscii(benchmark::State& state) {
    UseThreads(state);
    const auto& path = SampleFile();
    tavo::SilentMessages messages;
    for (auto _ : state) {
        auto wb = tavo::MakeTextWorkbook(tavo::kFileAscii, "prices.txt", 0);
        const tavo::LoadRequest request =
            tavo::MakeFileRequest(tavo::kFileAscii, path.parent_path(), "prices.txt", false);
        wb->InitialUpdate(
            [&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
        // Only a lower bound is checked, so a count above kRows passes.
        if (wb->rowCount < kRows) state.SkipWithError("short read");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    ReportMemory(state);
}

// The table is loaded once, untimed, and every iteration writes that same workbook. The reported
// peak still includes the load.
void BM_SaveAscii(benchmark::State& state) {
    UseThreads(state);
    const auto& path = SampleFile();
    tavo::SilentMessages messages;
    auto wb = tavo::MakeTextWorkbook(tavo::kFileAscii, "prices.txt", 0);
    const tavo::LoadRequest request =
        tavo::MakeFileRequest(tavo::kFileAscii, path.parent_path(), "prices.txt", false);
    wb->InitialUpdate([&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
    tavo::WriteOptions options;
    for (auto _ : state) {
        if (!tavo::WriteTextFile(*wb, options, kDir / "saved.txt", messages))
            state.SkipWithError("write failed");
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    ReportMemory(state);
}

void BM_WriteBytes(benchmark::State& state) {
    std::string bytes;
    {
        std::ifstream in(SampleFile(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (auto _ : state) {
        std::FILE* f = std::fopen((kDir / "copy.txt").c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // The order matters: fflush hands stdio's buffer to the kernel, and fsync then waits until
        // the kernel has written it out. Syncing first would miss bytes still in the buffer, and
        // fclose alone would not wait for the disk.
        fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    }
}

} // namespace

// Benchmarks run in the order registered here, which affects the peakMiB figures: the save runs
// come after BM_WriteBytes has held the whole file in memory.
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(0);
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveAscii)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(0);
BENCHMARK_MAIN();
