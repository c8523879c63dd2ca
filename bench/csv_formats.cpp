// CSV import and export beside the ASCII reader on the same numbers:
// 1,000,000 rows of 8 columns, as a tab-separated ASCII file and as a CSV
// file with a header row (plain numbers, then ISO dates in the first
// column, then semicolons and decimal commas). Reports rows per second and
// the peak resident memory; the files are removed at the end. Then the
// 8-column price file of ISO dates at 1 and 10 million rows, loaded and
// saved on 1 and 8 threads beside reading the file as cat does and
// writing its bytes through the same safe writer (run them pinned to the
// cores measured, e.g. taskset -c 0-7).

#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "support/AtomicFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// Every sample defaults to this size, and Load uses it both as the row count it checks and as the
// base of its rate.
constexpr int kRows = 1000000;
// The process id in the name keeps two runs at the same time out of each other's files. main
// removes the folder with everything in it.
const std::filesystem::path kDir =
    std::filesystem::temp_directory_path() / ("tavo-bench-csv-" + std::to_string(::getpid()));

// The numeric value of a form is an index into the file names in Sample and half of its cache key,
// so a new form needs a name at the same position.
enum class Form { Ascii, Csv, CsvIsoDates, CsvDecimalComma };

// Writes a sample file the first time a form and row count are asked for and hands back the same
// path afterwards, so BM_Cat, BM_LoadPrices and LoadedPrices share one file of ISO dates per size.
// The returned reference stays good while other samples are added, because std::map does not move
// its entries.
const std::filesystem::path& Sample(Form form, int rows = kRows) {
    static std::map<std::pair<int, int>, std::filesystem::path> paths;
    std::filesystem::path& p = paths[{static_cast<int>(form), rows}];
    if (!p.empty()) return p;
    std::filesystem::create_directories(kDir);
    static const char* names[] = {"prices.txt", "prices.csv", "dates.csv", "euro.csv"};
    p = kDir / (std::to_string(rows) + names[static_cast<int>(form)]);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    // The decimal comma form separates fields with semicolons, since a comma there belongs to the
    // number.
    const char d = form == Form::Ascii ? '\t' : form == Form::CsvDecimalComma ? ';' : ',';
    if (form != Form::Ascii)
        std::fprintf(f, "date%ctime%copen%chigh%clow%cclose%cvol%coi\n", d, d, d, d, d, d, d);
    double close = 100.0;
    unsigned x = 1;
    char line[256];
    for (int r = 0; r < rows; ++r) {
        // Unsigned arithmetic wraps, so the sequence is well defined and the same for every form
        // and run. Row 0 gives x = 1103527590; x >> 16 is 16838, whose remainder by 200 is 38, so
        // close moves by (38 - 100) / 1000 = -0.062 to 99.938. The volume of that row is 100000 +
        // 27590.
        x = x * 1103515245u + 12345u;
        close += (static_cast<int>((x >> 16) % 200) - 100) / 1000.0; // a walk near 100
        const int day = r % 9000;
        char date[32];
        // Months are given 28 days and years 12 * 28 = 336, so each date exists in the calendar
        // without a table of month lengths. Day 8999 becomes 2026-10-12: 8999 / 336 = 26, 321 % 12
        // + 1 = 10 and 8999 % 28 + 1 = 12. Row 9000 starts again at 2000-01-01.
        if (form == Form::CsvIsoDates)
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + day / 336, 1 + day / 28 % 12,
                          1 + day % 28);
        else
            std::snprintf(date, sizeof date, "%d", 1000101 + day);
        // The time is a plain four-digit number from 0930 to 1329, not a clock time, so 0975
        // occurs as well. The length n is what gets written below, so a longer row format must
        // still fit in line.
        int n = std::snprintf(line, sizeof line, "%s%c%04d%c%.4f%c%.4f%c%.4f%c%.4f%c%d%c%d\n", date,
                              d, 930 + r % 400, d, close - 0.1, d, close + 0.2, d, close - 0.3, d,
                              close, d, 100000 + static_cast<int>(x % 50000), d, 20000 + r % 1000);
        // Only the prices hold a point in this form, so 99.9380 turns into 99,9380 and the other
        // fields stay as they are.
        if (form == Form::CsvDecimalComma)
            for (int i = 0; i < n; ++i)
                if (line[i] == '.') line[i] = ',';
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    }
    // Closing flushes the last buffered rows; a reader opening the path earlier could find the
    // file cut short.
    std::fclose(f);
    return p;
}

