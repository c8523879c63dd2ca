// The three text writers: their bytes, the combine question, void rows,
// round trips through the readers, and failures that keep the old file.

#include "formats/TextWriter.h"

#include "TextTestSupport.h"
#include "formats/TextReaders.h"
#include "support/Settings.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// TAVO_FIXTURES_DIR has to expand to a string literal, because it is joined to "/text/" at compile
// time.
const std::string kFixtures = TAVO_FIXTURES_DIR "/text/";

// A fixed clock for the COMMENT line, so whole outputs can be compared byte for byte. tm counts
// years from 1900 and months from 0, so 95, 2 and 21 print as 03/21/95, and 14 and 32 as 1432hr.
std::tm FixedTime() {
    std::tm tm{};
    tm.tm_year = 95;
    tm.tm_mon = 2;
    tm.tm_mday = 21;
    tm.tm_hour = 14;
    tm.tm_min = 32;
    return tm;
}

// A workbook of the given rows (row 0 the labels), as a reader leaves it.
std::unique_ptr<Workbook> Table(std::int16_t type,
                                const std::vector<std::vector<std::string>>& rows,
                                ColumnRoles roles = kNoRoles) {
    // Needs at least the label row, since rows[0] sets the used width. Cells go in from grid
    // column 1 on, while the roles count from 0: role 0 is grid column 1. A column left at -1 in
    // the roles has no column in the table.
    auto wb = std::make_unique<Workbook>();
    wb->fileType = type;
    wb->title = "T(ascii)";
    wb->InitialUpdate(nullptr);
    wb->data.SetRows(static_cast<std::int32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            wb->data.SetCell(static_cast<int>(r), static_cast<int>(c + 1), rows[r][c]);
    wb->SyncCounts();
    wb->lastUsedColumn = static_cast<std::int32_t>(rows[0].size());
    wb->roles = roles;
    return wb;
}

// Formats in memory, without a file. The type being written and the type opened last are separate
// inputs: the second supplies the word after "from" in the Synaptrix COMMENT line.
std::string Bytes(const Workbook& wb, std::int16_t type, RecordingMessages& m,
                  std::int16_t current = kFileAscii) {
    WriteOptions o;
    o.outputType = type;
    o.currentFileType = current;
    o.time = FixedTime();
    return TextFileBytes(wb, o, m);
}

// The third row has the void mark in each cell and is dropped by the writers. The last has a date
// and a missing close, so it is kept and shows how each format marks a missing value.
const std::vector<std::vector<std::string>> kEmptyRow = {
    {"Date", "Close"}, {"950320", "1.5"}, {"empty", "empty"}, {"950322", "?"}};

// ASCII output has no label line and BrainMaker output starts with one; otherwise the expected
// bytes are the same. Each field, the last included, is followed by a tab, so a row ends in tab,
// CR, LF.
TEST(TextWriter, AsciiLeavesOutVoidRowsAndMarksMissingWithZero) {
    RecordingMessages m;
    auto wb = Table(kFileNew, kEmptyRow, {0, -1, -1, -1, -1, 1, -1, -1});
    EXPECT_EQ(Bytes(*wb, kFileAscii, m), "950320\t1.5\t\r\n950322\t0\t\r\n");
    EXPECT_EQ(Bytes(*wb, kFileBrainMaker, m), "date\tclose\t\r\n950320\t1.5\t\r\n950322\t0\t\r\n");
    EXPECT_TRUE(m.entries.empty());
}

// The table did not come from a Synaptrix file, so the writer makes the header up from the roles:
// date 0 gives DATE 1 and close 1 gives TARGET 2. The "?" stays as it is here, where ASCII and
// BrainMaker write 0.
TEST(TextWriter, SynaptrixGeneratedHeaderAndQuestionMarks) {
    RecordingMessages m;
    auto wb = Table(kFileNew, kEmptyRow, {0, -1, -1, -1, -1, 1, -1, -1});
    EXPECT_EQ(Bytes(*wb, kFileSynaptrix, m),
              "TITLE\tT(ascii)\r\nTYPE\tTIME\r\nCOLUMNS\t2\r\nDATE\t1\r\nTARGET\t2\r\n"
              "COMMENT\tfrom ascii file, 03/21/95, 1432hr\r\nLABEL\r\ndate\tclose\t\r\nDATA\r\n"
              "950320\t1.5\t\r\n950322\t?\t\r\n");
    EXPECT_TRUE(m.entries.empty()); // no time column: no question
}

// One file type opened last, and the word the COMMENT line must give for it.
struct CommentCase {
    std::int16_t current;
    const char* text;
};
class CommentTest : public ::testing::TestWithParam<CommentCase> {};
TEST_P(CommentTest, NamesTheTypeOpenedLast) {
    RecordingMessages m;
    // No roles are passed, which changes the DATE and TARGET lines but not the text searched for
    // below.
    auto wb = Table(kFileNew, kEmptyRow);
    const std::string bytes = Bytes(*wb, kFileSynaptrix, m, GetParam().current);
    EXPECT_NE(bytes.find(std::string("COMMENT\tfrom ") + GetParam().text + " file, 03/21/95"),
              std::string::npos);
}
// Type 0 stands for a type without a word of its own here: it gives "ascii", the same as type 8.
INSTANTIATE_TEST_SUITE_P(Types, CommentTest,
                         ::testing::Values(CommentCase{4, "metastock"}, CommentCase{5, "computrac"},
                                           CommentCase{3, "csi"}, CommentCase{9, "futuresource"},
                                           CommentCase{8, "ascii"}, CommentCase{0, "ascii"}));

// DATE and TARGET are the role's column plus one. In the table below close is 4, so TARGET is 5,
// also the last of the 5 columns.
TEST(TextWriter, RolesGiveDateAndTargetWithoutTimeColumn) {
    // A MetaStock table: date 0, close 4, no time column.
    RecordingMessages m;
    auto wb =
        Table(kFileMetaStock, {{"Date", "Open", "High", "Low", "Close"}, {"1", "2", "3", "4", "5"}},
              {0, -1, 1, 2, 3, 4, -1, -1});
    const std::string b = Bytes(*wb, kFileSynaptrix, m, kFileMetaStock);
    EXPECT_NE(b.find("COLUMNS\t5\r\nDATE\t1\r\nTARGET\t5\r\n"), std::string::npos);
    EXPECT_TRUE(m.entries.empty());
    // Neither date nor close: DATE 0 and the target after it.
    auto none = Table(kFileNew, {{"a"}, {"1"}});
    EXPECT_NE(Bytes(*none, kFileSynaptrix, m).find("DATE\t0\r\nTARGET\t1\r\n"), std::string::npos);
}

// The same table is written once with each answer, because the answer changes the column count,
// the target, the labels and which rows count as void.
TEST(TextWriter, CombineQuestionBothWays) {
    const std::vector<std::vector<std::string>> rows = {
        {"Date", "Time", "Close", "Vol"},      {"950320", "1030", "1.5", "7"},
        {"950321", "empty", "empty", "empty"}, // only the date: void when combined
        {"950322", "1100", "empty", "empty"},  // date and time: written
        {"empty", "empty", "empty", "empty"},
    };
    // Date 0 and time 1 are both present, which is what brings up the question. Close is 2 and
    // volume 3.
    const ColumnRoles roles = {0, 1, -1, -1, -1, 2, 3, -1};
    {
        RecordingMessages m;
        // The scripted answer is what the writer gets back. With Yes, date and time share one
        // column: 4 columns become 3, and close moves from column 3 to column 2, hence TARGET 2.
        // The 950321 row has no time, close or volume and is left out.
        m.script = {Answer::Yes};
        auto wb = Table(kFileFutureSource, rows, roles);
        EXPECT_EQ(Bytes(*wb, kFileSynaptrix, m, kFileFutureSource),
                  "TITLE\tT(ascii)\r\nTYPE\tTIME\r\nCOLUMNS\t3\r\nDATE\t1\r\nTARGET\t2\r\n"
                  "COMMENT\tfrom futuresource file, 03/21/95, 1432hr\r\n"
                  "COMMENT\tthe date and time have been combined into 1 column\r\nLABEL\r\n"
                  "date:time\tclose\tvol\t\r\nDATA\r\n950320:1030\t1.5\t7\t\r\n"
                  "950322:1100\t?\t?\t\r\n");
        // Must stop the test on a mismatch, since the next line reads entries[0].
        ASSERT_EQ(m.Texts(), std::vector<std::string>{kCombineQuestion});
        EXPECT_EQ(m.entries[0].buttons, Buttons::YesNo);
    }
    {
        RecordingMessages m;
        // With No, the columns stay apart and TARGET is close 2 plus one, so 3. The 950321 row is
        // now written, with "?" in its three empty cells; the row that is empty throughout is
        // still dropped.
        m.script = {Answer::No};
        auto wb = Table(kFileFutureSource, rows, roles);
        EXPECT_EQ(Bytes(*wb, kFileSynaptrix, m, kFileFutureSource),
                  "TITLE\tT(ascii)\r\nTYPE\tTIME\r\nCOLUMNS\t4\r\nDATE\t1\r\nTARGET\t3\r\n"
                  "COMMENT\tfrom futuresource file, 03/21/95, 1432hr\r\nLABEL\r\n"
                  "date\ttime\tclose\tvol\t\r\nDATA\r\n950320\t1030\t1.5\t7\t\r\n"
                  "950321\t?\t?\t?\t\r\n950322\t1100\t?\t?\t\r\n");
    }
}

TEST(TextWriter, SynaptrixWorkbookKeepsItsOwnHeaderRows) {
    RecordingMessages m;
    // The input parts keyword and value with a blank, and the output with a tab: the rows are
    // written from the header grid, not copied from the input's text.
    Loaded l = LoadText(kFileSynaptrix, "TITLE job\nCOLUMNS 1\nTARGET 1\nDATE 0\nDATA\n5\n", m);
    ASSERT_TRUE(l.ok);
    const std::string b = Bytes(*l.wb, kFileSynaptrix, m);
    // Four keyword rows and two empty rows, each a keyword, a tab and a value.
    EXPECT_EQ(b.substr(0, b.find("COMMENT")),
              "TITLE\tjob\r\nCOLUMNS\t1\r\nTARGET\t1\r\nDATE\t0\r\n\t\r\n\t\r\n");
}

TEST(TextWriterRoundTrip, BrainMakerAndSynaptrixReadBackTheSameTable) {
    RecordingMessages m;
    Loaded src = LoadFile(kFileSynaptrix, kFixtures + "ibm_synx.txt", m);
    ASSERT_TRUE(src.ok);
    ScratchDir dir;
    for (std::int16_t type : {kFileBrainMaker, kFileSynaptrix, kFileAscii}) {
        // The time is left at its default, as no exact COMMENT text is compared in this test.
        WriteOptions o;
        o.outputType = type;
        const auto path = dir.Path() / ("out" + std::to_string(type));
        ASSERT_TRUE(WriteTextFile(*src.wb, o, path, m));
        // A fresh recorder for each reading, so that messages from loading the fixture or writing
        // the file cannot be taken for the reader's.
        RecordingMessages back;
        Loaded l = LoadFile(type, path, back);
        ASSERT_TRUE(l.ok) << type;
        // The text after << is evaluated just when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(back.entries.empty()) << type << ": " << back.Texts().front();
        EXPECT_EQ(l.wb->lastUsedColumn, src.wb->lastUsedColumn);
        // ASCII files carry no label line, so row 0 has nothing to compare with. The data rows
        // start at grid row 1 in each of the three formats.
        for (int r = type == kFileAscii ? 1 : 0; r < src.wb->rowCount; ++r) {
            for (int c = 1; c <= 6; ++c) {
                // Missing values come back as the format's own mark.
                std::string expected = Cell(*src.wb, r, c);
                // A missing value in the source is "?". ASCII and BrainMaker files hold 0 in its
                // place, so "0" is what comes back. Row 0 is exempt because it holds labels.
                if (r > 0 && expected == "?" && type != kFileSynaptrix) expected = "0";
                ASSERT_EQ(Cell(*l.wb, r, c), expected) << type << " " << r << "," << c;
            }
        }
        // Synaptrix is the one format of the three whose header is checked: its six rows must come
        // back cell for cell.
        if (type == kFileSynaptrix) {
            for (int r = 0; r < 6; ++r)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(HeaderCell(*l.wb, r, c), HeaderCell(*src.wb, r, c));
        }
    }
    // Labels are written in lower case.
    auto wb = Table(kFileNew, {{"Close", "VOL"}, {"1", "2"}});
    ASSERT_TRUE(WriteTextFile(
        *wb, {.outputType = kFileBrainMaker, .currentFileType = kFileAscii, .time = FixedTime()},
        dir.Path() / "bm", m));
    RecordingMessages back;
    Loaded bm = LoadFile(kFileBrainMaker, dir.Path() / "bm", back);
    EXPECT_EQ(Cell(*bm.wb, 0, 1), "close");
    EXPECT_EQ(Cell(*bm.wb, 0, 2), "vol");
}

// A label or a title holding CR, LF or TAB would end its line or field:
// the file would no longer read back as the table.
TEST(TextWriterRoundTrip, LineBreaksAndTabsInLabelsAndTitlesBecomeBlanks) {
    // Each CR, LF or TAB becomes one blank, so "Close\r\nPrice" turns into "close  price" with two
    // blanks. An LF at the end, as in "oi\n", leaves a blank before the tab.
    auto wb = Table(kFileNew,
                    {{"Close\r\nPrice", "Vol\tume", "oi\n"}, {"1.5", "2", "3"}, {"2.5", "4", "5"}});
    wb->title = "Two\nlines\tand\rmore";
    ScratchDir dir;
    for (std::int16_t type : {kFileBrainMaker, kFileSynaptrix}) {
        RecordingMessages m;
        const auto path = dir.Path() / ("out" + std::to_string(type));
        ASSERT_TRUE(WriteTextFile(*wb, {.outputType = type, .time = FixedTime()}, path, m));
        RecordingMessages back;
        Loaded l = LoadFile(type, path, back);
        ASSERT_TRUE(l.ok) << type;
        EXPECT_TRUE(back.entries.empty()) << type << ": " << back.Texts().front();
        // BrainMaker splits the label line into five labels, yet the used width must still be 3,
        // the width of the data rows.
        ASSERT_EQ(l.wb->lastUsedColumn, 3) << type;
        EXPECT_EQ(Cell(*l.wb, 2, 1), "2.5") << type;
        // Row 3 must be empty: a line break that got through from a label would have pushed the
        // data one row down.
        EXPECT_EQ(Cell(*l.wb, 3, 1), "") << type;
        EXPECT_EQ(Cell(*l.wb, 1, 3), "3") << type;
        EXPECT_EQ(Cell(*l.wb, 2, 2), "4") << type;
        // One label line. Synaptrix labels end at a TAB only and come back
        // whole; BrainMaker's blanks part labels, as that format always has.
        EXPECT_NE(ReadAll(path).find("close  price\tvol ume\toi \t\r\n"), std::string::npos);
        const bool whole = type == kFileSynaptrix;
        EXPECT_EQ(Cell(*l.wb, 0, 1), whole ? "close  price" : "close") << type;
        EXPECT_EQ(Cell(*l.wb, 0, 2), whole ? "vol ume" : "price") << type;
        if (type == kFileSynaptrix) {
            EXPECT_NE(ReadAll(path).find("TITLE\tTwo lines and more\r\nTYPE"), std::string::npos);
        }
    }
}

// The note names each column that looks ahead by its letters and its label,
// in the formats that have a place for it.
TEST(TextWriter, LookAheadNoteNamesLettersAndLabels) {
    // Columns 2 and 3 are marked below. Column 2 prints as "B (bbands)"; column 3 has an empty
    // label, so its letter stands alone, without brackets.
    auto wb = Table(kFileNew, {{"Close", "bbands", "", "Sma"}, {"1.5", "1.4", "1", "1.3"}});
    wb->data.SetColumnLooksAhead(2, true);
    wb->data.SetColumnLooksAhead(3, true);
    EXPECT_EQ(LookAheadColumns(*wb), "B (bbands), C");
    RecordingMessages m;
    // In an ASCII file the note is a "#" line ahead of the data. rfind with position 0 can match
    // at the very start and nowhere else, so a result of 0 means the text begins with the note.
    WriteOptions o{.outputType = kFileAscii, .time = FixedTime(), .lookAheadNote = true};
    EXPECT_EQ(
        TextFileBytes(*wb, o, m).rfind("# columns that look ahead: B (bbands), C\r\n1.5\t", 0), 0u);
    // In a Synaptrix file the note is a COMMENT line, the last one before LABEL.
    o.outputType = kFileSynaptrix;
    EXPECT_NE(TextFileBytes(*wb, o, m).find("\r\nCOMMENT\tcolumns that look ahead: B (bbands), "
                                            "C\r\nLABEL\r\n"),
              std::string::npos);
    o.lookAheadNote = false;
    EXPECT_EQ(TextFileBytes(*wb, o, m).find("look ahead"), std::string::npos);
}

TEST(TextWriterFailure, FailedWritesKeepTheEarlierFile) {
    ScratchDir dir;
    auto wb = Table(kFileNew, kEmptyRow);
    WriteOptions o{.outputType = kFileAscii, .currentFileType = kFileAscii, .time = FixedTime()};

    // No such directory: the file cannot be opened.
    RecordingMessages m;
    EXPECT_FALSE(WriteTextFile(*wb, o, dir.Path() / "none" / "out.txt", m));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{std::string(kCannotOpenFile) + "\n" +
                                                  (dir.Path() / "none" / "out.txt").string() +
                                                  ": No such file or directory"});

    // The target is a directory: the rename fails, the directory stays.
    std::filesystem::create_directory(dir.Path() / "sub");
    // The file inside makes the directory non-empty and shows afterwards that its contents were
    // not touched.
    dir.Write("sub/keep", "old");
    RecordingMessages d;
    EXPECT_FALSE(WriteTextFile(*wb, o, dir.Path() / "sub", d));
    ASSERT_EQ(d.Texts().size(), 1u);
    EXPECT_EQ(ReadAll(dir.Path() / "sub" / "keep"), "old");

    // Nothing is left beside the target.
    std::size_t entries = 0;
    // Counts the direct entries of the scratch directory, one each. "sub" alone gives 1, so a
    // temporary file left by either failed write would raise it to 2.
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        entries += !e.path().empty();
    EXPECT_EQ(entries, 1u);

    // A read-only target is refused and kept.
    const auto ro = dir.Write("ro.txt", "old");
    ::chmod(ro.c_str(), 0444);
    // The superuser may write to a file whatever its mode bits say, so the refusal can be checked
    // for other users alone.
    if (::geteuid() != 0) {
        RecordingMessages r;
        EXPECT_FALSE(WriteTextFile(*wb, o, ro, r));
        EXPECT_EQ(ReadAll(ro), "old");
    }
}

