// The CSV reader on a table of awkward files: quoting, separators, decimal
// commas, header rows, dates in each form, line ends, and files that are
// not sound (read as far as they are, with one warning naming the line).

#include "formats/CsvReader.h"

#include "TextTestSupport.h"
#include "formats/FileTypes.h"
#include "formats/TextReaders.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Short dates in the workbook carry trailing blanks, as in the cell "11201 " for 1 December 1901,
// so expected texts can be written without them. Leading blanks stay, and a text of blanks alone
// becomes empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// The grid as text: row 0 to the last row, columns 1 to the last used,
// cells separated by '|', rows by '\n'.
std::string Table(const Workbook& wb) {
    // Trailing blanks of a cell are kept here, so an expected table has to spell them out, as
    // "11201 |8" does. Row 0 holds the column names, not data.
    std::string out;
    for (std::int32_t r = 0; r < wb.rowCount; ++r) {
        for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c) {
            // The bar goes before each column but the first, so three empty cells still show as
            // "||" and a lost column changes the text.
            if (c > 1) out.push_back('|');
            out.append(wb.data.Cell(r, c));
        }
        out.push_back('\n');
    }
    return out;
}

// One file with what its load must give. TEST_P checks each member, so a case that leaves the
// roles out still claims something: that no column got them.
struct CsvCase {
    const char* name;
    std::string bytes;
    std::string table;   // Table() of the loaded workbook
    std::string warning; // a part of the one warning, or "" for none
    // Roles count columns from 0 and -1 means none, while Cell counts from 1. A Close in the third
    // column is role 2 but cell column 3.
    std::int16_t dateRole = -1;
    // The index is that of the loaded table, not of the file. For "time stamp,price" the clock
    // times get a column of their own, which moves price from 1 to 2.
    std::int16_t closeRole = -1;
};

// gtest finds this through the argument's namespace, so it must stay beside CsvCase. Without it a
// failing case would be printed as the raw bytes of the struct.
void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvFiles : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvFiles, ReadAsTheWorkbookShowsThem) {
    const CsvCase& c = GetParam();
    RecordingMessages messages;
    Loaded l = LoadText(kFileCsv, c.bytes, messages);
    // Files that are not sound must load too. A failed ASSERT leaves the test here, before l.wb is
    // used.
    ASSERT_TRUE(l.ok) << c.name;
    EXPECT_EQ(Table(*l.wb), c.table) << c.name;
    const auto texts = messages.Texts();
    if (c.warning.empty()) {
        EXPECT_TRUE(texts.empty()) << c.name << ": " << (texts.empty() ? "" : texts[0]);
    } else {
        // A second warning fails the case as much as a missing one, and the ASSERT keeps texts[0]
        // from being read out of an empty list.
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_NE(texts[0].find(c.warning), std::string::npos) << c.name << ": " << texts[0];
    }
    EXPECT_EQ(l.wb->roles[kRoleDate], c.dateRole) << c.name;
    EXPECT_EQ(l.wb->roles[kRoleClose], c.closeRole) << c.name;
    // Table walks the grid by rowCount, so a count that differs from the grid's own size would
    // hide rows or read past them.
    EXPECT_EQ(l.wb->rowCount, l.wb->data.Rows());
    EXPECT_EQ(l.wb->columnCount, l.wb->data.Cols());
}

