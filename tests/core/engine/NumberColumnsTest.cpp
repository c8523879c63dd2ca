// Result columns kept as numbers against the same results stored as their
// texts cell by cell: every text shown, dumped and saved, every series read
// back, and every edit, undo and redo must come out the same.

#include "EngineTestSupport.h"
#include "engine/ColumnSeries.h"
#include "formats/CsvWriter.h"
#include "formats/DataBrowser.h"
#include "formats/TextWriter.h"
#include "support/MarketLoad.h"
#include "support/Settings.h"
#include "workbook/GridJournal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <thread>

using namespace tavo;
using tavo::testing::FillWorkbook;

namespace {

// The text a result value had when every result was stored as text.
std::string TextOfResult(float v, int decimals) {
    if (v == EMPTY_VALUE) return "empty";
    char buf[128];
    int n = 0;
    if (decimals == kShortestDecimals) {
        const auto r = std::to_chars(buf, buf + 64, v, std::chars_format::fixed);
        n = static_cast<int>(r.ptr - buf);
        while (n < 8)
            buf[n++] = ' ';
    } else {
        n = FormatFloat(buf, v, decimals, 8);
    }
    return std::string(buf, static_cast<std::size_t>(n));
}

// Values results hold: prices, the missing mark, huge, tiny, denormal,
// signed zeros, infinities and not-a-number.
float RandomResult(std::mt19937& rng) {
    static const float odd[] = {EMPTY_VALUE,
                                0.0f,
                                -0.0f,
                                1e-30f,
                                -1e-30f,
                                std::numeric_limits<float>::denorm_min(),
                                3e38f,
                                -3e38f,
                                1e20f,
                                16777217.0f,
                                0.00005f,
                                -0.00005f,
                                0.99995f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                std::nextafter(EMPTY_VALUE, 0.0f)};
    const unsigned pick = rng() % 8;
    if (pick == 0) return odd[rng() % std::size(odd)];
    if (pick == 1) return std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(rng);
}

std::string RandomText(std::mt19937& rng) {
    static const char* texts[] = {
        "?",    "e",       "empty",        "",    "  ",   "  12.5", "1e38", "-0", "abc", "7x",
        "   e", "1.5e-40", "3.4028235e38", "nan", "-inf", "0x1p3",  "12,5"};
    if (rng() % 3 == 0) return texts[rng() % std::size(texts)];
    return FormatValue(std::uniform_real_distribution<float>(-100.0f, 100.0f)(rng));
}

ColumnSeries RandomSeries(std::mt19937& rng, std::size_t n) {
    ColumnSeries s(n);
    for (float& v : s)
        v = RandomResult(rng);
    return s;
}

bool SameBits(const ColumnSeries& a, const ColumnSeries& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 4) == 0);
}

// Every cell as it is shown (without making the texts of numbers), or as
// Get gives it.
std::string Dump(const Workbook& wb, bool get = false) {
    std::string s;
    for (std::int32_t r = 0; r < wb.data.Rows(); ++r) {
        for (std::int32_t c = 0; c < wb.data.Cols(); ++c) {
            s += get ? std::string(wb.data.Cell(r, c)) : std::string(wb.data.ShowCell(r, c).Text());
            s += '|';
        }
        s += '\n';
    }
    return s;
}

// One workbook whose results are written as numbers, one whose results
// are written as their texts; every change goes to both.
struct Twin {
    Workbook numbers, texts;
    std::mt19937 rng{7};

    Twin(std::int32_t rows, std::int32_t textColumns) {
        std::vector<std::string> labels;
        std::vector<std::vector<std::string>> columns;
        for (std::int32_t c = 0; c < textColumns; ++c) {
            labels.push_back("t" + std::to_string(c));
            columns.emplace_back();
            for (std::int32_t r = 0; r < rows; ++r)
                columns.back().push_back(RandomText(rng));
        }
        FillWorkbook(numbers, labels, columns, rows);
        FillWorkbook(texts, labels, columns, rows);
    }

    void Write(const ColumnSeries& s, std::int16_t column, int decimals) {
        SetResultDecimals(decimals);
        ASSERT_TRUE(WriteColumnSeries(numbers, s, "res", column));
        ASSERT_TRUE(WriteColumnSeries(texts, s, "res", column));
        const std::int32_t n =
            std::min<std::int32_t>(texts.rowCount - 1, static_cast<std::int32_t>(s.size()));
        for (std::int32_t r = 1; r <= n; ++r)
            texts.data.SetCell(r, column,
                               TextOfResult(s[static_cast<std::size_t>(r - 1)], decimals));
        SetResultDecimals(kDefaultResultDecimals);
    }

