// Finding a library entry by keyword in a 2 MB library (comment lines,
// then 130 entries), for a keyword that is not there: one pass over the
// file, against loading the entries one by one (a pass each).

#include "engine/IndicatorLibrary.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& Library() {
    static const fs::path path = [] {
        const fs::path p = fs::temp_directory_path() /
                           ("tavo-bench-library-" + std::to_string(::getpid()) + ".lib");
        std::ofstream out(p, std::ios::binary);
        const std::string comment = "// " + std::string(100, 'c') + "\r\n";
        for (std::size_t n = 0; n < (std::size_t{2} << 20); n += comment.size())
            out << comment;
        for (int k = 0; k < 130; ++k)
            out << "k" << k << " - entry " << k << " = close , out = o , period=10\r\n";
        return p;
    }();
    return path;
}

void BM_FindKeywordOnePass(benchmark::State& state) {
    for (auto _ : state) {
        if (tavo::IndicatorLibrary::FindKeyword(Library(), "none") != -1)
            state.SkipWithError("found");
    }
}
BENCHMARK(BM_FindKeywordOnePass)->Unit(benchmark::kMillisecond);

void BM_FindKeywordEntryByEntry(benchmark::State& state) {
    for (auto _ : state) {
        for (std::int32_t k = 0; k < 130; ++k) {
            tavo::LibraryEntry e;
            tavo::IndicatorLibrary::LoadEntry(Library(), k, e);
            benchmark::DoNotOptimize(e.keyword.data());
        }
    }
}
BENCHMARK(BM_FindKeywordEntryByEntry)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove(Library(), ec);
    return 0;
}
