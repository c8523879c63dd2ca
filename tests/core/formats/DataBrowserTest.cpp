/*
 * Checks the dialog logic that lists the securities of a data folder and turns the chosen one into
 * a LoadRequest. The tests write small master files into a temporary folder, open a DataBrowser on
 * it, select and click, then call Ok and look at the request. Open must succeed before the listing
 * is of use, and Ok reads the master file again instead of relying on that listing. Settings and
 * messages belong to the fixture and are shared by the browsers it makes, so tests clear the
 * messages between steps.
 */
#include "formats/DataBrowser.h"

#include "support/MarketFixtures.h"
#include "support/MarketLoad.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using fixtures::MasterEntry;
using fixtures::QMasterEntry;

// Tab stops lie every eight columns: "001 IBM" is seven wide, so its tab gives one blank, while a
// tab right after eight characters gives eight. FoldBlanks turns each run of blanks and tabs into
// one blank, keeps one for a leading run, and stops at the line break.
TEST(DataBrowserText, TabsAndFolding) {
    EXPECT_EQ(ExpandTabs("001 IBM\tX\t\tY"), "001 IBM X               Y");
    EXPECT_EQ(ExpandTabs("\t"), "        ");
    EXPECT_EQ(ExpandTabs("12345678\t9"), "12345678        9");
    EXPECT_EQ(FoldBlanks("001 IBM                 \tIBM             \t950101\t951231\tDaily"),
              "001 IBM IBM 950101 951231 Daily");
    EXPECT_EQ(FoldBlanks("  a \t\t b\nrest"), " a b");
    EXPECT_EQ(FoldBlanks(""), "");
}

// The browsers work on this settings object and this message recorder, so both live in the
// fixture, which outlasts the browsers made in a test body.
struct Browser : ::testing::Test {
    fixtures::TempDir dir;
    Settings settings = Settings::Defaults(".");
    RecordingMessages messages;

    // The type selects the format: 3 is CSI, 4 MetaStock and 5 Computrac, as the titles in the
    // requests show. With steps on, the listing also reports its progress.
    DataBrowser Make(std::int16_t type, bool steps = false) {
        return DataBrowser(type, dir.Path(), settings, steps, messages);
    }
    // File numbers start at 7 so that they cannot be mistaken for list positions. Fields and
    // record length grow together at four bytes a field: entry 0 has 5 fields in 20 bytes, entry 2
    // has 7 in 28.
    void MetaStockMaster(int n) {
        std::vector<MasterEntry> entries;
        for (int i = 0; i < n; ++i) {
            MasterEntry e;
            e.fileNumber = static_cast<unsigned>(7 + i);
            e.recordLength = static_cast<unsigned>(20 + 4 * i);
            e.fields = static_cast<unsigned>(5 + i);
            e.name = i == 0 ? "IBM" : "SEC" + std::to_string(i);
            e.symbol = e.name;
            entries.push_back(e);
        }
        fixtures::WriteBytes(dir / "MASTER", fixtures::MasterFile(entries));
    }
    // Entry 12 alone has a negative price code, so a request filled from the wrong record is
    // noticed. The name is in lower case here and in capitals or mixed case elsewhere, and the
    // browser has to find it either way.
    void CsiMaster(int n) {
        std::vector<QMasterEntry> entries;
        for (int i = 0; i < n; ++i) {
            QMasterEntry e;
            e.name = "CSI" + std::to_string(i);
            e.priceCode = i == 12 ? "-3" : " 2";
            e.symbol = "S" + std::to_string(i);
            entries.push_back(e);
        }
        fixtures::WriteBytes(dir / "qmaster", fixtures::QMasterFile(entries));
    }
};

