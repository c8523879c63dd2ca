// Every entry of the shipped libraries (TAVO.LIB, USER.LIB, TALIB.LIB) runs with its own defaults
// on a workbook of 60 rows (a little more than the browser's Load Last 50): the Input dialog's OK
// accepts the defaults and the run writes every output, each with values in it. The example that
// USER.LIB holds commented out runs too once its user removes the //.

#include "EngineTestSupport.h"
#include "engine/DispatchTable.h"
#include "engine/IndicatorDialogs.h"
#include "engine/IndicatorLibrary.h"
#include "engine/RunIndicator.h"
#include "support/RecordingMessages.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

using namespace tavo;

namespace {

constexpr std::int32_t kRows = 60;

const std::filesystem::path kData = std::filesystem::path(TAVO_SOURCE_DIR) / "data";

// date open high low close vol oi, a random walk of consistent bars.
void FillPrices(Workbook& wb) {
    std::vector<std::vector<std::string>> cols(7);
    std::mt19937 rng(60);
    std::uniform_real_distribution<float> step(-2.0f, 2.0f), wick(0.1f, 1.5f);
    std::uniform_int_distribution<int> volume(1000, 90000);
    float close = 100.0f;
    for (std::int32_t r = 0; r < kRows; ++r) {
        const float open = close + step(rng);
        close = open + step(rng);
        cols[0].push_back(std::to_string(1950101 + r));
        cols[1].push_back(FormatValue(open));
        cols[2].push_back(FormatValue(std::max(open, close) + wick(rng)));
        cols[3].push_back(FormatValue(std::min(open, close) - wick(rng)));
        cols[4].push_back(FormatValue(close));
        cols[5].push_back(std::to_string(volume(rng)));
        cols[6].push_back(std::to_string(500 + r));
    }
    tavo::testing::FillWorkbook(wb, {"Date", "Open", "High", "Low", "Close", "Vol", "OI"}, cols,
                                kRows);
    wb.roles = {0, -1, 1, 2, 3, 4, 5, 6};
}

// Runs one entry as the Indicators command does; "" on success, else what
// went wrong.
std::string RunEntry(const LibraryEntry& entry) {
    Workbook wb;
    FillPrices(wb);
    RecordingMessages m;
    InputBinding binding;
    std::int16_t active = 0;
    BeginIndicatorInput(wb, entry, binding);
    IndicatorInputDialogLogic dlg(wb, entry, m, binding, active);
    dlg.Initialise();
    if (!dlg.Ok()) return "OK refused: " + dlg.Hint();
    const std::int32_t before = wb.lastUsedColumn;
    bool shown = false;
    if (!RunIndicator(wb, entry, binding, m, [&](IndicatorOutputDialogLogic& o) {
            shown = true;
            o.Ok(binding);
        })) {
        const auto texts = m.Texts();
        return "run failed: " + (texts.empty() ? std::string("no message") : texts.back());
    }
    if (!shown) return "no Output dialog";
    const auto outputs = static_cast<std::int32_t>(entry.outputLabels.size());
    if (wb.lastUsedColumn != before + outputs) return "not every output written";
    for (std::int32_t c = before + 1; c <= wb.lastUsedColumn; ++c) {
        bool value = false;
        for (std::int32_t r = 1; r <= kRows && !value; ++r)
            value = wb.data.Cell(r, c).rfind("empty", 0) != 0;
        if (!value) return "output column " + std::to_string(c - before) + " holds no value";
    }
    return "";
}

TEST(ShippedLibraries, EveryEntryRunsWithItsDefaultsOnSixtyRows) {
    int ran = 0;
    for (const char* name : {kTavoLibraryName, kUserLibraryName, kTaLibLibraryName}) {
        const auto path = kData / name;
        IndicatorCatalogue catalogue;
        ASSERT_EQ(IndicatorLibrary::LoadCatalogue(path, catalogue), LibraryResult::Ok) << name;
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(catalogue.size()); ++k) {
            LibraryEntry entry;
            ASSERT_EQ(IndicatorLibrary::LoadEntry(path, k, entry), LibraryResult::Ok);
            ASSERT_TRUE(entry.Usable()) << name << " entry " << k;
            EXPECT_EQ(RunEntry(entry), "") << name << " entry " << k << ": " << entry.keyword;
            ++ran;
        }
    }
    EXPECT_GT(ran, 80);
}

TEST(ShippedLibraries, TheUserLibraryExampleRunsOnceUncommented) {
    std::ifstream in(kData / kUserLibraryName);
    std::string line, example;
    while (std::getline(in, line))
        if (line.rfind("//", 0) == 0 && line.find(" = ") != std::string::npos &&
            line.find(" - ") != std::string::npos && line.find("keyword") == std::string::npos)
            example = line.substr(2);
    ASSERT_FALSE(example.empty());
    const LibraryEntry entry = IndicatorLibrary::ParseEntry(example);
    ASSERT_TRUE(entry.Usable()) << example;
    // Its period of 50 needs 55 rows: 60 are enough.
    EXPECT_EQ(RunEntry(entry), "") << example;
}

// The kinds the dialog goes by: a threshold or a band is checked neither
// against the rows nor for its sign, a period still is.
TEST(ShippedLibraries, LevelsAreNotCheckedAsLengths) {
    struct Case {
        const char* keyword;
        std::vector<float> params;
        const char* hint; // nullptr: accepted
    };
    const Case cases[] = {
        {"cmoc", {14, -50, 10}, nullptr},
        {"cmoc", {-14, -50, 10}, "Error - Negative parameter 1 not accepted."},
        {"stochobos", {14, 3, 3, 80, 20}, nullptr},
        {"stochobos", {14, 3, 3, 80, 56}, nullptr},
        {"stochobos", {14, 3, 56, 80, 20}, "Error - Not enough data or parameter 3 is too long."},
        {"rsic", {14, 130, 10}, nullptr},
        {"bbands", {20, -2}, nullptr},
        {"tabbands", {5, 80, -1}, nullptr},
        {"hlc", {-1, 1, 1, 300}, nullptr},
        {"zigzag", {150}, nullptr},
        {"zigzag", {NAN}, "Error - Parameter 1 is not a number."},
        {"sma", {56}, "Error - Not enough data or parameter 1 is too long."},
    };
    for (const Case& c : cases) {
        LibraryEntry entry;
        entry.keyword = c.keyword;
        entry.inputLabels = {"close"};
        entry.outputLabels = {"o"};
        for (std::size_t k = 0; k < c.params.size(); ++k) {
            entry.parameterNames.push_back("p" + std::to_string(k + 1));
            entry.parameterDefaults.push_back(c.params[k]);
        }
        Workbook wb;
        FillPrices(wb);
        RecordingMessages m;
        InputBinding binding;
        std::int16_t active = 0;
        BeginIndicatorInput(wb, entry, binding);
        IndicatorInputDialogLogic dlg(wb, entry, m, binding, active);
        dlg.Initialise();
        const bool ok = dlg.Ok();
        EXPECT_EQ(ok, c.hint == nullptr) << c.keyword << " " << dlg.Hint();
        if (c.hint) {
            EXPECT_EQ(dlg.Hint(), c.hint) << c.keyword;
        }
    }
    EXPECT_EQ(ParameterKindOf("stochobos", 4), ParameterKind::kLevel);
    EXPECT_EQ(ParameterKindOf("stochobos", 1), ParameterKind::kLength);
    EXPECT_EQ(ParameterKindOf("no such", 1), ParameterKind::kLength);
}

} // namespace
