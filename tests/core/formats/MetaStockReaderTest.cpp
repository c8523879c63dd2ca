/*
 * Runs the MetaStock reader on small directories written for each test, and checks the grid,
 * roles, row count and messages it leaves. The fixture holds a request for one 7-field file; a
 * test adjusts it, writes a descriptor and data through the helpers, then loads and inspects the
 * result. The data helper takes its record size from the request, so the layout must be set before
 * the data is written. Parameterized suites cover loading the last rows and the failures, and the
 * descriptor parser is also tested directly on text.
 */
#include "formats/MarketReaders.h"
#include "support/MarketFixtures.h"
#include "support/MarketLoad.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using fixtures::LoadedWorkbook;

// A MetaStock directory of one security, F1.dat with 7-field records.
struct MetaStockDir : ::testing::Test {
    fixtures::TempDir dir;
    LoadRequest request;
    LoadedWorkbook loaded;

    // Seven fields of four bytes make the 28-byte record. Tests with another layout change both
    // numbers together.
    void SetUp() override {
        request.type = kFileMetaStock;
        request.directory = dir.Path();
        request.dataFileName = "F1.dat";
        request.descriptorFileName = "F1.dop";
        request.fieldsPerRecord = 7;
        request.recordLength = 28;
        request.loadAll = true;
        request.title = "IBM(MetaStock)";
    }
    // The count in the file header includes the header record itself, so 120 bars are stored as
    // 121. Passing total overrides that count without changing the rows written, which lets a test
    // make the header disagree with the file.
    void Data(const std::vector<std::vector<double>>& rows, int total = INT32_MIN) {
        fixtures::WriteBytes(
            dir / "F1.dat",
            fixtures::MetaStockData(static_cast<unsigned>(request.recordLength), rows, total));
    }
    void Dop(const std::string& text) { fixtures::WriteBytes(dir / "F1.dop", text); }
    void Load() { fixtures::Load(loaded, request); }
    std::vector<std::string> Texts() const { return loaded.messages.Texts(); }
};

const char* kDop7 = "\"DATE\"\n\"OPEN\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n\"VOL\"\n\"OI\"\n";