// Covers a missing file and an unreadable one for the master formats. Each of these failures gives
// two messages, the cause and then the hint about the folder.
TEST_F(Browser, OpeningFailuresCloseTheDialog) {
    const std::string hint = kBrowserDirectoryHint;
    struct Case {
        std::int16_t type;
        fixtures::Bytes master; // empty with name "": no master file
        const char* name;
        std::vector<std::string> texts;
    } cases[] = {
        {4, "", "", {kMasterMissing, hint}},
        {5, "", "", {kMasterMissing, hint}},
        {3, "", "", {kQMasterMissing, hint}},
        {4, fixtures::Bytes(20, '\x05'), "Master", {kMasterCorrupted, hint}},
        {3, fixtures::QMasterFile({QMasterEntry{}}, false), "QMASTER", {kQMasterErrors, hint}},
    };
    for (const Case& c : cases) {
        // Every case has a folder of its own, so a master file written for one cannot be found by
        // the next.
        fixtures::TempDir d;
        if (*c.name) fixtures::WriteBytes(d / c.name, c.master);
        messages.Clear();
        DataBrowser b(c.type, d.Path(), settings, false, messages);
        EXPECT_FALSE(b.Open());
        EXPECT_EQ(messages.Texts(), c.texts);
        // A missing master file's message names the folder under its text.
        ASSERT_FALSE(messages.entries.empty());
        // Only a missing file names the folder. When the file is there but cannot be used, the
        // place stays empty.
        EXPECT_EQ(messages.entries[0].place,
                  *c.name ? std::string() : "Folder: " + d.Path().lexically_normal().string());
    }
    // A folder that is not there says so.
    messages.Clear();
    // This folder is never created. The type is valid, so the complaint must be about the folder
    // itself.
    DataBrowser gone(4, dir.Path() / "metastock", settings, false, messages);
    EXPECT_FALSE(gone.Open());
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries[0].place,
              "Folder: " + (dir.Path() / "metastock").string() + " (there is no such folder)");
    // A type without a master file.
    messages.Clear();
    // With no master file to look for, there is a single message and no hint about the folder.
    EXPECT_FALSE(Make(9).Open());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kBrowserNoCount});
}

TEST_F(Browser, ShortRecordsAndEmptyMastersStillOpen) {
    fixtures::Bytes master = fixtures::MasterFile({MasterEntry{}, MasterEntry{}});
    // One byte short, the second record is incomplete. The first is still listed, so the dialog
    // opens with one entry and a message instead of refusing.
    master.resize(master.size() - 1);
    fixtures::WriteBytes(dir / "MASTER", master);
    DataBrowser b = Make(4);
    EXPECT_TRUE(b.Open());
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterErrors});

    messages.Clear();
    fixtures::WriteBytes(dir / "MASTER", fixtures::MasterFile({}, 0));
    DataBrowser empty = Make(4);
    // A master without entries is no failure either: the dialog opens with an empty list and an
    // empty file box.
    EXPECT_TRUE(empty.Open());
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.FileBoxText(), "");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterEmpty});
}

TEST_F(Browser, SelectionShowsTheFoldedLine) {
    MetaStockMaster(3);
    DataBrowser b = Make(4);
    ASSERT_TRUE(b.Open());
    // Opening selects the first entry by itself, so the file box is filled before any click.
    EXPECT_EQ(b.Selected(), 0);
    EXPECT_EQ(b.FileBoxText(), "001 IBM IBM 950101 951231 Daily");
    b.Select(2);
    EXPECT_EQ(b.Selected(), 2);
    // The leading number is the position in the list counted from 1, so entry 2 shows 003 although
    // its file number is 9.
    EXPECT_EQ(b.FileBoxText(), "003 SEC2 SEC2 950101 951231 Daily");
    // The selection moves to entry 1 but the box keeps the text of entry 2, so the two can differ
    // after a double click.
    b.DoubleClick(1);
    EXPECT_EQ(b.Selected(), 1);
    EXPECT_EQ(b.FileBoxText(), "003 SEC2 SEC2 950101 951231 Daily")
        << "a double click only selects";
    b.Select(3); // past the list: nothing changes
    EXPECT_EQ(b.Selected(), 1);
}

TEST_F(Browser, OptionButtonsToggle) {
    // The options are set before the browser is made, since it takes its starting state from them.
    settings.loadAll = 0;
    settings.displayCharts = 1;
    settings.rowsToLoad = 250;
    MetaStockMaster(1);
    DataBrowser b = Make(4);
    ASSERT_TRUE(b.Open());
    EXPECT_FALSE(b.LoadAll());
    EXPECT_TRUE(b.DisplayCharts());
    EXPECT_EQ(b.RowsText(), "250");
    // A click on "Load Last", already checked, switches to "Load All Data".
    b.ClickLoadButton();
    EXPECT_TRUE(b.LoadAll());
    b.ClickLoadButton();
    EXPECT_FALSE(b.LoadAll());
    b.ClickChartButton();
    EXPECT_FALSE(b.DisplayCharts());
    // Nothing reaches the settings before OK.
    EXPECT_EQ(settings.displayCharts, 1);
    LoadRequest request;
    ASSERT_TRUE(b.Ok(request));
    // The chart button was clicked once, so 1 has become 0. The load button was clicked twice, so
    // loadAll is back at 0 and the 250 rows still count.
    EXPECT_EQ(settings.displayCharts, 0);
    EXPECT_EQ(settings.loadAll, 0);
    EXPECT_EQ(settings.rowsToLoad, 250);
    EXPECT_FALSE(request.loadAll);
    EXPECT_EQ(request.rowsToLoad, 250);
}

