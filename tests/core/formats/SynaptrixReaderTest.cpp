// The Synaptrix reader: keywords, the header check and its warnings,
// labels, the data rows and the growth of the grid.

#include "TextTestSupport.h"
#include "formats/TextReaders.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// The macro must expand to a string literal, since it is joined to "/text/" at compile time.
const std::string kFixtures = TAVO_FIXTURES_DIR "/text/";
// DATA ends the header and one row of three values follows, so a header that says COLUMNS 3 agrees
// with the row.
const std::string kData = "DATA\n1 2 3\n";

// The item is the keyword as the message spells it, for example COLUMN where the file has COLUMNS.
std::string Warning(const char* item) {
    return std::string("Warning - File header's ") + item +
           " is missing. Open to see an example file provided.";
}

// dateRole is the number expected from the DATE or SERIAL line, or -1 if the header has neither.
struct HeaderCase {
    const char* name;
    std::string header;
    std::string message; // the one header message expected, or empty
    std::int16_t dateRole;
};

class SynaptrixHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// The header is checked in the order title, columns, target, date, and one warning at most may
// come out of it. A header with nothing in it therefore complains about TITLE alone. Loading
// succeeds in every case.
TEST_P(SynaptrixHeaderTest, ReportsOnlyTheFirstMissingItem) {
    const HeaderCase& c = GetParam();
    RecordingMessages m;
    Loaded l = LoadText(kFileSynaptrix, c.header + kData, m);
    ASSERT_TRUE(l.ok);
    std::vector<std::string> header;
    // Keeps messages that begin with one of the two header texts. Others, such as a warning about
    // the column count, are not what this test is about.
    for (const std::string& t : m.Texts())
        if (t.rfind("Warning - File header", 0) == 0 || t.rfind("Error in", 0) == 0)
            header.push_back(t);
    if (c.message.empty()) {
        // The streamed text is evaluated only on failure, when header has an entry; otherwise
        // front() would be called on an empty vector.
        EXPECT_TRUE(header.empty()) << header.front();
    } else {
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(header[0], c.message);
    }
    // The role is checked even when a warning was given: DATE 2 is reported and still stored as 2.
    EXPECT_EQ(l.wb->roles[kRoleDate], c.dateRole);
}

