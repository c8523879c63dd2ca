/*
 * Checks how a FutureSource price file becomes a workbook: its packed day and time codes, its
 * record layouts, the choice of rows, and the messages for good and bad files. The code
 * conversions are called directly. The rest goes through a fixture that writes bytes from the
 * header and record helpers into a temporary directory and loads them by a request. A test has to
 * change the request and write the file before it loads, since the load depends on both.
 */
#include "formats/MarketReaders.h"
#include "support/MarketFixtures.h"
#include "support/MarketLoad.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using fixtures::FutureSourceHeader;
using fixtures::FutureSourceRecord;

// Day codes count from 1 January 1961 as day 1. The text is the year since 1900, then month and
// day, so dates from 2000 on have seven digits. Time codes count steps of two seconds from
// midnight, and the seconds are dropped, not rounded.
TEST(FutureSourceCodes, DayNumbersAndTimes) {
    // The pairs sit on month, year and leap-day edges: three years of 365 days and the leap year
    // 1964 make 1461 days, so code 1461 is 641231.
    const std::pair<unsigned, const char*> dates[] = {
        {1, "610101"},      {31, "610131"},    {32, "610201"},     {365, "611231"},
        {366, "620101"},    {1096, "640101"},  {1155, "640229"},   {1156, "640301"},
        {1461, "641231"},   {12498, "950321"}, {14245, "1000101"}, {14304, "1000229"},
        {14610, "1001231"}, {22646, "1230101"}};
    for (const auto& [code, text] : dates)
        EXPECT_EQ(FutureSourceDate(static_cast<std::uint16_t>(code)), text) << code;
    // Codes no real file holds still stay inside their buffers.
    EXPECT_EQ(FutureSourceDate(0), "610100");
    EXPECT_EQ(FutureSourceDate(65535).substr(0, 3), "240");

    // 27045 steps are 54090 seconds, which is 15:01:30 and prints as 15.01; 27029 steps end at
    // 15:00:58 and stay 15.00. The largest code is 131070 seconds, and its hour runs on to 36
    // instead of starting a new day.
    const std::pair<unsigned, const char*> times[] = {{0, "00.00"},     {27000, "15.00"},
                                                      {27045, "15.01"}, {27029, "15.00"},
                                                      {43199, "23.59"}, {65535, "36.24"}};
    for (const auto& [code, text] : times)
        EXPECT_EQ(FutureSourceTime(static_cast<std::uint16_t>(code)), text) << code;
}

// Write and Load both take the file name from the request, so a test that needs another name or
// option sets it first.
struct FsFile : ::testing::Test {
    fixtures::TempDir dir;
    LoadRequest request;
    fixtures::LoadedWorkbook loaded;
    void SetUp() override {
        request.type = kFileFutureSource;
        request.directory = dir.Path();
        request.fileName = "CORN.DCH";
        request.title = "CORN.DCH(FutureSource)";
        request.loadAll = false; // the reader chooses its rows itself
        // Far fewer rows than the long-file test gets back, which shows that the reader does not
        // go by this number.
        request.rowsToLoad = 7;
    }
    void Write(const fixtures::Bytes& bytes) {
        fixtures::WriteBytes(dir / request.fileName, bytes);
    }
    void Load() { fixtures::Load(loaded, request); }
};

// One file layout and what it must load as. kind and flags go into the header, dataStart is the
// header's length and so the offset of the first record, and codes and values fill one record.
// labels and row are whole lines with tabs between the cells.
struct LayoutCase {
    const char* name;
    const char* fileName;
    char kind;
    unsigned flags;
    // The length is two bytes for each code and two or four for each value: 2 + 4 * 2 = 10 for
    // daily 16-bit, 2 + 4 * 4 = 18 for 32-bit prices. The 16-bit volume and open interest record
    // is the exception: its 7 bytes are one more than that sum.
    std::size_t dataStart, recordLength;
    std::vector<unsigned> codes;
    std::vector<std::int64_t> values;
    std::string labels;
    std::string row;
    ColumnRoles roles;
};

class FsLayout : public FsFile, public ::testing::WithParamInterface<LayoutCase> {};

