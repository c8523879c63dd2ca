// The indicator step of tavo-batch: library entry, binding, the input
// checks, the run and the output labels, as the dialogs do them.

#include "batch/Batch.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace tavo::batch;

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Start directory with the fixture libraries. The last two tests of the file use the data
// directory of the source tree instead, so an sma entry there need not match the one used here.
const std::string kLibDir = std::string(TAVO_FIXTURES_DIR) + "/lib/batch";

// Takes the list by value because the start directory is inserted ahead of it: the option has to
// come before the first step. A list of new, info runs as --start-dir, the directory, new, info.
Result RunIn(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), {"--start-dir", kLibDir});
    int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

// An ASCII table of 40 rows: a date and the values 1 .. 40.
class PriceFile {
public:
    // The random number in the name keeps test processes running at the same time off each other's
    // file. The stream is local to the constructor, so the table is flushed and closed before a
    // test opens it.
    PriceFile() {
        std::random_device rd;
        path_ =
            std::filesystem::temp_directory_path() / ("tavo-ind-" + std::to_string(rd()) + ".txt");
        std::ofstream out(path_);
        // Row i holds the value i, so expected means can be worked out by hand.
        for (int i = 1; i <= 40; ++i)
            out << 950100 + i << ' ' << i << '\n';
    }
    ~PriceFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Splits a dump into rows of cells: row 0 holds the labels, row k the k-th data row. Padding
// spaces stay in the cells, so expected texts must include them, and two tabs in a row give an
// empty cell.
std::vector<std::vector<std::string>> DumpCells(const std::string& dump) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        // The condition finds the next tab and the step moves past it. For "a", a tab and "bc",
        // the loop stores "a" and sets start to 2; no further tab follows, so "bc" is added after
        // the loop.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cells.push_back(line.substr(start, tab - start));
        cells.push_back(line.substr(start));
        rows.push_back(cells);
    }
    return rows;
}

