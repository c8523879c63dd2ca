/*
 * Checks the sample-data generator from two sides: its date, calendar and folder functions are
 * called directly, and the files it writes are loaded again through the workbench's readers and
 * compared with the bars they were made from. The loading tests share one scratch directory,
 * written once before the first of them runs. Test parameters are plain indices into the result of
 * BuildSamples, which is built anew in several places, so they hold just as long as that function
 * returns the same folders in the same order. The last tests cover directories that already hold
 * data and writes that fail.
 */
#include "SampleData.h"

#include "formats/DataBrowser.h"
#include "formats/MarketReaders.h"
#include "support/MarketLoad.h"
#include "support/RecordingMessages.h"
#include "support/ScratchDir.h"
#include "support/Settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tavo::samples {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr year_month_day Ymd(int y, unsigned m, unsigned d) {
    return year_month_day{year{y}, month{m}, day{d}};
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a mismatch
// against non-empty text.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SampleDates, SystemDateAndDayNumberAgreeWithTheReaders) {
    struct Case {
        year_month_day day;
        double system;
        std::uint16_t dayNumber;
    };
    // Day 1 is 1 January 1961, so 29 February 1964 is 3 * 365 + 31 + 29 = 1155. From 2000 on the
    // system date has a seventh digit, because it counts years from 1900.
    const Case cases[] = {
        {Ymd(1961, 1, 1), 610101, 1},       {Ymd(1961, 12, 31), 611231, 365},
        {Ymd(1964, 2, 29), 640229, 1155},   {Ymd(1995, 3, 21), 950321, 12498},
        {Ymd(1999, 12, 31), 991231, 14244}, {Ymd(2000, 1, 1), 1000101, 14245},
        {Ymd(2024, 2, 29), 1240229, 23070},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemDate(c.day), c.system);
        EXPECT_EQ(FutureSourceDay(c.day), c.dayNumber);
        // The FutureSource reader decodes the day number to the same date.
        EXPECT_EQ(FutureSourceDate(c.dayNumber), std::to_string(static_cast<long>(c.system)));
    }
}

TEST(SampleCalendars, WeekdaysFridaysAndSessions) {
    const std::vector<Stamp> week = Weekdays(Ymd(2023, 1, 7), 3); // a Saturday
    ASSERT_EQ(week.size(), 3u);
    EXPECT_EQ(week[0].day, Ymd(2023, 1, 9));
    EXPECT_EQ(week[2].day, Ymd(2023, 1, 11));
    const std::vector<Stamp> fridays = Fridays(Ymd(2023, 1, 2), 2);
    ASSERT_EQ(fridays.size(), 2u);
    EXPECT_EQ(fridays[0].day, Ymd(2023, 1, 6));
    EXPECT_EQ(fridays[1].day, Ymd(2023, 1, 13));
    // Two days of two bars each, 9:00 and 9:30; the closing time of 10:00 starts no bar. Index 2
    // is therefore the first bar of the second day.
    const std::vector<Stamp> bars = Intraday(Ymd(2023, 1, 6), 2, 9 * 3600, 10 * 3600, 1800);
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[1].seconds, 9 * 3600 + 1800);
    EXPECT_EQ(bars[2].day, Ymd(2023, 1, 9)); // Friday, then Monday
}

TEST(SampleFiles, EveryRunWritesTheSameBytes) {
    const std::vector<SampleFolder> a = BuildSamples(), b = BuildSamples();
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].files.size(), b[i].files.size());
        for (std::size_t k = 0; k < a[i].files.size(); ++k) {
            EXPECT_EQ(a[i].files[k].name, b[i].files[k].name);
            // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message,
            // which names the file instead.
            EXPECT_TRUE(a[i].files[k].bytes == b[i].files[k].bytes) << a[i].files[k].name;
        }
    }
}

// Every sample security, loaded as the workbench loads it.
struct SampleCase {
    std::size_t folder, security;
};

// Runs while the tests are being registered, before SetUpTestSuite, so it builds its own samples
// and cannot use folders_.
std::vector<SampleCase> AllSamples() {
    std::vector<SampleCase> cases;
    const std::vector<SampleFolder> folders = BuildSamples();
    for (std::size_t f = 0; f < folders.size(); ++f)
        for (std::size_t s = 0; s < folders[f].securities.size(); ++s)
            cases.push_back({f, s});
    return cases;
}