TEST(TextWriterFailure, ReadOnlyDirectoryKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    ScratchDir dir;
    const auto target = dir.Write("out.txt", "old");
    ::chmod(dir.Path().c_str(), 0555);
    auto wb = Table(kFileNew, kEmptyRow);
    RecordingMessages m;
    // The directory is read-only but the file's own mode is unchanged, so the failure comes from
    // the directory. The message must still name the target the user chose.
    EXPECT_FALSE(WriteTextFile(
        *wb, {.outputType = kFileAscii, .currentFileType = kFileAscii, .time = FixedTime()}, target,
        m));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{std::string(kCannotOpenFile) + "\n" +
                                                  target.string() + ": Permission denied"});
    EXPECT_EQ(ReadAll(target), "old");
}

TEST(SavePlanning, SaveByOwnTypeOrRefuse) {
    RecordingMessages m;
    // PlanSave changes this variable when it accepts a save, and must leave it alone when it
    // refuses. Both are checked below.
    std::int16_t current = kFileMetaStock;
    auto ms = Table(kFileMetaStock, kEmptyRow);
    // A MetaStock table cannot be saved as its own type: the user gets a beep and is asked to
    // select a type, and no plan comes back.
    EXPECT_FALSE(PlanSave(*ms, current, m));
    EXPECT_EQ(m.Texts(), std::vector<std::string>{kSelectSaveType});
    EXPECT_EQ(m.Beeps(), 1);
    EXPECT_EQ(current, kFileMetaStock);

    auto bm = Table(kFileBrainMaker, kEmptyRow);
    // A BrainMaker table is accepted, and the current type moves from MetaStock to BrainMaker
    // along with the plan.
    auto plan = PlanSave(*bm, current, m);
    ASSERT_TRUE(plan);
    EXPECT_EQ(current, kFileBrainMaker);
    EXPECT_EQ(plan->outputType, kFileBrainMaker);
    EXPECT_EQ(plan->filter, "BrainMaker (*.*)");
    EXPECT_EQ(plan->directory, kDirBrainMaker);
    EXPECT_EQ(PlanSaveAs(kFileSynaptrix).filter, "Synaptrix (*.*)");
    EXPECT_EQ(PlanSaveAs(kFileAscii).directory, kDirAscii);
}