TEST_F(Browser, OkChecksTheRows) {
    MetaStockMaster(1);
    settings.loadAll = 0;
    // When closes is false the request is not checked, and the 0 in rows is only a filler.
    struct Case {
        std::string text;
        bool closes;
        std::int32_t rows;
        std::vector<std::string> texts;
        int beeps;
    } cases[] = {
        {"0", false, 0, {kRowsBelowOne}, 1},
        {"-5", false, 0, {kRowsBelowOne}, 1},
        {"abc", false, 0, {kRowsBelowOne}, 1},
        {"", false, 0, {kRowsBelowOne}, 1},
        {"3", true, 3, {kFewRows}, 1},
        {"4", true, 4, {kFewRows}, 1},
        {"5", true, 5, {}, 0},
        {" 120xyz", true, 120, {}, 0},
        // Only the first seven characters are read.
        {"123456789", true, 1234567, {}, 0},
    };
    // Text that does not start with a number counts as 0 and is refused like a real 0, leaving the
    // dialog open. 3 and 4 are accepted with a warning and a beep, and from 5 on there is neither.
    // Leading blanks are skipped and reading ends at the first other character, so " 120xyz" gives
    // 120.
    for (const Case& c : cases) {
        messages.Clear();
        DataBrowser b = Make(4);
        ASSERT_TRUE(b.Open());
        b.SetRowsText(c.text);
        LoadRequest request;
        EXPECT_EQ(b.Ok(request), c.closes) << c.text;
        EXPECT_EQ(messages.Texts(), c.texts) << c.text;
        EXPECT_EQ(messages.Beeps(), c.beeps) << c.text;
        if (c.closes) {
            EXPECT_EQ(request.rowsToLoad, c.rows) << c.text;
        }
    }
    // Loading all, the rows box is not read.
    messages.Clear();
    DataBrowser all = Make(4);
    ASSERT_TRUE(all.Open());
    // loadAll is 0 in the settings at this point, so one click switches to loading everything. The
    // "0" put in the box would be refused if it were read.
    all.ClickLoadButton();
    all.SetRowsText("0");
    LoadRequest request;
    EXPECT_TRUE(all.Ok(request));
    EXPECT_TRUE(request.loadAll);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(Browser, OkFillsTheRequestOfAMetaStockEntry) {
    MetaStockMaster(3);
    // Both types read the same MASTER and give the same request apart from the type and the
    // title's suffix.
    for (std::int16_t type : {std::int16_t{4}, std::int16_t{5}}) {
        DataBrowser b = Make(type);
        ASSERT_TRUE(b.Open());
        LoadRequest request;
        ASSERT_TRUE(b.Ok(request));
        EXPECT_EQ(request.type, type);
        EXPECT_EQ(request.directory, dir.Path());
        // The name comes from the file number in the record, 7, and not from the list position,
        // and it is not padded with zeros.
        EXPECT_EQ(request.dataFileName, "F7.dat");
        EXPECT_EQ(request.descriptorFileName, "F7.dop");
        EXPECT_EQ(request.fieldsPerRecord, 5);
        EXPECT_EQ(request.recordLength, 20);
        EXPECT_EQ(request.fileName, "IBM");
        EXPECT_EQ(request.title, type == 4 ? "IBM(MetaStock)" : "IBM(Computrac)");
    }
    DataBrowser b = Make(4);
    ASSERT_TRUE(b.Open());
    b.Select(2);
    LoadRequest request;
    ASSERT_TRUE(b.Ok(request));
    EXPECT_EQ(request.dataFileName, "F9.dat");
    EXPECT_EQ(request.fieldsPerRecord, 7);
    EXPECT_EQ(request.recordLength, 28);
    EXPECT_EQ(request.title, "SEC2(MetaStock)");
}

TEST_F(Browser, OkFillsTheRequestOfACsiEntry) {
    CsiMaster(20);
    DataBrowser b = Make(3);
    ASSERT_TRUE(b.Open());
    EXPECT_EQ(b.Count(), 20);
    b.Select(12);
    LoadRequest request;
    ASSERT_TRUE(b.Ok(request));
    EXPECT_EQ(request.type, 3);
    // CSI names follow the list position counted from 1 and padded to three digits: entry 12 gives
    // F013.
    EXPECT_EQ(request.dataFileName, "F013.dta");
    EXPECT_EQ(request.fieldsPerRecord, 7);
    EXPECT_EQ(request.recordLength, 32);
    EXPECT_EQ(request.priceCode, -3);
    EXPECT_EQ(request.title, "CSI12(CSI)");
    // The dialog and the request are used a second time. Ok must overwrite the earlier values, so
    // the price code goes from -3 to 2.
    b.Select(0);
    ASSERT_TRUE(b.Ok(request));
    EXPECT_EQ(request.dataFileName, "F001.dta");
    EXPECT_EQ(request.priceCode, 2);
}

TEST_F(Browser, MasterReadAgainAtOk) {
    MetaStockMaster(3);
    DataBrowser b = Make(4);
    ASSERT_TRUE(b.Open());
    b.Select(2);
    // The master file changed since it was listed: OK reads what is there.
    fixtures::Bytes changed = fixtures::MasterFile({MasterEntry{}, MasterEntry{}});
    // The new file has two records while entry 2, the third, is still selected. Ok finds no such
    // record and fails without closing.
    fixtures::WriteBytes(dir / "MASTER", changed);
    LoadRequest request;
    EXPECT_FALSE(b.Ok(request));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterErrors});

    messages.Clear();
    std::filesystem::remove(dir / "MASTER");
    EXPECT_FALSE(b.Ok(request));
    // A file that vanished after the listing has its own message, different from the one for a
    // folder that never had it.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterGoneAtOk});
}

