// A grid column of 1,000,000 rows moved into a float series and back, set
// against the bare conversions of the same cells (text to float, float to
// its four-decimal text), the formatting of market prices alone, and a whole
// indicator run (read, sma, write).

#include "engine/ColumnSeries.h"
#include "engine/RunIndicator.h"
#include "support/Messages.h"
#include "support/NumberText.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace tavo;

namespace {

constexpr std::int32_t kRows = 1000000;

// A workbook whose column 1 holds prices, one row in a hundred empty.
Workbook& BigWorkbook() {
    static Workbook wb;
    static bool built = false;
    if (!built) {
        wb.InitialUpdate(nullptr);
        wb.data.SetRows(kRows + 1);
        wb.SyncCounts();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> price(1.0f, 5000.0f);
        wb.data.SetCell(0, 1, "Close");
        for (std::int32_t r = 1; r <= kRows; ++r)
            wb.data.SetCell(r, 1, r % 100 == 0 ? std::string("empty") : FormatValue(price(rng)));
        wb.lastUsedColumn = 1;
        wb.roles[kRoleClose] = 0;
        built = true;
    }
    return wb;
}

ColumnSeries Prices() {
    ColumnSeries s;
    ReadColumnSeries(BigWorkbook(), 1, s);
    return s;
}

void BM_ReadColumnSeries(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    ColumnSeries s;
    for (auto _ : state) {
        ReadColumnSeries(wb, 1, s);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadColumnSeries)->Unit(benchmark::kMillisecond);

// The same cells converted one by one, without the block selection.
void BM_BareParse(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    ColumnSeries s(kRows);
    for (auto _ : state) {
        for (std::int32_t r = 1; r <= kRows; ++r)
            s[static_cast<std::size_t>(r - 1)] = SeriesTextToFloat(wb.data.Cell(r, 1));
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_WriteColumnSeries(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    const ColumnSeries s = Prices();
    for (auto _ : state) {
        WriteColumnSeries(wb, s, "out", 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteColumnSeries)->Unit(benchmark::kMillisecond);

// The same values formatted and stored cell by cell.
void BM_BareFormatAndStore(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    const ColumnSeries s = Prices();
    char buf[kMaxFixedChars + 8];
    for (auto _ : state) {
        for (std::int32_t r = 1; r <= kRows; ++r) {
            const float v = s[static_cast<std::size_t>(r - 1)];
            if (v == EMPTY_VALUE) {
                wb.data.SetCell(r, 3, "empty");
            } else {
                const int n = FormatFloat(buf, v, 4, 8);
                wb.data.SetCell(r, 3, std::string_view(buf, static_cast<std::size_t>(n)));
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareFormatAndStore)->Unit(benchmark::kMillisecond);

// The cell texts of a million prices as a market file holds them (a walk
// about 5000 in cents, as 32-bit floats): the shortest text that reads back
// (most of them above 1024, where it takes the longer way), beside the
// exact rounding alone.
const std::vector<float>& MarketPrices() {
    static const std::vector<float> prices = [] {
        std::vector<float> p(kRows);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> step(-300, 300);
        std::int64_t cents = 500000;
        for (float& v : p) {
            cents = std::max<std::int64_t>(100, cents + step(rng));
            v = static_cast<float>(static_cast<double>(cents) / 100.0);
        }
        return p;
    }();
    return prices;
}

template <int (*Format)(char*, float, int, int)> void BM_FormatPrices(benchmark::State& state) {
    const std::vector<float>& prices = MarketPrices();
    char buf[kMaxFixedChars + 8];
    for (auto _ : state) {
        std::size_t total = 0;
        for (float v : prices)
            total += static_cast<std::size_t>(Format(buf, v, 4, 8));
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FormatPrices<FormatFloat>)
    ->Name("BM_FormatFloatPrices")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatPrices<FormatFixed>)
    ->Name("BM_FormatFixedPrices")
    ->Unit(benchmark::kMillisecond);

// Read, dispatch and write one output, as OK of both dialogs does.
void BM_RunIndicatorSma(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    SilentMessages messages;
    LibraryEntry entry;
    entry.keyword = "sma";
    entry.inputLabels = {"close"};
    entry.outputLabels = {"sma"};
    for (auto _ : state) {
        InputBinding binding;
        binding.inputCount = 1;
        binding.slots[0].column = 1;
        binding.parameters[0] = 20;
        wb.lastUsedColumn = 1;
        const bool ok = RunIndicator(wb, entry, binding, messages,
                                     [&](IndicatorOutputDialogLogic& o) { o.Ok(binding); });
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RunIndicatorSma)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