INSTANTIATE_TEST_SUITE_P(
    Awkward, CsvFiles,
    ::testing::Values(
        CsvCase{"plain", "Date,Open,Close\n2024-01-31,1.5,2\n2024-02-01,3,4\n",
                "Date|Open|Close\n1240131|1.5|2\n1240201|3|4\n", "", 0, 2},
        CsvCase{"quotes with separators and line breaks inside",
                "name,note\n\"a,b\",\"two\nlines\"\n\"say \"\"hi\"\"\",x\n",
                "name|note\na,b|two\nlines\nsay \"hi\"|x\n", ""},
        CsvCase{"decimal comma with semicolons",
                "Datum;Schluss\n31.01.2024;1,5\n01.02.2024;-2,25\n",
                "Datum|Schluss\n1240131|1.5\n1240201|-2.25\n", "", 0, 1},
        CsvCase{"a header only", "date,open,close\n", "date|open|close\n||\n", "", 0, 2},
        CsvCase{"ISO dates with times",
                "time stamp,price\n2024-01-31 09:30,1\n2024-01-31T16:00:05,2\n",
                "time stamp|time|price\n1240131|09.30|1\n1240131|16.0005|2\n", "", 0, 2},
        CsvCase{"day.month.year", "d;v\n1.2.1999;7\n", "d|v\n990201|7\n", "", 0, 1},
        CsvCase{"month/day/year", "d,v\n01/31/2024,7\n12/1/1901,8\n", "d|v\n1240131|7\n11201 |8\n",
                "", 0, 1},
        CsvCase{"Windows line ends and a byte-order mark",
                "\xEF\xBB\xBF"
                "a,b\r\n1,2\r\n3,4\r\n",
                "a|b\n1|2\n3|4\n", ""},
        CsvCase{"no line end at the end, blank lines between", "a,b\n\n1,2\n\n3,4",
                "a|b\n1|2\n3|4\n", ""},
        CsvCase{"tab separated, no header", "1\t2\t3\n4\t5\t6\n", "A|B|C\n1|2|3\n4|5|6\n", ""},
        CsvCase{"empty fields are missing cells", "a,b,c\n1,,3\n,,\n", "a|b|c\n1||3\n||\n", ""},
        CsvCase{"a workbook's own date cells keep their text", "date,close\n1240131,5\n",
                "date|close\n1240131|5\n", "", 0, 1},
        CsvCase{"market labels give their roles",
                "Date,High,Low,Close,Volume\n2024-01-02,3,1,2,9\n",
                "Date|High|Low|Close|Volume\n1240102|3|1|2|9\n", "", 0, 3},
        // Not sound: read as far as it is, one warning naming the first bad line.
        CsvCase{"ragged rows", "a,b,c\n1,2,3\n4,5\n6,7,8,9\n", "a|b|c|D\n1|2|3|\n4|5||\n6|7|8|9\n",
                "line 3 "},
        CsvCase{"stray quote inside a field", "a,b\n1,2\nx\"y,3\n", "a|b\n1|2\nx\"y|3\n",
                "line 3 "},
        CsvCase{"text after a closing quote", "a,b\n\"x\"y,1\n", "a|b\nxy|1\n", "line 2 "},
        CsvCase{"a quote that never closes", "a,b\n1,2\n\"3,4\n5,6\n", "a|b\n1|2\n\"3|4\n5|6\n",
                "line 3 "},
        CsvCase{"mixed decimal marks", "d;v\nx;1,5\ny;2.5\nz;3,5\n", "d|v\nx|1.5\ny|2.5\nz|3.5\n",
                "line 3 "},
        CsvCase{"a date not in the column's form",
                "date,v\n2024-01-31,1\n2024-02-01,2\n2024-02-02,3\n31.01.2024,4\n",
                "date|v\n1240131|1\n1240201|2\n1240202|3\n31.01.2024|4\n", "line 5 ", 0, 1}),
    [](const ::testing::TestParamInfo<CsvCase>& row) {
        // gtest takes letters, digits and underscores in a test name, so "month/day/year" becomes
        // month_day_year. Two case names that differ only in their punctuation would collide and
        // stop the suite, so keep them apart in their letters.
        std::string n;
        // The cast matters for bytes above 127: where char is signed they are negative, and
        // isalnum is undefined for those.
        for (const char* p = row.param.name; *p; ++p)
            n.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return n;
    });

