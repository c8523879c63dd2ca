// Reading the data rows in chunks on several threads gives the workbook that
// reading them one by one gives: same cells, shape, counts and messages,
// wherever the chunk boundaries fall.

#include "TextTestSupport.h"
#include "engine/ColumnSeries.h"
#include "formats/CsvWriter.h"
#include "formats/TextReaders.h"
#include "formats/TextWriter.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Each test loads the same bytes twice, once with a RowLoading of one thread and once with three
// threads and a given chunk size, and compares the outcomes. Load turns a type and its bytes into
// a Result, and ExpectSame compares two of them, the single-threaded one serving as the reference.
// The number column test goes on to the series read from the workbooks and the bytes saved from
// them. Cancelling and the thread setting are checked separately, without a reference.
struct Result {
    std::unique_ptr<Workbook> wb;
    std::vector<std::string> texts;
};

// Loads bytes as a window's first update does, from a file or from memory.
Result Load(std::int16_t type, const std::string& bytes, const RowLoading& loading, bool fromFile,
            const ScratchDir& dir) {
    Result out;
    out.wb = MakeTextWorkbook(type, "in.txt", 0);
    RecordingMessages m;
    LoadRequest request = MakeFileRequest(type, dir.Path(), "in.txt", true);
    std::FILE* f = nullptr;
    // Binary mode keeps CR and LF as they were written. Every file load rewrites the same in.txt,
    // so loads in one directory must not overlap.
    if (fromFile) f = std::fopen(dir.Write("in.txt", bytes).c_str(), "rb");
    out.wb->InitialUpdate([&](Workbook& wb) {
        // The lines read from f during the update, so f may be closed only after InitialUpdate has
        // returned.
        TextLines lines = f ? TextLines(f) : TextLines(std::string_view(bytes));
        if (type == kFileSynaptrix) return ReadSynaptrixLines(wb, lines, request, m, loading);
        return ReadTableLines(wb, lines, type == kFileBrainMaker, request, m, loading);
    });
    if (f) std::fclose(f);
    out.texts = m.Texts();
    // The outcome is added as a last text, so comparing the texts also compares success and
    // failure.
    out.texts.push_back(out.wb->loadResult ? "loaded" : "failed");
    return out;
}

