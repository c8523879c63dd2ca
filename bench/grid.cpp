// The cell store and the shared number conversions on tables of millions of
// rows: block reads and writes, text to float against fast_float, float to
// "%-8.4f" against std::to_chars and snprintf, and the memory per cell.

#include "workbook/Grid.h"

#include "support/NumberText.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <cstdio>
#include <fast_float/fast_float.h>
#include <random>

using namespace tavo;

namespace {

// Times reads, writes and conversions of generated cell texts, with constant seeds so that
// repeated runs see the same data. BigGrid builds one static table on first use, which the memory,
// block-read and clip-read cases share; the two that read change its selection but not its cells,
// and each sets the selection it needs. The cases that write use a grid or column of their own.
// The conversion cases draw their inputs from SampleTexts or SampleValues before the timed loop,
// so rival converters work on the same list. The last two fill a bare CellColumn until it throws.
constexpr int kRows = 1000000;
constexpr int kCols = 8;

// Typical cell texts of a price table: a date, prices, a volume.
std::string CellText(std::mt19937& rng, int col) {
    std::uniform_real_distribution<float> price(1.0f, 5000.0f);
    // These sums run from 950101 to 1050100 and the volumes below stay under 10,000,000. Both are
    // under 2^24 = 16,777,216, up to which a float holds each whole number exactly.
    if (col == 1) return FormatDate(static_cast<float>(950101 + rng() % 100000));
    if (col == 7) return FormatVolume(static_cast<float>(rng() % 10000000));
    return FormatValue(price(rng));
}

// The first call builds the table and later calls return the same one; a given textBytes is set on
// each call, whether or not that call did the building. Data rows and columns count from 1, so
// both sizes carry one extra: row 0 is left unset and column 0 takes the row number.
Grid& BigGrid(std::size_t* textBytes = nullptr) {
    static Grid grid;
    static std::size_t bytes = 0;
    static bool built = false;
    if (!built) {
        std::mt19937 rng(7);
        grid.SetRows(kRows + 1);
        grid.SetCols(kCols + 1);
        for (int r = 1; r <= kRows; ++r) {
            // The row number is stored but left out of bytes, which sums the texts of columns 1 to
            // 8 alone.
            grid.SetCell(r, 0, std::to_string(r));
            for (int c = 1; c <= kCols; ++c) {
                std::string t = CellText(rng, c);
                bytes += t.size() + 1; // a separator in the text file
                grid.SetCell(r, c, t);
            }
        }
        built = true;
    }
    if (textBytes) *textBytes = bytes;
    return grid;
}

void BM_MemoryPerCell(benchmark::State& state) {
    std::size_t textBytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(BigGrid(&textBytes).MemoryBytes());
    const Grid& g = BigGrid();
    state.counters["text_MB"] = static_cast<double>(textBytes) / 1e6;
    state.counters["store_MB"] = static_cast<double>(g.MemoryBytes()) / 1e6;
    state.counters["store_per_text"] =
        static_cast<double>(g.MemoryBytes()) / static_cast<double>(textBytes);
    // Divides by 9,000,000 cells: column 0 is counted, the unset row 0 is not.
    state.counters["bytes_per_cell"] =
        static_cast<double>(g.MemoryBytes()) / (double(kRows) * (kCols + 1));
}
// The counters are the result here, so one pass is enough. Its time includes building the table if
// no earlier benchmark has asked for it.
BENCHMARK(BM_MemoryPerCell)->Iterations(1)->Unit(benchmark::kMillisecond);

// The chart rule over the whole table in blocks of 25 rows.
void BM_BlockReadFloats(benchmark::State& state) {
    Grid& g = BigGrid();
    std::vector<float> out(static_cast<std::size_t>(kRows) * kCols);
    for (auto _ : state) {
        // Restarting at 0 on each pass keeps k within out, which has one place for each of the
        // 8,000,000 cells.
        std::size_t k = 0;
        g.SetSelStartCol(1);
        g.SetSelEndCol(kCols);
        for (int b = 1; b <= kRows; b += 25) {
            g.SetSelStartRow(b);
            // Blocks start at 1, 26, 51 and so on up to 999976, which ends exactly on row
            // 1,000,000; the minimum matters only once kRows is no multiple of 25.
            g.SetSelEndRow(std::min(b + 24, kRows));
            g.ForEachSelectedCell(
                [&](int, int, std::string_view t) { out[k++] = CellTextToFloat(t); });
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_BlockReadFloats)->Unit(benchmark::kMillisecond);

void BM_ClipReadColumn(benchmark::State& state) {
    Grid& g = BigGrid();
    for (auto _ : state) {
        g.Select(1, 3, kRows, 3);
        std::string clip = g.Clip();
        // The string is made and freed within each pass, so its allocation is part of the time.
        benchmark::DoNotOptimize(clip.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ClipReadColumn)->Unit(benchmark::kMillisecond);

// A column of results written in one piece, as the engine writes it.
void BM_ClipWriteColumn(benchmark::State& state) {
    Grid g;
    g.SetRows(kRows + 1);
    g.SetCols(3);
    std::string text;
    std::mt19937 rng(3);
    for (int r = 0; r < kRows; ++r) {
        text += FormatValue(static_cast<float>(rng() % 100000) / 10.0f);
        text += '\r';
    }
    for (auto _ : state) {
        // The grid and the text outlive the loop, so the first pass fills empty cells and later
        // passes replace them with the same texts.
        g.Select(1, 2, kRows, 2);
        g.SetClip(text);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ClipWriteColumn)->Unit(benchmark::kMillisecond);

// A column written cell by cell, as an indicator's results are written
// back and as every typed edit is: each write also counts as a change.
void BM_SetCellColumn(benchmark::State& state) {
    Grid g;
    g.SetRows(kRows + 1);
    g.SetCols(3);
    std::vector<std::string> texts;
    std::mt19937 rng(5);
    // 4096 is a power of two, so the mask 4095 below takes the remainder: row 4096 gets text 0 and
    // row 5000 gets text 904. Formatting the texts here keeps that cost out of the timed writes.
    for (int i = 0; i < 4096; ++i)
        texts.push_back(FormatValue(static_cast<float>(rng() % 100000) / 10.0f));
    for (auto _ : state) {
        for (int r = 1; r <= kRows; ++r)
            g.SetCell(r, 2, texts[static_cast<std::size_t>(r) & 4095]);
        benchmark::DoNotOptimize(g.ContentRevision());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SetCellColumn)->Unit(benchmark::kMillisecond);

// Cycles through columns 1 to 8, so the 100,000 texts are 12,500 dates, 12,500 volumes and 75,000
// prices.
std::vector<std::string> SampleTexts() {
    std::mt19937 rng(11);
    std::vector<std::string> v;
    for (int i = 0; i < 100000; ++i)
        v.push_back(CellText(rng, 1 + i % kCols));
    return v;
}

void BM_TextToFloat_Ours(benchmark::State& state) {
    const auto texts = SampleTexts();
    for (auto _ : state)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(CellTextToFloat(t));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToFloat_Ours);

void BM_TextToFloat_FastFloat(benchmark::State& state) {
    const auto texts = SampleTexts();
    for (auto _ : state)
        for (const std::string& t : texts) {
            double d = 0;
            // Parsing stops at the first character that cannot continue the number, so padding
            // after it does no harm. The result is narrowed to float below, to end in the same
            // type as the other converter's.
            fast_float::from_chars(t.data(), t.data() + t.size(), d);
            benchmark::DoNotOptimize(static_cast<float>(d));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToFloat_FastFloat);

std::vector<float> SampleValues() {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-5000.0f, 5000.0f);
    std::vector<float> v(100000);
    for (float& x : v)
        x = d(rng);
    return v;
}

void BM_FloatToText_Ours(benchmark::State& state) {
    const auto values = SampleValues();
    char buf[kMaxFixedChars + 8];
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(FormatFixed(buf, v, 4, 8));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FloatToText_Ours);

void BM_FloatToText_ToChars(benchmark::State& state) {
    const auto values = SampleValues();
    char buf[64];
    for (auto _ : state)
        for (float v : values) {
            // Writes neither the padding to width 8 nor a closing null, so it does slightly less
            // than the snprintf case. Widening a float to double is exact and leaves the digits
            // unchanged.
            auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v),
                                   std::chars_format::fixed, 4);
            benchmark::DoNotOptimize(r.ptr);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FloatToText_ToChars);

void BM_FloatToText_Snprintf(benchmark::State& state) {
    const auto values = SampleValues();
    char buf[64];
    for (auto _ : state)
        for (float v : values)
            benchmark::DoNotOptimize(
                std::snprintf(buf, sizeof buf, "%-8.4f", static_cast<double>(v)));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FloatToText_Snprintf);

// A column at its page limit (16 pages, about 16 MiB of texts): a write
// that cannot be stored fails at once rather than copying the column, and
// a column with garbage enough compacts once and goes on.
void BM_WriteToFullColumn(benchmark::State& state) {
    CellColumn column(1 << 24, 16);
    const std::string text(100, 'x');
    std::int32_t rows = 0;
    try {
        // The loop ends only through bad_alloc. Since rows is raised after a successful write, it
        // ends as both the number of rows stored and the index of the first row refused.
        for (;; ++rows)
            column.Set(rows, text);
    } catch (const std::bad_alloc&) {
    }
    std::int64_t failed = 0;
    for (auto _ : state) {
        try {
            column.Set(rows, text);
        } catch (const std::bad_alloc&) {
            // The refused row is tried again on every pass, so the time covers throwing and
            // catching as well as the check itself.
            ++failed;
        }
    }
    if (failed != state.iterations()) state.SkipWithError("a write to a full column succeeded");
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_WriteToFullColumn);

void BM_RefillFullColumnAfterClearingHalf(benchmark::State& state) {
    const std::string text(100, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        CellColumn column(1 << 24, 16);
        std::int32_t rows = 0;
        try {
            for (;; ++rows)
                column.Set(rows, text);
        } catch (const std::bad_alloc&) {
        }
        // Empties rows 0, 2, 4 and so on, still with the clock stopped, leaving garbage scattered
        // between live texts.
        for (std::int32_t r = 0; r < rows; r += 2)
            column.Set(r, {});
        state.ResumeTiming();
        // Fill the emptied rows again: a compaction or two, then plain writes.
        for (std::int32_t r = 0; r < rows * 2 / 5; r += 2)
            column.Set(r, text);
    }
}
BENCHMARK(BM_RefillFullColumnAfterClearingHalf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