TEST_F(MetaStockDir, LoadsEveryRowWithLabelsRolesAndHeaderValues) {
    Dop(kDop7);
    Data(fixtures::Bars7(120));
    Load();
    ASSERT_TRUE(loaded.ok) << testing::PrintToString(Texts());
    const Workbook& wb = *loaded.wb;
    EXPECT_EQ(loaded.Row(0), "date\topen\thigh\tlow\tclose\tvol\toi");
    // Texts are padded on the right to a minimum width, eight for prices and six for volume, so
    // the trailing spaces are part of the expected value.
    EXPECT_EQ(loaded.Row(1), "950101\t100.5000\t102.0000\t100.0000\t101.0000\t1000  \t51.0000 ");
    EXPECT_EQ(loaded.Row(120).substr(0, 7), "950220\t");
    // The index is the role, in the order date, time, open, high, low, close, vol, oi; the value
    // is the zero-based field that holds it, or -1 for none. Grid columns count from 1, so the
    // close role 4 is read from column 5.
    EXPECT_EQ(wb.roles, (ColumnRoles{0, -1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(wb.lastUsedColumn, 7);
    EXPECT_EQ(wb.rowCount, 126); // total 121, plus 5
    EXPECT_EQ(wb.header.Cell(0, 1), "IBM(MetaStock)");
    EXPECT_EQ(wb.header.Cell(3, 1), "1");
    EXPECT_EQ(wb.header.Cell(4, 1), "5");
    EXPECT_TRUE(Texts().empty());
}

// Counts the block writes that reach the data rows.
struct BlockCounter : Grid::Observer {
    // First and last grid row of each write, both inclusive, in the order they arrive.
    std::vector<std::pair<std::int32_t, std::int32_t>> blocks;
    void GridReset() override {}
    void CellsChanged(std::int32_t r0, std::int32_t, std::int32_t r1, std::int32_t) override {
        // Row 0 holds the labels, so writes starting there are not counted as data.
        if (r0 >= 1) blocks.emplace_back(r0, r1);
    }
};

TEST_F(MetaStockDir, RowsReachTheGridInBlocks) {
    Dop(kDop7);
    Data(fixtures::Bars7(120));
    BlockCounter counter;
    Workbook wb;
    wb.fileType = kFileMetaStock;
    wb.InitialUpdate(nullptr);
    // Attached only after InitialUpdate, so that the setup of the grid is not recorded along with
    // the rows the reader writes.
    wb.data.SetObserver(&counter);
    RecordingMessages m;
    ASSERT_TRUE(ReadMetaStock(wb, request, m));
    wb.data.SetObserver(nullptr);
    using Block = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(counter.blocks, (std::vector<Block>{{1, 50}, {51, 100}, {101, 120}}));

    // Last N loads work in blocks of N when N is below 50.
    counter.blocks.clear();
    Workbook last;
    last.fileType = kFileMetaStock;
    last.InitialUpdate(nullptr);
    last.data.SetObserver(&counter);
    request.loadAll = false;
    request.rowsToLoad = 20;
    ASSERT_TRUE(ReadMetaStock(last, request, m));
    last.data.SetObserver(nullptr);
    EXPECT_EQ(counter.blocks, (std::vector<Block>{{1, 20}}));
}

// One load of the last N bars. The expected row count is 5 more than the smaller of N and the
// header count, and never under 30: 101 bars have a header count of 102, so asking for 500 gives
// 107 while asking for 101 gives 106; 3 + 5 shows as 30.
struct LastCase {
    int dataRecords;
    int rowsToLoad;
    // Bars count from 1, so this is dataRecords - rows + 1: 600 - 100 + 1 = 501.
    int firstBar; // the bar number of grid row 1
    int rows;     // rows delivered
    int rowCount;
};

// WithParamInterface adds GetParam without a second ::testing::Test base, which TestWithParam
// would bring in beside the one from MetaStockDir.
class MetaStockLast : public MetaStockDir, public ::testing::WithParamInterface<LastCase> {};

TEST_P(MetaStockLast, SeeksToTheLastRows) {
    const LastCase& c = GetParam();
    Dop(kDop7);
    Data(fixtures::Bars7(c.dataRecords));
    request.loadAll = false;
    request.rowsToLoad = c.rowsToLoad;
    Load();
    ASSERT_TRUE(loaded.ok);
    const auto closeOf = [&](int r) { return std::string(loaded.wb->data.Cell(r, 5)); };
    char first[16];
    // Bar n of the fixture closes at 100 + n, so the close tells which bar landed in row 1:
    // 601.0000 for bar 501. The format repeats the padding of the grid text.
    std::snprintf(first, sizeof first, "%-8.4f", 100.0 + c.firstBar);
    EXPECT_EQ(closeOf(1), first);
    EXPECT_FALSE(closeOf(c.rows).empty());
    // Together with the check above, this fixes the number of rows delivered: the last one is
    // filled and the next is empty.
    EXPECT_TRUE(closeOf(c.rows + 1).empty());
    EXPECT_EQ(loaded.wb->rowCount, c.rowCount);
}

INSTANTIATE_TEST_SUITE_P(Cases, MetaStockLast,
                         ::testing::Values(LastCase{600, 100, 501, 100, 105},
                                           LastCase{101, 500, 1, 101, 107},
                                           LastCase{101, 101, 1, 101, 106},
                                           LastCase{101, 100, 2, 100, 105},
                                           LastCase{40, 3, 38, 3, 30}));

TEST_F(MetaStockDir, BarWithoutHighIsLeftOutWithoutGap) {
    Dop(kDop7);
    // Field 2 is the high in this layout. Bars 2 and 3 lose theirs, so bar 4 must move up to grid
    // row 2.
    auto rows = fixtures::Bars7(4);
    rows[1][2] = 0.0;       // zero high
    rows[2][2] = 0.0000001; // below the threshold
    Data(rows);
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.wb->data.Cell(1, 1), "950101");
    EXPECT_EQ(loaded.wb->data.Cell(2, 1), "950104");
    EXPECT_TRUE(loaded.wb->data.Cell(3, 1).empty());
    // The header count of 5 plus 5 is only 10, so the count stays at 30.
    EXPECT_EQ(loaded.wb->rowCount, 30) << "the row count keeps its value";
}

TEST_F(MetaStockDir, DescriptorNamesColumnsAndRoles) {
    // Comment, empty and blank lines take up no field position, so HIGH is still the second field,
    // and words after a closing quote are ignored.
    Dop("\"DATE\"\r\n\"HIGH\"\r\n# a comment\r\n\r\n  \t\r\n\"LOW\"\r\n\"CLOSE\"  trailing "
        "words\r\n"
        "\"VOL\"\r\n");
    request.fieldsPerRecord = 5;
    request.recordLength = 20;
    // Dates are stored as (year - 1900) x 10000 + month x 100 + day, so 21 March 1995 is 950321
    // and the same day in 2000 has seven digits.
    Data({{950321.0, 10.5, 9.75, 10.0, 1234.0}, {1000321.0, 11, 10, 10.5, 99}});
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.Row(0), "date\thigh\tlow\tclose\tvol");
    EXPECT_EQ(loaded.wb->roles, (ColumnRoles{0, -1, -1, 1, 2, 3, 4, -1}));
    EXPECT_EQ(loaded.Row(1), "950321\t10.5000 \t9.7500  \t10.0000 \t1234  ");
    EXPECT_EQ(loaded.Row(2).substr(0, 8), "1000321\t");
}

// Long lines are cut into pieces of 179 characters. After 179 x's the next piece starts at the
// quote and gives HIGH; after 178 the quote ends the first piece, the next one loses its H as the
// supposed quote, and IGH is no known name.
TEST(MetaStockDescriptor, ParsesNamesByTheirLines) {
    struct Case {
        // The text with a NUL inside is built with its length, 14, since a plain literal would end
        // at the NUL before reaching the parser.
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"\"Date\"\n\"TIME\"\n\"oPeN\"\n", {"date", "time", "open"}},
        // Unknown names take no position; whole names only.
        {"\"DATE\"\n\"PRICE\"\n\"CLOSED\"\n\"CLOSE\"\n", {"date", "close"}},
        // Without its closing quote, the rest of the line is the name.
        {"\"HIGH\n\"LOW   \n\"CLOSE x\n", {"high", "low"}},
        // The first character is taken for the quote, whatever it is.
        {"'OI'\nxVOL\" \n \"LOW\"\n", {"vol"}},
        {"#\"DATE\"\n\n\"VOL\"", {"vol"}},
        // A line ends at a NUL byte; a line of 179 characters or more
        // is read as several.
        {std::string("\"OPEN\0\"CLOSE\"\n", 14), {"open"}},
        {"\"DATE\"" + std::string(200, ' ') + "\n", {"date"}},
        {std::string(178, 'x') + "\"HIGH\"\n", {}},
        {std::string(179, 'x') + "\"HIGH\"\n", {"high"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const DescriptorField& f : ParseDescriptor(c.text))
            got.push_back(f.name);
        EXPECT_EQ(got, c.names) << testing::PrintToString(c.text);
    }
}

TEST_F(MetaStockDir, NamesBeyondTheFieldsAndPositionsBeyondTheNames) {
    // Nine recognised names on a 5-field record: the first five are used.
    Dop("\"DATE\"\n\"OPEN\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n\"VOL\"\n\"OI\"\n\"TIME\"\n\"CLOSE\"\n");
    request.fieldsPerRecord = 5;
    request.recordLength = 20;
    Data({{950101, 1, 2, 0.5, 1.5}});
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.Row(0), "date\topen\thigh\tlow\tclose");
    // F is the letter the column had before loading.
    EXPECT_EQ(loaded.wb->data.Cell(0, 6), "F") << "no label past the record";
    // The ninth name repeats CLOSE. It lies past the record, so the close role must stay on field
    // 4.
    EXPECT_EQ(loaded.wb->roles, (ColumnRoles{0, -1, 1, 2, 3, 4, -1, -1}));

    // Two names on a 4-field record: positions 2 and 3 print as dates and
    // the last of them holds the date role.
    LoadedWorkbook two;
    // Overwrites the descriptor of the first half; the separate workbook keeps labels and roles of
    // that load out of this one.
    Dop("\"HIGH\"\n\"CLOSE\"\n");
    request.fieldsPerRecord = 4;
    request.recordLength = 16;
    Data({{10.25, 10.5, 950101.4, 7.6}});
    fixtures::Load(two, request);
    ASSERT_TRUE(two.ok);
    // Positions without a name print as whole numbers, rounded: 950101.4 becomes 950101 and 7.6
    // becomes 8.
    EXPECT_EQ(two.Row(1), "10.2500 \t10.5000 \t950101\t8     ");
    EXPECT_EQ(two.wb->roles, (ColumnRoles{3, -1, -1, 0, -1, 1, -1, -1}));
    EXPECT_EQ(two.wb->data.Cell(0, 3), "C") << "an unnamed position keeps its letter";
}

