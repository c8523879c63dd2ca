// The CSV writer: the header row, quoting, missing cells and the round trip
// through the reader and through pandas.

#include "formats/CsvWriter.h"

#include "TextTestSupport.h"
#include "formats/CsvReader.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Only trailing blanks go, since numeric cells are padded on the right: "1.5000  " becomes
// "1.5000", while a leading blank stays. The result is a view rather than a copy, so use it before
// the table changes.
std::string_view TrimmedCell(const Workbook& wb, int r, int c) {
    std::string_view s = wb.data.Cell(r, c);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

TEST(CsvWriter, HeaderQuotingAndMissingCells) {
    // Row 0 is the header, and its last label is left empty on purpose. The second data row holds
    // nothing but missing values, spelled in three ways: "empty", "?" and a blank cell.
    auto wb = TableOf({"date", "close price", "note", ""},
                      {{"1240131", "1.5000  ", "a,b", "x"},
                       {"empty", "?", "", ""},
                       {"1240201", "empty", "say \"hi\"", "two\nlines"}});
    // The unlabelled fourth column is headed by its letter, D, and the row with no values is
    // dropped altogether. A comma, a quote or a line break puts a cell in quotes, with inner
    // quotes doubled. The break inside the last cell stays a bare \n although rows end in \r\n. No
    // date role is set here, so 1240131 is written as it stands.
    EXPECT_EQ(CsvFileBytes(*wb), "date,close price,note,D\r\n"
                                 "1240131,1.5000,\"a,b\",x\r\n"
                                 "1240201,,\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
}

TEST(CsvWriter, RoundTripThroughTheReaderKeepsTheTable) {
    // The cells are picked to strain both sides: a seven-digit and a six-digit date, a negative
    // number, an exponent, and texts that need quoting because of a comma, quotes and a line
    // break.
    auto wb = TableOf({"Date", "Open", "Close", "Text"}, {{"1240131", "1.5", "2.25", "a,\"b\""},
                                                          {"991231", "-3", "4e5", "line\nbreak"}});
    ScratchDir dir;
    RecordingMessages messages;
    const auto path = dir / "out.csv";
    WriteOptions options;
    options.outputType = kFileCsv;
    // This goes through the general entry point, so it also checks that outputType leads to the
    // CSV writer. The other tests call WriteCsvFile or CsvFileBytes directly.
    ASSERT_TRUE(WriteWorkbookFile(*wb, options, path, messages));
    Loaded back = LoadFile(kFileCsv, path, messages);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(messages.Texts().empty());
    // These two are asserted rather than expected because the loop below reads cells up to these
    // bounds. The row count includes the header: 1 + 2 = 3.
    ASSERT_EQ(back.wb->lastUsedColumn, 4);
    ASSERT_EQ(back.wb->rowCount, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(Cell(*back.wb, r, c), Cell(*wb, r, c)) << r << c;
    // Roles count columns from 0 while Cell counts them from 1, so role value 0 is the column read
    // as Cell(r, 1). The file carries no roles, so the reader has to find them again by itself.
    EXPECT_EQ(back.wb->roles[kRoleDate], 0);
    EXPECT_EQ(back.wb->roles[kRoleOpen], 1);
    EXPECT_EQ(back.wb->roles[kRoleClose], 2);
}

TEST(CsvWriter, AFileThatCannotBeMadeIsReported) {
    ScratchDir dir;
    auto wb = TableOf({"a"}, {{"1"}});
    RecordingMessages messages;
    // The parent folder does not exist and the writer does not create it, so opening the file
    // fails. The message must then give the fixed text, the full path and the system's reason.
    EXPECT_FALSE(WriteCsvFile(*wb, dir / "no such folder" / "x.csv", messages));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{std::string(kCannotOpenFile) + "\n" +
                                       (dir / "no such folder" / "x.csv").string() +
                                       ": No such file or directory"});
}

// The python that has pandas, or "".
std::string PandasPython() {
    // Each candidate is tried by really importing pandas, since a python without it is of no use
    // here. The fixed path comes before whatever python3 the search path finds.
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(py) + " -c 'import pandas' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        // system returns -1 when no child could be started. The exit status has a meaning only
        // after a normal exit, so WIFEXITED must be asked before WEXITSTATUS.
        if (rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) return py;
    }
    return {};
}

// Checks both directions in one run of python: the script first asserts on the file written here,
// then writes a file of its own, which LoadFile reads afterwards.
TEST(CsvWriter, PandasReadsTheFileUnchangedAndItsOwnFileReadsBack) {
    const std::string python = PandasPython();
    if (python.empty())
        GTEST_SKIP() << "python3-pandas is not installed: the pandas round trip is not run";
    // A prepared table: dates, prices, a volume, a missing value, a text.
    auto wb = TableOf({"date", "open", "close", "vol", "name"},
                      {{"1240131", "1.5000  ", "2.2500  ", "1200    ", "x,y"},
                       {"1240201", "empty", "3.0000  ", "0       ", "z"}});
    ScratchDir dir;
    RecordingMessages messages;
    const auto written = dir / "tavo.csv";
    ASSERT_TRUE(WriteCsvFile(*wb, written, messages));
    // A failed assert makes python exit non-zero, which is how a wrong value reaches the test. The
    // int64 check on vol would fail if a cell of that column were missing, as pandas would then
    // make it a float column. The missing open price must arrive as NaN, not as the word "empty".
    const auto script = dir.Write("check.py", R"(import math, sys
import pandas as pd
df = pd.read_csv(sys.argv[1])
assert list(df.columns) == ["date", "open", "close", "vol", "name"], list(df.columns)
assert df.shape == (2, 5), df.shape
assert df["date"].tolist() == [1240131, 1240201]
assert df["open"][0] == 1.5 and math.isnan(df["open"][1])
assert df["close"].tolist() == [2.25, 3.0]
assert str(df["vol"].dtype) == "int64"
assert df["name"].tolist() == ["x,y", "z"]
out = pd.DataFrame({"Date": ["2024-01-31", "2024-02-01"], "Close": [1.25, 2.5], "Label": ["a;b", 'q"r']})
out.to_csv(sys.argv[2], index=False)
)");
    const auto fromPandas = dir / "pandas.csv";
    const std::string cmd =
        python + " " + script.string() + " " + written.string() + " " + fromPandas.string();
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "pandas check failed";
    // The same message list has been in use since the write, so finding it empty below covers the
    // writing and the reading together.
    Loaded back = LoadFile(kFileCsv, fromPandas, messages);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Cell(*back.wb, 0, 1), "Date");
    // The ISO date turns into the table's own form, (year - 1900) * 10000 + month * 100 + day:
    // 2024-01-31 gives 124 * 10000 + 131 = 1240131.
    EXPECT_EQ(Cell(*back.wb, 1, 1), "1240131");
    EXPECT_EQ(Cell(*back.wb, 2, 2), "2.5");
    EXPECT_EQ(Cell(*back.wb, 1, 3), "a;b");
    EXPECT_EQ(Cell(*back.wb, 2, 3), "q\"r");
    EXPECT_EQ(back.wb->roles[kRoleDate], 0);
    EXPECT_EQ(back.wb->roles[kRoleClose], 1);
}

