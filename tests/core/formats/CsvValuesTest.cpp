// What the CSV reader makes of the values themselves: the texts that mean a
// missing value, thousands separators, numbers that stay text in a column
// of numbers, dates the workbook cannot hold, clock times, UTF-16 files.

#include "TextTestSupport.h"
#include "formats/CsvReader.h"
#include "formats/FileTypes.h"
#include "formats/TextReaders.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// The column's cells from row 1 on, '|' between them.
std::string Column(const Workbook& wb, int c) {
    // Starts below the header and takes off trailing blanks, so a 1999 date compares as plain
    // "991231". Missing values are empty cells and show as bars side by side: "1240102||1240104"
    // has an empty second row.
    std::string out;
    for (std::int32_t r = 1; r < wb.rowCount; ++r) {
        if (r > 1) out.push_back('|');
        std::string cell(wb.data.Cell(r, c));
        while (!cell.empty() && cell.back() == ' ')
            cell.pop_back();
        out += cell;
    }
    return out;
}

// Loads bytes with what the user fixed; the rest detected as tavo-batch does.
Loaded LoadCsv(const std::string& bytes, const CsvChoice& fixed, RecordingMessages& m) {
    // The folder must outlive both the sampling and the load, as each of them reads the file from
    // it.
    ScratchDir dir;
    const auto path = dir.Write("in.csv", bytes);
    Loaded out;
    out.wb = MakeTextWorkbook(kFileCsv, "in.csv", 0);
    LoadRequest request = MakeFileRequest(kFileCsv, dir.Path(), "in.csv", false);
    std::string sample;
    bool complete = false;
    // Detection sees no more than the first kCsvSampleBytes. The complete flag tells it whether
    // that was the whole file, so that a last line cut short can be told from a real one.
    ReadFileStart(path, kCsvSampleBytes, sample, &complete);
    // This has to come before the load, which takes its options from the request. What fixed sets
    // wins over what the sample suggests.
    request.csv = DetectCsvOptions(sample, complete, fixed);
    out.wb->InitialUpdate([&](Workbook& wb) { return ReadDataFile(wb, request, m); });
    out.ok = out.wb->loadResult;
    return out;
}

// An empty fixed leaves everything to detection. The column counts from 1, as Cell does, and is
// the one column compared.
struct ValueCase {
    const char* name;
    std::string bytes;
    CsvChoice fixed;
    int column;
    std::string cells;   // Column(column)
    std::string warning; // a part of the one message, "" for none
};

void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

class CsvValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CsvValues, ReadAsMeant) {
    const ValueCase& c = GetParam();
    RecordingMessages m;
    Loaded l = LoadCsv(c.bytes, c.fixed, m);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(Column(*l.wb, c.column), c.cells);
    const auto texts = m.Texts();
    if (c.warning.empty()) {
        // The text after << is evaluated only when the check fails, and then texts has a first
        // element.
        EXPECT_TRUE(texts.empty()) << texts[0];
    } else {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find(c.warning), std::string::npos) << texts[0];
    }
}

