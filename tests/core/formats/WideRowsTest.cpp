// Wide tables: every text reader reads a line whole, so a table of any
// width the writers produce reads back as written; a line past the line
// limit is cut there, read on as the next row and reported.

#include "TextTestSupport.h"
#include "formats/CsvReader.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

constexpr int kRows = 4;
constexpr int kCols = 120;

std::string Value(int r, int c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%04d", 1000 + r, c * 7 + 1);
    return buf;
}

// A 4 x 120 ASCII table of 10-character values: lines of 1,320 bytes.
std::string AsciiTable() {
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c)
            out += Value(r, c) + "\t";
        out += "\n";
    }
    return out;
}

void ExpectWholeTable(const Workbook& wb, int firstRow, const char* what) {
    EXPECT_EQ(wb.lastUsedColumn, kCols) << what;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            ASSERT_EQ(Cell(wb, firstRow + r - 1, c), Value(r, c))
                << what << " row " << r << " col " << c;
}

struct Through {
    const char* name;
    std::int16_t type;
    int firstRow; // the grid row of the table's first row after reading back
};

TEST(WideRows, AWideTableRoundTripsThroughEveryWriterAndReader) {
    ScratchDir dir;
    RecordingMessages m;
    Loaded ascii = LoadFile(kFileAscii, dir.Write("wide.txt", AsciiTable()), m);
    ASSERT_TRUE(ascii.ok);
    EXPECT_TRUE(m.Texts().empty()) << m.Texts()[0];
    ExpectWholeTable(*ascii.wb, 1, "ascii read");
    EXPECT_EQ(ascii.wb->data.Rows() > kRows, true);

    for (const Through& t :
         {Through{"ascii", kFileAscii, 1}, Through{"brainmaker", kFileBrainMaker, 1},
          Through{"synaptrix", kFileSynaptrix, 1}, Through{"csv", kFileCsv, 1}}) {
        WriteOptions o;
        o.outputType = t.type;
        o.currentFileType = kFileAscii;
        const auto path = dir / (std::string("out.") + t.name);
        m.Clear();
        ASSERT_TRUE(WriteWorkbookFile(*ascii.wb, o, path, m)) << t.name;
        Loaded back = LoadFile(t.type, path, m);
        ASSERT_TRUE(back.ok) << t.name;
        EXPECT_TRUE(m.Texts().empty()) << t.name << ": " << m.Texts()[0];
        ExpectWholeTable(*back.wb, t.firstRow, t.name);
    }
}

TEST(WideRows, A120ColumnSynaptrixFileReadsWhole) {
    std::string file =
        "TITLE\twide(SYNX)\nTYPE\tTIME\nCOLUMNS\t120\nDATE\t1\nTARGET\t2\nCOMMENT\tx\nLABEL\n";
    for (int c = 1; c <= kCols; ++c)
        file += "c" + std::to_string(c) + "\t";
    file += "\nDATA\n";
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c)
            file += Value(r, c) + "\t";
        file += "\n";
    }
    RecordingMessages m;
    Loaded l = LoadText(kFileSynaptrix, file, m);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(m.Texts().empty()) << m.Texts()[0]; // no "120 or 20 columns?"
    ExpectWholeTable(*l.wb, 1, "synaptrix");
    EXPECT_EQ(Cell(*l.wb, 0, 120), "c120");

    // Saved as Synaptrix again and reopened: the same table and labels.
    ScratchDir dir;
    WriteOptions o;
    o.outputType = kFileSynaptrix;
    o.currentFileType = kFileSynaptrix;
    ASSERT_TRUE(WriteWorkbookFile(*l.wb, o, dir / "again.syn", m));
    Loaded again = LoadFile(kFileSynaptrix, dir / "again.syn", m);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(m.Texts().empty()) << m.Texts()[0];
    ExpectWholeTable(*again.wb, 1, "synaptrix again");
    EXPECT_EQ(Cell(*again.wb, 0, 120), "c120");
}