// On Linux ru_maxrss is in KiB, hence the division by 1024. It is the highest value since the
// process started and never falls, so a benchmark also reports the peak of larger ones run before
// it; run one alone with a filter to see its own figure.
void ReportMemory(benchmark::State& state) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakMiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The sample is written before the loop and stays out of the time. Each pass builds a new workbook
// and also frees it inside the timed part, unlike BM_LoadPrices.
void Load(benchmark::State& state, Form form) {
    const auto& path = Sample(form);
    const std::int16_t type = form == Form::Ascii ? tavo::kFileAscii : tavo::kFileCsv;
    tavo::SilentMessages messages;
    for (auto _ : state) {
        auto wb = tavo::MakeTextWorkbook(type, path.filename().string(), 0);
        const tavo::LoadRequest request =
            tavo::MakeFileRequest(type, path.parent_path(), path.filename().string(), false);
        wb->InitialUpdate(
            [&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
        // This is a lower bound only, so a count that includes a heading row passes too.
        if (wb->rowCount < kRows) state.SkipWithError("short read");
    }
    // The library multiplies the value by the iterations and divides by the time: 3 passes in 1.5
    // s give 2,000,000 rows/s. The time is CPU time here, as these benchmarks are registered
    // without UseRealTime.
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    ReportMemory(state);
}

void BM_LoadAscii(benchmark::State& state) {
    Load(state, Form::Ascii);
}
void BM_LoadCsv(benchmark::State& state) {
    Load(state, Form::Csv);
}
void BM_LoadCsvIsoDates(benchmark::State& state) {
    Load(state, Form::CsvIsoDates);
}
void BM_LoadCsvDecimalComma(benchmark::State& state) {
    Load(state, Form::CsvDecimalComma);
}

// The table is loaded once before the loop, so only the writing is timed; each pass replaces the
// same saved.csv.
void BM_SaveCsv(benchmark::State& state) {
    const auto& path = Sample(Form::Csv);
    tavo::SilentMessages messages;
    auto wb = tavo::MakeTextWorkbook(tavo::kFileCsv, path.filename().string(), 0);
    const tavo::LoadRequest request =
        tavo::MakeFileRequest(tavo::kFileCsv, path.parent_path(), path.filename().string(), false);
    wb->InitialUpdate([&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
    for (auto _ : state)
        if (!tavo::WriteCsvFile(*wb, kDir / "saved.csv", messages))
            state.SkipWithError("write failed");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    ReportMemory(state);
}

// Reading the file to its end in 128 KiB reads, as cat does.
void BM_Cat(benchmark::State& state) {
    const auto& path = Sample(Form::CsvIsoDates, static_cast<int>(state.range(0)));
    std::vector<char> buf(128 << 10);
    for (auto _ : state) {
        // Opening the file anew in each pass puts the reading position back at the first byte.
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t total = 0;
        ssize_t n;
        // A read may return fewer bytes than asked for, so the loop goes on until 0 (end of file)
        // or -1 (error); n has to be signed for the latter.
        while ((n = ::read(fd, buf.data(), buf.size())) > 0)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

// The first argument is the row count, the second the thread count, which is passed in the
// TAVO_THREADS environment variable. It is unset after the loop so that later benchmarks do not
// inherit it.
void BM_LoadPrices(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const auto& path = Sample(Form::CsvIsoDates, rows);
    ::setenv("TAVO_THREADS", std::to_string(state.range(1)).c_str(), 1);
    tavo::SilentMessages messages;
    for (auto _ : state) {
        auto wb = tavo::MakeTextWorkbook(tavo::kFileCsv, path.filename().string(), 0);
        const tavo::LoadRequest request = tavo::MakeFileRequest(tavo::kFileCsv, path.parent_path(),
                                                                path.filename().string(), false);
        wb->InitialUpdate(
            [&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
        if (wb->rowCount < rows) state.SkipWithError("short read");
        state.PauseTiming();
        // Left to the end of the loop body, the destructor would run after timing has resumed.
        wb.reset(); // freeing the table is no part of the load
        state.ResumeTiming();
    }
    ::unsetenv("TAVO_THREADS");
    ReportMemory(state);
}

std::unique_ptr<tavo::Workbook> LoadedPrices(int rows) {
    const auto& path = Sample(Form::CsvIsoDates, rows);
    tavo::SilentMessages messages;
    auto wb = tavo::MakeTextWorkbook(tavo::kFileCsv, path.filename().string(), 0);
    const tavo::LoadRequest request =
        tavo::MakeFileRequest(tavo::kFileCsv, path.parent_path(), path.filename().string(), false);
    wb->InitialUpdate([&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
    return wb;
}

void BM_SavePrices(benchmark::State& state) {
    // Loaded before TAVO_THREADS is set, so the variable covers the saves alone.
    const auto wb = LoadedPrices(static_cast<int>(state.range(0)));
    ::setenv("TAVO_THREADS", std::to_string(state.range(1)).c_str(), 1);
    tavo::SilentMessages messages;
    for (auto _ : state)
        if (!tavo::WriteCsvFile(*wb, kDir / "saved.csv", messages))
            state.SkipWithError("write failed");
    ::unsetenv("TAVO_THREADS");
}

// The file's text made and dropped: the formatting alone, without the disk.
void BM_FormatPrices(benchmark::State& state) {
    // Here the thread count is a direct argument of ProduceCsvFile, not the environment variable.
    // The callback just adds up block sizes, and the sum is handed to DoNotOptimize so the work
    // has a visible result.
    const auto wb = LoadedPrices(static_cast<int>(state.range(0)));
    const auto threads = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        std::size_t bytes = 0;
        tavo::ProduceCsvFile(
            *wb, nullptr,
            [&](std::string_view block) {
                bytes += block.size();
                return true;
            },
            threads);
        benchmark::DoNotOptimize(bytes);
    }
}

// The same bytes through the same safe writer (a temporary file, flushed
// to disk, renamed over the target).
void BM_WriteSameBytes(benchmark::State& state) {
    // The temporary workbook is freed at the end of this statement, leaving just the finished text
    // in memory when the timing starts.
    const std::string bytes = tavo::CsvFileBytes(*LoadedPrices(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        tavo::AtomicFile file;
        std::string error;
        // The order is open, write, commit, and the first step that fails skips the rest.
        if (!file.Open(kDir / "same.csv", &error) || !file.Write(bytes, &error) ||
            !file.Commit(&error))
            state.SkipWithError("write failed");
    }
}

} // namespace

BENCHMARK(BM_Cat)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(5);
// Wall-clock time is needed for the threaded runs: the default CPU time counts the calling thread
// and would miss the work of the others.
BENCHMARK(BM_LoadPrices)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_SavePrices)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 1})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_FormatPrices)
    ->Args({1000000, 1})
    ->Args({1000000, 8})
    ->Args({10000000, 8})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_WriteSameBytes)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsvIsoDates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsvDecimalComma)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

// Written out in place of BENCHMARK_MAIN so that the folder can be removed after the last
// benchmark. The error_code overload reports a failed removal without throwing, and a folder that
// was never created is no error.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(kDir, ec);
    return 0;
}
