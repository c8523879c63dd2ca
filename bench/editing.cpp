// Row and column commands, the clipboard copy and the sixteen column
// operations on a workbook of 1,000,000 rows and 8 columns. Each operation is
// set against reading its input columns and writing one column alone, the
// part of a run that is not the operation itself.

#include "editing/EditCommands.h"
#include "engine/ColumnSeries.h"
#include "operations/OperationDialogs.h"
#include "support/Messages.h"
#include "support/NumberText.h"

#include <benchmark/benchmark.h>
#include <random>

using namespace tavo;

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 8;

// One workbook is shared by all benchmarks here and built on the first call, so those that fetch
// it before their loop keep the building out of the time. Whoever changes it has to put it back,
// above all lastUsedColumn to kCols, or the next benchmark starts from another table.
Workbook& BigWorkbook() {
    static Workbook wb;
    static bool built = false;
    if (!built) {
        wb.InitialUpdate(nullptr);
        // Row 0 holds the headings, so the values take rows 1 to 1,000,000.
        wb.data.SetRows(kRows + 1);
        // The fixed seed makes runs comparable.
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> price(1.0f, 5000.0f);
        for (int c = 1; c <= kCols; ++c) {
            wb.data.SetCell(0, c, "col" + std::to_string(c));
            // The callback returns a view, so the text is static to outlive the return. The next
            // call overwrites it, so a view is good for one cell only.
            wb.data.SetColumnCells(c, 1, kRows, [&](std::int32_t) {
                static std::string text;
                text = FormatValue(price(rng));
                return std::string_view(text);
            });
        }
        wb.NumberRows();
        wb.SyncCounts();
        wb.lastUsedColumn = kCols;
        built = true;
    }
    return wb;
}

// Column(2) is {1, 1, 2, 2, 1, 2}: rows 1 to 1, columns 2 to 2, then the cell at row 1, column 2.
// The copy benchmark spells out rows 1 to kRows instead.
EditSelection Column(std::int32_t c) {
    return {1, 1, c, c, 1, c};
}

// Messages and clipboard are new for each call, so no command sees what an earlier one left there.
void RunEdit(EditFunction f, const EditSelection& s) {
    SilentMessages messages;
    MemoryClipboard clipboard;
    EditServices services(messages, clipboard);
    f(BigWorkbook(), s, services);
}

// A full column of values, written before each timed delete.
void RefillColumn(Workbook& wb, std::int32_t c) {
    wb.data.SetColumnCells(c, 1, kRows, [](std::int32_t r) {
        static std::string text;
        text = FormatValue(static_cast<float>(r) * 0.25f);
        return std::string_view(text);
    });
}