// Input 1 is bound to column 2, the values. The expected cells show a period of 3 without --param:
// rows 1 and 2 have too few values, row 3 is (1 + 2 + 3) / 3 = 2 and row 40 is (38 + 39 + 40) / 3
// = 39.
TEST(BatchIndicator, RunsAnEntryAndWritesAfterTheLastUsedColumn) {
    PriceFile file;
    Result r = RunIn({"open", "ascii", file.Path(), "indicator", "sma", "--in", "1=2", "--label",
                      "1=abcdefghijklmnopqrstuvwxyz", "dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = DumpCells(r.out);
    ASSERT_GT(rows.size(), 40u);
    // Date, value and one result column. This is an ASSERT because the cells at index 2 are read
    // below.
    ASSERT_EQ(rows[0].size(), 3u);
    // The label as the Output dialog stores it: 19 characters.
    EXPECT_EQ(rows[0][2], "abcdefghijklmnopqrs");
    EXPECT_EQ(rows[1][2], "empty");
    EXPECT_EQ(rows[2][2], "empty");
    // Both numbers are padded with spaces to eight characters.
    EXPECT_EQ(rows[3][2], "2.0000  ");
    EXPECT_EQ(rows[40][2], "39.0000 ");
}

TEST(BatchIndicator, ParameterAndEntryOptions) {
    PriceFile file;
    // The second sma entry, period given on the command line.
    Result r = RunIn({"open", "ascii", file.Path(), "indicator", "-", "--entry", "1", "--in", "1=2",
                      "--param", "1=2", "dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    auto rows = DumpCells(r.out);
    EXPECT_EQ(rows[0][2], "second");
    EXPECT_EQ(rows[1][2], "empty");
    // Period 2 gives (1 + 2) / 2 on the second row, so just the first row stays empty.
    EXPECT_EQ(rows[2][2], "1.5000  ");

    // The user library; its input label binds nothing by itself.
    r = RunIn(
        {"open", "ascii", file.Path(), "indicator", "sma", "--lib", "user", "--in", "1=2", "dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    rows = DumpCells(r.out);
    EXPECT_EQ(rows[0][2], "mysma");
    // The same mean without --param: the period of 2 is the default of the user library's entry.
    EXPECT_EQ(rows[2][2], "1.5000  ");
}

TEST(BatchIndicator, DefaultIsReadBackFromItsBox) {
    // 29 data rows allow at most 24; the default 24.00001 shows as 24.0000.
    Result r = RunIn({"new", "indicator", "-", "--entry", "3", "--in", "1=1", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("lastUsedColumn=1\n"), std::string::npos);
}

// One failing indicator step. args is what follows the word indicator, and err is the whole of
// standard error, compared exactly.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string err;
};

// GoogleTest finds this overload through the namespace of FailureCase, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchIndicatorFailure : public ::testing::TestWithParam<FailureCase> {};

// The info step at the end would print to standard output if it ran, so an empty out shows that
// the failed step ended the run.
TEST_P(BatchIndicatorFailure, ExitsWithItsMessage) {
    std::vector<std::string> args = {"new", "indicator"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    args.push_back("info");
    Result r = RunIn(args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_EQ(r.out, ""); // later steps do not run
}

// Exit code 1 goes with the "Error - " messages, 2 with the "tavo-batch: " ones for a bad command
// line. A column number off the grid, 1=300, counts as an undefined input (1), but 1=x is a bad
// value (2). The cases with --param 2=1 and --label 2=x bind no input and still end with 2, so
// those options are checked before the input. The names become parts of test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchIndicatorFailure,
    ::testing::Values(
        FailureCase{"UnboundInput",
                    {"sma", "--lib", "user"},
                    1,
                    "Error - Input data 1 undefined. Click on a column cell to select.\n"},
        FailureCase{"NewWorkbookHasNoCloseColumn",
                    {"sma"},
                    1,
                    "Error - Input data 1 undefined. Click on a column cell to select.\n"},
        FailureCase{"ColumnBeyondTheGrid",
                    {"sma", "--in", "1=300"},
                    1,
                    "Error - Input data 1 undefined. Click on a column cell to select.\n"},
        FailureCase{"NegativeParameter",
                    {"sma", "--in", "1=1", "--param", "1=-2"},
                    1,
                    "Error - Negative parameter 1 not accepted.\n"},
        FailureCase{"TooLong",
                    {"sma", "--in", "1=1", "--param", "1=25"},
                    1,
                    "Error - Not enough data or parameter 1 is too long.\n"},
        FailureCase{"NotImplemented",
                    {"volitalityo", "--in", "1=1"},
                    1,
                    "Error - Indicator not implemented or an error was encountered.\n"},
        FailureCase{
            "BadLib", {"sma", "--lib", "mine"}, 2, "tavo-batch: bad value for --lib: mine\n"},
        FailureCase{
            "NoSuchKeyword", {"ema"}, 2, "tavo-batch: no entry with keyword ema in TAVO.LIB\n"},
        FailureCase{
            "EntryOutOfRange", {"-", "--entry", "4"}, 2, "tavo-batch: no entry 4 in TAVO.LIB\n"},
        FailureCase{"DashWithoutEntry", {"-"}, 2, "tavo-batch: indicator - needs --entry K\n"},
        FailureCase{
            "BadInputSlot", {"sma", "--in", "6=1"}, 2, "tavo-batch: bad value for --in: 6=1\n"},
        FailureCase{"InputNotOfTheEntry",
                    {"sma", "--in", "2=1"},
                    2,
                    "tavo-batch: --in 2=1: sma has 1 inputs\n"},
        FailureCase{
            "BadColumn", {"sma", "--in", "1=x"}, 2, "tavo-batch: bad value for --in: 1=x\n"},
        FailureCase{"ParameterNotOfTheEntry",
                    {"sma", "--param", "2=1"},
                    2,
                    "tavo-batch: --param 2=1: sma has 1 parameters\n"},
        FailureCase{"LabelNotOfTheEntry",
                    {"sma", "--label", "2=x"},
                    2,
                    "tavo-batch: --label 2=x: sma has 1 outputs\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// Calls RunBatch directly because RunIn would add the fixture directory as a start directory.
TEST(BatchIndicator, MissingLibraryReportsBothFiles) {
    std::ostringstream out, err;
    int code = RunBatch({"--start-dir",
                         std::filesystem::temp_directory_path().string() + "/tavo-no-such-dir",
                         "new", "indicator", "sma"},
                        out, err);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err.str(), "Error - The library file TaVO.LIB or USER.LIB cannot be found.  Place "
                         "it on the TaVO directory.\n");
}

// Every entry of the shipped TA-Lib library runs with its own defaults on
// a CSV whose header names the price columns, binds them by itself, and is
// recorded with its library.
TEST(BatchIndicator, EveryTaLibEntryRunsWithItsDefaults) {
    std::random_device rd;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavo-talib-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string csv = (dir / "p.csv").string();
    {
        // The inner block closes the stream, so the file is complete before the first run reads
        // it.
        std::ofstream out(csv);
        out << "Date,Open,High,Low,Close,Volume\n";
        for (int i = 0; i < 60; ++i) {
            // A sine around 100 makes the prices rise and fall between 90 and 110. High and low
            // lie 1 above and below the close and the open 0.5 below it, so each bar is
            // consistent.
            const double c = 100 + 10 * std::sin(i / 5.0);
            // Days run from 1 to 28 and then start over, which keeps the dates within January for
            // all 60 rows.
            out << "2024-01-" << (i % 28) + 1 << "," << c - 0.5 << "," << c + 1 << "," << c - 1
                << "," << c << "," << 1000 + i << "\n";
        }
    }
    const std::string data = std::string(TAVO_SOURCE_DIR) + "/data";
    std::ifstream lib(data + "/TALIB.LIB");
    int entries = 0;
    for (std::string line; std::getline(lib, line);) {
        // Empty lines and lines that begin with a slash are not entries.
        if (line.empty() || line[0] == '/') continue;
        // The keyword ends at the first space; a line without one is taken whole, since substr
        // accepts npos as a length.
        const std::string keyword = line.substr(0, line.find(' '));
        ++entries;
        std::ostringstream out, err;
        // There is no --in here, so the inputs have to bind through the header names. Each turn
        // writes the same r.tav, so the recipe read below belongs to this keyword.
        const int code = RunBatch({"--start-dir", data, "open", "csv", csv, "indicator", keyword,
                                   "--lib", "talib", "dump", "recipe", (dir / "r.tav").string()},
                                  out, err);
        ASSERT_EQ(code, 0) << keyword << ": " << err.str();
        const auto rows = DumpCells(out.str());
        // The label row and 60 data rows.
        ASSERT_EQ(rows.size(), 61u) << keyword;
        // The first output, after the six price columns, holds a number on
        // the last row.
        ASSERT_GT(rows[60].size(), 6u) << keyword;
        // rfind with position 0 matches at the start or not at all, so this tests the prefix and
        // ignores any padding after the word.
        EXPECT_NE(rows[60][6].rfind("empty", 0), 0u) << keyword;
        std::ifstream recipe(dir / "r.tav");
        std::stringstream text;
        text << recipe.rdbuf();
        EXPECT_NE(text.str().find("indicator " + keyword + " --lib talib"), std::string::npos)
            << text.str();
    }
    // Guards against passing on nothing: if the library could not be opened, the loop would never
    // run. Change the number when entries are added or removed.
    EXPECT_EQ(entries, 13);
    std::filesystem::remove_all(dir);
}

// Result columns of a series priced near 0.0001: 4 decimals by default (the
// workbench's own form), or as many as asked, or the shortest text that
// reads back; the choice is recorded in the recipe, so a replay writes the
// same texts.
TEST(BatchIndicator, DecimalsOfResults) {
    std::random_device rd;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavo-digits-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string csv = (dir / "p.csv").string();
    const double close[] = {0.00012, 0.00013, 0.00011, 0.000125, 0.00014, 0.00012, 0.00013};
    {
        std::ofstream out(csv);
        out << "Date,Close\n";
        for (int i = 0; i < 7; ++i)
            out << "2024-01-1" << i << "," << close[i] << "\n";
    }
    const std::string data = std::string(TAVO_SOURCE_DIR) + "/data";
    // The exit code is checked with EXPECT because ASSERT needs a function that returns void, and
    // this one returns the cells.
    auto run = [&](std::vector<std::string> args) {
        std::ostringstream out, err;
        args.insert(args.begin(), {"--start-dir", data});
        const int code = RunBatch(args, out, err);
        EXPECT_EQ(code, 0) << err.str();
        return DumpCells(out.str());
    };
    const std::vector<std::string> steps = {"open", "csv",     csv,  "indicator",
                                            "sma",  "--param", "1=2"};
    // Puts options such as --digits before the shared steps and further steps after them. front is
    // a copy, so steps itself stays unchanged for the next call.
    auto with = [&](std::vector<std::string> front, std::vector<std::string> back) {
        front.insert(front.end(), steps.begin(), steps.end());
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    auto plain = run(with({}, {"dump"}));
    ASSERT_EQ(plain.size(), 8u);
    // The last mean is (0.00012 + 0.00013) / 2 = 0.000125, of which four decimals keep 0.0001.
    EXPECT_EQ(plain[7][2], "0.0001  ");

    auto seven = run(with({"--digits", "7"}, {"dump"}));
    EXPECT_EQ(seven[7][2], "0.0001250");

    const std::string recipe = (dir / "r.tav").string();
    auto full = run(with({"--digits", "full"}, {"recipe", recipe, "dump"}));
    // Starts at row 2 because a mean of two needs two closes. Row r holds close[r - 1], so row 2
    // averages close[1] and close[0].
    for (int r = 2; r <= 7; ++r) {
        // Within a float of the exact mean, and no longer than a float's
        // shortest text needs.
        const double exact = (close[r - 1] + close[r - 2]) / 2;
        const std::string& text = full[static_cast<std::size_t>(r)][2];
        EXPECT_NEAR(std::strtod(text.c_str(), nullptr), exact, exact * 2e-7) << text;
        // The difference is the number of decimals without padding: in 0.000125 the point is at 1
        // and the last digit at 7, which gives 6.
        EXPECT_LE(text.find_last_not_of(' ') - text.find('.'), 11u) << text;
    }
    // The replay, with no --digits, writes the same texts.
    auto replay = run({"--recipe", recipe, "dump"});
    EXPECT_EQ(replay, full);
    // A digits step between two runs: the first keeps 4 decimals.
    auto mixed = run(with({}, {"digits", "6", "indicator", "sma", "--param", "1=2", "dump"}));
    // The digits step acts on later runs and leaves the finished column 2 as it was; the second
    // run writes to column 3 with six decimals.
    EXPECT_EQ(mixed[7][2], "0.0001  ");
    EXPECT_EQ(mixed[7][3], "0.000125");

    std::ostringstream out, err;
    // Uses RunBatch itself because the run lambda expects exit code 0.
    EXPECT_EQ(RunBatch({"--digits", "10", "new"}, out, err), 2);
    EXPECT_EQ(err.str(), "tavo-batch: bad value for --digits: 10\n");
    std::filesystem::remove_all(dir);
}

} // namespace
