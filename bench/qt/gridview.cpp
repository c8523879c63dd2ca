// The grid view over a table of 1,000,000 rows: the first paint, a jump to
// another row and the window's part of a load, offscreen. The model reads
// the cells in place, so all should stay in the tens of milliseconds
// whatever the table's length.

#include "app/workbook/CGridEntry.h"
#include "support/NumberText.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <random>

using namespace tavo;
using namespace tavo::app;

namespace {

constexpr int kRows = 1000000;

std::unique_ptr<Workbook> BigWorkbook() {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileAscii;
    return wb;
}

bool FillBig(Workbook& w) {
    std::mt19937 rng(1);
    w.data.SetRows(kRows + 1);
    w.data.SetCols(9);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= 8; ++c)
            w.data.SetCell(r, c, FormatValue(static_cast<float>(rng() % 100000) / 10.0f));
    w.lastUsedColumn = 8;
    return true;
}

CGridEntry& View() {
    static CGridEntry* view = [] {
        auto* v = new CGridEntry(BigWorkbook());
        v->resize(1200, 900);
        v->InitialUpdate(FillBig);
        v->show();
        return v;
    }();
    return *view;
}

void BM_FirstPaint(benchmark::State& state) {
    CGridEntry& v = View();
    for (auto _ : state) {
        v.DataView()->viewport()->update();
        QPixmap shot = v.grab();
        benchmark::DoNotOptimize(shot.width());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

// From the end of the load to the first paint: what the window's thread
// does once the reader (on a thread of its own) has filled the table: the
// column fitting, the view's set-up, showing and painting it.
void BM_LoadedToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        auto view = std::make_unique<CGridEntry>(BigWorkbook());
        view->resize(1200, 900);
        view->InitialUpdate(FillBig, [&state](const std::function<void()>& work) {
            state.PauseTiming();
            work();
            state.ResumeTiming();
        });
        view->show();
        QPixmap shot = view->grab();
        benchmark::DoNotOptimize(shot.width());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadedToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JumpToRow(benchmark::State& state) {
    CGridEntry& v = View();
    std::mt19937 rng(2);
    Workbook& wb = v.GetWorkbook();
    for (auto _ : state) {
        wb.data.SetRow(1 + static_cast<int>(rng() % kRows));
        wb.data.SetCol(3);
        v.SyncViewFromGrid();
        v.PlaceEditor();
        QPixmap shot = v.DataView()->viewport()->grab();
        benchmark::DoNotOptimize(shot.width());
    }
}
BENCHMARK(BM_JumpToRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