TEST_F(MetaStockDir, WithoutDescriptorTheUsualLayoutIsRead) {
    struct Case {
        int fields;
        std::string labels;
        ColumnRoles roles;
    } cases[] = {
        {5, "date\thigh\tlow\tclose\tvol", {0, -1, -1, 1, 2, 3, 4, -1}},
        {6, "date\topen\thigh\tlow\tclose\tvol", {0, -1, 1, 2, 3, 4, 5, -1}},
        {7, "date\topen\thigh\tlow\tclose\tvol\toi", {0, -1, 1, 2, 3, 4, 5, 6}},
        {8, "date\ttime\topen\thigh\tlow\tclose\tvol\toi", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        request.fieldsPerRecord = static_cast<std::int16_t>(c.fields);
        request.recordLength = static_cast<std::int16_t>(4 * c.fields);
        // Filling every field with 5.0 gives a usable high wherever the layout puts it; a zero
        // there would drop the only bar.
        std::vector<double> row(static_cast<std::size_t>(c.fields), 5.0);
        row[0] = 950101;
        Data({row});
        LoadedWorkbook l;
        fixtures::Load(l, request);
        ASSERT_TRUE(l.ok) << c.fields;
        EXPECT_EQ(l.Row(0), c.labels);
        EXPECT_EQ(l.wb->roles, c.roles);
        // Falling back to the usual layout is silent; the absent descriptor is not reported.
        EXPECT_TRUE(l.messages.entries.empty());
    }
    // No usual layout for 9 fields: the descriptor is missed.
    request.fieldsPerRecord = 9;
    // F1.dat still holds the 8-field record of the last pass, yet the descriptor is the only thing
    // reported.
    request.recordLength = 36;
    Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(Texts(), std::vector<std::string>{kNoDopFile});
}

TEST_F(MetaStockDir, FilesAreFoundWhateverTheirCase) {
    fixtures::WriteBytes(dir / "f1.DOP", kDop7);
    // Written directly because Data() would use the very name the request asks for.
    fixtures::WriteBytes(dir / "F1.DAT", fixtures::MetaStockData(28, fixtures::Bars7(3)));
    Load();
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.wb->data.Cell(3, 1), "950103");
}

