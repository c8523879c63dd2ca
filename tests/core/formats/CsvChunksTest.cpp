// Reading a CSV file in chunks of records on several threads gives the
// workbook and the messages that reading it record by record gives,
// wherever the chunk boundaries fall: inside quoted fields that hold
// separators, quotes and line ends, between the CR and LF of a line end,
// on a bad line far into the file. And the CSV writer's blocks, made on
// several threads, are the bytes of the file written in one piece.

#include "TextTestSupport.h"
#include "engine/ColumnSeries.h"
#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/FileTypes.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

struct Result {
    std::unique_ptr<Workbook> wb;
    std::vector<std::string> texts;
};

// From memory with the options given, or from the file in.csv of dir
// (options detected from it unless given), as a window's first update
// reads it.
Result Load(const std::string& bytes, const std::optional<CsvOptions>& options,
            const RowLoading& loading, const ScratchDir* file, std::uint32_t pageLimit = 0) {
    Result out;
    const bool fromFile = file != nullptr;
    ScratchDir none;
    const ScratchDir& dir = file ? *file : none;
    out.wb = MakeTextWorkbook(kFileCsv, "in.csv", 0);
    if (pageLimit) out.wb->data = Grid(pageLimit);
    RecordingMessages m;
    LoadRequest request = MakeFileRequest(kFileCsv, dir.Path(), "in.csv", false);
    request.csv = options;
    out.wb->InitialUpdate([&](Workbook& wb) {
        if (fromFile) return ReadCsvWith(wb, request, m, loading);
        return ReadCsvBytes(wb, bytes, options.value_or(CsvOptions{}), request, m, 0, loading);
    });
    out.texts = m.Texts();
    out.texts.push_back(out.wb->loadResult ? "loaded" : "failed");
    return out;
}

void ExpectSame(const Result& a, const Result& b, const std::string& what) {
    ASSERT_EQ(a.texts, b.texts) << what;
    // What a failed load leaves is never shown.
    if (a.texts.back() == "failed") return;
    const Workbook& x = *a.wb;
    const Workbook& y = *b.wb;
    ASSERT_EQ(x.data.Rows(), y.data.Rows()) << what;
    ASSERT_EQ(x.data.Cols(), y.data.Cols()) << what;
    EXPECT_EQ(x.rowCount, y.rowCount) << what;
    EXPECT_EQ(x.columnCount, y.columnCount) << what;
    EXPECT_EQ(x.lastUsedColumn, y.lastUsedColumn) << what;
    EXPECT_EQ(x.roles, y.roles) << what;
    for (std::int32_t r = 0; r < x.data.Rows(); ++r)
        for (std::int32_t c = 0; c < x.data.Cols(); ++c)
            ASSERT_EQ(x.data.Cell(r, c), y.data.Cell(r, c)) << what << " at " << r << "," << c;
}

struct ChunkCase {
    const char* name;
    std::string bytes;
    std::optional<CsvOptions> options; // none: detected (from a file) or the defaults
};