// A line past the limit (small here, 64 MiB in use) is cut after the
// limit's characters and the rest is the next row, named in a warning;
// read row by row and in chunks on two threads alike.
TEST(WideRows, ALinePastTheLimitIsCutAndReported) {
    const std::string bytes = "a b\n" + std::string(250, 'x') + "\nc d\n";
    for (const RowLoading loading :
         {RowLoading{1, 0, 0}, RowLoading{2, 16, 0}, RowLoading{2, 300, 0}}) {
        for (bool labels : {false, true}) {
            Workbook wb;
            wb.fileType = labels ? kFileBrainMaker : kFileAscii;
            RecordingMessages m;
            wb.InitialUpdate([&](Workbook& w) {
                TextLines lines(std::string_view(bytes),
                                TextLines::Limits{.buffer = 0, .line = 100});
                return ReadTableLines(w, lines, labels, LoadRequest{}, m, loading);
            });
            ASSERT_TRUE(wb.loadResult);
            const int first = labels ? 0 : 1;
            EXPECT_EQ(Cell(wb, first + 1, 1), std::string(100, 'x'));
            EXPECT_EQ(Cell(wb, first + 2, 1), std::string(100, 'x'));
            EXPECT_EQ(Cell(wb, first + 3, 1), std::string(50, 'x'));
            EXPECT_EQ(Cell(wb, first + 4, 2), "d");
            ASSERT_EQ(m.Texts().size(), 1u) << loading.threads << " " << loading.chunkBytes;
            EXPECT_EQ(m.Texts()[0], "Warning - row " + std::to_string(first + 1) +
                                        " holds a line longer than the 100 characters a line may "
                                        "hold.  The line was cut there and its rest read as the "
                                        "next row.");
        }
    }
}

// A line end right after the limit's characters, CR LF included, ends the
// line as usual; a file without any line end is one row (up to the limit).
TEST(WideRows, LinesAtTheLimitAndFilesWithoutLineEnds) {
    struct Row {
        std::string bytes;
        std::vector<std::size_t> lengths; // the first cell of each row
        bool cut;
    } rows[] = {
        {std::string(100, 'a') + "\r\n" + std::string(100, 'b') + "\n", {100, 100}, false},
        {std::string(100, 'a') + "\r" + std::string(101, 'b'), {100, 100, 1}, true},
        {std::string(3000, 'z'), {100}, true},
        {std::string(100, 'z'), {100}, false},
    };
    for (const Row& row : rows) {
        Workbook wb;
        wb.fileType = kFileAscii;
        RecordingMessages m;
        wb.InitialUpdate([&](Workbook& w) {
            TextLines lines(std::string_view(row.bytes),
                            TextLines::Limits{.buffer = 0, .line = 100});
            return ReadTableLines(w, lines, false, LoadRequest{}, m, RowLoading{1, 0, 0});
        });
        ASSERT_TRUE(wb.loadResult);
        for (std::size_t i = 0; i < row.lengths.size(); ++i)
            EXPECT_EQ(Cell(wb, static_cast<int>(i) + 1, 1).size(), row.lengths[i]) << i;
        EXPECT_EQ(m.Texts().size(), row.cut ? 1u : 0u);
    }
}

// Lines of a megabyte and more read whole from a file, across every
// refill of the reader's buffer.
TEST(WideRows, MegabyteLinesFromAFile) {
    std::string line;
    for (int c = 0; c < 1500; ++c)
        line += std::string(1000, static_cast<char>('a' + c % 26)) + std::to_string(c) + "\t";
    const std::string bytes = line + "\n" + line + "\r\n1 2\n";
    RecordingMessages m;
    Loaded l = LoadText(kFileBrainMaker, bytes, m);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(m.Texts().empty());
    EXPECT_EQ(Cell(*l.wb, 0, 1500), std::string(1000, 'a' + 1499 % 26) + "1499");
    EXPECT_EQ(Cell(*l.wb, 1, 1500), std::string(1000, 'a' + 1499 % 26) + "1499");
    EXPECT_EQ(Cell(*l.wb, 2, 2), "2");
    EXPECT_EQ(l.wb->lastUsedColumn, 2);
}

} // namespace

namespace {

// BrainMaker roles come from the label line when it names them.
TEST(BrainMakerRoles, FromTheLabelLineWhenItNamesThem) {
    struct Row {
        const char* labels;
        ColumnRoles roles; // date, time, open, high, low, close, vol, oi
    } rows[] = {
        {"date open high low close volume", {0, -1, 1, 2, 3, 4, 5, -1}},
        {"DATE\tTime\tOPEN\tHigh\tLow\tClose\tVol\tOpenInt", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"Day close oi", {0, -1, -1, -1, -1, 1, -1, 2}},
        {"x close y", {-1, -1, -1, -1, -1, 1, -1, -1}},
        // No label names a role: the fixed roles, date 0 and close 1.
        {"a b c", {0, -1, -1, -1, -1, 1, -1, -1}},
        {"sma rsi ema", {0, -1, -1, -1, -1, 1, -1, -1}},
        // The first of two labels of one role has it.
        {"close Close date", {2, -1, -1, -1, -1, 0, -1, -1}},
    };
    for (const Row& row : rows) {
        std::string bytes = std::string(row.labels) + "\n1 2 3 4 5 6 7 8\n";
        RecordingMessages m;
        Loaded l = LoadText(kFileBrainMaker, bytes, m);
        ASSERT_TRUE(l.ok) << row.labels;
        EXPECT_EQ(l.wb->roles, row.roles) << row.labels;
    }
}

} // namespace