// One load that must fail, with the files it finds and the messages it must give.
struct FailureCase {
    const char* what;
    std::int16_t fields, recordLength;
    bool dop, data;
    int dataBytes; // -1: a good file; else the file cut to this length
    int total;     // header count (INT32_MIN: the true one)
    bool loadAll;
    // The complete list in the order reported; an extra message fails the case too.
    std::vector<std::string> messages;
};

class MetaStockFailure : public MetaStockDir, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MetaStockFailure, ReportsAndFails) {
    const FailureCase& c = GetParam();
    request.fieldsPerRecord = c.fields;
    request.recordLength = c.recordLength;
    request.loadAll = c.loadAll;
    // Matters only to the case with loadAll false; the others ignore it.
    request.rowsToLoad = 10;
    if (c.dop) Dop(kDop7);
    if (c.data) {
        // A record length of zero cannot size a file, so the encoder gets 4 there while the
        // request keeps its zero.
        fixtures::Bytes bytes =
            fixtures::MetaStockData(c.recordLength > 0 ? static_cast<unsigned>(c.recordLength) : 4,
                                    fixtures::Bars7(3), c.total);
        // Cutting after encoding leaves the header count as it was. At 28 bytes the header is
        // whole but promises 3 bars that are gone, which gives two messages; at 27 the header
        // itself is incomplete.
        if (c.dataBytes >= 0) bytes.resize(static_cast<std::size_t>(c.dataBytes));
        fixtures::WriteBytes(dir / "F1.dat", bytes);
    }
    Load();
    EXPECT_FALSE(loaded.ok) << c.what;
    EXPECT_EQ(Texts(), c.messages) << c.what;
}