void PrintTo(const ChunkCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

CsvOptions Iso(char delimiter = ',', char thousands = 0) {
    CsvOptions o;
    o.delimiter = delimiter;
    o.dateFormat = CsvDateFormat::Iso;
    o.dateColumn = 0;
    o.thousands = thousands;
    return o;
}

const ChunkCase kCases[] = {
    {"quoted fields with separators, quotes and line ends",
     "date,note,close\r\n" +
         Repeat("2024-01-02,\"a,b\r\nc \"\"q\"\"\",1.5\r\n2024-01-03,\"\n\n,\",2\r\n", 6) +
         "2024-01-04,plain,3\r\n",
     Iso()},
    {"missing values and thousands marks, a text in a number column late",
     "date,vol,close\n" + Repeat("2024-02-01,\"1,000\",NA\n2024-02-02,12,  n/a \n", 8) +
         "2024-02-03,\"2,500,000\",x\n" + Repeat("2024-02-04,7,1\n", 6),
     Iso(',', ',')},
    {"dates kept as text in several chunks",
     "date,close\n" + Repeat("2024-02-30,1\n1850-01-01,2\n2024-03-01,3\n", 5), Iso()},
    {"a bad date and a ragged row far into the file",
     "date,a,b\n" + Repeat("2024-01-01,1,2\n", 12) + "01/02/2024,1,2\n" +
         Repeat("2024-01-01,1,2\n", 3) + "2024-01-01,1\n",
     Iso()},
    {"a stray quote early, so that counting quotes guesses wrong",
     "a,b\n" + std::string("x\"y,1\n") + Repeat("\"p\nq\",2\nr,3\n", 8), std::nullopt},
    {"a quote that never closes near the end",
     "a,b\n" + Repeat("1,2\n", 10) + "\"open,3\n4,5\n6,7\n", std::nullopt},
    {"no header, CR line ends and blank lines",
     [] {
         CsvOptions o;
         o.header = false;
         return std::string("1;2,5\r\r3;4\r") + Repeat("5;6,25\r\r\n7;8\r\n", 8);
     }(),
     [] {
         CsvOptions o;
         o.header = false;
         o.delimiter = ';';
         o.decimalComma = true;
         return o;
     }()},
    {"a byte-order mark and a time column",
     "\xEF\xBB\xBF"
     "date,close\n" +
         Repeat("2024-01-02 09:30,1\n2024-01-02 09:31:15,2\n", 8),
     [] {
         CsvOptions o = Iso();
         o.timeColumn = true;
         return o;
     }()},
    {"fields past the first row's and a last line without its end",
     "a,b\n" + Repeat("1,2,3\n4\n", 8) + "\"5\",6", std::nullopt},
};

class CsvChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(CsvChunks, EveryChunkBoundaryGivesTheOneThreadWorkbook) {
    const ChunkCase& c = GetParam();
    ScratchDir dir;
    dir.Write("in.csv", c.bytes);
    const ScratchDir* const files[] = {nullptr, &dir};
    for (const ScratchDir* fromFile : files) {
        const Result one = Load(c.bytes, c.options, RowLoading{1, 0, 0}, fromFile);
        ASSERT_EQ(one.texts.back(), "loaded") << c.name;
        // Chunks of one byte guess a start after every line end; blocks of
        // a few small chunks end at every byte in some run, so that
        // records run on into the next block too.
        std::vector<std::size_t> sizes;
        for (std::size_t chunk = 1; chunk <= 24; ++chunk)
            sizes.push_back(chunk);
        for (std::size_t chunk : {40u, 64u, 100u, 200u})
            sizes.push_back(chunk);
        for (const std::size_t chunk : sizes)
            for (const unsigned threads : {2u, 5u}) {
                const Result many =
                    Load(c.bytes, c.options, RowLoading{threads, chunk, 0}, fromFile);
                ExpectSame(one, many,
                           std::string(c.name) + (fromFile ? " (file)" : " (memory)") +
                               ", chunks of " + std::to_string(chunk) + " on " +
                               std::to_string(threads));
                if (::testing::Test::HasFatalFailure()) return;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Tricky, CsvChunks, ::testing::ValuesIn(kCases));

TEST(CsvChunks, Utf16FilesAsTheirUtf8) {
    std::string utf8 = "date,note\n" + Repeat("2024-01-02,\"\xC3\xA9t\xC3\xA9\n,\"\n", 20);
    std::string bytes = "\xFF\xFE";
    for (char ch : utf8) {
        // The text is Latin-1 apart from the two-byte e-acute.
        bytes.push_back(ch);
        bytes.push_back('\0');
    }
    // "é" as one UTF-16 unit in place of its two UTF-8 bytes.
    std::string utf16 = "\xFF\xFE";
    const std::string_view text = utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\xC3\xA9") {
            utf16 += std::string("\xE9\0", 2);
            ++i;
        } else {
            utf16.push_back(text[i]);
            utf16.push_back('\0');
        }
    }
    ScratchDir dir;
    dir.Write("in.csv", utf16);
    const Result one = Load(utf16, std::nullopt, RowLoading{1, 0, 0}, &dir);
    ASSERT_EQ(one.texts.back(), "loaded");
    EXPECT_EQ(Cell(*one.wb, 1, 2), "\xC3\xA9t\xC3\xA9\n,");
    for (std::size_t chunk : {1u, 7u, 33u, 100u})
        ExpectSame(one, Load(utf16, std::nullopt, RowLoading{3, chunk, 0}, &dir),
                   "chunks of " + std::to_string(chunk));
}

// Many small chunks make many small pages: they are taken into a store that
// has room for the texts, and a store without room fails as one thread's
// reading does.
TEST(CsvChunks, AFullStoreFailsAsOneThreadFails) {
    std::string bytes = "a,b\n";
    for (int r = 0; r < 3000; ++r)
        bytes +=
            std::to_string(r) + ",\"" + std::string(static_cast<std::size_t>(r % 50), 'x') + "\"\n";
    ScratchDir dir;
    dir.Write("in.csv", bytes);
    for (const std::uint32_t limit : {1u, 40u}) {
        const Result one = Load(bytes, std::nullopt, RowLoading{1, 0, 0}, &dir, limit);
        const Result many = Load(bytes, std::nullopt, RowLoading{4, 512, 0}, &dir, limit);
        ExpectSame(one, many, "page limit " + std::to_string(limit));
        EXPECT_EQ(one.texts.back(), limit == 1 ? "failed" : "loaded");
    }
}

// Blocks large enough to be read on the threads themselves.
TEST(CsvChunks, LargeBlocksOnThreads) {
    std::string bytes = "date,note,vol\r\n";
    for (int r = 0; r < 12000; ++r) {
        bytes += r % 1000 == 999 ? "2024-02-30" : "2024-01-" + std::to_string(10 + r % 19);
        bytes += r % 3 ? ",\"a,\r\nb \"\"c\"\"\"," : ",plain,";
        bytes += r == 9000 ? "x\r\n" : "\"1,000\"\r\n";
    }
    ScratchDir dir;
    dir.Write("in.csv", bytes);
    const std::optional<CsvOptions> options = Iso(',', ',');
    const ScratchDir* const files[] = {nullptr, &dir};
    for (const ScratchDir* fromFile : files) {
        const Result one = Load(bytes, options, RowLoading{1, 0, 0}, fromFile);
        ASSERT_EQ(one.texts.size(), 3u);
        for (const std::size_t chunk : {13001u, 20011u, 65536u})
            for (const unsigned threads : {5u, 8u})
                ExpectSame(one, Load(bytes, options, RowLoading{threads, chunk, 0}, fromFile),
                           std::to_string(chunk) + " on " + std::to_string(threads));
    }
}

// A long table's row numbers are made in spans on several threads.
TEST(CsvChunks, EveryRowOfALongTableIsNumbered) {
    std::string bytes = "a,b\n";
    for (int r = 0; r < 300000; ++r)
        bytes += std::to_string(r % 97) + ",x\n";
    ScratchDir dir;
    dir.Write("in.csv", bytes);
    const Result many = Load(bytes, std::nullopt, RowLoading{4, 0, 0}, &dir);
    ASSERT_EQ(many.texts.back(), "loaded");
    const Workbook& wb = *many.wb;
    ASSERT_EQ(wb.data.Rows(), 300001);
    for (std::int32_t r = 1; r < wb.data.Rows(); ++r)
        ASSERT_EQ(wb.data.Cell(r, 0), std::to_string(r)) << r;
    EXPECT_EQ(Cell(wb, 300000, 1), std::to_string(299999 % 97));
}

// Columns of whole numbers are kept as numbers from the chunks on, and a
// chunk's run stops being one at the first text that is no such number
// (a leading zero, "-0", eight digits, a decimal, a missing cell, a date
// the cells pad): every cell, series and saved file is the one thread's.
TEST(CsvChunks, WholeNumberColumnsAreNumbersAndShowTheirTexts) {
    const char* odd[] = {"007", "-0", "12345678", "1234567", "-1234567", "1.5", "",
                         "NA",  " 5", "+5",       "1e3",     "0",        "-12"};
    std::string bytes = "date,whole,odd,price\n";
    std::uint32_t x = 7;
    const int rows = 3000;
    for (int i = 0; i < rows; ++i) {
        x = x * 1103515245u + 12345u;
        char line[160];
        // Years before 1910 give date cells of five digits and a blank.
        const int year = i == 350 || i == 1050 ? 1905 : 2000 + i % 30;
        std::snprintf(line, sizeof line, "%04d-%02d-%02d,%u,%s,%u.%02u\n", year, 1 + i % 12,
                      1 + i % 28, x % 100000,
                      i % 487 == 100 ? odd[(x >> 8) % std::size(odd)]
                                     : std::to_string(i % 9 - 4).c_str(),
                      x % 1000, (x >> 10) % 100);
        bytes += line;
    }
    bytes += "2024-01-02,5,,1.00\n"; // the last row leaves a cell out
    const Result one = Load(bytes, Iso(), RowLoading{1, 0, 0}, nullptr);
    ASSERT_EQ(one.texts.back(), "loaded");
    for (const std::size_t chunk : {64u, 1000u, 20000u}) {
        const std::string what = "chunks of " + std::to_string(chunk);
        const Result many = Load(bytes, Iso(), RowLoading{3, chunk, 0}, nullptr);
        ExpectSame(one, many, what);
        if (::testing::Test::HasFatalFailure()) return;
        Workbook& a = *one.wb;
        Workbook& b = *many.wb;
        for (std::int16_t c = 1; c <= 4; ++c) {
            ColumnSeries sa, sb;
            ASSERT_TRUE(ReadColumnSeries(a, c, sa)) << what;
            ASSERT_TRUE(ReadColumnSeries(b, c, sb)) << what;
            ASSERT_EQ(sa.size(), sb.size()) << what;
            EXPECT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0)
                << what << " column " << c;
        }
        EXPECT_EQ(CsvFileBytes(a), CsvFileBytes(b)) << what;
        EXPECT_EQ(b.data.CloneColumn(2).NumbersCount(), rows + 1) << what;
        EXPECT_GT(b.data.CloneColumn(1).NumbersCount(), 0) << what;
        EXPECT_LT(b.data.CloneColumn(1).NumbersCount(), rows) << what;
        EXPECT_GT(b.data.CloneColumn(3).NumbersCount(), 0) << what;
        EXPECT_LT(b.data.CloneColumn(3).NumbersCount(), rows) << what;
        EXPECT_EQ(b.data.CloneColumn(4).NumbersCount(), 0) << what;
    }
}