    // The same change to both, recorded; then taken back and done again,
    // which must give the same states in both.
    template <class F> void Change(F&& change) {
        const std::string before = Dump(texts);
        GridJournal jn, jt;
        numbers.data.SetJournal(&jn);
        texts.data.SetJournal(&jt);
        change(numbers);
        change(texts);
        numbers.data.SetJournal(nullptr);
        texts.data.SetJournal(nullptr);
        Sync();
        const std::string after = Dump(texts);
        ASSERT_EQ(Dump(numbers), after);
        ExpectSameSeries();
        GridJournal rn, rt;
        numbers.data.SetJournal(&rn);
        texts.data.SetJournal(&rt);
        jn.TakeBack(numbers.data, &rn);
        jt.TakeBack(texts.data, &rt);
        numbers.data.SetJournal(nullptr);
        texts.data.SetJournal(nullptr);
        Sync();
        ASSERT_EQ(Dump(texts), before);
        ASSERT_EQ(Dump(numbers), before);
        ExpectSameSeries();
        GridJournal again;
        numbers.data.SetJournal(&again);
        rn.TakeBack(numbers.data, &again);
        numbers.data.SetJournal(nullptr);
        rt.TakeBack(texts.data, nullptr);
        Sync();
        ASSERT_EQ(Dump(texts), after);
        ASSERT_EQ(Dump(numbers), after);
        ExpectSameSeries();
    }

    void Sync() {
        for (Workbook* wb : {&numbers, &texts}) {
            wb->rowCount = wb->data.Rows();
            wb->columnCount = wb->data.Cols();
        }
    }

    // Every data column reads back the same floats in both, and those of
    // the texts are the series rule applied to each text.
    void ExpectSameSeries() {
        for (std::int32_t c = 1; c < texts.data.Cols(); ++c) {
            ColumnSeries a, b;
            ASSERT_TRUE(ReadColumnSeries(numbers, static_cast<std::int16_t>(c), a));
            ASSERT_TRUE(ReadColumnSeries(texts, static_cast<std::int16_t>(c), b));
            ASSERT_TRUE(SameBits(a, b)) << "column " << c;
            ColumnSeries direct;
            for (std::int32_t r = 1; r < texts.rowCount; ++r)
                direct.push_back(SeriesTextToFloat(texts.data.Cell(r, c)));
            ASSERT_TRUE(SameBits(b, direct)) << "column " << c;
        }
    }

    void ExpectSameFiles() {
        RecordingMessages m;
        for (std::int16_t type : {kFileAscii, kFileBrainMaker, kFileSynaptrix}) {
            WriteOptions o;
            o.outputType = type;
            o.time = std::tm{};
            o.combine = false;
            EXPECT_EQ(TextFileBytes(numbers, o, m), TextFileBytes(texts, o, m)) << type;
        }
        EXPECT_EQ(CsvFileBytes(numbers), CsvFileBytes(texts));
        numbers.data.Select(0, 0, numbers.data.Rows() - 1, numbers.data.Cols() - 1);
        texts.data.Select(0, 0, texts.data.Rows() - 1, texts.data.Cols() - 1);
        EXPECT_EQ(numbers.data.Clip(), texts.data.Clip());
    }
};

class NumberColumns : public ::testing::TestWithParam<int> {};

// Results of every format against their texts: shown, read back (a later
// step reads the text's rounding, not the raw float), saved and copied.
TEST_P(NumberColumns, ShowReadAndSaveAsTheirTexts) {
    const int decimals = GetParam();
    Twin t(300, 3);
    t.Write(RandomSeries(t.rng, 300), 4, decimals);
    t.Write(RandomSeries(t.rng, 120), 5, decimals); // a short series: the rows after keep theirs
    t.ExpectSameSeries();
    EXPECT_EQ(Dump(t.numbers), Dump(t.texts));
    t.ExpectSameFiles();
    // The second read of the same column is the kept copy.
    t.ExpectSameSeries();
    // A result of a result, as a chain of steps writes it.
    ColumnSeries in;
    ASSERT_TRUE(ReadColumnSeries(t.numbers, 4, in));
    for (float& v : in)
        if (v != EMPTY_VALUE) v = v / 3.0f;
    t.Write(in, 6, decimals);
    t.ExpectSameSeries();
    EXPECT_EQ(Dump(t.numbers, true), Dump(t.texts, true));
    t.ExpectSameFiles();
}