void ExpectSame(const Result& a, const Result& b, const std::string& what) {
    EXPECT_EQ(a.texts, b.texts) << what;
    const Workbook& x = *a.wb;
    const Workbook& y = *b.wb;
    // The sizes are asserted before the loops because both workbooks are indexed with the bounds
    // of x. A failed assertion leaves only this function, and the caller goes on to the next chunk
    // size.
    ASSERT_EQ(x.data.Rows(), y.data.Rows()) << what;
    ASSERT_EQ(x.data.Cols(), y.data.Cols()) << what;
    EXPECT_EQ(x.rowCount, y.rowCount) << what;
    EXPECT_EQ(x.columnCount, y.columnCount) << what;
    EXPECT_EQ(x.lastUsedColumn, y.lastUsedColumn) << what;
    EXPECT_EQ(x.roles, y.roles) << what;
    for (std::int32_t r = 0; r < x.data.Rows(); ++r)
        for (std::int32_t c = 0; c < x.data.Cols(); ++c)
            ASSERT_EQ(x.data.Cell(r, c), y.data.Cell(r, c)) << what << " at " << r << "," << c;
    ASSERT_EQ(x.header.Rows(), y.header.Rows()) << what;
    for (std::int32_t r = 0; r < x.header.Rows(); ++r)
        for (std::int32_t c = 0; c < x.header.Cols(); ++c)
            ASSERT_EQ(x.header.Cell(r, c), y.header.Cell(r, c)) << what;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct Case {
    const char* name;
    std::int16_t type;
    std::string bytes;
};

std::vector<Case> Cases() {
    const std::string synxHead =
        "TITLE t\r\nTYPE TIME\r\nCOLUMNS 3\r\nDATE 1\r\nTARGET 2\r\nCOMMENT c\r\n"
        "LABEL\r\ndate\tclose\tvol\r\nDATA\r\n";
    std::string mixed;
    // A fixed start value gives the same text on every run, so a failing chunk size can be
    // repeated. The unsigned product wraps, which is well defined.
    std::uint32_t x = 99;
    for (int i = 0; i < 300; ++i) {
        x = x * 1103515245u + 12345u;
        // "\r\r\n" and "\n\n" are in the list because a chunk boundary can fall inside them, where
        // a line could be lost or counted twice.
        const char* ends[] = {"\n", "\r\n", "\r", "\r\r\n", "\n\n"};
        mixed += std::to_string(x % 1000) + ((x >> 8) % 3 ? " \t" : " ") + std::to_string(x >> 20);
        if ((x >> 12) % 5 == 0) mixed += " extra";
        mixed += ends[(x >> 16) % 5];
        // The length is needed because the literal starts with a NUL: 1 for the NUL, 7 letters and
        // the line end make 9.
        if ((x >> 24) % 17 == 0) mixed += std::string("\0skipped\n", 9);
    }
    // The text of the NUL case is 17 bytes long by the same count. In the growing case the rows
    // have 1, 7, 12 and then 2 columns, so no single chunk of a few lines can tell the final
    // width.
    return {
        {"one line", kFileAscii, "1 2 3"},
        {"one line with its end", kFileAscii, "1 2 3\n"},
        {"one column", kFileAscii, Repeat("42\n", 40)},
        {"blank lines", kFileAscii, "\n\n1 2\n\n\n3 4\n\n"},
        {"only blank lines", kFileAscii, Repeat("\n", 25)},
        {"CR only", kFileAscii, Repeat("1 2 3\r", 30) + "4 5"},
        {"CR LF", kFileAscii, Repeat("10 20\r\n", 30)},
        {"mixed line ends", kFileAscii, mixed},
        {"long lines", kFileAscii,
         std::string(2500, 'x') + "\n" + std::string(998, 'y') + "\r\n" + std::string(999, 'z') +
             "\r\n" + std::string(999, 'w') + "\r" + std::string(3000, 'v')},
        {"lines starting with NUL", kFileAscii, std::string("1 2\n\0a b\n3\0 4\n\0\n5", 17)},
        {"growing columns", kFileAscii,
         "1\n1 2 3 4 5 6 7\n" + Repeat("1 2 3 4 5 6 7 8 9 10 11 12\n", 3) + "1 2\n"},
        {"brainmaker", kFileBrainMaker, "date close\r\n" + Repeat("950320 1.5\r\n", 20)},
        {"brainmaker labels only", kFileBrainMaker, "date close\r\n"},
        {"synaptrix", kFileSynaptrix, synxHead + Repeat("950320 1.5 7\r\n", 20)},
        {"synaptrix columns warning", kFileSynaptrix,
         synxHead + Repeat("950320 1.5 7\r\n", 20) + "1 2\r\n"},
        {"synaptrix without rows", kFileSynaptrix, synxHead},
    };
}

TEST(ParallelRows, ChunksGiveTheWorkbookOfOneThread) {
    ScratchDir dir;
    const RowLoading one{1, 0, 0};
    for (const Case& c : Cases()) {
        for (bool fromFile : {false, true}) {
            // The reference is loaded once for each case and source, and all six chunk sizes are
            // compared with it.
            const Result expected = Load(c.type, c.bytes, one, fromFile, dir);
            // Chunks of every small size put a boundary at every offset,
            // inside CR LF pairs and long lines among them.
            for (std::size_t chunk : {1u, 2u, 3u, 7u, 64u, 1000u}) {
                for (unsigned threads : {3u}) {
                    const RowLoading many{threads, chunk, 0};
                    // The label names the case, source, chunk and threads, which is what it takes
                    // to repeat a failure.
                    ExpectSame(expected, Load(c.type, c.bytes, many, fromFile, dir),
                               std::string(c.name) + (fromFile ? " file" : " memory") + " chunk " +
                                   std::to_string(chunk) + " threads " + std::to_string(threads));
                }
            }
        }
    }
}

TEST(ParallelRows, ProgressCountsBytesAndCancelStops) {
    ScratchDir dir;
    // 5000 lines of 6 bytes make 30000 bytes, far more than the three progress calls cover with
    // chunks of 1000.
    const std::string text = Repeat("1 2 3\n", 5000);
    dir.Write("big.txt", text);
    Workbook wb;
    LoadRequest request = MakeFileRequest(kFileAscii, dir.Path(), "big.txt", false);
    std::vector<std::uint64_t> done;
    request.progress = [&](std::uint64_t d, std::uint64_t total) {
        EXPECT_EQ(total, text.size());
        done.push_back(d);
        // The size is taken after the push, so the first two calls return true and the third
        // returns false, which cancels the load.
        return done.size() < 3;
    };
    std::FILE* f = std::fopen((dir.Path() / "big.txt").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    TextLines lines(f);
    RecordingMessages m;
    EXPECT_FALSE(ReadTableLines(wb, lines, false, request, m, RowLoading{3, 1000, 0}));
    std::fclose(f);
    // A cancelled load returns false but says nothing, unlike a load that fails.
    EXPECT_TRUE(m.entries.empty());
    // Exactly three calls also show that progress is not asked again after it has said no.
    ASSERT_EQ(done.size(), 3u);
    EXPECT_LT(done[0], done[1]);
    // 1000 is no multiple of 6, so the end of the chunk had to be moved to a line end before it
    // was counted.
    EXPECT_EQ(done[0] % 6, 0u); // at a line end
}

TEST(ParallelRows, TheMachineSettingFollowsTheEnvironment) {
    const char* old = std::getenv("TAVO_THREADS");
    // The value is copied before the first setenv, which may invalidate the pointer from getenv.
    // Afterwards old is used only to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("TAVO_THREADS", "3", 1);
    EXPECT_EQ(RowLoading::ForMachine().threads, 3u);
    ::setenv("TAVO_THREADS", "junk", 1);
    // Text that is no number must still leave at least one thread to do the reading.
    EXPECT_GE(RowLoading::ForMachine().threads, 1u);
    if (old)
        ::setenv("TAVO_THREADS", saved.c_str(), 1);
    else
        ::unsetenv("TAVO_THREADS");
}

} // namespace

namespace {

// Columns of whole numbers read in chunks keep numbers in place of their
// texts; every text, every series read and every saved byte is that of the
// texts read one by one, near-numbers ("0930", "5000.1234", "1.", "+5",
// ints past 2^24, marks) and all.
TEST(ParallelRows, NumberColumnsShowReadAndSaveAsTheirTexts) {
    ScratchDir dir;
    // Many of these would come back changed if they were kept as a float and printed again: "0930"
    // would lose its zero, "+5" its sign, and 16777217 would become 16777216.
    const char* odd[] = {
        "99.8380", "-0.0000", "0930",         "5000.1234",    "16777217",    "16777216",
        "1e5",     "+5",      "1.50",         "empty",        "?",           "e",
        "1.",      ".5",      "-.5",          "00",           "0",           "-0",
        "nan",     "inf",     "1.0000000001", "3.4028235e38", "123456789012"};
    std::string bytes;
    std::uint32_t x = 5;
    double close = 100.0;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        // The step lies between -0.100 and 0.099, so the price wanders slowly around 100 and keeps
        // its decimals.
        close += (static_cast<int>((x >> 16) % 200) - 100) / 1000.0;
        char line[160];
        // About one line in 97 gets a "?" in the third column, so some chunks hold a mark and
        // others only whole numbers.
        const bool mark = (x >> 8) % 97 == 0;
        // The columns are a running number, a price with four decimals, a whole number or mark, an
        // odd text and a price with two decimals. The temporary from to_string lives until
        // snprintf has returned, so its pointer stays valid for the call.
        std::snprintf(line, sizeof line, "%d\t%.4f\t%s\t%s\t%.2f\n", 1000101 + i, close,
                      mark ? "?" : std::to_string(x % 100000).c_str(),
                      odd[(x >> 4) % std::size(odd)], close / 7.0);
        bytes += line;
    }
    const RowLoading one{1, 0, 0};
    const Result expected = Load(kFileAscii, bytes, one, false, dir);
    // The chunk sizes run from a line or two up to several hundred lines, which changes how many
    // chunks of the third column are free of marks.
    for (std::size_t chunk : {64u, 1000u, 20000u}) {
        const Result got = Load(kFileAscii, bytes, RowLoading{3, chunk, 0}, false, dir);
        const std::string what = "chunk " + std::to_string(chunk);
        ExpectSame(expected, got, what);
        Workbook& a = *expected.wb;
        Workbook& b = *got.wb;
        for (std::int16_t c = 1; c <= static_cast<std::int16_t>(a.lastUsedColumn); ++c) {
            ColumnSeries sa, sb;
            ASSERT_TRUE(ReadColumnSeries(a, c, sa));
            ASSERT_TRUE(ReadColumnSeries(b, c, sb));
            ASSERT_EQ(sa.size(), sb.size());
            // The bytes are compared because float equality would fail on two equal NaNs and would
            // accept -0 for 0.
            EXPECT_EQ(std::memcmp(sa.data(), sb.data(), sa.size() * sizeof(float)), 0)
                << what << " column " << c;
            // Equal floats could still hide a lost zero or sign, so the text shown in each cell is
            // compared as well.
            for (std::int32_t r = 1; r < a.data.Rows(); ++r)
                ASSERT_EQ(a.data.ShowCell(r, c).Text(), b.data.ShowCell(r, c).Text())
                    << what << " at " << r << "," << c;
        }
        RecordingMessages m;
        WriteOptions o;
        // Both files get the same fixed time, so the clock cannot make the saved bytes differ.
        o.time = std::tm{};
        EXPECT_EQ(TextFileBytes(a, o, m), TextFileBytes(b, o, m)) << what;
        EXPECT_EQ(CsvFileBytes(a), CsvFileBytes(b)) << what;
        // The dates and the whole numbers are numbers now (but for chunks
        // with a mark among them); the prices stay texts, and of the column
        // of odd texts at most a chunk's run that happened to be whole.
        EXPECT_GT(b.data.CloneColumn(1).NumbersCount(), 0) << what;
        EXPECT_EQ(b.data.CloneColumn(2).NumbersCount(), 0) << what;
        EXPECT_GT(b.data.CloneColumn(3).NumbersCount(), 0) << what;
        // The limit is a quarter of the rows, about 750 of 3000, which leaves room for a few small
        // chunks that happen to hold only whole numbers.
        EXPECT_LT(b.data.CloneColumn(4).NumbersCount(), a.rowCount / 4) << what;
    }
}

} // namespace