// Runs a python script with pandas on the arguments; true when it exits 0.
bool RunPandas(const std::string& python, const std::filesystem::path& script,
               const std::vector<std::filesystem::path>& args) {
    std::string cmd = python + " " + script.string();
    // The single quotes keep a path with blanks together as one argument when the shell splits the
    // command.
    for (const auto& a : args)
        cmd += " '" + a.string() + "'";
    const int rc = std::system(cmd.c_str());
    return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
}

TEST(CsvWriter, DateAndTimeCellsAsIsoAndClockTimes) {
    // One cell text with both readings expected of it, as a date and as a clock time. No row
    // expects both.
    struct Case {
        const char* cell;
        const char* date; // "" when it is none
        const char* time;
    };
    // Up to seven digits count years from 1900: 9991231 is 999 + 1900 = 2899, and 930 is year 0,
    // so 1900-09-30. Eight digits carry the full year, so 12401021 lies in 1240. A day must exist:
    // 29 February passes in 2000 but not in 1999 or 2023. Times need one dot, with minutes and
    // optional seconds after it: 14.0515 is 14:05:15, and seconds of 00 are not shown, so 9.3000
    // is 09:30.
    const Case cases[] = {
        {"1240102", "2024-01-02", ""},
        {"950321  ", "1995-03-21", ""},
        {"1000229", "2000-02-29", ""},
        {"990229", "", ""},
        {"1241301", "", ""},
        {"9991231", "2899-12-31", ""},
        {"12401021", "1240-10-21", ""},
        {"20240102", "2024-01-02", ""},
        {"2024-01-02  ", "2024-01-02", ""},
        {"20230229", "", ""},
        {"abc", "", ""},
        {"9.30", "", "09:30"},
        {"09.30", "", "09:30"},
        {"14.0515", "", "14:05:15"},
        {"9.3000  ", "", "09:30"},
        {"23.59", "", "23:59"},
        {"24.00", "", ""},
        {"9.61", "", ""},
        {"930", "1900-09-30", ""},
        {"0.00", "", "00:00"},
        {"9.30.1", "", ""},
    };
    for (const Case& c : cases) {
        // Both functions return an empty optional for a cell they cannot read. It is turned into
        // "" so that one comparison serves for hits and misses.
        EXPECT_EQ(IsoDateOfCell(c.cell).value_or(""), c.date) << c.cell;
        EXPECT_EQ(ClockTimeOfCell(c.cell).value_or(""), c.time) << c.cell;
    }
}

