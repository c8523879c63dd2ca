// Opening market-data files as the workbench does: a 32,000-record
// MetaStock file (all rows and the last 50), a 32,000-record CSI file, a
// FutureSource file at its 2500-row cap, and the master listings of the
// data-directory browser. The files are written once into a temporary
// directory and read from disk on every iteration.

#include "formats/MarketReaders.h"
#include "formats/MasterListing.h"
#include "formats/ReadDataFile.h"
#include "tools/sample-data/MarketFileWriter.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace mf = tavo::fixtures;

// Measures loading and listing through generated files. The first call of Dir writes them all into
// a directory named after the process id, and later calls only return its path. The record cases
// describe one file in a LoadRequest and read it into a new Workbook on each pass, mostly through
// Load; the listing cases open a master file and list it directly. Each pass checks its result, so
// a load that fails or falls short is reported as an error instead of as a fast time. The main
// function removes the directory once the benchmarks are done.
constexpr int kMetaStockRecords = 32000; // the header's count fits in 16 bits
constexpr int kFutureSourceRows = 2500;
constexpr int kMasterEntries = 255;  // the most a MASTER's count byte can say
constexpr int kQMasterEntries = 500; // the default listing limit

void Write(const fs::path& p, const mf::Bytes& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A deterministic walk of daily bars.
struct Walk {
    unsigned x = 1;
    double close = 100.0;
    double Next() {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The step is -0.5
        // to 0.495: from x = 1 the next x is 1103527590, its upper half 16838 leaves 38 modulo
        // 200, and (38 - 100) / 200 = -0.31 takes the close from 100 to 99.69.
        x = x * 1103515245u + 12345u;
        close += static_cast<double>(static_cast<int>((x >> 16) % 200) - 100) / 200.0;
        // The floor keeps the lows, half a point under the close, at 19.5 or more, so the unsigned
        // conversions in Dir never meet a negative price.
        if (close < 20) close = 20;
        return close;
    }
};

const fs::path& Dir() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("tavo-bench-market-" + std::to_string(::getpid()));
        fs::create_directories(d);

        Walk walk;
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < kMetaStockRecords; ++k) {
            const double c = walk.Next();
            // The year part steps every 250 rows and the month part every 21, each worked out from
            // k alone, so the numbers do not rise steadily: row 250 gives 1011220 and row 252
            // gives 1010101. Days stay within 1 to 21, valid in any month.
            const double date = 1000000 + (k / 250) * 10000 + (k / 21 % 12 + 1) * 100 + k % 21 + 1;
            rows.push_back({date, c - 0.25, c + 0.5, c - 0.5, c, 1000.0 + k % 977, 500.0 + k % 31});
        }
        // 28 bytes are seven fields of four; the order of values in a row matches the names in the
        // descriptor written next.
        Write(d / "F1.DAT", mf::MetaStockData(28, rows));
        Write(d / "F1.DOP", "\"DATE\"\n\"OPEN\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n\"VOL\"\n\"OI\"\n");

        std::vector<mf::CsiBar> bars;
        for (const auto& r : rows) {
            mf::CsiBar b;
            b.date = r[0];
            // Prices go in as whole hundredths. The cast cuts off rather than rounds, so half a
            // hundredth is dropped.
            b.open = static_cast<unsigned>(r[1] * 100);
            b.high = static_cast<unsigned>(r[2] * 100);
            b.low = static_cast<unsigned>(r[3] * 100);
            b.close = static_cast<unsigned>(r[4] * 100);
            b.volume = static_cast<std::uint32_t>(r[5]);
            b.openInterest = static_cast<std::uint32_t>(r[6]);
            bars.push_back(b);
        }
        Write(d / "F001.DTA", mf::CsiData(bars));

        // This variable hides the namespace alias fs, yet fs::resize_file further down still
        // compiles, because a name before :: is looked up among namespaces and types only.
        mf::Bytes fs = mf::FutureSourceHeader('D', 0, 150);
        for (int k = 0; k < kFutureSourceRows; ++k) {
            // The walk carries on from where the daily bars above left it, so changing
            // kMetaStockRecords changes these prices too.
            const auto c = static_cast<std::int64_t>(walk.Next() * 100);
            fs += mf::FutureSourceRecord({static_cast<unsigned>(12000 + k)},
                                         {c - 25, c + 50, c - 50, c}, false, 10);
        }
        Write(d / "CRUDE.DCH", fs);

        std::vector<mf::MasterEntry> master;
        for (int i = 0; i < kMasterEntries; ++i) {
            mf::MasterEntry e;
            e.fileNumber = static_cast<unsigned>(i + 1);
            e.name = "SECURITY " + std::to_string(i + 1);
            e.symbol = "S" + std::to_string(i + 1);
            master.push_back(e);
        }
        Write(d / "MASTER", mf::MasterFile(master));
        std::vector<mf::QMasterEntry> qmaster;
        for (int i = 0; i < kQMasterEntries; ++i) {
            mf::QMasterEntry e;
            e.name = "COMMODITY " + std::to_string(i + 1);
            e.symbol = "C" + std::to_string(i % 1000);
            qmaster.push_back(e);
        }
        Write(d / "QMASTER", mf::QMasterFile(qmaster));

        // A 2 GiB CSI file that is one hole (no disk spent): no record has
        // a close, and one whose only bar comes first.
        Write(d / "F002.DTA", "");
        // Growing a file this way fills it with zero bytes. The braces make the shift 64 bits
        // wide; 2 << 30 is 2,147,483,648, one more than a 32-bit int can hold.
        fs::resize_file(d / "F002.DTA", std::uintmax_t{2} << 30);
        Write(d / "F003.DTA", mf::CsiData({bars[0]}));
        fs::resize_file(d / "F003.DTA", std::uintmax_t{2} << 30);
        return d;
    }();
    return dir;
}

