// Copy selected cells of a 1,000,000-row column onto the system clipboard
// (offscreen), the way the Edit menu's command does it: the block text, the
// copy buffer and the clipboard's own copy of the text.

#include "app/editing/QtClipboard.h"
#include "editing/EditCommands.h"
#include "support/Messages.h"
#include "support/NumberText.h"

#include <QApplication>
#include <QClipboard>
#include <benchmark/benchmark.h>

using namespace tavo;

namespace {

constexpr int kRows = 1000000;

Workbook& Column() {
    static Workbook wb;
    static bool built = false;
    if (!built) {
        wb.InitialUpdate(nullptr);
        wb.data.SetRows(kRows + 1);
        wb.data.SetColumnCells(1, 1, kRows, [](std::int32_t r) {
            static std::string text;
            text = FormatValue(1000.0f + static_cast<float>(r % 5000) * 0.25f);
            return std::string_view(text);
        });
        wb.SyncCounts();
        wb.lastUsedColumn = 1;
        built = true;
    }
    return wb;
}

void BM_CopyColumnToSystemClipboard(benchmark::State& state) {
    SilentMessages messages;
    CopyBuffer buffer;
    for (auto _ : state) {
        EditServices services(messages, app::AppClipboard(), buffer);
        CopySelectedCells(Column(), {1, kRows, 1, 1, 1, 1}, services);
        benchmark::DoNotOptimize(QGuiApplication::clipboard()->text().size());
    }
    state.counters["MB"] = static_cast<double>(buffer.text.size()) / 1e6;
}
BENCHMARK(BM_CopyColumnToSystemClipboard)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