// A table as a reader of market data leaves it: a date and a time column,
// and the rows a MetaStock load adds as room after the data, into which an
// indicator has written values but which have no date.
std::unique_ptr<Workbook> DatedTable() {
    auto wb =
        TableOf({"date", "time", "close", "rsi"}, {{"1240102", "09.30", "1.5000  ", "empty"},
                                                   {"1240102", "14.0515", "2.0000  ", "55.0000 "},
                                                   {"991231", "00.00", "2.5000  ", "60.0000 "},
                                                   {"", "", "", "61.0000 "},
                                                   {"empty", "", "", "62.0000 "}});
    // Roles are cleared first so that the three set below are the only ones, whatever TableOf gave
    // the table.
    wb->roles = kNoRoles;
    wb->roles[kRoleDate] = 0;
    wb->roles[kRoleTime] = 1;
    wb->roles[kRoleClose] = 2;
    return wb;
}

TEST(CsvWriter, DatesAndTimesReadBackToTheSameCellsAndRoomRowsAreLeftOut) {
    auto wb = DatedTable();
    // Rows 4 and 5 have rsi values but no date, one blank and one "empty", so the last dated row
    // is 3. The writer stops there, which is why 61 and 62 are absent from the bytes below.
    EXPECT_EQ(LastDatedRow(*wb), 3);
    EXPECT_EQ(CsvFileBytes(*wb), "date,time,close,rsi\r\n"
                                 "2024-01-02,09:30,1.5000,\r\n"
                                 "2024-01-02,14:05:15,2.0000,55.0000\r\n"
                                 "1999-12-31,00:00,2.5000,60.0000\r\n");
    ScratchDir dir;
    RecordingMessages messages;
    const auto path = dir / "dated.csv";
    ASSERT_TRUE(WriteCsvFile(*wb, path, messages));
    Loaded back = LoadFile(kFileCsv, path, messages);
    ASSERT_TRUE(back.ok);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
    // Header plus three dated rows. The comparison below holds only if the reader undoes the
    // writer's forms: 14:05:15 must return as 14.0515 and 1999-12-31 as 991231.
    ASSERT_EQ(back.wb->rowCount, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c <= 4; ++c)
            // A missing value comes back as an empty cell.
            EXPECT_EQ(Cell(*back.wb, r, c),
                      IsMissing(TrimmedCell(*wb, r, c)) ? "" : TrimmedCell(*wb, r, c))
                << r << "," << c;
    EXPECT_EQ(back.wb->roles[kRoleDate], 0);
    EXPECT_EQ(back.wb->roles[kRoleTime], 1);
    EXPECT_EQ(back.wb->roles[kRoleClose], 2);

    // Without a date column every row counts.
    wb->roles[kRoleDate] = -1;
    // A role of -1 means that no column has it. The count then runs to the end of the table and
    // takes in the two rows without a date.
    EXPECT_EQ(LastDatedRow(*wb), 5);
}