// The three whole records are equal, so one expected row serves for the first and the last. A
// wrong start or record length would shift the bytes and make the rows differ.
TEST_P(FsLayout, ReadsItsRecords) {
    const LayoutCase& c = GetParam();
    request.fileName = c.fileName;
    // Flag bit 1 selects 32-bit values: flags 2 and 3 give wide records, 0 and 1 narrow ones.
    const bool wide = (c.flags & 2) != 0;
    fixtures::Bytes bytes = FutureSourceHeader(c.kind, c.flags, c.dataStart);
    for (int k = 0; k < 3; ++k)
        bytes += FutureSourceRecord(c.codes, c.values, wide, c.recordLength);
    // A partial record at the end is not read.
    bytes += FutureSourceRecord(c.codes, c.values, wide, c.recordLength).substr(1);
    Write(bytes);
    Load();
    ASSERT_TRUE(loaded.ok) << c.name << testing::PrintToString(loaded.messages.Texts());
    EXPECT_EQ(loaded.Row(0), c.labels) << c.name;
    EXPECT_EQ(loaded.Row(1), c.row) << c.name;
    EXPECT_EQ(loaded.Row(3), c.row) << c.name;
    // Roles stand in the order date, time, open, high, low, close, volume, open interest. Each
    // holds a column counted from 0, or -1 when the file has none.
    EXPECT_EQ(loaded.wb->roles, c.roles) << c.name;
    // The label row and three records. In the daily 16-bit case 39 bytes follow the header, enough
    // for three records of ten.
    EXPECT_EQ(loaded.wb->rowCount, 4) << c.name;
}

const std::vector<unsigned> kDay = {12498};
const std::vector<unsigned> kDayTime = {12498, 27045};
// Prices are unsigned and padded to eight characters, so 65535 does not turn into -1, and the ten
// digits of 4294967295 are kept in full. Volume and open interest are signed and padded to nine.
// Variable and tick files have a time column after the date.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FsLayout,
    ::testing::Values(LayoutCase{"daily 16",
                                 "CORN.DCH",
                                 'D',
                                 0,
                                 150,
                                 10,
                                 kDay,
                                 {101, 65535, 99, 100},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t101     \t65535   \t99      \t100     ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"weekly 32",
                                 "CORN.WCH",
                                 'W',
                                 2,
                                 144,
                                 18,
                                 kDay,
                                 {101, 4294967295LL, 70000, 100},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t101     \t4294967295\t70000   \t100     ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"monthly 16",
                                 "CORN.MCH",
                                 'M',
                                 0,
                                 150,
                                 10,
                                 kDay,
                                 {1, 2, 3, 4},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t1       \t2       \t3       \t4       ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"perpetual 32",
                                 "CORN.PCH",
                                 'P',
                                 2,
                                 144,
                                 18,
                                 kDay,
                                 {1, 2, 3, 4},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t1       \t2       \t3       \t4       ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"variable 16",
                                 "CORN.VCH",
                                 'V',
                                 0,
                                 144,
                                 12,
                                 kDayTime,
                                 {5, 6, 7, 8},
                                 "date\ttime\topen\thigh\tlow\tclose",
                                 "950321\t15.01\t5       \t6       \t7       \t8       ",
                                 {0, 1, 2, 3, 4, 5, -1, -1}},
                      LayoutCase{"variable 32",
                                 "CORN.VCH",
                                 'V',
                                 2,
                                 160,
                                 20,
                                 kDayTime,
                                 {5, 6, 7, 100000},
                                 "date\ttime\topen\thigh\tlow\tclose",
                                 "950321\t15.01\t5       \t6       \t7       \t100000  ",
                                 {0, 1, 2, 3, 4, 5, -1, -1}},
                      LayoutCase{"ticks 16",
                                 "CORN.TCH",
                                 'T',
                                 0,
                                 144,
                                 6,
                                 kDayTime,
                                 {321},
                                 "date\ttime\tclose",
                                 "950321\t15.01\t321     ",
                                 {0, 1, -1, -1, -1, 2, -1, -1}},
                      LayoutCase{"ticks 32",
                                 "CORN.TCH",
                                 'T',
                                 2,
                                 144,
                                 8,
                                 kDayTime,
                                 {123456},
                                 "date\ttime\tclose",
                                 "950321\t15.01\t123456  ",
                                 {0, 1, -1, -1, -1, 2, -1, -1}},
                      // Volume and open interest files: flag bit 0 and a name ending VI or vi.
                      LayoutCase{"vi 16",
                                 "CORN.DVI",
                                 'D',
                                 1,
                                 147,
                                 7,
                                 kDay,
                                 {1500, -2},
                                 "date\tvolume\topenint",
                                 "950321\t1500     \t-2       ",
                                 {0, -1, -1, -1, -1, -1, 1, 2}},
                      LayoutCase{"vi 32",
                                 "corn.dvi",
                                 'D',
                                 3,
                                 150,
                                 10,
                                 kDay,
                                 {2000000, -70000},
                                 "date\tvolume\topenint",
                                 "950321\t2000000  \t-70000   ",
                                 {0, -1, -1, -1, -1, -1, 1, 2}},
                      // Bit 0 without the name, or the name without bit 0: the kind decides.
                      LayoutCase{"flag without name",
                                 "CORN.DCH",
                                 'D',
                                 1,
                                 150,
                                 10,
                                 kDay,
                                 {1, 2, 3, 4},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t1       \t2       \t3       \t4       ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"name without flag",
                                 "CORN.DVI",
                                 'D',
                                 0,
                                 150,
                                 10,
                                 kDay,
                                 {1, 2, 3, 4},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t1       \t2       \t3       \t4       ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}},
                      LayoutCase{"mixed-case name",
                                 "CORN.DVi",
                                 'D',
                                 1,
                                 150,
                                 10,
                                 kDay,
                                 {1, 2, 3, 4},
                                 "date\topen\thigh\tlow\tclose",
                                 "950321\t1       \t2       \t3       \t4       ",
                                 {0, -1, 1, 2, 3, 4, -1, -1}}));