INSTANTIATE_TEST_SUITE_P(Decimals, NumberColumns,
                         ::testing::Values(0, 2, kDefaultResultDecimals, 9, kShortestDecimals));

// Random edits of tables with result columns, each taken back and done
// again: rows inserted and removed inside, above and below the numbers,
// cells written into them, columns cleared, shifted, rotated and
// overwritten by shorter results.
TEST(NumberColumnEdits, EditsUndoAndRedoAsTheTexts) {
    for (int seed = 1; seed <= 6; ++seed) {
        Twin t(80, 2);
        t.rng.seed(static_cast<unsigned>(seed));
        t.Write(RandomSeries(t.rng, 80), 3, kDefaultResultDecimals);
        t.Write(RandomSeries(t.rng, 60), 4, 2);
        for (int step = 0; step < 40; ++step) {
            const std::int32_t rows = t.texts.data.Rows();
            const std::int32_t cols = t.texts.data.Cols();
            const auto row = static_cast<std::int32_t>(t.rng() % static_cast<unsigned>(rows));
            const auto col = static_cast<std::int32_t>(
                1 + t.rng() % static_cast<unsigned>(std::max(cols - 1, 1)));
            const std::string text = RandomText(t.rng);
            const auto kind = static_cast<unsigned>(t.rng() % 10);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) +
                         " kind " + std::to_string(kind));
            switch (kind) {
            case 0:
                t.Change([&](Workbook& wb) { wb.data.AddRow("", std::max(row, 1)); });
                break;
            case 1:
                if (rows > 3) t.Change([&](Workbook& wb) { wb.data.RemoveRow(std::max(row, 1)); });
                break;
            case 2:
                if (rows > 30)
                    t.Change([&](Workbook& wb) {
                        wb.data.RemoveRows(std::max(row / 2, 1), std::max(row / 2, 1) + 20);
                    });
                break;
            case 3:
                t.Change([&](Workbook& wb) { wb.data.SetCell(row, col, text); });
                break;
            case 4: {
                const std::int32_t to =
                    std::max<std::int32_t>(2, rows + static_cast<std::int32_t>(t.rng() % 21) - 10);
                t.Change([&](Workbook& wb) { wb.data.SetRows(to); });
                break;
            }
            case 5:
                t.Change([&](Workbook& wb) { wb.data.ShiftColumnRows(col, row % 2 == 0); });
                break;
            case 6: {
                const std::int32_t r1 = std::min(rows - 1, row + 5);
                t.Change([&](Workbook& wb) {
                    wb.data.ClearColumnRows(col, row % 3 == 0 ? 1 : row,
                                            row % 3 == 0 ? rows - 1 : r1);
                });
                break;
            }
            case 7:
                if (cols > 3)
                    t.Change([&](Workbook& wb) { wb.data.RotateColumns(1, 2, cols - 1); });
                break;
            case 8: {
                const ColumnSeries s = RandomSeries(t.rng, static_cast<std::size_t>(t.rng() % 90));
                const int d = static_cast<int>(t.rng() % 11) - 1;
                t.Change([&](Workbook& wb) {
                    SetResultDecimals(d);
                    WriteColumnSeries(wb, s, "again", static_cast<std::int16_t>(col));
                    SetResultDecimals(kDefaultResultDecimals);
                    // The texts' twin stores texts, as every result was stored.
                    if (&wb != &t.texts) return;
                    const auto n = std::min<std::int32_t>(wb.rowCount - 1,
                                                          static_cast<std::int32_t>(s.size()));
                    for (std::int32_t r = 1; r <= n; ++r)
                        wb.data.SetCell(r, col,
                                        TextOfResult(s[static_cast<std::size_t>(r - 1)], d));
                });
                break;
            }
            default:
                t.ExpectSameSeries();
                break;
            }
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_EQ(Dump(t.numbers), Dump(t.texts));
        }
        t.ExpectSameSeries();
        t.ExpectSameFiles();
        ASSERT_EQ(Dump(t.numbers, true), Dump(t.texts, true));
    }
}