// An empty list is a choice of its own: with Na({}) the field "null" stays text, while a CsvChoice
// left alone uses the default set and makes it a missing value.
CsvChoice Na(std::vector<std::string> values) {
    CsvChoice c;
    c.naValues = std::move(values);
    return c;
}
// Passing '\0' fixes that there is no separator, which is not the same as leaving it open:
// "1.002,50" then stays text, while detection would make it 1002.50.
CsvChoice Thousands(char t) {
    CsvChoice c;
    c.thousands = t;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, CsvValues,
    ::testing::Values(
        ValueCase{"pandas' missing values and a dash",
                  "d,v\n2024-01-02,10\n2024-01-03,NA\n2024-01-04,null\n2024-01-05,N/A\n"
                  "2024-01-08,#N/A\n2024-01-09,NaN\n2024-01-10,nan\n2024-01-11,NULL\n"
                  "2024-01-12,-\n2024-01-15,\n2024-01-16, NA \n2024-01-17,\"NA\"\n2024-01-18,10\n",
                  {},
                  2,
                  "10||||||||||||10",
                  ""},
        ValueCase{"a missing date is an empty date cell",
                  "d,v\n2024-01-02,1\nNA,2\n2024-01-04,3\n",
                  {},
                  1,
                  "1240102||1240104",
                  ""},
        ValueCase{"negative numbers are no dash", "v\n-1\n-\n-0.5\n-nan\n", {}, 1, "-1||-0.5|", ""},
        ValueCase{"a set of one's own replaces the defaults", "v\n1\nNA\n?\n2\n3\n4\n",
                  Na({"?", "x"}), 1, "1|NA||2|3|4",
                  "line 3 of the CSV file holds a value that is no number"},
        ValueCase{"the empty set leaves only empty fields missing",
                  "v,w\n1,a\nnull,b\n,c\n2,d\n3,e\n", Na({}), 1, "1|null||2|3", "line 3 "},
        ValueCase{"grouped with a decimal comma",
                  "d;v\n02.01.2024;1.002,50\n03.01.2024;-1.234.567,5\n04.01.2024;999,25\n"
                  "05.01.2024;1.000\n",
                  {},
                  2,
                  "1002.50|-1234567.5|999.25|1000",
                  ""},
        ValueCase{"grouped with a point, quoted between commas",
                  "d,v\n2024-01-02,\"1,000.00\"\n2024-01-03,\"12,345\"\n2024-01-04,7.5\n",
                  {},
                  2,
                  "1000.00|12345|7.5",
                  ""},
        ValueCase{"grouped with a point between tabs",
                  "v\tw\n1,000.25\t1\n2,000,000\t2\n",
                  {},
                  1,
                  "1000.25|2000000",
                  ""},
        ValueCase{"blanks as the thousands separator", "v;w\n1 000,5;1\n12 000;2\n", Thousands(' '),
                  1, "1000.5|12000", ""},
        ValueCase{"no thousands separator: grouped numbers stay text and are named",
                  "d;v\n02.01.2024;1,5\n03.01.2024;2,5\n04.01.2024;1.002,50\n05.01.2024;3,5\n",
                  Thousands('\0'), 2, "1.5|2.5|1.002,50|3.5",
                  "line 4 of the CSV file holds a value that is no number"},
        ValueCase{"a whole column of grouped numbers without their separator is named",
                  "v;w\n1.002,50;a\n1.003,25;b\n", Thousands('\0'), 1, "1.002,50|1.003,25",
                  "line 2 of the CSV file holds a value that is no number"},
        ValueCase{"groups that are not three digits stay text",
                  "v\n\"1,000.5\"\n\"2,000\"\n\"3,00\"\n\"4,000\"\n5\n", Thousands(','), 1,
                  "1000.5|2000|3,00|4000|5", "line 4 "},
        ValueCase{"a text in a column of numbers is named once",
                  "a,b\n1,x\n2,y\n3,n.a.\noops,z\n5,w\n",
                  {},
                  1,
                  "1|2|3|oops|5",
                  "line 5 "},
        ValueCase{"a column of texts is no column of numbers",
                  "a,b\nx,1\ny,2\n3,3\n",
                  {},
                  1,
                  "x|y|3",
                  ""},
        ValueCase{"clock times read back to time cells",
                  "date,time,close\n2024-01-02,09:30,5\n2024-01-02,16:00:05,6\n2024-01-03,,7\n",
                  {},
                  2,
                  "09.30|16.0005|",
                  ""},
        ValueCase{"ISO dates as the CSV writer writes them read back to date cells",
                  "date,time,close\r\n2024-01-02,09:30,5\r\n1999-12-31,16:00:05,6\r\n",
                  {},
                  1,
                  "1240102|991231",
                  ""},
        ValueCase{"not a clock time stays as it is",
                  "date,Time,close\n2024-01-02,9.30,5\n2024-01-03,25:00,6\n",
                  {},
                  2,
                  "9.30|25:00",
                  ""}),
    [](const ::testing::TestParamInfo<ValueCase>& row) {
        // Each character that is no letter or digit turns into an underscore of its own, so
        // "pandas' missing" gives pandas__missing with two. Names must still differ after that.
        std::string n;
        for (const char* p = row.param.name; *p; ++p)
            n.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
        return n;
    });