// A field of every length up to a few times the width the reader scans at
// once, with a letter, a quote or a minus sign at each place: the cell is
// the field, and the warning is the one its mark calls for, worked out
// here from the mark alone.
TEST(CsvChunks, FieldsOfEveryLengthWithAMarkAtEveryPlace) {
    CsvOptions o;
    o.delimiter = ';';
    for (std::size_t length = 1; length <= 40; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (const char mark : {'x', '"', '-'}) {
                // A quote first opens a quoted field; a lone minus is a
                // missing value.
                if (at == 0 && (mark == '"' || length == 1)) continue;
                std::string field;
                for (std::size_t k = 0; k < length; ++k)
                    field.push_back(k == at ? mark : static_cast<char>('1' + k % 9));
                const std::string digits(length, '7');
                const std::string bytes = "a;b;c\n1;" + digits + ";2\n3;" + digits + ";4\n5;" +
                                          digits + ";6\n7;" + field + ";8\n";
                const std::string what = field;
                for (const RowLoading loading : {RowLoading{1, 0, 0}, RowLoading{2, 7, 0}}) {
                    const Result got = Load(bytes, o, loading, nullptr);
                    ASSERT_EQ(got.texts.back(), "loaded") << what;
                    ASSERT_EQ(Cell(*got.wb, 4, 2), field) << what;
                    ASSERT_EQ(Cell(*got.wb, 4, 3), "8") << what;
                    ASSERT_EQ(Cell(*got.wb, 3, 2), digits) << what;
                    if (mark == '-' && at == 0) {
                        ASSERT_EQ(got.texts.size(), 1u) << what << ": " << got.texts[0];
                        continue;
                    }
                    ASSERT_EQ(got.texts.size(), 2u) << what;
                    const char* expected = mark == '"' ? "line 5 of the CSV file holds a quote"
                                                       : "line 5 of the CSV file holds a value "
                                                         "that is no number in a column of numbers";
                    ASSERT_NE(got.texts[0].find(expected), std::string::npos)
                        << what << ": " << got.texts[0];
                }
            }
}

// Cells that need quoting, Latin-1 bytes, dates and clock times and cells
// that are not, missing cells, rows with no cell at all, and room rows
// after the last date (which the file leaves out).
std::unique_ptr<Workbook> WriterTable() {
    auto wb = std::make_unique<Workbook>();
    wb->InitialUpdate(nullptr);
    const std::int32_t rows = 400;
    wb->data.SetRows(rows + 6);
    const char* labels[] = {"date", "time", "note \"q\"", "close"};
    for (std::int32_t c = 1; c <= 4; ++c)
        wb->data.SetCell(0, c, labels[c - 1]);
    for (std::int32_t r = 1; r <= rows; ++r) {
        if (r % 17 == 0) continue; // a row with nothing in it
        wb->data.SetCell(r, 1, r % 29 == 0 ? "not a date" : std::to_string(1240101 + r % 28));
        wb->data.SetCell(r, 2, r % 13 == 0 ? "?" : (r % 2 ? "09.30" : "14.0515"));
        static const char* notes[] = {"a,b", "say \"hi\"", "two\nlines", "caf\xE9",
                                      "",    "empty",      " padded "};
        wb->data.SetCell(r, 3, notes[r % 7]);
        wb->data.SetCell(r, 4, std::to_string(r) + ".25");
    }
    for (std::int32_t r = rows + 1; r < rows + 6; ++r)
        wb->data.SetCell(r, 4, "1.5");
    wb->lastUsedColumn = 4;
    wb->roles[kRoleDate] = 0;
    wb->roles[kRoleTime] = 1;
    wb->roles[kRoleClose] = 3;
    wb->SyncCounts();
    return wb;
}

TEST(CsvWriterBlocks, BlocksOnThreadsAreTheBytesOfOnePiece) {
    const auto wb = WriterTable();
    const std::vector<RowRange> ranges = {{3, 40}, {41, 41}, {100, 90}, {200, 1000}};
    for (const std::vector<RowRange>* rows :
         {static_cast<const std::vector<RowRange>*>(nullptr), &ranges}) {
        const std::string whole = CsvFileBytes(*wb, rows);
        ASSERT_NE(whole.find("\"two\nlines\""), std::string::npos);
        for (const unsigned threads : {1u, 2u, 3u, 8u})
            for (const std::size_t block : {1u, 30u, 100u, 1000u, 0u}) {
                std::string joined;
                std::size_t blocks = 0;
                ASSERT_TRUE(ProduceCsvFile(
                    *wb, rows,
                    [&](std::string_view b) {
                        joined.append(b);
                        ++blocks;
                        return true;
                    },
                    threads, block));
                EXPECT_EQ(joined, whole) << threads << " threads, blocks of " << block;
                if (block == 1) {
                    EXPECT_GT(blocks, 100u);
                }
            }
    }
}

TEST(CsvWriterBlocks, TheSavedFileAndASinkThatRefuses) {
    const auto wb = WriterTable();
    ScratchDir dir;
    RecordingMessages m;
    ASSERT_TRUE(WriteCsvFile(*wb, dir.Path() / "out.csv", m));
    EXPECT_EQ(ReadAll(dir.Path() / "out.csv"), CsvFileBytes(*wb));
    // A sink that stops at the third block gets no more.
    std::size_t calls = 0;
    EXPECT_FALSE(ProduceCsvFile(
        *wb, nullptr, [&](std::string_view) { return ++calls < 3; }, 4, 50));
    EXPECT_EQ(calls, 3u);
}

} // namespace