// The texts of numbers are made once for all threads that ask at once;
// two texts held at a time both stay valid.
TEST(NumberColumnTexts, ManyReadersAndHeldViews) {
    Twin t(20000, 1);
    const ColumnSeries s = RandomSeries(t.rng, 20000);
    t.Write(s, 2, kDefaultResultDecimals);
    std::vector<std::thread> readers;
    std::vector<int> wrong(8, 0);
    for (int k = 0; k < 8; ++k)
        readers.emplace_back([&, k] {
            for (std::int32_t r = 1 + k; r <= 20000; r += 8) {
                const std::string_view a = t.numbers.data.Cell(r, 2);
                const std::string_view b = t.numbers.data.Cell(20001 - r, 2);
                if (a != t.texts.data.Cell(r, 2) || b != t.texts.data.Cell(20001 - r, 2))
                    ++wrong[static_cast<std::size_t>(k)];
            }
        });
    for (std::thread& th : readers)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
    const std::string_view first = t.numbers.data.Cell(1, 2);
    const std::string_view last = t.numbers.data.Cell(20000, 2);
    EXPECT_EQ(std::string(first), TextOfResult(s.front(), kDefaultResultDecimals));
    EXPECT_EQ(std::string(last), TextOfResult(s.back(), kDefaultResultDecimals));
}

// A number column costs its floats, not its texts, until they are asked
// for; a copy kept for undo costs the same.
TEST(NumberColumnTexts, NumbersCostFourBytesARow) {
    CellColumn column(100001);
    column.Set(0, "sma");
    std::vector<float> values(100000, 1234.5f);
    column.SetNumbers(1, values.data(), 100000, 4, 8);
    EXPECT_LT(column.MemoryBytes(), 100000u * 4 + 65536);
    EXPECT_LT(column.Clone().MemoryBytes(), 100000u * 4 + 65536);
    EXPECT_EQ(column.Show(5).Text(), "1234.5000");
    EXPECT_EQ(column.Get(0), "sma");
    EXPECT_LT(column.MemoryBytes(), 100000u * 4 + 65536);
    EXPECT_EQ(column.Get(5), "1234.5000");
    EXPECT_GT(column.MemoryBytes(), 100000u * 9);
}

// Real prices: a MetaStock file of the corpus, its close written back as a
// result column and read again.
TEST(NumberColumnCorpus, MarketPricesAsResults) {
    const auto dir =
        std::filesystem::path(TAVO_CORPUS_DIR) / "metastock" / "traderjoe1968-metastock" / "Cash";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no market-data corpus";
    Settings settings = Settings::Defaults(".");
    settings.loadAll = true;
    RecordingMessages m;
    DataBrowser browser(kFileMetaStock, dir, settings, false, m);
    ASSERT_TRUE(browser.Open());
    browser.Select(8);
    LoadRequest request;
    ASSERT_TRUE(browser.Ok(request));
    fixtures::LoadedWorkbook a, b;
    fixtures::Load(a, request);
    fixtures::Load(b, request);
    ASSERT_TRUE(a.ok && b.ok) << ::testing::PrintToString(a.messages.Texts());
    Workbook& wa = *a.wb;
    Workbook& wb = *b.wb;
    ASSERT_GT(wa.rowCount, 100);
    for (int decimals : {kDefaultResultDecimals, 0, kShortestDecimals}) {
        for (std::int16_t c = 1; c <= static_cast<std::int16_t>(wa.lastUsedColumn); ++c) {
            ColumnSeries s;
            ASSERT_TRUE(ReadColumnSeries(wa, c, s));
            const auto out = static_cast<std::int16_t>(wa.lastUsedColumn + 1);
            SetResultDecimals(decimals);
            ASSERT_TRUE(WriteColumnSeries(wa, s, "copy", out));
            ASSERT_TRUE(WriteColumnSeries(wb, s, "copy", out));
            SetResultDecimals(kDefaultResultDecimals);
            for (std::int32_t r = 1; r < wb.rowCount; ++r)
                wb.data.SetCell(r, out, TextOfResult(s[static_cast<std::size_t>(r - 1)], decimals));
            ColumnSeries ra, rb;
            ASSERT_TRUE(ReadColumnSeries(wa, out, ra));
            ASSERT_TRUE(ReadColumnSeries(wb, out, rb));
            ASSERT_TRUE(SameBits(ra, rb));
            wa.lastUsedColumn = out - 1;
            wb.lastUsedColumn = out - 1;
        }
        wa.lastUsedColumn += 1;
        wb.lastUsedColumn += 1;
        WriteOptions o;
        o.time = std::tm{};
        o.combine = false;
        EXPECT_EQ(TextFileBytes(wa, o, m), TextFileBytes(wb, o, m));
        EXPECT_EQ(CsvFileBytes(wa), CsvFileBytes(wb));
        EXPECT_EQ(Dump(wa), Dump(wb));
        wa.lastUsedColumn -= 1;
        wb.lastUsedColumn -= 1;
    }
}

} // namespace
