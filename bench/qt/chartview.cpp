// The chart views as the screen paints them: a candle chart and a volume
// chart over 1,000,000 rows, 1200 pixels wide, painted by QPainter into an
// image, at the left, middle and right of the time axis.

#include "app/charts/QtCanvas.h"
#include "charts/ChartModel.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

using namespace tavo;

// Builds the workbook on the first call and hands the same one to both benchmarks, which call it
// before their timed loops. It is never deleted, so references to it hold until the process ends.
Workbook& Million() {
    static Workbook* wb = [] {
        auto* w = new Workbook;
        const std::int32_t rows = 1000000;
        w->chartsShown = 1;
        w->rowCount = rows + 1;
        w->lastUsedColumn = 7;
        // Entries are zero-based columns of chartData, with -1 for a role that has no column; the
        // other seven match r[0] to r[6] below and must change with them.
        w->roles = {0, -1, 1, 2, 3, 4, 5, 6};
        w->chartRows = rows;
        w->chartCols = 7;
        w->chartData.resize(static_cast<std::size_t>(rows) * 7);
        double close = 100;
        for (std::int32_t k = 0; k < rows; ++k) {
            close += ((k * 7919) % 200 - 100) / 200.0;
            if (close < 20) close = 20;
            float* r = &w->chartData[static_cast<std::size_t>(k) * 7];
            // The values run from 1000101 to 1010100 and then repeat; whole numbers of this size
            // are exact in a float.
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

void BM_QtChartPaint(benchmark::State& state) {
    ChartState c;
    c.workbook = &Million();
    c.AddPlot({static_cast<std::int16_t>(state.range(0)), -1, {}});
    c.scrollPosition = static_cast<int>(state.range(1));
    QImage image(1200, 200, QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter lives for one iteration, so opening and ending it is timed too. It must end
        // before the next iteration opens another on the same image.
        QPainter painter(&image);
        app::QtCanvas canvas(painter);
        canvas.FillRect(0, 0, 1200, 200, 0xFFFFFF);
        DrawChart(c, canvas, 1200, 200);
        DrawReadOutExtras(c, canvas);
    }
}
BENCHMARK(BM_QtChartPaint)
    ->ArgsProduct({{kPlotCandle, kPlotVolume}, {0, 50, 100}})
    ->Unit(benchmark::kMicrosecond);

void BM_QtReadOutAndRepaint(benchmark::State& state) {
    ChartState c;
    c.workbook = &Million();
    c.AddPlot({kPlotCandle, -1, {}});
    c.scrollPosition = 50;
    QImage image(1200, 200, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the timed loop opens its own on the image.
        QPainter painter(&image);
        app::QtCanvas canvas(painter);
        DrawChart(c, canvas, 1200, 200);
    }
    int x = 0;
    for (auto _ : state) {
        // As 7 and 1000 share no factor, x takes each value from 0 to 999 before repeating: 994 is
        // followed by 1.
        x = (x + 7) % 1000;
        ChartReadOut(c, x);
        QPainter painter(&image);
        app::QtCanvas canvas(painter);
        DrawChart(c, canvas, 1200, 200);
        DrawReadOutExtras(c, canvas);
    }
}
BENCHMARK(BM_QtReadOutAndRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