// Rows of one day share their date cell; the writer must still follow
// every change, to another date, to a cell that is no date and back, and
// for dates held as texts and as numbers alike.
TEST(CsvWriter, RepeatedDateCellsFollowEveryChange) {
    // 12401031 follows 1240103 because the two share their first seven characters. A writer that
    // compared only that much would repeat 2024-01-03 instead of writing 1240-10-31.
    const std::vector<std::string> dates = {"1240102", "1240102", "abc",      "abc",
                                            "1240102", "1240103", "12401031", "1240103"};
    const char* expected = "date,close\r\n"
                           "2024-01-02,1\r\n2024-01-02,2\r\nabc,3\r\nabc,4\r\n"
                           "2024-01-02,5\r\n2024-01-03,6\r\n1240-10-31,7\r\n2024-01-03,8\r\n";
    std::vector<std::vector<std::string>> rows;
    // The close column simply counts the rows, so a date written against the wrong row shows up at
    // once.
    for (std::size_t i = 0; i < dates.size(); ++i)
        rows.push_back({dates[i], std::to_string(i + 1)});
    auto texts = TableOf({"date", "close"}, rows);
    texts->roles = kNoRoles;
    texts->roles[kRoleDate] = 0;
    texts->roles[kRoleClose] = 1;
    EXPECT_EQ(CsvFileBytes(*texts), expected);

    // The same dates as a column of whole numbers (as a reader keeps them).
    auto numbers = TableOf({"date", "close"}, rows);
    numbers->roles = texts->roles;
    // A float holds whole numbers exactly up to 16777216, so these dates lose nothing.
    const float days[] = {1240102, 1240102, 1240103, 1240103};
    // Rows 5 to 7 take the last three values: 1240102, 1240103 and 1240103. Rows 1 and 2 get
    // theirs in the next call. Rows 3, 4 and 8 stay texts, so the column switches between numbers
    // and texts, and the 12401031 of row 7 is replaced.
    numbers->data.SetColumnNumbers(1, 5, days + 1, 3, 0, 0);
    numbers->data.SetColumnNumbers(1, 1, days, 2, 0, 0);
    EXPECT_EQ(CsvFileBytes(*numbers), "date,close\r\n"
                                      "2024-01-02,1\r\n2024-01-02,2\r\nabc,3\r\nabc,4\r\n"
                                      "2024-01-02,5\r\n2024-01-03,6\r\n2024-01-03,7\r\n"
                                      "2024-01-03,8\r\n");
}

