// The dispatch list and the reporting wrapper around it.

#include "engine/DispatchIndicator.h"
#include "engine/DispatchTable.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

using namespace tavo;

namespace {

// The system's dispatch list, in order, then the TA-Lib definitions; names
// joined by '/' call the same algorithm ("v/av" is one name).
const char* const kExpectedList =
    "above below cross accel sma/movs wma/movw ema/move tma/movt ama/mova vidya/movv "
    "tema/mov3e/trix temawt/mov3ewt/trixwt qstick macd macdt macdwt macdosc macdx macdlx macdxc "
    "macdbsc macds macdts bbands bbandt bbandb bbandx rsi rsic rsit mfi sar cmo cmoc cmot vhf "
    "rwih rwil adx/dm_adx adxr/dm_adxr mp log tsf/mlr/rocs lsf regress tr atr dm_di/di "
    "dm_mdi/mdi dm_pdi/pdi dm_dic/dic dm_dx/dx cci adv advosc chaikin nvi pvi pviosc nviosc hlc "
    "wad waddrf ultimate obv obvosc pvt pvtosc roc rocp mo stddev/volitality stddevc "
    "volitalityc volitalityo stoch stoch%k w%r stoch%d stochosc stochobos asi avg_sig avg_up "
    "avg_x bpband dibpde buyvol change changep gapdown gapup inside outside swing csi csifco "
    "cdac date dm_ea dm_ea2 dm_t dm_dt% dm_ut% dvi dvi_osc dm_x emv herrick highest tspeak vpeak "
    "if_then_else trends judate trendl lowest newhigh newlow phase srat rs reversal sellvol "
    "strend slow%d sma disp volspike ht ht_slope topband tprice tema velocity v/av "
    "filter/zigzag "
    "tasma taema tawma tarsi taatr taadx tastoch tamacd tabbands tacci tawillr taobv tamfi";

// These names have a row in the expected list but no working algorithm: dispatching one yields
// kIndicatorNotImplemented, and IsImplementedKeyword denies it. A name that gains an algorithm
// must leave this list but stay in the one above.
const char* const kNotImplemented =
    "volitalityo swing asi avg_sig avg_up avg_x bpband dibpde buyvol csi csifco cdac date dm_ea "
    "dm_ea2 dm_t dm_dt% dm_ut% dvi dvi_osc dm_x emv herrick highest tspeak vpeak if_then_else "
    "trends judate trendl lowest newhigh newlow phase srat rs reversal sellvol strend slow%d "
    "disp volspike ht ht_slope topband tprice v/av";

// Splits at runs of white space. Adjacent literals are joined without a separator, so the space
// before the closing quote of a continued line keeps its last name apart from the first name of
// the next line.
std::vector<std::string> Words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The groups of names, each split at '/' except the one name "v/av".
std::vector<std::vector<std::string>> Groups() {
    std::vector<std::vector<std::string>> groups;
    for (const std::string& w : Words(kExpectedList)) {
        std::vector<std::string> names;
        // Here the slash is part of the name. Splitting it would expect two rows, "v" and "av",
        // which the dispatch list does not hold.
        if (w == "v/av") {
            names.push_back(w);
        } else {
            std::size_t start = 0;
            // Each turn cuts off the piece before a slash, and the piece after the last slash is
            // added below. "tema/mov3e/trix" gives "tema" and "mov3e" here, then "trix"; a name
            // without a slash skips the loop.
            for (std::size_t slash; (slash = w.find('/', start)) != std::string::npos;
                 start = slash + 1)
                names.push_back(w.substr(start, slash - start));
            names.push_back(w.substr(start));
        }
        groups.push_back(names);
    }
    return groups;
}

TEST(DispatchList, MatchesTheSystemsListInOrder) {
    std::vector<std::string> expected;
    for (const auto& g : Groups())
        expected.insert(expected.end(), g.begin(), g.end());
    std::vector<std::string> actual;
    for (const DispatchRow& row : DispatchList())
        actual.emplace_back(row.name);
    // Whole vectors are compared, so order, length and repeated names all count: "sma" and "tema"
    // each stand in the list twice.
    EXPECT_EQ(actual, expected);
}

TEST(DispatchList, NamesOfAGroupShareTheirAlgorithm) {
    const auto list = DispatchList();
    // Index of the current group's first row in the flat list. It advances by the size of each
    // group, so it relies on the order that the test above checks.
    std::size_t i = 0;
    for (const auto& group : Groups()) {
        // Ends the test before list[i + j] could reach past the last row when rows are missing.
        ASSERT_LE(i + group.size(), list.size());
        for (std::size_t j = 1; j < group.size(); ++j)
            EXPECT_EQ(list[i + j].algorithm, list[i].algorithm) << group[j];
        i += group.size();
    }
    // Takes the first row of that name, so "sma" means the working row and not the second one,
    // which does nothing. An absent name gives a null algorithm.
    auto algorithmOf = [&](std::string_view name) {
        for (const DispatchRow& row : list)
            if (row.name == name) return row.algorithm;
        return IndicatorAlgorithm{nullptr};
    };
    EXPECT_EQ(algorithmOf("accel"), algorithmOf("sma"));
    EXPECT_EQ(algorithmOf("mo"), algorithmOf("roc"));
    EXPECT_NE(algorithmOf("stoch%k"), nullptr);
    EXPECT_NE(algorithmOf("w%r"), nullptr);
}

TEST(DispatchList, SecondSmaAndTemaDoNothing) {
    for (const char* name : {"sma", "tema"}) {
        std::vector<IndicatorAlgorithm> rows;
        for (const DispatchRow& row : DispatchList())
            if (row.name == name) rows.push_back(row.algorithm);
        ASSERT_EQ(rows.size(), 2u) << name;
        EXPECT_NE(rows[0], rows[1]) << name;
        IndicatorRun run;
        // 42 is neither success (0) nor the value preset for a dispatch (1), so a second row that
        // wrote either code would be noticed.
        run.error = 42;
        run.P1 = 5;
        rows[1](run);
        EXPECT_EQ(run.error, 42) << name;
        EXPECT_TRUE(run.Out1.empty());
    }
}

TEST(DispatchList, NotImplementedNamesLeaveErrorOne) {
    for (const std::string& name : Words(kNotImplemented)) {
        IndicatorRun run;
        run.keyword = name;
        run.rowCount = 30;
        // Starts at the success code, so the test passes only if the dispatch itself sets the
        // failure.
        run.error = 0;
        DispatchAlgorithms(run);
        EXPECT_EQ(run.error, kIndicatorNotImplemented) << name;
        EXPECT_FALSE(IsImplementedKeyword(name)) << name;
    }
    EXPECT_FALSE(IsImplementedKeyword("nosuch"));
    EXPECT_FALSE(IsImplementedKeyword("SMA"));
    EXPECT_TRUE(IsImplementedKeyword("sma"));
}

// A null message means that the code must produce no message at all.
struct ReportCase {
    std::int16_t error;
    bool success;
    const char* message;
};

class DispatchReport : public ::testing::TestWithParam<ReportCase> {};

// Stands in for the algorithms: sets the code under test.
std::int16_t gCode = 0;
// SetCode receives nothing but the run, so the code to set and the count of calls go through
// globals. They outlive a test case, which is why each case sets both before it dispatches.
int gCalls = 0;
void SetCode(IndicatorRun& run) {
    ++gCalls;
    EXPECT_EQ(run.error, 1); // preset before the call
    run.error = gCode;
}

TEST_P(DispatchReport, MapsTheCodeToItsMessage) {
    gCode = GetParam().error;
    gCalls = 0;
    RecordingMessages m;
    IndicatorRun run;
    EXPECT_EQ(DispatchIndicator(run, m, SetCode), GetParam().success);
    EXPECT_EQ(gCalls, 1);
    if (GetParam().message) {
        EXPECT_EQ(m.Texts(), std::vector<std::string>{GetParam().message});
    } else {
        EXPECT_TRUE(m.entries.empty());
    }
}

// Codes 1, 2 and 3 fail, each with its own text. The others tried here, 0, -1 and 4, count as
// success and stay silent, so success is not the same as a code of zero.
INSTANTIATE_TEST_SUITE_P(
    Codes, DispatchReport,
    ::testing::Values(
        ReportCase{0, true, nullptr}, ReportCase{-1, true, nullptr}, ReportCase{4, true, nullptr},
        ReportCase{1, false, "Error - Indicator not implemented or an error was encountered."},
        ReportCase{2, false, "Error - Parameters too large.  Reduce or use more data rows."},
        ReportCase{3, false, "Error - Parameters too small, should be greater than zero."}));

TEST(DispatchIndicator, UnknownKeywordReportsNotImplemented) {
    RecordingMessages m;
    IndicatorRun run;
    run.keyword = "nosuch";
    // Without a third argument the real algorithms run. None of them knows this keyword, and the
    // code ends as 1.
    EXPECT_FALSE(DispatchIndicator(run, m));
    EXPECT_EQ(run.error, 1);
    EXPECT_TRUE(m.Said(kIndicatorNotImplementedMessage));
}

void Throws(IndicatorRun& run) {
    // Claims success before throwing, so the test can tell that the wrapper puts the code back to
    // 1 and does not keep what the algorithm left behind.
    run.error = 0;
    throw std::runtime_error("gave up");
}

TEST(DispatchIndicator, AnAlgorithmThatThrowsGaveUp) {
    RecordingMessages m;
    IndicatorRun run;
    // The exception must not escape from DispatchIndicator: the caller sees a plain failure with
    // the same message as for an unknown keyword.
    EXPECT_FALSE(DispatchIndicator(run, m, Throws));
    EXPECT_EQ(run.error, 1);
    EXPECT_TRUE(m.Said(kIndicatorNotImplementedMessage));
}

} // namespace
