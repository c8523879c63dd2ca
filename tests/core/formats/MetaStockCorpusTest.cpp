// The MetaStock directories of the shared corpus: real files written by
// other programs, read where they lie. They come without descriptors, with
// mixed-case names, with EMASTER files that are not read and with XMASTER
// files listing the securities past the 255th.

#include "formats/DataBrowser.h"
#include "formats/MarketReaders.h"
#include "support/MarketLoad.h"
#include "support/NumberText.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tavo {
namespace {

const std::filesystem::path kCorpus = std::filesystem::path(TAVO_CORPUS_DIR) / "metastock";

class MetaStockCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kCorpus))
            GTEST_SKIP() << "no market-data corpus at " << kCorpus << " (not shipped to users)";
    }

    // Opens entry i of a directory through the browser's OK and reads it.
    fixtures::LoadedWorkbook Open(const std::string& dir, int entry, bool loadAll = true,
                                  int rows = 50, std::int16_t maxListed = 500) {
        Settings settings = Settings::Defaults(".");
        settings.maxListedFiles = maxListed;
        settings.loadAll = loadAll;
        settings.rowsToLoad = rows;
        RecordingMessages m;
        DataBrowser browser(kFileMetaStock, kCorpus / dir, settings, false, m);
        fixtures::LoadedWorkbook l;
        EXPECT_TRUE(browser.Open());
        browser.Select(entry);
        LoadRequest request;
        EXPECT_TRUE(browser.Ok(request));
        fixtures::Load(l, request);
        l.wb->title = request.title;
        return l;
    }
};

TEST_F(MetaStockCorpus, ListsEveryDirectory) {
    struct Case {
        std::string dir;
        std::size_t entries;
        std::string first;
    } cases[] = {
        {"traderjoe1968-metastock/Euro-OAT_L", 6,
         "001 Euro-OAT L 2021     \tOAT4_2021Z      \t1210928\t1211208\tDaily"},
        {"traderjoe1968-metastock/Cash", 98,
         "001 $Alum. Alloy        \t$AA             \t930701\t1220826\tDaily"},
        {"traderjoe1968-metastock/Back_Adjusted", 126,
         "001 Ethanol CCB         \tAC___CCB        \t1050427\t1210917\tDaily"},
        // 255 MASTER entries and 11 XMASTER entries.
        {"traderjoe1968-metastock/Hang_Seng_Mini", 266,
         "001 Hang Seng Mini      \tHSM__2000V      \t1001009\t1001030\tDaily"},
        // 255 + 342 entries, cut at the default limit of 500.
        {"traderjoe1968-metastock/Crude_Oil_C", 500,
         "001 Crude Oil C 198     \tCL2__1983M      \t830330\t830518\tDaily"},
        // Intraday entries: no period word, a tab after the number.
        {"upuldi-MetaStockProcess/META-MASTER", 265,
         "001\tASCO.N0000          \tASCO.N0000      \t1110429\t1110506"},
    };
    for (const Case& c : cases) {
        Settings settings = Settings::Defaults(".");
        RecordingMessages m;
        DataBrowser browser(kFileMetaStock, kCorpus / c.dir, settings, false, m);
        ASSERT_TRUE(browser.Open()) << c.dir;
        EXPECT_EQ(browser.Listing().lines.size(), c.entries) << c.dir;
        EXPECT_EQ(browser.Listing().lines.front(), c.first) << c.dir;
        EXPECT_TRUE(m.entries.empty()) << c.dir << ": " << m.Texts().front();
    }
}