// A header count of 1 covers just the header record, so it means no bars, like 0 and the negative
// counts. Record length 27 is one byte short of 4 x 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, MetaStockFailure,
    ::testing::Values(
        FailureCase{"no data file", 7, 28, true, false, -1, INT32_MIN, true, {kDataFileMissing}},
        FailureCase{
            "no descriptor, 9 fields", 9, 36, false, true, -1, INT32_MIN, true, {kNoDopFile}},
        FailureCase{"header count 1", 7, 28, true, true, -1, 1, true, {kNoRowRead}},
        FailureCase{"header count 0", 7, 28, true, true, -1, 0, true, {kNoRowRead}},
        FailureCase{"negative header count", 7, 28, true, true, -1, -200, true, {kNoRowRead}},
        FailureCase{
            "negative header count, last N", 7, 28, true, true, -1, -200, false, {kNoRowRead}},
        FailureCase{"header only",
                    7,
                    28,
                    true,
                    true,
                    28,
                    INT32_MIN,
                    true,
                    {kDataShorterThanHeader, kNoRowRead}},
        FailureCase{"file shorter than its header",
                    7,
                    28,
                    true,
                    true,
                    27,
                    INT32_MIN,
                    true,
                    {kDataHeaderShort}},
        FailureCase{"empty file", 7, 28, true, true, 0, INT32_MIN, true, {kDataHeaderShort}},
        FailureCase{"record length below 4 x fields",
                    7,
                    27,
                    true,
                    true,
                    -1,
                    INT32_MIN,
                    true,
                    {kBadRecordLayout}},
        FailureCase{
            "zero record length", 7, 0, true, true, -1, INT32_MIN, true, {kBadRecordLayout}},
        FailureCase{"zero fields", 0, 28, true, true, -1, INT32_MIN, true, {kBadRecordLayout}}));

TEST_F(MetaStockDir, OversizedHeaderCountIsCutToTheFile) {
    Dop(kDop7);
    // The header claims 30000 records where the file has 30 bars. Seeking by that count would land
    // far past the end, so the last rows must be worked out from the file's own length.
    Data(fixtures::Bars7(30), 30000);
    request.loadAll = false;
    request.rowsToLoad = 5;
    Load();
    ASSERT_TRUE(loaded.ok);
    // A warning here, not a failure: the load succeeds because bars remain after the cut.
    EXPECT_EQ(Texts(), std::vector<std::string>{kDataShorterThanHeader});
    // The last 5 of 30 bars are 26 to 30, closing at 126 to 130.
    EXPECT_EQ(loaded.wb->data.Cell(1, 5), "126.0000");
    EXPECT_EQ(loaded.wb->data.Cell(5, 5), "130.0000");
}

TEST_F(MetaStockDir, StepMessages) {
    Dop(kDop7);
    Data(fixtures::Bars7(2));
    request.stepMessages = true;
    Load();
    ASSERT_TRUE(loaded.ok);
    // Two bars and the header record make the 3.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Loading Metastock or Computrac data file",
                                                 "Total Rows in file=3"}));
}

} // namespace
} // namespace tavo