class SampleLoads : public ::testing::TestWithParam<SampleCase> {
protected:
    // WriteSamples builds its samples itself; folders_ is a second, equal build that supplies the
    // expected values.
    static void SetUpTestSuite() {
        run_ = std::make_unique<tavo_test::ScratchDir>();
        folders_ = BuildSamples();
        std::ostringstream out, err;
        ASSERT_EQ(WriteSamples(run_->Path(), out, err), 0) << err.str();
    }
    // Releasing the directory here deletes the sample files as soon as the suite ends, not at
    // process exit.
    static void TearDownTestSuite() { run_.reset(); }

    static std::unique_ptr<tavo_test::ScratchDir> run_;
    static std::vector<SampleFolder> folders_;
};
std::unique_ptr<tavo_test::ScratchDir> SampleLoads::run_;
std::vector<SampleFolder> SampleLoads::folders_;

// Any other name falls through to FutureSource, so a new folder of another format needs its own
// line here.
std::int16_t TypeOf(const std::string& folder) {
    if (folder == "MS") return kFileMetaStock;
    if (folder == "CPT") return kFileComputrac;
    if (folder == "CSI") return kFileCsi;
    return kFileFutureSource;
}

// Obtains a load request for one security, loads it and compares the cells row by row. Dates and
// closes, or volume and open interest for a volume file, must match the source bar; open, high and
// low are checked just for their order.
TEST_P(SampleLoads, EveryBarLoadsAsWritten) {
    const SampleFolder& folder = folders_[GetParam().folder];
    const Security& security = folder.securities[GetParam().security];
    const fs::path dir = run_->Path() / folder.folder;
    const std::int16_t type = TypeOf(folder.folder);

    LoadRequest request;
    RecordingMessages browserMessages;
    Settings settings = Settings::Defaults(".");
    settings.loadAll = 1;
    // The FutureSource folder has no master file to browse, so its request is filled in by hand.
    if (type == kFileFutureSource) {
        request.type = type;
        request.directory = dir;
        request.fileName = security.fileName;
    } else {
        DataBrowser browser(type, dir, settings, false, browserMessages);
        ASSERT_TRUE(browser.Open());
        ASSERT_EQ(browser.Count(), static_cast<std::int16_t>(folder.securities.size()));
        // The security's index doubles as the browser's row, which works because the master file
        // lists the securities in build order.
        browser.Select(static_cast<std::int32_t>(GetParam().security));
        ASSERT_TRUE(browser.Ok(request));
        request.type = type;
        EXPECT_NE(request.title.find(security.name), std::string::npos) << request.title;
    }
    EXPECT_TRUE(browserMessages.entries.empty());

    fixtures::LoadedWorkbook l;
    fixtures::Load(l, request);
    ASSERT_TRUE(l.ok) << security.name;
    // The streamed front() is evaluated only when the expectation fails, and then there is an
    // entry to show.
    EXPECT_TRUE(l.messages.entries.empty()) << l.messages.entries.front().text;
    const Workbook& wb = *l.wb;
    // Roles hold zero-based columns, negative when the file lacks the field, while Cell counts
    // columns from 1.
    auto column = [&](int role) { return wb.roles[static_cast<std::size_t>(role)] + 1; };
    auto value = [&](std::int32_t row, int role) {
        return std::atof(std::string(wb.data.Cell(row, column(role))).c_str());
    };
    const bool prices = !security.volumeFile;
    // FutureSource keeps the stored integers; the others hold prices.
    const double unit = type == kFileFutureSource ? security.scale : 1.0;

    for (std::size_t k = 0; k < security.bars.size(); ++k) {
        const Bar& bar = security.bars[k];
        const auto row = static_cast<std::int32_t>(k + 1);
        SCOPED_TRACE(security.name + " row " + std::to_string(row));
        // Stops at the first wrong date, since shifted rows would make the later comparisons fail
        // as well.
        ASSERT_EQ(value(row, 0), SystemDate(bar.when.day));
        EXPECT_TRUE(weekday(sys_days(bar.when.day)).iso_encoding() <= 5);
        if (!prices) {
            EXPECT_EQ(value(row, 6), bar.volume);
            EXPECT_EQ(value(row, 7), bar.openInterest);
            continue;
        }
        // Within the cells' four decimals and a single's precision.
        const double close = value(row, 5);
        // The bond ticks store 112.5 as 3600, and dividing by the scale of 32 gives 112.5 back.
        // The tolerance at that price is about 0.0002.
        EXPECT_NEAR(close / unit, bar.close, 1e-4 + 1e-6 * bar.close);
        if (wb.roles[3] < 0) continue; // ticks have a close only
        const double high = value(row, 3), low = value(row, 4);
        EXPECT_GT(low, 0.0);
        EXPECT_LE(low, close);
        EXPECT_GE(high, close);
        // The five-field MetaStock layout has no open.
        if (wb.roles[2] >= 0) {
            EXPECT_LE(low, value(row, 2));
            EXPECT_GE(high, value(row, 2));
        }
    }
    // Nothing beyond the last bar.
    EXPECT_EQ(wb.data.Cell(static_cast<std::int32_t>(security.bars.size()) + 1, 1), "");
}