// The name Save As suggests is a plain file name, whatever the security
// was called.
TEST(SavePlanning, SuggestedNameIsAPlainFileName) {
    // Slashes and tabs become underscores and other characters stay, so "../up" turns into
    // ".._up", one name without a directory part. A bare ".." has no usable name and gives an
    // empty suggestion.
    const std::pair<const char*, const char*> names[] = {{"IBM", "IBM"},
                                                         {"EUR/USD SPOT", "EUR_USD SPOT"},
                                                         {"data.txt", "data.txt"},
                                                         {"../up", ".._up"},
                                                         {"..", ""},
                                                         {"tab\there", "tab_here"},
                                                         {"", ""}};
    for (auto [name, suggested] : names) {
        Workbook wb;
        wb.fileName = name;
        EXPECT_EQ(SuggestedSaveName(wb), suggested) << name;
    }
}

} // namespace

namespace {

// A table long enough for many blocks, with void rows and missing cells.
std::unique_ptr<Workbook> LongTable(std::int32_t rows) {
    // The given count includes this label row: 60000 makes 59,999 data rows.
    std::vector<std::vector<std::string>> cells = {{"Date", "Time", "Close", "Vol"}};
    // A fixed seed and unsigned 32-bit arithmetic, which wraps by definition, give the same table
    // on each run. The first step gives 3429651764, so row 1 is 950001, 1364, 97077.25, 52332.
    std::uint32_t x = 7;
    for (std::int32_t r = 1; r < rows; ++r) {
        x = x * 1103515245u + 12345u;
        // True when the top four bits equal 3, about one row in sixteen. It empties the time and
        // the volume; the close is drawn separately and can still hold a number.
        const bool voidRow = (x >> 28) == 3;
        cells.push_back({std::to_string(950000 + r), voidRow ? "empty" : std::to_string(x % 2400),
                         (x >> 20) % 7 == 0 ? "" : std::to_string((x >> 8) % 100000) + ".25",
                         voidRow ? "?" : std::to_string(x >> 16)});
    }
    // Date and time both have roles, so writing this table as Synaptrix asks the combine question
    // and callers must script an answer.
    return Table(kFileAscii, cells, {0, 1, -1, -1, -1, 2, -1, -1});
}

// Takes the size first and reads the file in one go. Binary mode keeps CR LF pairs as they are, so
// the result can be compared with the writer's bytes.
std::string ReadWhole(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes(std::filesystem::file_size(p), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Sets TAVO_THREADS for the length of a scope and puts the earlier value back at its end. The
// environment belongs to the whole process, so two of these must not overlap on different threads.
class ThreadCount {
public:
    explicit ThreadCount(const char* n) {
        // Copied into a string before the setenv call, which may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TAVO_THREADS")) old_ = old;
        ::setenv("TAVO_THREADS", n, 1);
    }
    ~ThreadCount() {
        if (old_.empty())
            ::unsetenv("TAVO_THREADS");
        else
            ::setenv("TAVO_THREADS", old_.c_str(), 1);
    }

private:
    std::string old_;
};

TEST(TextWriterStreaming, FilesInBlocksAreTheWholeText) {
    auto wb = LongTable(60000);
    ScratchDir dir;
    for (std::int16_t type : {kFileAscii, kFileSynaptrix}) {
        RecordingMessages whole;
        whole.script = {Answer::Yes};
        const WriteOptions o{
            .outputType = type, .currentFileType = kFileAscii, .time = FixedTime()};
        // The text made in memory is the reference; the files written in blocks below must match
        // it byte for byte.
        const std::string expected = TextFileBytes(*wb, o, whole);
        // 3 << 19 is 1,572,864 bytes. If LongTable is ever made smaller, this stops the test
        // before it passes on a text too short to tell anything.
        ASSERT_GT(expected.size(), std::size_t{3} << 19);
        for (const char* threads : {"1", "3"}) {
            // Declared before the write and destroyed at the end of each pass, so the count holds
            // during WriteTextFile and is then restored.
            ThreadCount count(threads);
            RecordingMessages m;
            m.script = {Answer::Yes};
            // The same path on each pass, so from the second pass on the write must fully replace
            // an existing file.
            const auto path = dir.Path() / "out.txt";
            ASSERT_TRUE(WriteTextFile(*wb, o, path, m)) << type << " " << threads;
            EXPECT_EQ(m.Texts(), whole.Texts());
            ASSERT_EQ(ReadWhole(path), expected) << type << " " << threads;
        }
    }
}

TEST(TextWriterStreaming, AFailingWriteKeepsTheOldFileAndLeavesNothing) {
    auto wb = LongTable(20000);
    ScratchDir dir;
    const auto target = dir.Write("out.txt", "old");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // A write past the size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with "File too large" instead, and the writer can report it.
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old;
    // 65,536 bytes, less than this table's text, so the failure comes after part of the file has
    // been written. Just the soft limit is lowered; the hard limit stays, so the old value can be
    // set again without privileges.
    lim.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    RecordingMessages m;
    // The result is kept and checked later, so that the limit and the signal handler are restored
    // first whatever the outcome.
    const bool written = WriteTextFile(
        *wb, {.outputType = kFileAscii, .currentFileType = kFileAscii, .time = FixedTime()}, target,
        m);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(written);
    ASSERT_EQ(m.Texts().size(), 1u);
    EXPECT_EQ(m.Texts()[0], "Error - The file " + target.string() +
                                " could not be written (write failed: File too large).  Any "
                                "earlier file is unchanged.");
    EXPECT_EQ(ReadAll(target), "old");
    std::vector<std::string> names;
    // Lists the directory by name: a partly written temporary file would show up beside out.txt.
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"out.txt"});
}

// The blocks reach the sink whole and in order on any number of threads,
// whatever order the workers finish them in; a sink that refuses one stops
// the rest, and a block that cannot be made is the caller's failure.
TEST(ProduceBlocks, InOrderOnEveryThreadCountAndStopsAtARefusalOrAFailure) {
    // Blocks differ in text and length, so a lost, doubled or swapped one shows. Block 8 is "8",
    // then 1000 times "i", then ";", while block 0 is just "0;".
    const auto block = [](std::size_t b) {
        return std::to_string(b) + std::string(b % 7 * 1000, static_cast<char>('a' + b % 26)) + ";";
    };
    // Later blocks are quicker to make, so workers finish out of order.
    const auto format = [&](std::size_t b, std::string& out) {
        // volatile keeps the compiler from removing the loop. Block 0 spins 80,000 times and block
        // 39 2,000 times; block 40 starts again at 80,000.
        volatile std::size_t spin = 0;
        for (std::size_t i = 0; i < (40 - b % 40) * 2000; ++i)
            spin = spin + i;
        out.append(block(b));
    };
    // The counts include more threads than blocks, such as 17 for 5, and no blocks at all, where
    // the result must be true with nothing sent.
    for (const unsigned threads : {1u, 2u, 3u, 8u, 17u})
        for (const std::size_t blocks :
             {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{64}}) {
            std::string expected, got;
            for (std::size_t b = 0; b < blocks; ++b)
                expected += block(b);
            // The sink appends without a lock, so it relies on its calls coming one at a time.
            EXPECT_TRUE(ProduceBlocks(blocks, threads, format, [&](std::string_view text) {
                got.append(text);
                return true;
            }));
            EXPECT_EQ(got, expected) << threads << " threads, " << blocks << " blocks";

            // The checks below need a third block to refuse and a block 4 to fail, so at least
            // five blocks.
            if (blocks < 5) continue;
            // Both the number of blocks received and the number of the one expected next, which
            // checks the order as well.
            std::size_t sunk = 0;
            EXPECT_FALSE(ProduceBlocks(blocks, threads, format, [&](std::string_view text) {
                EXPECT_EQ(text, block(sunk));
                // Accepts two blocks and refuses the third. The count must then stay at 3: no
                // further block may arrive after the refusal, even one already made by another
                // thread.
                return ++sunk < 3;
            }));
            EXPECT_EQ(sunk, 3u) << threads << " threads";

            sunk = 0;
            const auto failing = [&](std::size_t b, std::string& out) {
                // Thrown wherever the block is being made, which may be a worker thread, and
                // expected to reach the caller of ProduceBlocks as the same exception.
                if (b == 4) throw std::bad_alloc();
                format(b, out);
            };
            EXPECT_THROW(ProduceBlocks(blocks, threads, failing,
                                       [&](std::string_view) {
                                           ++sunk;
                                           return true;
                                       }),
                         std::bad_alloc);
            // Blocks 0 to 3 come before the failing one, so at most four can arrive. Fewer are
            // allowed, since the failure may be noticed before they have been passed on.
            EXPECT_LE(sunk, 4u) << threads << " threads";
        }
}

} // namespace