TEST_F(Browser, StepMessagesOfTheListing) {
    MetaStockMaster(2);
    DataBrowser b = Make(4, true);
    ASSERT_TRUE(b.Open());
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Total number of files =2",
                                        "Master file OK - Total number of files =2"}));
}

TEST_F(Browser, XMasterEntriesOpenTheirMwdFiles) {
    MetaStockMaster(2);
    // These entries are listed after the two from MASTER, so x[0] is entry 2 and x[1] is entry 3.
    std::vector<fixtures::XMasterEntry> x(2);
    x[0].fileNumber = 256;
    x[0].name = "Wheat";
    x[1].fileNumber = 300;
    x[1].fieldBits = 0x1F; // date, high, low, close, vol
    x[1].name = "Oats of a name longer than MASTER's";
    x[1].symbol = "O";
    fixtures::WriteBytes(dir / "xmaster", fixtures::XMasterFile(x));
    std::vector<std::vector<double>> bars;
    // The open price, b[1], is left out so that the values match the five field bits: 5 fields of
    // 4 bytes make the record length of 20.
    for (const auto& b : fixtures::Bars7(3, 1240102))
        bars.push_back({b[0], b[2], b[3], b[4], b[5]});
    fixtures::WriteBytes(dir / "F300.MWD", fixtures::MetaStockData(20, bars));

    DataBrowser b = Make(4);
    ASSERT_TRUE(b.Open());
    ASSERT_EQ(b.Count(), 4);
    b.Select(3);
    // The list cuts the name to 20 characters, "Oats of a name longe", while the request below
    // keeps it whole.
    EXPECT_EQ(b.FileBoxText(), "004 Oats of a name longe O 1240102 1241231 Daily");
    LoadRequest request;
    ASSERT_TRUE(b.Ok(request));
    EXPECT_EQ(request.dataFileName, "F300.mwd");
    EXPECT_EQ(request.descriptorFileName, "F300.dop");
    EXPECT_EQ(request.fieldsPerRecord, 5);
    EXPECT_EQ(request.recordLength, 20);
    EXPECT_EQ(request.fileName, "Oats of a name longer than MASTER's");
    EXPECT_EQ(request.securityEntry, 3);

    // Loading the request proves that it really leads to the data, although the file on disk ends
    // in .MWD and the request says .mwd.
    fixtures::LoadedWorkbook l;
    fixtures::Load(l, request);
    ASSERT_TRUE(l.ok) << testing::PrintToString(l.messages.Texts());
    EXPECT_EQ(l.Row(0), "date\thigh\tlow\tclose\tvol");
    EXPECT_EQ(l.Row(3), "1240104\t104.0000\t102.0000\t103.0000\t3000  ");

    // MASTER's entries still read MASTER.
    b.Select(1);
    ASSERT_TRUE(b.Ok(request));
    EXPECT_EQ(request.dataFileName, "F8.dat");

    // XMASTER gone or cut short by the time of OK.
    b.Select(2);
    // Entry 2 is the first one from XMASTER, so Ok has to read that file again. MASTER is still
    // whole, so the failure can only come from the cut one.
    fixtures::WriteBytes(dir / "xmaster", fixtures::XMasterFile(x).substr(0, 200));
    EXPECT_FALSE(b.Ok(request));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kXMasterErrors});
    messages.Clear();
    std::filesystem::remove(dir / "xmaster");
    EXPECT_FALSE(b.Ok(request));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterGoneAtOk});
}

} // namespace
} // namespace tavo