TEST_F(MetaStockCorpus, SevenFieldFilesWithoutDescriptor) {
    fixtures::LoadedWorkbook l = Open("traderjoe1968-metastock/Euro-OAT_L", 0);
    ASSERT_TRUE(l.ok) << testing::PrintToString(l.messages.Texts());
    EXPECT_EQ(l.wb->title, "Euro-OAT L 2021(MetaStock)");
    EXPECT_EQ(l.Row(0), "date\topen\thigh\tlow\tclose\tvol\toi");
    EXPECT_EQ(l.Row(1), "1210928\t166.4800\t166.5100\t165.5800\t165.9100\t226905\t558812.0000");
    EXPECT_EQ(l.Row(52), "1211208\t168.8500\t169.2600\t168.7600\t169.2600\t6366  \t0.0000  ");
    EXPECT_TRUE(l.wb->data.Cell(53, 1).empty());
    EXPECT_EQ(l.wb->roles, (ColumnRoles{0, -1, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(l.wb->rowCount, 58);
}

TEST_F(MetaStockCorpus, DatesCrossTwoThousand) {
    // Cash entry 8 is F1.dat: 10791 daily bars from 1980 to 2022.
    fixtures::LoadedWorkbook l = Open("traderjoe1968-metastock/Cash", 8);
    ASSERT_TRUE(l.ok);
    EXPECT_EQ(l.wb->data.Cell(1, 1), "800102");
    EXPECT_EQ(l.wb->data.Cell(10791, 1), "1220829");
    std::int32_t firstSevenDigit = 0;
    for (std::int32_t r = 1; r <= 10791 && !firstSevenDigit; ++r)
        if (l.wb->data.Cell(r, 1).size() == 7) firstSevenDigit = r;
    ASSERT_GT(firstSevenDigit, 1);
    EXPECT_EQ(l.wb->data.Cell(firstSevenDigit - 1, 1).substr(0, 2), "99");
    EXPECT_EQ(l.wb->data.Cell(firstSevenDigit, 1).substr(0, 3), "100");

    // The last 100 of them by seeking.
    fixtures::LoadedWorkbook last = Open("traderjoe1968-metastock/Cash", 8, false, 100);
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.Row(1), l.Row(10692));
    EXPECT_EQ(last.Row(100), l.Row(10791));
    EXPECT_EQ(last.wb->rowCount, 105);
}

TEST_F(MetaStockCorpus, EightFieldIntradayFilesWithUpperCaseNames) {
    // F1.DAT, found for "F1.dat": date and time first, records repeating a
    // date kept as they stand.
    fixtures::LoadedWorkbook l = Open("upuldi-MetaStockProcess/META-MASTER", 0);
    ASSERT_TRUE(l.ok) << testing::PrintToString(l.messages.Texts());
    EXPECT_EQ(l.Row(0), "date\ttime\topen\thigh\tlow\tclose\tvol\toi");
    EXPECT_EQ(l.Row(1),
              "1110429\t170517.0000\t126.1000\t132.0000\t125.1000\t130.7000\t103200\t0.0000  ");
    EXPECT_EQ(l.wb->data.Cell(2, 1), "1110503");
    EXPECT_EQ(l.wb->data.Cell(3, 1), "1110503");
    EXPECT_FALSE(l.wb->data.Cell(2235, 1).empty());
    EXPECT_EQ(l.wb->roles, (ColumnRoles{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(MetaStockCorpus, BarsWithoutHighAreDropped) {
    // F84.DAT stores every high as zero with exponent byte 2: no bar is left.
    fixtures::LoadedWorkbook none = Open("upuldi-MetaStockProcess/META-MASTER", 83);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.messages.Texts(), std::vector<std::string>{kNoRowRead});

    // F64.DAT: 4 of its 1140 bars have no high.
    fixtures::LoadedWorkbook some = Open("upuldi-MetaStockProcess/META-MASTER", 63);
    ASSERT_TRUE(some.ok);
    EXPECT_FALSE(some.wb->data.Cell(1136, 1).empty());
    EXPECT_TRUE(some.wb->data.Cell(1137, 1).empty());
}

// The significant digits of a number text.
std::string Significant(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "";
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

TEST_F(MetaStockCorpus, PricesShowOnlyTheDigitsTheirFloatsHold) {
    // Every price of every Cash security: the cell reads back to its float
    // and shows no more digits than the float's shortest form, though the
    // exact binary value of many of them prints with more (6975.2 as
    // 6975.2002).
    Settings settings = Settings::Defaults(".");
    RecordingMessages m;
    DataBrowser browser(kFileMetaStock, kCorpus / "traderjoe1968-metastock/Cash", settings, false,
                        m);
    ASSERT_TRUE(browser.Open());
    std::size_t prices = 0, noisyBefore = 0;
    for (int entry = 0; entry < static_cast<int>(browser.Listing().lines.size()); ++entry) {
        fixtures::LoadedWorkbook l = Open("traderjoe1968-metastock/Cash", entry);
        if (!l.ok) continue;
        const Workbook& wb = *l.wb;
        for (int role : {kRoleOpen, kRoleHigh, kRoleLow, kRoleClose}) {
            if (wb.roles[static_cast<std::size_t>(role)] < 0) continue;
            const std::int32_t c = wb.roles[static_cast<std::size_t>(role)] + 1;
            for (std::int32_t r = 1; r < wb.rowCount; ++r) {
                const std::string text(wb.data.Cell(r, c));
                if (text.empty()) continue;
                const float v = std::strtof(text.c_str(), nullptr);
                char shortest[64], exact[80];
                const auto s = std::to_chars(shortest, shortest + sizeof shortest, v);
                ASSERT_LE(Significant(text).size(),
                          Significant(std::string_view(shortest, s.ptr)).size())
                    << text << " entry " << entry << " row " << r;
                ++prices;
                const int n = FormatFixed(exact, v, 4, 8);
                if (std::string_view(exact, static_cast<std::size_t>(n)) != text) ++noisyBefore;
            }
        }
    }
    EXPECT_GT(prices, 60000u);
    EXPECT_GT(noisyBefore, 1000u);
}

TEST_F(MetaStockCorpus, MissingDataFileOfAListedEntry) {
    // Hang Seng Mini lists 255 entries but holds only some data files.
    Settings settings = Settings::Defaults(".");
    RecordingMessages m;
    DataBrowser browser(kFileMetaStock, kCorpus / "traderjoe1968-metastock/Hang_Seng_Mini",
                        settings, false, m);
    ASSERT_TRUE(browser.Open());
    browser.Select(10);
    LoadRequest request;
    ASSERT_TRUE(browser.Ok(request));
    EXPECT_EQ(request.dataFileName, "F11.dat");
    fixtures::LoadedWorkbook l;
    fixtures::Load(l, request);
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.messages.Texts(), std::vector<std::string>{kDataFileMissing});
    // Under the text, the file that is missing.
    EXPECT_EQ(l.messages.entries.at(0).place,
              "File: " + (kCorpus / "traderjoe1968-metastock/Hang_Seng_Mini/F11.dat")
                             .lexically_normal()
                             .string());
}

TEST_F(MetaStockCorpus, XMasterEntriesFollowMaster) {
    Settings settings = Settings::Defaults(".");
    settings.maxListedFiles = 1000;
    RecordingMessages m;
    DataBrowser browser(kFileMetaStock, kCorpus / "traderjoe1968-metastock/Crude_Oil_C", settings,
                        false, m);
    ASSERT_TRUE(browser.Open());
    ASSERT_EQ(browser.Count(), 597);
    const auto& lines = browser.Listing().lines;
    EXPECT_EQ(lines[254].substr(0, 4), "255 ");
    EXPECT_EQ(lines[255], "256 Crude Oil C 200409  \tCL2__2004U      \t1020221\t1040820\tDaily");
    EXPECT_EQ(lines[596].substr(0, 24), "597 Crude Oil C 203302  ");
    EXPECT_TRUE(m.entries.empty());

    // The 189th XMASTER record is F450.mwd, the one data file kept.
    browser.Select(255 + 188);
    LoadRequest request;
    ASSERT_TRUE(browser.Ok(request));
    EXPECT_EQ(request.dataFileName, "F450.mwd");
    EXPECT_EQ(request.fieldsPerRecord, 7);
    EXPECT_EQ(request.recordLength, 28);
    EXPECT_EQ(request.title, "Crude Oil C 202005(MetaStock)");

    fixtures::LoadedWorkbook l =
        Open("traderjoe1968-metastock/Crude_Oil_C", 255 + 188, true, 50, 1000);
    ASSERT_TRUE(l.ok) << testing::PrintToString(l.messages.Texts());
    EXPECT_EQ(l.Row(0), "date\topen\thigh\tlow\tclose\tvol\toi");
    EXPECT_EQ(l.Row(1), "1141120\t80.1900 \t80.1900 \t80.1900 \t80.1900 \t0     \t0.0000  ");
    // 1363 bars, the last of them the day the contract went below zero.
    EXPECT_EQ(l.Row(1363), "1200421\t-14.0000\t13.8600 \t-16.7400\t10.0100 \t18443 \t2427.0000");
    EXPECT_TRUE(l.wb->data.Cell(1364, 1).empty());
    EXPECT_EQ(l.wb->roles, (ColumnRoles{0, -1, 1, 2, 3, 4, 5, 6}));

    fixtures::LoadedWorkbook last =
        Open("traderjoe1968-metastock/Crude_Oil_C", 255 + 188, false, 10, 1000);
    ASSERT_TRUE(last.ok);
    EXPECT_EQ(last.Row(10), l.Row(1363));

    // An XMASTER entry whose data file the corpus does not hold.
    fixtures::LoadedWorkbook gone =
        Open("traderjoe1968-metastock/Crude_Oil_C", 255, true, 50, 1000);
    EXPECT_FALSE(gone.ok);
    EXPECT_EQ(gone.messages.Texts(), std::vector<std::string>{kDataFileMissing});
}

TEST_F(MetaStockCorpus, IntradayXMasterEntries) {
    // F256.MWD: 253 intraday bars of eight fields; the upper-case name is
    // found for "F256.mwd".
    fixtures::LoadedWorkbook l = Open("upuldi-MetaStockProcess/META-MASTER", 255);
    ASSERT_TRUE(l.ok) << testing::PrintToString(l.messages.Texts());
    EXPECT_EQ(l.wb->title, "KFP.N0000(MetaStock)");
    EXPECT_EQ(l.Row(0), "date\ttime\topen\thigh\tlow\tclose\tvol\toi");
    EXPECT_EQ(l.Row(1),
              "1110503\t125319.0000\t142.0000\t142.0000\t142.0000\t142.0000\t100   \t0.0000  ");
    EXPECT_EQ(l.wb->data.Cell(253, 1), "1110505");
    EXPECT_TRUE(l.wb->data.Cell(254, 1).empty());
    EXPECT_EQ(l.wb->roles, (ColumnRoles{0, 1, 2, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace tavo