void Load(benchmark::State& state, const tavo::LoadRequest& request, std::int32_t expectRows) {
    tavo::SilentMessages messages;
    for (auto _ : state) {
        tavo::Workbook wb;
        wb.fileType = request.type;
        wb.InitialUpdate(
            [&](tavo::Workbook& w) { return tavo::ReadDataFile(w, request, messages); });
        // Looking at the last expected row catches a load that stops early, but not one that
        // brings in more rows than expected.
        if (!wb.loadResult || wb.data.Cell(expectRows, 1).empty())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(wb.rowCount);
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(expectRows),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

tavo::LoadRequest MetaStockRequest(bool loadAll) {
    tavo::LoadRequest r;
    r.type = tavo::kFileMetaStock;
    r.directory = Dir();
    // Differs in case from the F1.DAT that Dir writes, so on a case-sensitive file system the load
    // depends on names being matched without regard to case.
    r.dataFileName = "F1.dat";
    r.descriptorFileName = "F1.dop";
    r.fieldsPerRecord = 7;
    r.recordLength = 28;
    r.loadAll = loadAll;
    r.rowsToLoad = 50;
    return r;
}

void BM_MetaStockAll(benchmark::State& state) {
    Load(state, MetaStockRequest(true), kMetaStockRecords);
}
BENCHMARK(BM_MetaStockAll)->Unit(benchmark::kMillisecond);

void BM_MetaStockLast50(benchmark::State& state) {
    Load(state, MetaStockRequest(false), 50);
}
BENCHMARK(BM_MetaStockLast50)->Unit(benchmark::kMillisecond);

void BM_CsiAll(benchmark::State& state) {
    tavo::LoadRequest r;
    r.type = tavo::kFileCsi;
    r.directory = Dir();
    r.dataFileName = "F001.dta";
    r.fieldsPerRecord = 7;
    r.recordLength = 32;
    r.priceCode = 2;
    r.loadAll = true;
    // The bars were made from the MetaStock rows one for one, so the same row count is expected.
    Load(state, r, kMetaStockRecords);
}
BENCHMARK(BM_CsiAll)->Unit(benchmark::kMillisecond);

// The 2 GiB sparse files: the backward scan for the last close reads the
// whole file once.
void BM_CsiSparseTwoGiB(benchmark::State& state) {
    tavo::LoadRequest r;
    r.type = tavo::kFileCsi;
    r.directory = Dir();
    r.dataFileName = state.range(0) ? "F003.dta" : "F002.dta";
    r.fieldsPerRecord = 7;
    r.recordLength = 32;
    r.loadAll = true;
    tavo::SilentMessages messages;
    for (auto _ : state) {
        tavo::Workbook wb;
        wb.fileType = r.type;
        wb.InitialUpdate([&](tavo::Workbook& w) { return tavo::ReadDataFile(w, r, messages); });
        // Argument 0 picks the file without a close, where the load must fail, and argument 1 the
        // file with one bar, where it must succeed. Load would report the first as an error, hence
        // the separate loop.
        if (wb.loadResult != (state.range(0) != 0)) state.SkipWithError("load result");
        benchmark::DoNotOptimize(wb.rowCount);
    }
}
// At 32 bytes a record each file spans 67,108,864 records, so the number of passes is fixed at a
// few.
BENCHMARK(BM_CsiSparseTwoGiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FutureSource2500(benchmark::State& state) {
    tavo::LoadRequest r;
    r.type = tavo::kFileFutureSource;
    r.directory = Dir();
    r.fileName = "CRUDE.DCH";
    Load(state, r, kFutureSourceRows);
}
BENCHMARK(BM_FutureSource2500)->Unit(benchmark::kMillisecond);

void BM_ListMaster(benchmark::State& state) {
    tavo::SilentMessages messages;
    for (auto _ : state) {
        auto file = tavo::FileSource::Open(tavo::FindMarketFile(Dir(), "MASTER"));
        tavo::MasterListing listing;
        // The limit of 500 is above the 255 entries written, so the whole file must be listed. The
        // file object is only lent here and stays owned by this pass.
        if (!tavo::ListMaster(file.get(), 500, false, messages, listing) ||
            listing.lines.size() != kMasterEntries)
            state.SkipWithError("listing");
        benchmark::DoNotOptimize(listing.lines.data());
    }
}
BENCHMARK(BM_ListMaster)->Unit(benchmark::kMicrosecond);

void BM_ListQMaster(benchmark::State& state) {
    tavo::SilentMessages messages;
    for (auto _ : state) {
        auto file = tavo::FileSource::Open(tavo::FindMarketFile(Dir(), "QMASTER"));
        tavo::MasterListing listing;
        // Here the limit equals the number of entries, so raising kQMasterEntries means raising
        // this 500 as well.
        if (!tavo::ListQMaster(file.get(), 500, messages, listing) ||
            listing.lines.size() != kQMasterEntries)
            state.SkipWithError("listing");
        benchmark::DoNotOptimize(listing.lines.data());
    }
}
BENCHMARK(BM_ListQMaster)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Leaves before any benchmark has called Dir, so there is nothing to remove yet.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // With the error code passed in, a failed removal does not throw and the exit status stays 0.
    fs::remove_all(Dir(), ec);
    return 0;
}
