// The BrainMaker and ASCII readers, the entry point shared by all readers,
// and outside input that is not what it claims to be.

#include "formats/TextReaders.h"

#include "TextTestSupport.h"
#include "formats/FileTypes.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

const std::string kFixtures = TAVO_FIXTURES_DIR "/text/";

TEST(TableReaders, BrainMakerLabelsThenRows) {
    RecordingMessages m;
    Loaded l = LoadFile(kFileBrainMaker, kFixtures + "prices_brainmaker.dat", m);
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(m.entries.empty());
    const Workbook& wb = *l.wb;
    EXPECT_EQ(Cell(wb, 0, 1), "date");
    EXPECT_EQ(Cell(wb, 0, 6), "vol");
    EXPECT_EQ(Cell(wb, 2, 5), "103.0000");
    EXPECT_EQ(wb.lastUsedColumn, 6);
    // The labels name the roles.
    EXPECT_EQ(wb.roles, (ColumnRoles{0, -1, 1, 2, 3, 4, 5, -1}));
    // The hidden header grid serves the writer.
    EXPECT_EQ(HeaderCell(wb, 0, 1), "prices_brainmaker.dat(BrainMaker)");
    EXPECT_EQ(HeaderCell(wb, 1, 1), "TIME");
    EXPECT_EQ(HeaderCell(wb, 2, 1), "6");
    EXPECT_EQ(HeaderCell(wb, 3, 1), "1");
    EXPECT_EQ(HeaderCell(wb, 4, 1), "5"); // the close column
    // Filled but not shown, unlike the header of a Synaptrix file, which is 1 here.
    EXPECT_EQ(wb.headerShown, 0);
}

TEST(TableReaders, BrainMakerBlankSeparatedLabelBecomesTwo) {
    RecordingMessages m;
    // Labels split at blanks in this format, so two words meant as one label take two columns. The
    // data row has three values to match.
    Loaded l = LoadText(kFileBrainMaker, "date Close Price\n1 2 3\n", m);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(Cell(*l.wb, 0, 2), "Close");
    EXPECT_EQ(Cell(*l.wb, 0, 3), "Price");
}

TEST(TableReaders, BrainMakerOfOneLineFails) {
    // The first line is taken as labels, so a file of one line has no data row, and neither has an
    // empty one. Both give the same single message.
    for (const char* text : {"date close\n", ""}) {
        RecordingMessages m;
        EXPECT_FALSE(LoadText(kFileBrainMaker, text, m).ok);
        EXPECT_EQ(m.Texts(), std::vector<std::string>{"Error - nReadRow less than 1."});
    }
}

TEST(TableReaders, AsciiRowsFromRowOneAndLastLineSetsColumns) {
    RecordingMessages m;
    // The final true asks for the step messages, which are compared below.
    Loaded l = LoadFile(kFileAscii, kFixtures + "prices_ascii.txt", m, true);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(m.Texts(), (std::vector<std::string>{"Loading ASCII data file.",
                                                   "OK - ASCII data file loaded."}));
    const Workbook& wb = *l.wb;
    EXPECT_EQ(Cell(wb, 0, 1), "A"); // letter names stay
    EXPECT_EQ(Cell(wb, 1, 1), "950320");
    EXPECT_EQ(Cell(wb, 3, 4), "102.00");
    EXPECT_EQ(wb.lastUsedColumn, 4);
    EXPECT_EQ(Cell(wb, 2, 5), "103.00"); // a fifth value beyond the last row's count stays
}

// The note the writers put first on the columns that look ahead is passed
// over; any other first line starting with '#' is read as it always was.
TEST(TableReaders, OnlyTheWritersLookAheadNoteIsPassedOver) {
    // This is the note as the writers put it, with its line end, ready to go in front of a file's
    // text.
    const std::string note = "# columns that look ahead: B (lead)\r\n";
    // If the note were not passed over, its "#" would turn up as the first cell in ASCII or as the
    // first label in BrainMaker. The last two cases want just that: "# columns" followed by a tab
    // and a label begins like the note but is a real label line.
    struct Case {
        std::int16_t type;
        std::string text;
        std::string label, first; // row 0 and row 1 of column A
    } cases[] = {
        {kFileAscii, note + "950103\t1.5\r\n", "A", "950103"},
        {kFileBrainMaker, note + "date\tlead\r\n950103\t1.5\r\n", "date", "950103"},
        {kFileAscii, "# prices\r\n950103\t1.5\r\n", "A", "#"},
        {kFileBrainMaker, "# columns\tlead\r\n950103\t1.5\r\n", "#", "950103"},
    };
    for (const Case& c : cases) {
        // Adds the file text to a failure message, since the cases have no names.
        SCOPED_TRACE(c.text);
        RecordingMessages m;
        Loaded l = LoadText(c.type, c.text, m);
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(Cell(*l.wb, 0, 1), c.label);
        EXPECT_EQ(Cell(*l.wb, 1, 1), c.first);
    }
}