TEST(CsvReader, HundredThousandColumnsAreCutAtTheColumnLimit) {
    std::string line;
    for (int i = 0; i < 100000; ++i) {
        // No comma before field 0, otherwise the line would start with an empty field and each
        // digit would move one column to the right.
        if (i) line.push_back(',');
        line.append(std::to_string(i % 10));
    }
    // Both lines are digits, so neither is taken as a header: they become rows 1 and 2 below the
    // made-up names in row 0.
    const std::string bytes = line + "\n" + line + "\n";
    RecordingMessages messages;
    Loaded l = LoadText(kFileCsv, bytes, messages);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.wb->lastUsedColumn, kCsvColumnLimit);
    // Column c holds field c - 1, counted from 0, whose digit is (c - 1) % 10. Column 12, for one,
    // holds "1".
    EXPECT_EQ(Cell(*l.wb, 2, kCsvColumnLimit), std::to_string((kCsvColumnLimit - 1) % 10));
    // Both lines are too long, yet there is a single message, and it names the first of them.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("line 1 "), std::string::npos) << messages.Texts()[0];
}

TEST(CsvReader, RecordsLongerThanTheFirstBufferAndAcrossItsEnd) {
    // A quoted field of 3 MiB with line breaks, and many rows after it, so
    // records straddle every refill of the reader's window.
    std::string big(3u << 20, 'x');
    // The first break is at index 0, so the field opens with a line end. All of them lie between
    // quotes and must come back as part of the value.
    for (std::size_t i = 0; i < big.size(); i += 1000)
        big[i] = '\n';
    std::string bytes = "a,b\n\"" + big + "\",1\n";
    for (int r = 0; r < 200000; ++r)
        bytes += std::to_string(r) + ",\"q" + std::to_string(r) + "\"\n";
    RecordingMessages messages;
    Loaded l = LoadText(kFileCsv, bytes, messages);
    ASSERT_TRUE(l.ok);
    // The one text in a column of numbers is named, nothing else.
    ASSERT_EQ(messages.Texts().size(), 1u);
    // The number is the line where the record starts. The field itself runs over more than three
    // thousand line ends, and the count must not be taken from its last line.
    EXPECT_NE(messages.Texts()[0].find("line 2 of the CSV file holds a value that is no number"),
              std::string::npos)
        << messages.Texts()[0];
    // One header row, the long record and 200000 short ones.
    EXPECT_EQ(l.wb->rowCount, 200002);
    EXPECT_EQ(Cell(*l.wb, 1, 1), big);
    // Short record r lands in row r + 2, after the header and the long record: 199999 is in row
    // 200001, and row 1000 holds 998.
    EXPECT_EQ(Cell(*l.wb, 200001, 2), "q199999");
    EXPECT_EQ(Cell(*l.wb, 1000, 1), "998");
}

TEST(CsvReader, DetectsSeparatorMarkHeaderAndDateColumn) {
    struct Row {
        const char* sample;
        char delimiter;
        bool decimalComma, header;
        CsvDateFormat format;
        int dateColumn;
        bool time;
    } rows[] = {
        {"Date,Open\n2024-01-31,1.5\n", ',', false, true, CsvDateFormat::Iso, 0, false},
        {"x;Datum;Kurs\na;31.01.2024;1,5\nb;01.02.2024;2,5\n", ';', true, true,
         CsvDateFormat::DayMonthYear, 1, false},
        {"1\t01/31/2024 10:00\t3\n", '\t', false, false, CsvDateFormat::MonthDayYear, 1, true},
        {"a|b\n1|2\n", '|', false, true, CsvDateFormat::None, -1, false},
        {"single\n1\n2\n", ',', false, true, CsvDateFormat::None, -1, false},
        {"", ',', false, true, CsvDateFormat::None, -1, false},
    };
    for (const Row& r : rows) {
        // The true says that the sample is the complete text and not just the start of a longer
        // file.
        const CsvOptions o = DetectCsvOptions(r.sample, true);
        EXPECT_EQ(o.delimiter, r.delimiter) << r.sample;
        EXPECT_EQ(o.decimalComma, r.decimalComma) << r.sample;
        EXPECT_EQ(o.header, r.header) << r.sample;
        EXPECT_EQ(o.dateFormat, r.format) << r.sample;
        // Counted from 0, with -1 for no date column: Datum, the second name in the semicolon
        // sample, gives 1.
        EXPECT_EQ(o.dateColumn, r.dateColumn) << r.sample;
        EXPECT_EQ(o.timeColumn, r.time) << r.sample;
    }
    // What is fixed stays.
    CsvChoice fixed;
    // Left to itself, detection gives a comma, a header and ISO dates for this text, as the first
    // row above shows. Each fixed value contradicts that, so a choice that gets overruled fails
    // the test.
    fixed.delimiter = ';';
    fixed.header = false;
    fixed.dateFormat = CsvDateFormat::None;
    const CsvOptions o = DetectCsvOptions("Date,Open\n2024-01-31,1.5\n", true, fixed);
    EXPECT_EQ(o.delimiter, ';');
    EXPECT_FALSE(o.header);
    EXPECT_EQ(o.dateFormat, CsvDateFormat::None);
}

