// Charts over long tables: a repaint of each kind of chart over 1,000,000
// rows at 1200 pixels, at the left, middle and right of the time axis (it
// must walk only the visible rows); the read-out of a chart window on a
// mouse move; and what the chart data adds to opening a workbook (a
// 32,000-record MetaStock file, the format's limit, with charts off and
// on, a 1,000,000-record CSI file likewise, and reading the chart data of
// a 1,000,000-row table).

#include "charts/ChartWindow.h"
#include "formats/ReadDataFile.h"
#include "support/Messages.h"
#include "tools/sample-data/MarketFileWriter.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace tavo;

// Counts the calls, as cheaply as a canvas can be.
class CountingCanvas : public Canvas {
public:
    std::size_t calls = 0;
    void SetPen(const Pen&) override { ++calls; }
    void SetBrush(const Brush&) override { ++calls; }
    void Line(int, int, int, int) override { ++calls; }
    void Polyline(const std::vector<CanvasPoint>& p) override { calls += p.size(); }
    void Rectangle(int, int, int, int) override { ++calls; }
    void FillRect(int, int, int, int, Colour) override { ++calls; }
    void Text(int, int, std::string_view) override { ++calls; }
    int TextWidth(std::string_view t) override { return 7 * static_cast<int>(t.size()); }
    int TextHeight() override { return 15; }
    void InvertLine(int, int, int, int) override { ++calls; }
    void InvertRect(int, int, int, int) override { ++calls; }
};

constexpr std::int32_t kRows = 1000000;

// A workbook holding chart data of 1,000,000 daily bars (the grid itself
// stays small: a repaint reads only the floats).
Workbook& Million() {
    static Workbook* wb = [] {
        auto* w = new Workbook;
        w->fileType = kFileMetaStock;
        w->chartsShown = 1;
        w->rowCount = kRows + 1;
        w->lastUsedColumn = 7;
        w->roles = {0, -1, 1, 2, 3, 4, 5, 6};
        w->chartRows = kRows;
        w->chartCols = 7;
        w->chartData.resize(static_cast<std::size_t>(kRows) * 7);
        double close = 100;
        unsigned x = 1;
        for (std::int32_t k = 0; k < kRows; ++k) {
            x = x * 1103515245u + 12345u;
            close += (static_cast<int>((x >> 16) % 200) - 100) / 200.0;
            if (close < 20) close = 20;
            float* r = &w->chartData[static_cast<std::size_t>(k) * 7];
            r[0] = static_cast<float>(1000101 + k % 10000);
            r[1] = static_cast<float>(close - 0.25);
            r[2] = static_cast<float>(close + 0.5);
            r[3] = static_cast<float>(close - 0.5);
            r[4] = static_cast<float>(close);
            r[5] = static_cast<float>(1000 + k % 977);
            r[6] = static_cast<float>(500 + k % 31);
        }
        return w;
    }();
    return *wb;
}

void BM_ChartRepaint(benchmark::State& state) {
    const auto kind = static_cast<std::int16_t>(state.range(0));
    const int position = static_cast<int>(state.range(1));
    ChartState c;
    c.workbook = &Million();
    c.AddPlot({kind, kind == kPlotLine ? std::int16_t(4) : std::int16_t(-1), "Close"});
    c.scrollPosition = position;
    CountingCanvas canvas;
    for (auto _ : state) {
        DrawChart(c, canvas, 1200, 200);
        benchmark::DoNotOptimize(canvas.calls);
    }
    state.counters["rows_drawn"] = static_cast<double>(c.RightLimit() / c.spacing);
}
BENCHMARK(BM_ChartRepaint)
    ->ArgsProduct({{kPlotBar, kPlotCandle, kPlotVolume, kPlotLine}, {0, 50, 100}})
    ->Unit(benchmark::kMicrosecond);