void BM_DeleteColumn(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    for (auto _ : state) {
        state.PauseTiming();
        RefillColumn(wb, 2);
        state.ResumeTiming();
        RunEdit(DeleteColumns, Column(2));
        state.PauseTiming();
        RunEdit(InsertColumn, Column(2)); // back to eight columns in use
        wb.lastUsedColumn = kCols;
        state.ResumeTiming();
    }
}
// The count is fixed because paused work does not count towards the library's target time; a count
// chosen from the short timed part could make the refills run very long.
BENCHMARK(BM_DeleteColumn)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_InsertColumn(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    for (auto _ : state) {
        state.PauseTiming();
        RefillColumn(wb, wb.data.Cols() - 1); // the last column falls off: it holds values
        state.ResumeTiming();
        RunEdit(InsertColumn, Column(2));
        state.PauseTiming();
        RunEdit(DeleteColumns, Column(2));
        wb.lastUsedColumn = kCols;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertColumn)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_FillColumnWithSequence(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    // The fill settings are shared by the whole program, so they are reset to defaults before the
    // loop.
    ProgramFillSettings() = FillSettings();
    for (auto _ : state) {
        SilentMessages messages;
        MemoryClipboard clipboard;
        EditServices services(messages, clipboard);
        // Answers the dialog in code: choose the sequence, press OK, report true, so no user is
        // needed.
        services.showFillDialog = [](FillDialogLogic& d) {
            d.Choose(FillKind::Sequence);
            d.Ok();
            return true;
        };
        // Column 9 lies just after the eight in use; setting lastUsedColumn back gives each pass
        // the same start.
        FillColumns(wb, Column(kCols + 1), services);
        wb.lastUsedColumn = kCols;
    }
}
BENCHMARK(BM_FillColumnWithSequence)->Unit(benchmark::kMillisecond);

void BM_ZeroColumn(benchmark::State& state) {
    for (auto _ : state)
        RunEdit(ZeroColumns, Column(kCols + 1));
}
BENCHMARK(BM_ZeroColumn)->Unit(benchmark::kMillisecond);

void BM_CopyColumnToClipboard(benchmark::State& state) {
    SilentMessages messages;
    MemoryClipboard clipboard;
    // Kept outside the loop, so all passes reuse it and its size can be read afterwards.
    CopyBuffer buffer;
    for (auto _ : state) {
        EditServices services(messages, clipboard, buffer);
        CopySelectedCells(BigWorkbook(), {1, kRows, 1, 1, 1, 1}, services);
        benchmark::DoNotOptimize(clipboard.Text().size());
    }
    state.counters["MB"] = static_cast<double>(buffer.text.size()) / 1e6;
}
BENCHMARK(BM_CopyColumnToClipboard)->Unit(benchmark::kMillisecond);

// What every run does besides the operation: two inputs read, one column
// written.
void BM_ReadAndWriteColumns(benchmark::State& state) {
    Workbook& wb = BigWorkbook();
    const int inputs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // With argument 1 the second series stays empty and unread, which gives the baseline for
        // operations with one input; argument 2 serves those with two.
        ColumnSeries a, b;
        ReadColumnSeries(wb, 1, a);
        if (inputs == 2) ReadColumnSeries(wb, 2, b);
        WriteColumnSeries(wb, a, "out", kCols + 1);
        wb.lastUsedColumn = kCols;
    }
}
BENCHMARK(BM_ReadAndWriteColumns)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Operation(benchmark::State& state, const char* keyword) {
    Workbook& wb = BigWorkbook();
    // The keyword must be one that FindOperation knows, as its result is dereferenced at once.
    const OperationRow& row = *FindOperation(keyword);
    static Workbook statistics;
    for (auto _ : state) {
        SilentMessages messages;
        InputBinding binding;
        // Set up first, then the columns, so that the setup cannot overwrite the chosen inputs.
        SetUpOperation(row, binding);
        binding.slots[0].column = 1;
        binding.slots[1].column = 2;
        RunOperation(
            wb, row, binding, messages, [&](OperationOutputDialogLogic& out) { out.Ok(binding); },
            [] {
                // The pointer is used after the callback returns, hence the static workbook,
                // started afresh on each request.
                statistics.InitialUpdate(nullptr);
                return &statistics;
            });
        wb.lastUsedColumn = kCols;
    }
}

// The keyword serves twice: as the name after BM_Operation/ in the results and, through #, as the
// string passed to FindOperation.
#define OPERATION_BENCH(keyword)                                                                   \
    BENCHMARK_CAPTURE(BM_Operation, keyword, #keyword)->Unit(benchmark::kMillisecond)
OPERATION_BENCH(absolute);
OPERATION_BENCH(squareroot);
OPERATION_BENCH(add);
OPERATION_BENCH(subtract);
OPERATION_BENCH(multiply);
OPERATION_BENCH(divide);
OPERATION_BENCH(add2);
OPERATION_BENCH(subtract2);
OPERATION_BENCH(multiply2);
OPERATION_BENCH(divide2);
OPERATION_BENCH(statistics);
OPERATION_BENCH(outliers);
OPERATION_BENCH(difference);
OPERATION_BENCH(differlog);
OPERATION_BENCH(differpercent);
OPERATION_BENCH(differleastsquare);

// Last, as it shortens the shared workbook by 10,000 rows each time.
void BM_DeleteTenThousandRows(benchmark::State& state) {
    // Both ends are included: 10999 - 1000 + 1 = 10,000 rows. Three passes take 30,000 and leave
    // 970,000.
    for (auto _ : state)
        RunEdit(DeleteRows, {1000, 10999, 1, 1, 1000, 1});
    state.counters["rows_left"] = static_cast<double>(BigWorkbook().rowCount - 1);
}
// The count must stay fixed, as each pass uses up rows and a count chosen by the library could run
// out of them.
BENCHMARK(BM_DeleteTenThousandRows)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Benchmarks run in the order they are registered above, which is what keeps the row deletion
// last.
BENCHMARK_MAIN();