TEST(CsvReader, DatesInEachFormAndTheirLimits) {
    // A null date means the text must be refused as a whole, and a null time that the result
    // carries no time. Years run from 1900 to 2899, which is 0 to 999 after taking off 1900.
    // Leading zeros drop out, so 1905-06-07 is 50607. Fractions of a second and the zone letter
    // are accepted but do not reach the time text: 23:59:59.5Z gives 23.5959.
    struct Row {
        const char* text;
        CsvDateFormat format;
        const char* date; // nullptr: not a date
        const char* time;
    } rows[] = {
        {"2024-01-31", CsvDateFormat::Iso, "1240131", nullptr},
        {" 1999-12-31 ", CsvDateFormat::Iso, "991231", nullptr},
        {"2000-02-29", CsvDateFormat::Iso, "1000229", nullptr},
        {"1900-02-29", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-13-01", CsvDateFormat::Iso, nullptr, nullptr},
        {"1899-12-31", CsvDateFormat::Iso, nullptr, nullptr},
        {"2899-12-31", CsvDateFormat::Iso, "9991231", nullptr},
        {"2024-01-31T23:59:59.5Z", CsvDateFormat::Iso, "1240131", "23.5959"},
        {"2024-01-31 24:00", CsvDateFormat::Iso, nullptr, nullptr},
        {"31.01.2024 7:05", CsvDateFormat::DayMonthYear, "1240131", "07.05"},
        {"31/01/2024", CsvDateFormat::MonthDayYear, nullptr, nullptr},
        {"01/31/2024", CsvDateFormat::MonthDayYear, "1240131", nullptr},
        {"01/31/2024x", CsvDateFormat::MonthDayYear, nullptr, nullptr},
        {"2024-01-31", CsvDateFormat::None, nullptr, nullptr},
        // Near the common form, each read as the grammar has it.
        {"2024-1-31", CsvDateFormat::Iso, "1240131", nullptr},
        {"2024-01-3", CsvDateFormat::Iso, "1240103", nullptr},
        {"2024-01-3x", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-0a-01", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-01-311", CsvDateFormat::Iso, nullptr, nullptr},
        {"20240-1-01", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024/01/31", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-02-30", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-00-10", CsvDateFormat::Iso, nullptr, nullptr},
        {"2024-01-31 9:30", CsvDateFormat::Iso, "1240131", "09.30"},
        {"1905-06-07", CsvDateFormat::Iso, "50607", nullptr},
    };
    for (const Row& r : rows) {
        const std::optional<CsvDate> d = ParseCsvDate(r.text, r.format);
        // Refused texts end here, because the checks below read through the optional.
        if (!r.date) {
            EXPECT_FALSE(d) << r.text;
            continue;
        }
        ASSERT_TRUE(d) << r.text;
        EXPECT_EQ(Trimmed(WorkbookDateText(*d)), r.date) << r.text;
        EXPECT_EQ(d->hasTime, r.time != nullptr) << r.text;
        if (r.time) {
            EXPECT_EQ(WorkbookTimeText(*d), r.time) << r.text;
        }
    }
}

TEST(CsvReader, StopsAtTheRowLimitOfThePreview) {
    std::string bytes = "a\n";
    // Twice as many rows as the limit of 50 passed below, so the reader has to stop in the middle
    // of the bytes.
    for (int i = 0; i < 100; ++i)
        bytes += std::to_string(i) + "\n";
    Workbook wb;
    wb.InitialUpdate(nullptr);
    RecordingMessages messages;
    ASSERT_TRUE(
        ReadCsvBytes(wb, bytes, DetectCsvOptions(bytes, true), LoadRequest{}, messages, 50));
    // The header comes on top of the limit: 50 data rows and row 0 make 51. Row r holds r - 1, so
    // the last one kept is "49".
    EXPECT_EQ(wb.data.Rows(), 51);
    EXPECT_EQ(wb.data.Cell(50, 1), "49");
}

// A file longer than the grid holds gives the grid's rows, the first ones
// (the limit lowered here: the grid's own is two thousand million rows).
TEST(CsvReader, StopsAtTheRowLimitOfTheGrid) {
    // The limit outlives the workbooks, so it has to be taken back. The destructor does that even
    // when an ASSERT leaves the test early; otherwise later tests would read ten rows at most.
    struct Lowered {
        Lowered() { SetCsvRowLimit(10); }
        ~Lowered() { SetCsvRowLimit(0); }
    } lowered;
    // One below the limit, the limit itself, one above and far above, to catch a count that is off
    // by one at the edge.
    for (int rows : {9, 10, 11, 40}) {
        std::string bytes = "a\n";
        for (int i = 0; i < rows; ++i)
            bytes += std::to_string(i) + "\n";
        Workbook wb;
        wb.InitialUpdate(nullptr);
        RecordingMessages messages;
        ASSERT_TRUE(ReadCsvBytes(wb, bytes, DetectCsvOptions(bytes, true), LoadRequest{}, messages))
            << rows;
        // With 40 rows 10 are kept, the grid has 11 with its header, and row 10 holds "9". With 9
        // rows nothing is cut and row 9 holds "8".
        const int kept = std::min(rows, 10);
        EXPECT_EQ(wb.data.Rows(), kept + 1) << rows;
        EXPECT_EQ(wb.data.Cell(kept, 1), std::to_string(kept - 1)) << rows;
    }
}

TEST(CsvReader, FailsWithTheReadersMessage) {
    ScratchDir dir;
    RecordingMessages messages;
    Loaded missing = LoadFile(kFileCsv, dir / "none.csv", messages);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpenFile});
    // Without this the list would still hold the first load's message, and the comparison below
    // would see two.
    messages.Clear();
    // A folder exists but cannot be read as a file, and has to give the same message as a missing
    // one.
    Loaded folder = LoadFile(kFileCsv, dir.Path(), messages);
    EXPECT_FALSE(folder.ok);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpenFile});
}

TEST(CsvReader, StepMessagesAndCancelThroughProgress) {
    std::string bytes = "a,b\n";
    for (int i = 0; i < 40000; ++i)
        bytes += "1,2\n";
    ScratchDir dir;
    const auto path = dir.Write("p.csv", bytes);
    RecordingMessages messages;
    // The last argument asks for the step messages. The loads above leave it out, and their lists
    // hold warnings or errors alone.
    Loaded l = LoadFile(kFileCsv, path, messages, true);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Loading CSV data file.", "OK - CSV data file loaded."}));

    auto wb = MakeTextWorkbook(kFileCsv, "p.csv", 0);
    LoadRequest request = MakeFileRequest(kFileCsv, dir.Path(), "p.csv", false);
    // Returning false from the progress call cancels the load.
    request.progress = [](std::uint64_t, std::uint64_t) { return false; };
    messages.Clear();
    // The function given to InitialUpdate does the reading, and its result is found in loadResult
    // afterwards. A cancelled load gives false like a failed one but leaves no message, which is
    // how the two differ here.
    wb->InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, messages); });
    EXPECT_FALSE(wb->loadResult);
    EXPECT_TRUE(messages.Texts().empty());
}

} // namespace