TEST(CsvValues, DetectsTheThousandsSeparatorThatGoesWithTheDecimalMark) {
    struct Row {
        const char* sample;
        bool decimalComma;
        char thousands;
    } rows[] = {
        {"d;v\n02.01.2024;1.002,50\n03.01.2024;1.003,25\n", true, '.'},
        {"d,v\n2024-01-02,\"1,000.00\"\n2024-01-03,\"1,001.50\"\n", false, ','},
        {"d\tv\n2024-01-02\t1,000.00\n", false, ','},
        {"d;v\n02.01.2024;1,5\n03.01.2024;2,5\n", true, '\0'},
        {"d,v\n2024-01-02,1.5\n", false, '\0'},
        // A number that is no grouped one keeps the mark from grouping.
        {"d;v\n02.01.2024;1.002,50\n03.01.2024;1.5\n04.01.2024;1.003,5\n", true, '\0'},
    };
    for (const Row& r : rows) {
        // In "1.002,50" the comma is last and the point stands before three digits, so the point
        // groups. A '\0' in the table means that no separator was found.
        const CsvOptions o = DetectCsvOptions(r.sample, true);
        EXPECT_EQ(o.decimalComma, r.decimalComma) << r.sample;
        EXPECT_EQ(o.thousands, r.thousands) << r.sample;
    }
    // Fixed as the decimal mark: no separator.
    CsvChoice fixed;
    // The same mark cannot do both jobs, since "1,000" could then be read two ways. The decimal
    // mark wins and the separator is dropped.
    fixed.thousands = ',';
    fixed.decimalComma = true;
    EXPECT_EQ(DetectCsvOptions("a;b\n1;2\n", true, fixed).thousands, '\0');
}

TEST(CsvValues, DatesTheWorkbookCannotHoldStayTextAndAreNamed) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string dates;
        std::string message; // the whole message, "" for none
    } rows[] = {
        {"years before 1900",
         "date,close\n1850-01-02,1\n1899-12-29,2\n1900-01-02,3\n2024-01-02,4\n",
         "1850-01-02|1899-12-29|102|1240102",
         "Warning - lines 2 and 3 of the CSV file hold dates outside the years the workbook's "
         "dates hold (1900 to 2899).  Those dates were kept as text; every other date was "
         "converted."},
        {"an impossible date in a short file", "date,close\n2024-02-28,1\n2024-02-30,2\n",
         "1240228|2024-02-30",
         "Warning - line 3 of the CSV file holds a date that the calendar does not have (a day "
         "past the end of its month).  Those dates were kept as text; every other date was "
         "converted."},
        {"both, and more lines than are named",
         "date,v\n1800-01-01,1\n1801-01-01,1\n1802-01-01,1\n1803-01-01,1\n1804-01-01,1\n"
         "1805-01-01,1\n1806-01-01,1\n2023-02-29,1\n2024-01-02,1\n",
         "1800-01-01|1801-01-01|1802-01-01|1803-01-01|1804-01-01|1805-01-01|1806-01-01|2023-02-29|"
         "1240102",
         "Warning - lines 2, 3, 4, 5, 6 and 2 more of the CSV file hold dates outside the years "
         "the "
         "workbook's dates hold (1900 to 2899).  line 9 of the CSV file holds a date that the "
         "calendar does not have (a day past the end of its month).  Those dates were kept as "
         "text; every other date was converted."},
        {"day.month.year after 2899", "Datum;Kurs\n31.12.2899;1\n01.01.2900;2\n",
         "9991231|01.01.2900",
         "Warning - line 3 of the CSV file holds a date outside the years the workbook's dates "
         "hold (1900 to 2899).  Those dates were kept as text; every other date was converted."},
    };
    for (const Row& r : rows) {
        RecordingMessages m;
        Loaded l = LoadCsv(r.bytes, {}, m);
        ASSERT_TRUE(l.ok) << r.name;
        // The date role holds even in the third file, where eight of nine dates stay text.
        EXPECT_EQ(l.wb->roles[kRoleDate], 0) << r.name;
        EXPECT_EQ(Column(*l.wb, 1), r.dates) << r.name;
        ASSERT_EQ(m.Texts().size(), 1u) << r.name;
        EXPECT_EQ(m.Texts()[0], r.message) << r.name;
    }
}