// A value can count as missing: TARGET 0 and COLUMNS 0 warn like absent lines. SERIAL stands in
// for DATE. COLUMX is accepted but lower-case columns is not, so the keyword match is loose at its
// end and strict about case. Blank lines ahead of TITLE change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynaptrixHeaderTest,
    ::testing::Values(
        HeaderCase{"complete", "TITLE t\nCOLUMNS 3\nTARGET 2\nDATE 1\n", "", 1},
        HeaderCase{"nothing", "", Warning("TITLE"), -1},
        HeaderCase{"titleOnly", "TITLE t\n", Warning("COLUMN"), -1},
        HeaderCase{"noTarget", "TITLE t\nCOLUMNS 3\nDATE 0\n", Warning("TARGET"), 0},
        HeaderCase{"targetZero", "TITLE t\nCOLUMNS 3\nTARGET 0\nDATE 1\n", Warning("TARGET"), 1},
        HeaderCase{"dateTwo", "TITLE t\nCOLUMNS 3\nTARGET 2\nDATE 2\n", Warning("DATE"), 2},
        HeaderCase{"serialCounts", "TITLE t\nCOLUMNS 3\nTARGET 2\nSERIAL 1\n", "", 1},
        HeaderCase{"columnAndColumx", "TITLE t\nCOLUMX 3\nTARGET 2\nDATE 1\n", "", 1},
        HeaderCase{"lowerCaseColumns", "TITLE t\ncolumns 3\nTARGET 2\nDATE 1\n", Warning("COLUMN"),
                   1},
        HeaderCase{"columnsZero", "TITLE t\nCOLUMNS 0\nTARGET 2\nDATE 1\n", Warning("COLUMN"), 1},
        HeaderCase{"blankLinesCount", "\n\n  \t\nTITLE t\nCOLUMNS 3\nTARGET 2\nDATE 1\n", "", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SynaptrixReader, ReadsTheWrittenExampleIntoHeaderGridAndTable) {
    RecordingMessages m;
    Loaded l = LoadFile(kFileSynaptrix, kFixtures + "ibm_synx.txt", m);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(m.entries.empty()) << m.Texts().front();
    const Workbook& wb = *l.wb;
    EXPECT_EQ(wb.lastUsedColumn, 6);
    // This is the size of the grid, not the number of data rows in the file.
    EXPECT_EQ(wb.rowCount, 30);
    EXPECT_EQ(wb.headerShown, 1);
    // A header row is the keyword, its value and a help text. COMMENT has no help text, so its
    // third cell stays empty.
    const char* rows[6][3] = {
        {"TITLE", "IBM(MetaStock)", kHelpTitle},
        {"TYPE", "TIME", kHelpType},
        {"COLUMNS", "6", kHelpColumns},
        {"DATE", "1", kHelpDate},
        {"TARGET", "5", kHelpTarget},
        {"COMMENT", "from metastock file, 03/21/95, 1432hr", ""},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(HeaderCell(wb, r, c), rows[r][c]) << r << "," << c;
    EXPECT_EQ(Cell(wb, 0, 1), "date");
    EXPECT_EQ(Cell(wb, 0, 6), "vol");
    EXPECT_EQ(Cell(wb, 0, 7), "G"); // the letter names stay beyond the labels
    EXPECT_EQ(Cell(wb, 1, 1), "950320");
    // Cells keep the text of the file, so a question mark is stored as it stands and not turned
    // into a number or a blank.
    EXPECT_EQ(Cell(wb, 3, 4), "?");
    EXPECT_EQ(Cell(wb, 3, 6), "98000");
    // Column 0 holds the row number, which is why the data begins in column 1.
    EXPECT_EQ(Cell(wb, 3, 0), "3");
}

TEST(SynaptrixReader, LabelsOnTheirOwnLineEqualInlineLabelsAndKeepBlanks) {
    // Two files with the same labels, one with them behind the LABEL keyword and one with them on
    // the next line.
    RecordingMessages m1, m2;
    Loaded inl = LoadFile(kFileSynaptrix, kFixtures + "labels_inline.txt", m1);
    Loaded own = LoadFile(kFileSynaptrix, kFixtures + "labels_own_line.txt", m2);
    ASSERT_TRUE(inl.ok);
    ASSERT_TRUE(own.ok);
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(Cell(*inl.wb, 0, c), Cell(*own.wb, 0, c)) << c;
    // Tabs separate the labels here, so the blank inside this one does not split it and vol stays
    // in column 6.
    EXPECT_EQ(Cell(*own.wb, 0, 5), "Close Price");
    EXPECT_EQ(Cell(*own.wb, 0, 6), "vol");
}

TEST(SynaptrixReader, CommentKeepsTheRestOfItsLineAndEmptyCommentEndsHeader) {
    RecordingMessages m;
    Loaded l = LoadText(kFileSynaptrix,
                        "TITLE t\nCOMMENT  two  blanks\tand a tab\r\nCOLUMNS 1\nTARGET 1\nDATE 0\n"
                        "DATA\n5\n",
                        m);
    ASSERT_TRUE(l.ok);
    // One blank after the keyword is taken as the separator, so the second is part of the value.
    // Inner blanks and the tab survive, and the carriage return at the line end does not.
    EXPECT_EQ(HeaderCell(*l.wb, 1, 1), " two  blanks\tand a tab");
    EXPECT_EQ(HeaderCell(*l.wb, 1, 2), "");

    // A COMMENT without text ends the header: the next lines are data.
    RecordingMessages m2;
    Loaded e = LoadText(kFileSynaptrix, "TITLE t\nCOMMENT\nx y\n", m2);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(Cell(*e.wb, 1, 1), "x");
    EXPECT_EQ(Cell(*e.wb, 1, 2), "y");
    // The title was found and the header ended before any COLUMNS line, so COLUMN is the first
    // item missed.
    EXPECT_TRUE(m2.Said(Warning("COLUMN")));
}

TEST(SynaptrixReader, HeaderWithoutDataWithinEightyLines) {
    // 78 keyword lines and DATA as the 79th: fine. DATA as the 80th line:
    // the error. No DATA at all: the lines after the 80th are data rows.
    auto header = [](int lines) {
        std::string s = "TITLE t\nCOLUMNS 1\nTARGET 1\nDATE 1\n";
        for (int i = 4; i < lines; ++i)
            s += "X" + std::to_string(i) + " v\n";
        return s;
    };
    const std::string error = "Error in reading file.  Could be the wrong file type, or the DATA "
                              "entry in the file header is missing.  Open to see an example file "
                              "provided.";
    RecordingMessages a, b, c;
    Loaded ok = LoadText(kFileSynaptrix, header(78) + "DATA\n1\n", a);
    EXPECT_TRUE(ok.ok);
    EXPECT_FALSE(a.Said(error));
    Loaded late = LoadText(kFileSynaptrix, header(79) + "DATA\n1\n", b);
    // The error is a message and not a failure: the rows are still loaded.
    EXPECT_TRUE(late.ok);
    EXPECT_TRUE(b.Said(error));
    Loaded none = LoadText(kFileSynaptrix, header(80) + "ROW81 a\nROW82 b c\n", c);
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(c.Said(error));
    EXPECT_EQ(Cell(*none.wb, 1, 1), "ROW81");
    EXPECT_EQ(Cell(*none.wb, 2, 3), "c");
    // Keyword rows past six are kept: the header grid grows.
    EXPECT_EQ(none.wb->header.Rows(), 80);
    // Header rows count from 0, so the 80th line, X79, is row 79.
    EXPECT_EQ(HeaderCell(*none.wb, 79, 0), "X79");
}

TEST(SynaptrixReader, ShortLastRowAndBlankLastLineWarnWithBothCounts) {
    RecordingMessages m;
    Loaded l = LoadText(kFileSynaptrix,
                        "TITLE t\nCOLUMNS 6\nTARGET 5\nDATE 1\nDATA\n1 2 3 4 5 6\n1 2 3 4 5\n", m);
    ASSERT_TRUE(l.ok);
    // The message names the header's count first and that of the last row second.
    EXPECT_TRUE(m.Said("Warning - 6 or 5 columns?  Check and update the COLUMNS entry."));
    // The last row decides the column count, against both the header and the longer row above it.
    EXPECT_EQ(l.wb->lastUsedColumn, 5);
    // The sixth value of row 1 stays in the grid although it now lies beyond the last used column.
    EXPECT_EQ(Cell(*l.wb, 1, 6), "6");

    RecordingMessages b;
    Loaded blank =
        LoadText(kFileSynaptrix, "TITLE t\nCOLUMNS 2\nTARGET 1\nDATE 1\nDATA\n1 2\n\n3 4\n\n", b);
    ASSERT_TRUE(blank.ok);
    EXPECT_TRUE(b.Said("Warning - 2 or 0 columns?  Check and update the COLUMNS entry."));
    // The blank last line counts as a row of 0 cells and, as the last row, sets the column count
    // to 0. The earlier rows keep their cells.
    EXPECT_EQ(blank.wb->lastUsedColumn, 0);
    EXPECT_EQ(Cell(*blank.wb, 2, 1), ""); // the blank line is a row without cells
    EXPECT_EQ(Cell(*blank.wb, 3, 1), "3");
}

TEST(SynaptrixReader, NoDataRowFailsAndUnopenableFileFails) {
    RecordingMessages m;
    EXPECT_FALSE(LoadText(kFileSynaptrix, "TITLE t\nDATA\n", m).ok);
    // The last message is compared, since this short header can bring warnings before it.
    EXPECT_EQ(m.Texts().back(), "Error - nReadRow less than 1,");

    RecordingMessages n;
    ScratchDir dir;
    EXPECT_FALSE(LoadFile(kFileSynaptrix, dir.Path() / "missing.txt", n).ok);
    EXPECT_EQ(n.Texts(), std::vector<std::string>{kCannotOpenFile});
    RecordingMessages d;
    // A directory exists under its name but can't be read as a data file; it must end in the same
    // message as a missing file.
    std::filesystem::create_directory(dir.Path() / "sub");
    EXPECT_FALSE(LoadFile(kFileSynaptrix, dir.Path() / "sub", d).ok);
    EXPECT_EQ(d.Texts(), std::vector<std::string>{kCannotOpenFile});
}

TEST(SynaptrixReader, StepMessagesInOrder) {
    RecordingMessages m;
    // The final true turns on the step messages. Two labels against COLUMNS 3 bring out the
    // warning at the end of the list.
    Loaded l =
        LoadText(kFileSynaptrix, "TITLE t\nCOLUMNS 3\nTARGET 2\nDATE 1\nLABEL\ta\tb\nDATA\n1 2 3\n",
                 m, true);
    ASSERT_TRUE(l.ok);
    const std::vector<std::string> expected = {
        "Loading Synaptrix data file.",
        "Total number of columns =3",
        "Reading the labels.",
        "Total number of labels =2 (tab delimited)",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message, split for the line length
        "Warning - numbers of columns and labels differ.  \n\nCheck the entries for COLUMN and "
        "LABEL. \n\nLabels should be separated by tabs. Remove extra tabs.",
    };
    // Comparing the whole list checks the order and also that nothing else was said.
    EXPECT_EQ(m.Texts(), expected);
    // Without step messages the labels warning is not shown either.
    RecordingMessages quiet;
    LoadText(kFileSynaptrix, "TITLE t\nCOLUMNS 3\nTARGET 2\nDATE 1\nLABEL\ta\tb\nDATA\n1 2 3\n",
             quiet);
    EXPECT_TRUE(quiet.entries.empty());
}

// The grid starts at 20 columns and 30 rows. 22 columns and 31 rows each go past one limit, so
// each side grows by a single step of 5.
TEST(SynaptrixReader, GridGrowsByFiveWhenAnIndexReachesItsCount) {
    std::string text = "TITLE t\nCOLUMNS 22\nTARGET 1\nDATE 1\nDATA\n";
    // The value is 100 times the row plus the column, so a cell names its own place: row 31,
    // column 22 is 3122.
    for (int r = 1; r <= 31; ++r) {
        for (int c = 1; c <= 22; ++c)
            text += std::to_string(r * 100 + c) + " ";
        text += "\n";
    }
    RecordingMessages m;
    Loaded l = LoadText(kFileSynaptrix, text, m);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.wb->columnCount, 25); // column 20 reached 20
    EXPECT_EQ(l.wb->rowCount, 35);    // row 30 reached 30
    // The workbook's count and the grid's own must agree after growing.
    EXPECT_EQ(l.wb->data.Rows(), 35);
    EXPECT_EQ(Cell(*l.wb, 31, 22), "3122");
}

} // namespace