// Fit to visible bars: each repaint takes the value range of the rows on
// screen, so it walks those rows only (about 400 at 3 pixels a row).
void BM_ChartRepaintFitVisible(benchmark::State& state) {
    const auto kind = static_cast<std::int16_t>(state.range(0));
    ChartState c;
    c.workbook = &Million();
    c.AddPlot({kind, kind == kPlotLine ? std::int16_t(4) : std::int16_t(-1), "Close"});
    c.view.fitVisible = true;
    c.view.roundSteps = true;
    c.scrollPosition = static_cast<double>(state.range(1));
    CountingCanvas canvas;
    for (auto _ : state) {
        DrawChart(c, canvas, 1200, 200);
        benchmark::DoNotOptimize(canvas.calls);
    }
    state.counters["rows_on_screen"] =
        static_cast<double>(c.LastRowOnScreen() - c.FirstRowOnScreen() + 1);
}
BENCHMARK(BM_ChartRepaintFitVisible)
    ->ArgsProduct({{kPlotBar, kPlotCandle, kPlotVolume, kPlotLine}, {0, 50, 100}})
    ->Unit(benchmark::kMicrosecond);

// What a range over every row would cost each repaint instead.
void BM_ChartValueRangeAllRows(benchmark::State& state) {
    const ChartSource src = ChartSource::Of(Million());
    for (auto _ : state) {
        const ValueRange r = ChartValueRange(src, kPlotCandle, -1);
        benchmark::DoNotOptimize(r.maximum);
    }
}
BENCHMARK(BM_ChartValueRangeAllRows)->Unit(benchmark::kMicrosecond);

void BM_ChartWindowReadOut(benchmark::State& state) {
    ChartWindow w;
    w.Create(Million(), 1200);
    w.scrollPosition = 50;
    w.SyncScroll();
    CountingCanvas canvas;
    for (int n = 0; n < kChartCount; ++n)
        DrawChart(w.Chart(n), canvas, 1200, 120);
    int x = 0;
    for (auto _ : state) {
        x = (x + 7) % 1000;
        w.ReadOut(x);
        benchmark::DoNotOptimize(w.Chart(0).title.data());
    }
}
BENCHMARK(BM_ChartWindowReadOut)->Unit(benchmark::kMicrosecond);

// Opening a MetaStock file as a workbook window does, charts off and on.
const fs::path& Dir() {
    static const fs::path dir = [] {
        const fs::path d =
            fs::temp_directory_path() / ("tavo-bench-charts-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::vector<std::vector<double>> rows;
        double close = 100;
        for (int k = 0; k < 32000; ++k) {
            close += ((k * 7919) % 200 - 100) / 200.0;
            if (close < 20) close = 20;
            rows.push_back({1000000.0 + (k / 250) * 10000 + (k / 21 % 12 + 1) * 100 + k % 21 + 1,
                            close - 0.25, close + 0.5, close - 0.5, close, 1000.0 + k % 977,
                            500.0 + k % 31});
        }
        const auto bytes = tavo::fixtures::MetaStockData(28, rows);
        std::ofstream(d / "F1.DAT", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream(d / "F1.DOP")
            << "\"DATE\"\n\"OPEN\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n\"VOL\"\n\"OI\"\n";
        // A CSI file of 1,000,000 daily bars.
        std::ofstream csi(d / "F001.DTA", std::ios::binary);
        const tavo::fixtures::Bytes head(32, '\0');
        csi.write(head.data(), 32);
        for (std::int32_t k = 0; k < kRows; ++k) {
            tavo::fixtures::CsiBar b;
            b.date = 1000101 + k % 10000;
            const unsigned c = 10000 + static_cast<unsigned>((std::int64_t{k} * 7919) % 2000);
            b.open = c - 25;
            b.high = c + 50;
            b.low = c - 50;
            b.close = c;
            b.volume = 1000 + static_cast<std::uint32_t>(k % 977);
            b.openInterest = 500 + static_cast<std::uint32_t>(k % 31);
            const auto r = tavo::fixtures::CsiRecord(b);
            csi.write(r.data(), static_cast<std::streamsize>(r.size()));
        }
        return d;
    }();
    return dir;
}

struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(Dir(), ec);
    }
};