TEST(TableReaders, EmptyAsciiFileIsAnEmptyWorkbook) {
    RecordingMessages m;
    Loaded l = LoadText(kFileAscii, "", m);
    // Unlike BrainMaker and Synaptrix, ASCII accepts a file without rows: the workbook keeps its
    // starting 30 rows, and the header records 0 columns.
    ASSERT_TRUE(l.ok);
    EXPECT_TRUE(m.entries.empty());
    EXPECT_EQ(l.wb->lastUsedColumn, 0);
    EXPECT_EQ(l.wb->rowCount, 30);
    EXPECT_EQ(HeaderCell(*l.wb, 2, 1), "0");
}

TEST(TableReaders, LineEndsBlankLinesAndNulBytes) {
    RecordingMessages m;
    // CR LF and LF alike; a blank line is a row without cells; a line that
    // starts with NUL is skipped; a NUL ends a line's text.
    const std::string text =
        std::string("1 2\r\n\n", 6) + std::string("\0x y\n", 5) + std::string("3\0 4\n", 5) + "5 6";
    // The pieces were built with explicit lengths because a NUL would end a plain literal. The
    // line that starts with NUL takes no row number, so "3" is row 3 and "5 6" is row 4.
    Loaded l = LoadText(kFileAscii, text, m);
    ASSERT_TRUE(l.ok);
    const Workbook& wb = *l.wb;
    EXPECT_EQ(Cell(wb, 1, 2), "2");
    EXPECT_EQ(Cell(wb, 2, 1), "");
    EXPECT_EQ(Cell(wb, 3, 1), "3");
    // The 4 stands behind the NUL and is lost with the rest of that line.
    EXPECT_EQ(Cell(wb, 3, 2), "");
    EXPECT_EQ(Cell(wb, 4, 2), "6"); // a last line without its line end
    EXPECT_EQ(wb.lastUsedColumn, 2);
}

TEST(TableReaders, ACarriageReturnAloneEndsALine) {
    // Lines ended by CR alone read as those ended by LF or CR LF; CR CR LF
    // is a line and a blank line.
    struct Case {
        const char* bytes;
        // The cells expected row by row; an empty inner list is a blank line, which still takes a
        // row.
        std::vector<std::vector<std::string>> rows;
    };
    // CR LF is one line end, but LF CR is two: in the third text "3" is followed by a blank row
    // before "5 6".
    const std::vector<Case> cases = {
        {"1 2\r3 4\r", {{"1", "2"}, {"3", "4"}}},
        {"1 2\r3 4", {{"1", "2"}, {"3", "4"}}},
        {"1 2\r\r\n3\n\r5 6\r\n", {{"1", "2"}, {}, {"3"}, {}, {"5", "6"}}},
        {"a\r\rb", {{"a"}, {}, {"b"}}},
    };
    for (const Case& c : cases) {
        RecordingMessages m;
        Loaded l = LoadText(kFileAscii, c.bytes, m);
        ASSERT_TRUE(l.ok);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            // Looks at three columns although no row has more than two values, so a cell that
            // should not be there is found as well.
            for (std::size_t k = 0; k < 3; ++k) {
                const std::string want = k < c.rows[r].size() ? c.rows[r][k] : "";
                EXPECT_EQ(Cell(*l.wb, row, static_cast<int>(k) + 1), want)
                    << c.bytes << " row " << row;
            }
        }
        // The last line sets the column count, so the final case, which ends in "b", expects 1.
        EXPECT_EQ(l.wb->lastUsedColumn, static_cast<std::int32_t>(c.rows.back().size()));
    }
    // Synaptrix header lines and BrainMaker labels alike.
    RecordingMessages s;
    Loaded synx = LoadText(kFileSynaptrix,
                           "TITLE t\rTYPE TIME\rCOLUMNS 2\rDATE 1\rTARGET 2\rCOMMENT c\r"
                           "LABEL\rdate\tclose\rDATA\r1 2\r3 4\r",
                           s);
    ASSERT_TRUE(synx.ok);
    EXPECT_TRUE(s.entries.empty()) << s.Texts().front();
    // COMMENT is the sixth header line, so it is row 5. A CR that was missed would have run the
    // lines together and moved it.
    EXPECT_EQ(HeaderCell(*synx.wb, 5, 1), "c");
    EXPECT_EQ(Cell(*synx.wb, 0, 2), "close");
    EXPECT_EQ(Cell(*synx.wb, 2, 2), "4");
    RecordingMessages b;
    Loaded bm = LoadText(kFileBrainMaker, "date close\r1 2\r", b);
    ASSERT_TRUE(bm.ok);
    EXPECT_EQ(Cell(*bm.wb, 0, 2), "close");
    EXPECT_EQ(Cell(*bm.wb, 1, 2), "2");
}