// Test names may hold letters, digits and underscores, so CRUDE.DCH becomes FSDATA_CRUDE_DCH. The
// folder prefix keeps names apart that occur in two folders, such as GLOBEX CRUDE.
std::string SampleName(const ::testing::TestParamInfo<SampleCase>& info) {
    static const std::vector<SampleFolder> folders = BuildSamples();
    std::string name = folders[info.param.folder].folder + "_";
    for (char c : folders[info.param.folder].securities[info.param.security].name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, SampleLoads, ::testing::ValuesIn(AllSamples()), SampleName);

// The result refers into the caller's vector, which must outlive it.
const SampleFolder& FolderNamed(const std::vector<SampleFolder>& folders, const std::string& n) {
    for (const SampleFolder& f : folders)
        if (f.folder == n) return f;
    throw std::logic_error("no folder " + n);
}

TEST(SampleFolders, DataAlreadyThereIsKept) {
    const std::vector<SampleFolder> folders = BuildSamples();
    tavo_test::ScratchDir dir;
    std::vector<std::string> report;

    // A user's MetaStock directory (lower-case names, as some programs
    // write them) is left alone, not filled up with our securities.
    dir.Write("master", "mine");
    // Leaving the directory alone counts as success: the call returns true and adds one report
    // line.
    ASSERT_TRUE(WriteSampleFolder(dir.Path(), FolderNamed(folders, "MS"), report));
    EXPECT_EQ(ReadAll(dir / "master"), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_NE(report[0].find("kept"), std::string::npos) << report[0];

    // A data file without its master also keeps the directory as it is:
    // our MASTER would list it as one of ours.
    tavo_test::ScratchDir csi;
    csi.Write("f002.dta", "mine");
    ASSERT_TRUE(WriteSampleFolder(csi.Path(), FolderNamed(folders, "CSI"), report));
    EXPECT_FALSE(fs::exists(csi / "QMASTER"));

    // FutureSource files stand alone: only the missing ones are written.
    tavo_test::ScratchDir fsdata;
    fsdata.Write("crude.dch", "mine");
    const SampleFolder& fsFolder = FolderNamed(folders, "FSDATA");
    ASSERT_TRUE(WriteSampleFolder(fsdata.Path(), fsFolder, report));
    EXPECT_EQ(ReadAll(fsdata / "crude.dch"), "mine");
    // No upper-case twin may appear beside the user's lower-case file.
    EXPECT_FALSE(fs::exists(fsdata / "CRUDE.DCH"));
    for (const SampleFile& f : fsFolder.files)
        if (f.name != "CRUDE.DCH") {
            EXPECT_EQ(ReadAll(fsdata / f.name), f.bytes) << f.name;
        }
}

TEST(SampleFolders, AFailedWriteLeavesNoHalfDirectory) {
    tavo_test::ScratchDir dir;
    std::vector<std::string> report;
    // A name longer than the file system allows fails after F1.DAT has
    // been written; F1.DAT goes again, and MASTER is never written.
    const SampleFolder folder{
        "MS", "MASTER", {}, {{"F1.DAT", "data"}, {std::string(300, 'F'), "data"}, {"MASTER", "m"}}};
    EXPECT_FALSE(WriteSampleFolder(dir.Path(), folder, report));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 0);
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.back().find("cannot write"), std::string::npos) << report.back();

    // A run directory that cannot be made: a message and exit code 1.
    dir.Write("file", "x");
    std::ostringstream out, err;
    // "file" is a regular file, so no sample folder can be created beneath it.
    EXPECT_EQ(WriteSamples(dir / "file", out, err), 1);
    EXPECT_NE(err.str().find("cannot create"), std::string::npos) << err.str();
}

} // namespace
} // namespace tavo::samples