void BM_OpenMetaStock(benchmark::State& state) {
    // The directory first, so that it outlives the clean-up at exit.
    Dir();
    static Cleanup cleanup;
    LoadRequest request;
    request.type = kFileMetaStock;
    request.directory = Dir();
    request.dataFileName = "F1.DAT";
    request.descriptorFileName = "F1.DOP";
    request.title = "BENCH(MetaStock)";
    request.fieldsPerRecord = 7;
    request.recordLength = 28;
    request.loadAll = true;
    SilentMessages messages;
    for (auto _ : state) {
        Workbook wb;
        wb.fileType = kFileMetaStock;
        wb.chartsShown = static_cast<std::int16_t>(state.range(0));
        wb.InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, messages); });
        if (state.range(0)) {
            // The chart window: six charts laid out and drawn once.
            ChartWindow window;
            window.Create(wb, 600);
            CountingCanvas canvas;
            for (int n = 0; n < kChartCount; ++n)
                DrawChart(window.Chart(n), canvas, 600, 120);
        }
        benchmark::DoNotOptimize(wb.chartData.data());
        if (wb.rowCount < 32000) state.SkipWithError("the file did not load");
    }
}
BENCHMARK(BM_OpenMetaStock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenCsiMillion(benchmark::State& state) {
    // The directory first, so that it outlives the clean-up at exit.
    Dir();
    static Cleanup cleanup;
    LoadRequest request;
    request.type = kFileCsi;
    request.directory = Dir();
    request.dataFileName = "F001.DTA";
    request.title = "BENCH(CSI)";
    request.fieldsPerRecord = 7;
    request.recordLength = 32;
    request.priceCode = 2;
    request.loadAll = true;
    SilentMessages messages;
    for (auto _ : state) {
        Workbook wb;
        wb.fileType = kFileCsi;
        wb.chartsShown = static_cast<std::int16_t>(state.range(0));
        wb.InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, messages); });
        if (state.range(0)) {
            ChartWindow window;
            window.Create(wb, 600);
            CountingCanvas canvas;
            for (int n = 0; n < kChartCount; ++n)
                DrawChart(window.Chart(n), canvas, 600, 120);
        }
        state.counters["rows"] = wb.rowCount - 1;
        benchmark::DoNotOptimize(wb.chartData.data());
    }
}
BENCHMARK(BM_OpenCsiMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// Filling a 1,000,000-row table with cell texts (what a reader does) and
// reading its chart data afterwards (what charts on adds).
Workbook& MillionCells() {
    static Workbook* wb = [] {
        auto* w = new Workbook;
        w->data.SetRows(kRows + 1);
        w->data.SetCols(8);
        for (std::int32_t r = 1; r <= kRows; ++r)
            for (std::int32_t c = 1; c <= 7; ++c)
                w->data.SetCell(r, c, "123.4567");
        w->lastUsedColumn = 7;
        w->SyncCounts();
        return w;
    }();
    return *wb;
}

void BM_FillMillionCells(benchmark::State& state) {
    for (auto _ : state) {
        Workbook w;
        w.data.SetRows(kRows + 1);
        w.data.SetCols(8);
        for (std::int32_t r = 1; r <= kRows; ++r)
            for (std::int32_t c = 1; c <= 7; ++c)
                w.data.SetCell(r, c, "123.4567");
        benchmark::DoNotOptimize(w.data.Rows());
    }
}
BENCHMARK(BM_FillMillionCells)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadMillionChartData(benchmark::State& state) {
    Workbook& w = MillionCells();
    for (auto _ : state) {
        w.ReadChartData();
        benchmark::DoNotOptimize(w.chartData.data());
    }
}
BENCHMARK(BM_ReadMillionChartData)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