TEST(TableReaders, BinaryFilesLoadWhatTheRulesSay) {
    std::string bytes;
    // A fixed starting value and unsigned arithmetic, which wraps in a defined way, give the same
    // 200000 bytes on every run, so a failure can be repeated.
    std::uint32_t x = 12345;
    for (int i = 0; i < 200000; ++i) {
        x = x * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(x >> 24));
    }
    for (std::int16_t type : {kFileAscii, kFileBrainMaker, kFileSynaptrix}) {
        RecordingMessages m;
        // Whether the load succeeds is left open. The workbook must exist either way and keep its
        // counts in bounds: at least the 30 starting rows and no more than 500 used columns.
        Loaded l = LoadText(type, bytes, m);
        EXPECT_GE(l.wb->rowCount, 30);
        EXPECT_LE(l.wb->lastUsedColumn, 500);
    }
}

TEST(ReadDataFileEntry, NewTypesReturnAtOnceAndOthersResetRoles) {
    RecordingMessages m;
    Workbook wb;
    // Ones that no reader put there, so a change to the roles can be seen.
    wb.roles = {1, 1, 1, 1, 1, 1, 1, 1};
    LoadRequest r;
    r.type = 1;
    // Type 1 returns true before the roles are touched and without needing a file name.
    EXPECT_TRUE(ReadDataFile(wb, r, m));
    EXPECT_EQ(wb.roles[0], 1);
    r.type = kFileSynaptrix;
    r.fileName = "/nonexistent/file";
    // The roles are reset before the file is opened, so they are cleared even though the load
    // fails.
    EXPECT_FALSE(ReadDataFile(wb, r, m));
    EXPECT_EQ(wb.roles, kNoRoles);
}

TEST(ReadDataFileEntry, UnknownCodesReadAsAscii) {
    // The codes are built as int16_t because the loop variable and LoadText take that type, while
    // a bare number is an int.
    for (std::int16_t code : {std::int16_t{2}, std::int16_t{11}, std::int16_t{-3}}) {
        RecordingMessages m;
        Loaded l = LoadText(code, "1 2 3\n4 5 6\n", m);
        ASSERT_TRUE(l.ok) << code;
        EXPECT_EQ(Cell(*l.wb, 1, 1), "1");
        EXPECT_EQ(l.wb->lastUsedColumn, 3);
        // Compares addresses: an unknown code must lead to the very row of the table that ASCII
        // uses, not to a copy.
        EXPECT_EQ(&ReaderTypeOf(code), FindFileType(kFileAscii));
    }
}

TEST(ReadDataFileEntry, CancelledProgressFailsWithoutMessage) {
    std::string text;
    // 40000 lines of 4 bytes make 160000 bytes, enough for the reader to report progress at least
    // twice.
    for (int i = 0; i < 40000; ++i)
        text += "1 2\n";
    ScratchDir dir;
    const auto path = dir.Write("big.txt", text);
    Workbook wb;
    LoadRequest request = MakeFileRequest(kFileAscii, dir.Path(), "big.txt", false);
    int calls = 0;
    request.progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_LE(done, total);
        EXPECT_EQ(total, text.size());
        // True on the first call and false on the second, which cancels the load.
        return ++calls < 2;
    };
    RecordingMessages m;
    EXPECT_FALSE(ReadDataFile(wb, request, m));
    // No further call may come after the one that returned false.
    EXPECT_EQ(calls, 2);
    // A cancelled load is told from a failed one by its silence: it returns false with no message.
    EXPECT_TRUE(m.entries.empty());
}

TEST(FileTypeTable, RowsGiveFiltersTagsAndFlags) {
    EXPECT_EQ(FindFileType(kFileSynaptrix)->titleTag, "(SYNX)");
    EXPECT_EQ(FindFileType(kFileBrainMaker)->openFilter, "BrainMaker (*.dat)");
    EXPECT_EQ(FindFileType(kFileFutureSource)->chartsFlag, 1);
    // The lookup by name takes the lower-case name and finds the same code as the constant.
    EXPECT_EQ(FindFileTypeByName("futuresource")->code, kFileFutureSource);
    // An unknown name gives a null pointer, so a caller has to test the result before using it.
    EXPECT_EQ(FindFileTypeByName("nosuch"), nullptr);
    EXPECT_TRUE(IsWritableType(kFileAscii));
    // MetaStock and FutureSource can be read but not written.
    EXPECT_FALSE(IsWritableType(kFileMetaStock));
    EXPECT_FALSE(IsWritableType(kFileFutureSource));
    EXPECT_EQ(SplitChosenPath("/data/SYNX/a.txt").directory, "/data/SYNX");
    EXPECT_EQ(SplitChosenPath("/data/SYNX/a.txt").fileName, "a.txt");
    // The directory loses its trailing slash except at the root, where nothing would be left.
    EXPECT_EQ(SplitChosenPath("/a.txt").directory, "/");
    // A colon does not separate a directory from the name, so the whole text is the file name.
    EXPECT_EQ(SplitChosenPath("a:b.txt").fileName, "a:b.txt");
}

} // namespace