// Each record carries its own number as its prices, so a cell tells which record it came from: the
// first 500 are left out, and data row 1 holds record 501.
TEST_F(FsFile, LongFilesLoadTheirLast2500Rows) {
    fixtures::Bytes bytes = FutureSourceHeader('D', 0, 150);
    for (unsigned k = 1; k <= 3000; ++k)
        bytes += FutureSourceRecord({12000 + k}, {k, k, k, k}, false, 10);
    ASSERT_EQ(bytes.size(), 150u + 10 * 3000);
    Write(bytes);
    request.stepMessages = true;
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.wb->data.Cell(1, 2), "501     ");
    EXPECT_EQ(loaded.wb->data.Cell(2500, 2), "3000    ");
    EXPECT_EQ(loaded.wb->rowCount, 2501);
    // The whole list is compared, so order counts and an extra message fails the test. The total
    // is what the file holds, LoadRows what is kept.
    EXPECT_EQ(loaded.messages.Texts(),
              (std::vector<std::string>{"Loading FutureSource data file.", "16-bit data file.",
                                        "Type=Daily, TotalRowsInFile=3000, LoadRows=2500"}));
}

// Flags 3 set both bits, so with the name ending VI the messages report the volume file and then
// the 32-bit width. The type word follows the kind letter W in the header, not the D in the file
// name.
TEST_F(FsFile, StepMessagesOfAViFile) {
    request.fileName = "CORN.DVI";
    request.stepMessages = true;
    fixtures::Bytes bytes = FutureSourceHeader('W', 3, 150);
    bytes += FutureSourceRecord({1}, {1, 2}, true, 10);
    Write(bytes);
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.messages.Texts(),
              (std::vector<std::string>{"Loading FutureSource data file.",
                                        "Volumn and Open Interest file.", "32-bit data file.",
                                        "Type=Weekly, TotalRowsInFile=1, LoadRows=1"}));
}

// The messages show the order of the checks: first the signature, then room for a record, then the
// kind. An X file of 40 bytes is therefore reported as having no data, but one of 300 bytes as not
// being a FutureSource file.
TEST_F(FsFile, Failures) {
    // One daily record needs 150 + 10 = 160 bytes with 16-bit values and 144 + 18 = 162 with
    // 32-bit ones, so 159 and 161 each fall one byte short.
    struct Case {
        const char* what;
        fixtures::Bytes bytes;
        const char* message;
    } cases[] = {
        {"140 bytes", FutureSourceHeader('D', 0, 140), kNoFutureSourceData},
        {"header only", FutureSourceHeader('D', 0, 150), kNoFutureSourceData},
        {"part of a record", FutureSourceHeader('D', 0, 159), kNoFutureSourceData},
        {"32-bit starts earlier", FutureSourceHeader('D', 2, 161), kNoFutureSourceData},
        {"one byte", fixtures::Bytes(1, '\0'), kNotFutureSource},
        {"empty", fixtures::Bytes(), kNotFutureSource},
        {"signature", "\x01" + FutureSourceHeader('D', 0, 200).substr(1), kNotFutureSource},
        {"signature byte 2", FutureSourceHeader('D', 0, 200).replace(1, 1, "\x01"),
         kNotFutureSource},
        // A kind without a record layout.
        {"unknown kind", FutureSourceHeader('X', 0, 300), kNotFutureSource},
        {"lower-case kind", FutureSourceHeader('d', 0, 300), kNotFutureSource},
        {"short unknown", FutureSourceHeader('X', 0, 40), kNoFutureSourceData},
    };
    for (const Case& c : cases) {
        Write(c.bytes);
        fixtures::LoadedWorkbook l;
        fixtures::Load(l, request);
        EXPECT_FALSE(l.ok) << c.what;
        EXPECT_EQ(l.messages.Texts(), std::vector<std::string>{c.message}) << c.what;
    }
    // No file was written under this name, so opening it fails before its content can be judged.
    request.fileName = "NONE.DCH";
    Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.messages.Texts(),
              std::vector<std::string>{"Error - Cannot open the selected file."});
}

} // namespace
} // namespace tavo