TEST(CsvWriter, PandasReadsDatesEncodingAndHeaderAsMeant) {
    const std::string python = PandasPython();
    if (python.empty())
        GTEST_SKIP() << "python3-pandas is not installed: the pandas checks are not run";
    ScratchDir dir;
    RecordingMessages messages;
    // Dates and times, and the room rows left out.
    auto dated = DatedTable();
    // 8-bit labels and cells of the older formats beside UTF-8 ones.
    auto latin = TableOf({"Kurs\xE4nderung", "Z\xC3\xBCrich", "caf\xE9 \xE0 \x80"},
                         {{"1.5", "M\xFCnchen", "\xC3\xA9t\xC3\xA9"}, {"2.5", "\xFF", "x\xC3"}});
    // A column that looks ahead: named beside the file, not in it.
    auto noted = TableOf({"date", "close", "bbands"},
                         {{"1240102", "1.5", "1.4"}, {"1240103", "1.6", "1.5"}});
    noted->roles = kNoRoles;
    noted->roles[kRoleDate] = 0;
    noted->roles[kRoleClose] = 1;
    // The column is counted from 1 here, so 3 is bbands, whereas the roles above count from 0.
    noted->data.SetColumnLooksAhead(3, true);
    const auto datedPath = dir / "dated.csv", latinPath = dir / "latin.csv",
               notedPath = dir / "noted.csv";
    ASSERT_TRUE(WriteCsvFile(*dated, datedPath, messages));
    // Cells that are valid UTF-8 must pass through unchanged; in others each byte above 127
    // becomes the character of the same number. Thus \xE4 turns into U+00E4, \x80 into U+0080, and
    // the lone \xC3 after x into U+00C3. The choice is made cell by cell, as the second label is
    // UTF-8 between two that are not.
    ASSERT_TRUE(WriteCsvFile(*latin, latinPath, messages));
    ASSERT_TRUE(WriteCsvFile(*noted, notedPath, messages, nullptr, true));
    // The columns file takes the CSV's name with .columns.json in place of .csv. The plain call
    // for dated.csv must leave none behind.
    ASSERT_TRUE(std::filesystem::exists(dir / "noted.columns.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dated.columns.json"));
    const auto script = dir.Write("check.py", R"(import json, math, sys
import pandas as pd
dated, latin, noted, sidecar = sys.argv[1:5]
df = pd.read_csv(dated)
assert list(df.columns) == ["date", "time", "close", "rsi"], list(df.columns)
assert df.shape == (3, 4), df.shape
assert df["date"].tolist() == ["2024-01-02", "2024-01-02", "1999-12-31"], df["date"].tolist()
assert df["time"].tolist() == ["09:30", "14:05:15", "00:00"], df["time"].tolist()
assert df["date"].isna().sum() == 0
parsed = pd.read_csv(dated, parse_dates=["date"])
assert str(parsed["date"].dtype).startswith("datetime64"), parsed["date"].dtype
assert parsed["date"][2] == pd.Timestamp("1999-12-31")
assert math.isnan(df["rsi"][0]) and df["rsi"][2] == 60.0
df = pd.read_csv(latin)
assert list(df.columns) == ["Kurs\u00e4nderung", "Z\u00fcrich", "caf\u00e9 \u00e0 \u0080"], list(df.columns)
assert df.iloc[0].tolist() == [1.5, "M\u00fcnchen", "\u00e9t\u00e9"], df.iloc[0].tolist()
assert df.iloc[1].tolist() == [2.5, "\u00ff", "x\u00c3"], df.iloc[1].tolist()
df = pd.read_csv(noted)
assert list(df.columns) == ["date", "close", "bbands"], list(df.columns)
assert df.shape == (2, 3), df.shape
with open(sidecar, encoding="utf-8") as f:
    columns = json.load(f)["columns"]
assert columns == [
    {"column": "A", "label": "date", "role": "date", "lookAhead": False},
    {"column": "B", "label": "close", "role": "close", "lookAhead": False},
    {"column": "C", "label": "bbands", "role": None, "lookAhead": True},
], columns
)");
    // The order must match the script's unpacking of sys.argv[1:5]: dated, latin, noted, sidecar.
    EXPECT_TRUE(
        RunPandas(python, script, {datedPath, latinPath, notedPath, dir / "noted.columns.json"}))
        << "pandas check failed";
}

} // namespace