TEST(CsvValues, Utf16FilesReadAsTheirText) {
    // The names bring in characters of two and three bytes in UTF-8. The literal is broken after
    // \xBC because the c that follows is a hex digit and would be read as part of the escape.
    const std::string text = "Datum;Kurs;Name\n02.01.2024;1,5;K\xC3\xBC"
                             "che\n03.01.2024;2,5;\xE2\x82\xAC\n";
    // UTF-16 of the text above, little- and big-endian.
    auto utf16 = [&](bool big, bool mark) {
        std::u16string units;
        if (mark) units.push_back(0xFEFF);
        // There is no step in the loop head: each branch moves i on by the length of its
        // character.
        for (std::size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            char32_t cp;
            // The first byte tells the length. C3 BC gives 3 << 6 | 3C = FC, and E2 82 AC gives 2
            // << 12 | 2 << 6 | 2C = 20AC. There is no branch for four bytes, so the text above
            // must not contain such characters.
            if (c < 0x80)
                cp = c, i += 1;
            else if (c < 0xE0)
                cp = (c & 0x1F) << 6 | (text[i + 1] & 0x3F), i += 2;
            else
                cp = (c & 0x0F) << 12 | (text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F), i += 3;
            // One unit per character is enough below 0x10000; anything higher would need a
            // surrogate pair.
            units.push_back(static_cast<char16_t>(cp));
        }
        std::string out;
        for (char16_t u : units) {
            // Splitting by shift and mask gives the same bytes whatever the byte order of the
            // machine. 20AC is written as 20 AC when big, AC 20 when little.
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += big ? std::string{hi, lo} : std::string{lo, hi};
        }
        return out;
    };
    RecordingMessages m;
    // The UTF-8 load is the measure for the others, so detection and conversion must end in the
    // same cells.
    Loaded plain = LoadCsv(text, {}, m);
    ASSERT_TRUE(plain.ok);
    for (bool big : {false, true})
        for (bool mark : {true, false}) {
            // Leaves three forms: little-endian with and without the mark, and big-endian with it.
            if (big && !mark) continue;
            RecordingMessages n;
            Loaded l = LoadCsv(utf16(big, mark), {}, n);
            ASSERT_TRUE(l.ok);
            EXPECT_TRUE(n.Texts().empty()) << n.Texts()[0];
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(Column(*l.wb, c), Column(*plain.wb, c)) << c;
            // Fixed texts besides the comparison, as two loads could agree and both be wrong.
            // "Datum" in row 0 also shows that the byte-order mark did not stay in the first name.
            EXPECT_EQ(Column(*l.wb, 2), "1.5|2.5");
            EXPECT_EQ(Cell(*l.wb, 0, 1), "Datum");
        }
    // A lone surrogate is no character.
    EXPECT_EQ(Utf16ToUtf8(std::string("\xFF\xFE"
                                      "a\0\x00\xD8"
                                      "b\0",
                                      8),
                          false),
              "a\xEF\xBF\xBD"
              "b");
    // UTF-16 is recognised without a mark too, as in the loop above, so ordinary text must not be
    // mistaken for it.
    bool big = false;
    EXPECT_FALSE(LooksUtf16("plain,text\n1,2\n", big));
}

TEST(CsvValues, MarksAndNamesOfTheBatchLine) {
    // A name must lead back to its mark, including '\0' for none and marks that are hard to see in
    // a command line, such as tab and blank.
    for (char c : {'\0', '\t', ',', ';', '.', ' ', '\'', '|'})
        EXPECT_EQ(CsvMarkFromName(CsvMarkName(c)), c) << CsvMarkName(c);
    // Unknown names give an empty optional and not '\0', which is itself a valid answer.
    EXPECT_FALSE(CsvMarkFromName("\""));
    EXPECT_FALSE(CsvMarkFromName("two"));
    // Empty pieces between commas are dropped, so four pieces give three values. An empty text
    // gives the empty set, not one empty value.
    EXPECT_EQ(CsvNaValuesFromText("NA,,-,n/a"), (std::vector<std::string>{"NA", "-", "n/a"}));
    EXPECT_EQ(CsvNaValuesText({"NA", "-"}), "NA,-");
    EXPECT_TRUE(CsvNaValuesFromText("").empty());
    // This holds only while no default value contains a comma, since the text form has no way to
    // escape one.
    EXPECT_EQ(CsvNaValuesFromText(CsvNaValuesText(DefaultCsvNaValues())), DefaultCsvNaValues());
}

} // namespace
