// CSV import and export beside the ASCII reader on the same numbers:
// 1,000,000 rows of 8 columns, as a tab-separated ASCII file and as a CSV
// file with a header row (plain numbers, then ISO dates in the first
// column, then semicolons and decimal commas). Reports rows per second and
// the peak resident memory; the files are removed at the end.

#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRows = 1000000;
const std::filesystem::path kDir =
    std::filesystem::temp_directory_path() / ("tavo-bench-csv-" + std::to_string(::getpid()));

enum class Form { Ascii, Csv, CsvIsoDates, CsvDecimalComma };

const std::filesystem::path& Sample(Form form) {
    static std::filesystem::path paths[4];
    std::filesystem::path& p = paths[static_cast<int>(form)];
    if (!p.empty()) return p;
    std::filesystem::create_directories(kDir);
    static const char* names[] = {"prices.txt", "prices.csv", "dates.csv", "euro.csv"};
    p = kDir / names[static_cast<int>(form)];
    std::FILE* f = std::fopen(p.c_str(), "wb");
    const char d = form == Form::Ascii ? '\t' : form == Form::CsvDecimalComma ? ';' : ',';
    if (form != Form::Ascii)
        std::fprintf(f, "date%ctime%copen%chigh%clow%cclose%cvol%coi\n", d, d, d, d, d, d, d);
    double close = 100.0;
    unsigned x = 1;
    char line[256];
    for (int r = 0; r < kRows; ++r) {
        x = x * 1103515245u + 12345u;
        close += ((x >> 16) % 200 - 100) / 1000.0;
        const int day = r % 9000;
        char date[32];
        if (form == Form::CsvIsoDates)
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2000 + day / 336, 1 + day / 28 % 12,
                          1 + day % 28);
        else
            std::snprintf(date, sizeof date, "%d", 1000101 + day);
        int n = std::snprintf(line, sizeof line, "%s%c%04d%c%.4f%c%.4f%c%.4f%c%.4f%c%d%c%d\n", date,
                              d, 930 + r % 400, d, close - 0.1, d, close + 0.2, d, close - 0.3, d,
                              close, d, 100000 + static_cast<int>(x % 50000), d, 20000 + r % 1000);
        if (form == Form::CsvDecimalComma)
            for (int i = 0; i < n; ++i)
                if (line[i] == '.') line[i] = ',';
        std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
    return p;
}

void ReportMemory(benchmark::State& state) {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peakMiB"] = static_cast<double>(ru.ru_maxrss) / 1024.0;
}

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
        if (wb->rowCount < kRows) state.SkipWithError("short read");
    }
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

void BM_SaveCsv(benchmark::State& state) {
    const auto& path = Sample(Form::Csv);
    tavo::SilentMessages messages;
    auto wb = tavo::MakeTextWorkbook(tavo::kFileCsv, "prices.csv", 0);
    const tavo::LoadRequest request =
        tavo::MakeFileRequest(tavo::kFileCsv, path.parent_path(), "prices.csv", false);
    wb->InitialUpdate([&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
    for (auto _ : state)
        if (!tavo::WriteCsvFile(*wb, kDir / "saved.csv", messages))
            state.SkipWithError("write failed");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    ReportMemory(state);
}

} // namespace

BENCHMARK(BM_LoadAscii)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsvIsoDates)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadCsvDecimalComma)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(kDir, ec);
    return 0;
}
