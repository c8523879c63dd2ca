/*
 * Checks how CSI price files become workbook rows, first the scaling of raw 16-bit prices by price
 * code, then whole loads from a temporary directory. The fixture presets a load request; a test
 * puts a data file in place, may adjust the request, then loads and inspects cells, row count and
 * messages. The file must be written before the load, because the request holds only its directory
 * and name.
 */
#include "formats/MarketReaders.h"
#include "support/MarketFixtures.h"
#include "support/MarketLoad.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using fixtures::CsiBar;

struct PriceCase {
    std::int16_t code;
    std::uint16_t raw;
    float price;
};

class CsiPriceScaling : public ::testing::TestWithParam<PriceCase> {};

// Codes from 0 up divide by a power of ten: code 2 turns 12345 into 123.45. Codes -1 to -4 split
// off the last digits as eighths, sixteenths, thirty-seconds or sixty-fourths: 12315 with code -2
// is 123 + 15/16 = 123.9375. The comparison is exact, so the result must be the nearest float.
TEST_P(CsiPriceScaling, ByPriceCode) {
    EXPECT_EQ(CsiPrice(GetParam().raw, GetParam().code), GetParam().price);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CsiPriceScaling,
    ::testing::Values(PriceCase{2, 12345, 123.45f}, PriceCase{0, 12345, 12345.0f},
                      PriceCase{1, 65535, 6553.5f}, PriceCase{4, 1, 0.0001f},
                      PriceCase{-1, 1234, 123.5f}, PriceCase{-2, 12315, 123.9375f},
                      PriceCase{-3, 12316, 123.5f}, PriceCase{-4, 12332, 123.5f},
                      PriceCase{-1, 65535, 6553.625f},
                      // Codes below -4 have no fraction form: the raw number.
                      PriceCase{-5, 12345, 12345.0f}, PriceCase{-9, 7, 7.0f},
                      // A divisor past the float range gives 0.
                      PriceCase{45, 12345, 0.0f}));

struct CsiDir : ::testing::Test {
    fixtures::TempDir dir;
    LoadRequest request;
    fixtures::LoadedWorkbook loaded;
    void SetUp() override {
        request.type = kFileCsi;
        request.directory = dir.Path();
        // Must match the name that Data writes to.
        request.dataFileName = "F001.dta";
        request.fieldsPerRecord = 7;
        request.recordLength = 32;
        request.priceCode = 2;
        request.loadAll = true;
        request.title = "CORN(CSI)";
    }
    void Data(const std::vector<CsiBar>& bars) {
        fixtures::WriteBytes(dir / "F001.dta", fixtures::CsiData(bars));
    }
    void Load() { fixtures::Load(loaded, request); }
};

// Bar k closes at 10000 + k, which price code 2 shows as 100 + k/100, so a close read back tells
// which record it came from. The dates simply count up and leave the calendar after 31 bars.
std::vector<CsiBar> Bars(int n) {
    std::vector<CsiBar> bars;
    for (int k = 1; k <= n; ++k) {
        CsiBar b;
        b.date = 950100 + k;
        b.open = b.high = b.low = 10000;
        b.close = static_cast<unsigned>(10000 + k);
        bars.push_back(b);
    }
    return bars;
}

TEST_F(CsiDir, ReadsTheSevenColumns) {
    CsiBar bar;
    bar.date = 950321;
    bar.open = 12300;
    bar.high = 12400;
    bar.low = 12200;
    bar.close = 12345;
    // 0x0103E8 is 65536 + 1000 = 66536, so a reader that lost the high byte would show 1000.
    bar.volume = 0x0103E8; // bytes E8 03, high byte 01
    bar.openInterest = 1500;
    Data({bar, bar});
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.Row(0), "date\topen\thigh\tlow\tclose\tvol\toi");
    EXPECT_EQ(loaded.Row(1), "950321\t123.0000\t124.0000\t122.0000\t123.4500\t66536   \t1500.0000");
    EXPECT_EQ(loaded.wb->roles, (ColumnRoles{0, -1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(loaded.wb->lastUsedColumn, 7);
    EXPECT_EQ(loaded.wb->rowCount, 3) << "rows delivered + 1";
    EXPECT_EQ(loaded.wb->header.Cell(0, 1), "CORN(CSI)");
    EXPECT_TRUE(loaded.messages.entries.empty());
}

TEST_F(CsiDir, TrailingRecordsWithoutCloseEndTheTable) {
    // 200 bars, the last 10 without a close: total 191.
    std::vector<CsiBar> bars = Bars(200);
    for (int k = 190; k < 200; ++k)
        bars[static_cast<std::size_t>(k)].close = 0;
    bars[20].close = 0; // a bar inside is dropped without a gap
    Data(bars);
    // With 50 rows wanted, the rows start at record 191 - 50 = 141 and end at 190, the last one
    // with a close.
    request.loadAll = false;
    request.rowsToLoad = 50;
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.wb->data.Cell(1, 5), "101.4100") << "record 141";
    EXPECT_EQ(loaded.wb->data.Cell(50, 5), "101.9000") << "record 190";
    EXPECT_EQ(loaded.wb->rowCount, 51);

    // A second workbook, so the rows of the first load can't affect these checks.
    fixtures::LoadedWorkbook all;
    request.loadAll = true;
    fixtures::Load(all, request);
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.wb->data.Cell(20, 5), "100.2000");
    // Record 21 was dropped, so row 21 holds record 22. That leaves 189 of the 190 records, and
    // the label row makes the count 190.
    EXPECT_EQ(all.wb->data.Cell(21, 5), "100.2200");
    EXPECT_EQ(all.wb->rowCount, 190);
}

TEST_F(CsiDir, ShortLastRecordEndsReading) {
    fixtures::Bytes bytes = fixtures::CsiData(Bars(3));
    // A fourth record cut to 20 of its 32 bytes; only the three whole ones may become rows.
    bytes += fixtures::CsiRecord(Bars(4)[3]).substr(0, 20);
    fixtures::WriteBytes(dir / "F001.dta", bytes);
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.wb->rowCount, 4);
}

TEST_F(CsiDir, Failures) {
    // No data file.
    Load();
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.messages.Texts(),
              std::vector<std::string>{"Sorry, the file could have been deleted or moved to "
                                       "another directory."});
    // No record with a close, an empty file, a file of record 0 only:
    // false, saying why; nothing is numbered or kept.
    std::vector<CsiBar> closed = Bars(5);
    for (CsiBar& b : closed)
        b.close = 0;
    // The last input, 31 bytes, is one short of a single record.
    for (const fixtures::Bytes& bytes : {fixtures::CsiData(closed), fixtures::Bytes(),
                                         fixtures::CsiData({}), fixtures::Bytes(31, '\x01')}) {
        fixtures::WriteBytes(dir / "F001.dta", bytes);
        fixtures::LoadedWorkbook l;
        fixtures::Load(l, request);
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.messages.Texts(), std::vector<std::string>{kNoCsiClose});
        EXPECT_TRUE(l.wb->data.Cell(1, 0).empty());
        EXPECT_LT(l.wb->rowCount, 50);
    }
}

TEST_F(CsiDir, StepMessageAndUpperCaseName) {
    // The name on disk differs from the requested one in case, so the load must also find it where
    // file names are case-sensitive.
    fixtures::WriteBytes(dir / "F001.DTA", fixtures::CsiData(Bars(2)));
    request.stepMessages = true;
    Load();
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.messages.Texts(), std::vector<std::string>{"Loading CSI data file."});
}

} // namespace
} // namespace tavo
