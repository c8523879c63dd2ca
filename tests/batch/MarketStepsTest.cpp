/*
 * Runs the list and open steps of tavo-batch on small CSI, Computrac and MetaStock directories and
 * checks the exit code, the printed text and the messages. A test first writes an index file and
 * its data files into a temporary directory with the fixture builders, then hands the directory to
 * RunSteps, which calls RunBatch with string streams. The files must be complete before that call,
 * and each test has directories of its own, so the order of the tests does not matter. Securities
 * are chosen by a number from 0, while the data files are numbered from 1. One test also calls
 * TerminalSafe directly.
 */
#include "batch/MarketSteps.h"

#include "batch/Batch.h"
#include "support/MarketFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tavo::batch {
namespace {

namespace fx = tavo::fixtures;

struct Result {
    int code;
    std::string out, err;
};

Result RunSteps(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

// Returns line n of the text, counted from 0: with n = 1 the loop reads two lines and the second
// one is left in the variable.
std::string Line(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n && std::getline(in, line);)
        ++i;
    return line;
}

TEST(BatchMarketSteps, CsiDirectory) {
    fx::TempDir dir;
    std::vector<fx::QMasterEntry> entries(2);
    entries[0].name = "CORN";
    entries[0].symbol = "C";
    entries[1].name = "WHEAT";
    entries[1].symbol = "W";
    entries[1].priceCode = "-1";
    fx::WriteBytes(dir / "QMASTER", fx::QMasterFile(entries));
    std::vector<fx::CsiBar> bars(3);
    // Three days from 950321 with raw closes 1234, 1235 and 1236.
    for (int k = 0; k < 3; ++k) {
        bars[static_cast<std::size_t>(k)].date = 950321 + k;
        bars[static_cast<std::size_t>(k)].close = static_cast<unsigned>(1234 + k);
    }
    // Data for the second index entry alone. It is security 1 on the command line but 002 in the
    // listing and in the file name; the first entry stays without data for the failure below.
    fx::WriteBytes(dir / "F002.DTA", fx::CsiData(bars));

    Result list = RunSteps({"list", "csi", dir.Path().string()});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "001 CORN                \tC     \tCommodity\tDaily\n"
                        "002 WHEAT               \tW     \tCommodity\tDaily\n");

    Result open = RunSteps(
        {"open", "csi", dir.Path().string(), "--security", "1", "--last", "2", "info", "dump"});
    ASSERT_EQ(open.code, 0) << open.err;
    // --last 2 keeps two of the three bars; rowCount is 3 because it includes the label row.
    EXPECT_NE(open.out.find("fileType=3\ntitle=WHEAT(CSI)\nfileName=WHEAT\nrowCount=3\n"),
              std::string::npos)
        << open.out;
    EXPECT_NE(open.out.find("roles=0,-1,1,2,3,4,5,6\n"), std::string::npos);
    EXPECT_EQ(Line(open.out.substr(open.out.find("date\t")), 1),
              "950322\t0.0000  \t0.0000  \t0.0000  \t123.6250\t0       \t0.0000  ");

    // Entry 0 has no data file.
    Result missing = RunSteps({"open", "csi", dir.Path().string()});
    // Without --security the first entry is opened.
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Sorry, the file could have been deleted or moved to another "
                           "directory.\nSorry - Unable to load the file.\n");
}

TEST(BatchMarketSteps, ComputracDirectoryWithDescriptor) {
    fx::TempDir dir;
    fx::MasterEntry e;
    e.fileNumber = 3;
    // Five fields of four bytes make a record of 20 bytes, the length also given to the data
    // builder below.
    e.recordLength = 20;
    e.fields = 5;
    e.name = "IBM";
    e.symbol = "IBM";
    // The index and the descriptor are written in lower case and the data file in upper case, so
    // the load must find them whatever their case.
    fx::WriteBytes(dir / "master", fx::MasterFile({e}));
    // The descriptor names the columns in file order. It has no open, so none may appear in the
    // roles or in the dump.
    fx::WriteBytes(dir / "f3.dop", "\"DATE\"\n\"HIGH\"\n\"LOW\"\n\"CLOSE\"\n\"VOL\"\n");
    fx::WriteBytes(dir / "F3.DAT", fx::MetaStockData(20, {{950321, 11, 9, 10, 500}}));

    Result r = RunSteps(
        {"--step-messages", "open", "computrac", dir.Path().string(), "--all", "info", "dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("title=IBM(Computrac)\n"), std::string::npos);
    // 0 to 4 are the positions of the five columns; -1 stands where this file has no column for
    // the role.
    EXPECT_NE(r.out.find("roles=0,-1,-1,1,2,3,4,-1\n"), std::string::npos);
    EXPECT_NE(
        r.out.find("date\thigh\tlow\tclose\tvol\n950321\t11.0000 \t9.0000  \t10.0000 \t500   \n"),
        std::string::npos)
        << r.out;
    // The row total of 2 is the label row and the single bar.
    EXPECT_EQ(r.err, "Total number of files =1\nMaster file OK - Total number of files =1\n"
                     "Loading Metastock or Computrac data file\nTotal Rows in file=2\n");
}

// A MetaStock load keeps five rows of room after the data; rsi and the
// bands write values there. A CSV file and a split set hold the dated rows
// only, and the columns file beside each names the bands as looking ahead.
TEST(BatchMarketSteps, CsvAndSplitFilesLeaveOutTheRoomRows) {
    // Input and output have separate directories, so the checks for files that must not exist see
    // just what the steps wrote.
    fx::TempDir dir, out;
    fx::MasterEntry e;
    e.fileNumber = 1;
    e.name = "ROOM";
    e.symbol = "R";
    fx::WriteBytes(dir / "MASTER", fx::MasterFile({e}));
    // Thirty daily bars. The start date counts its year from 1900: 1240101 is 2024-01-01, as the
    // first CSV row shows.
    fx::WriteBytes(dir / "F1.DAT", fx::MetaStockData(28, fx::Bars7(30, 1240101)));
    const std::string o = out.Path().string();
    // Both indicators run before the two writing steps, so their columns are in the files.
    // --look-ahead-note belongs to export-split.
    Result r = RunSteps({"--start-dir", std::string(TAVO_SOURCE_DIR) + "/data", "open", "metastock",
                         dir.Path().string(), "indicator", "rsi", "indicator", "bbands", "info",
                         "save", "csv", o + "/all.csv", "export-split", "csv", o + "/set.csv",
                         "--fractions", "50,50,0", "--look-ahead-note"});
    ASSERT_EQ(r.code, 0) << r.err;
    // One label row, 30 bars and 5 rows of room.
    EXPECT_NE(r.out.find("rowCount=36\n"), std::string::npos) << r.out;
    // Half of the 30 dated rows is 15. Had the room rows been counted, the parts would come from
    // 35.
    EXPECT_NE(r.err.find("train 15 rows (1-15), validation 15 rows (16-30), test no rows"),
              std::string::npos)
        << r.err;
    // Reads in binary and splits at LF, so a CR before it stays on the line. The checks therefore
    // compare the start of a line, not all of it.
    const auto lines = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::vector<std::string> v;
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    };
    const auto all = lines(out / "all.csv");
    ASSERT_EQ(all.size(), 31u);
    EXPECT_EQ(all[0].rfind("date,", 0), 0u) << all[0];
    EXPECT_EQ(all[1].rfind("2024-01-01,", 0), 0u) << all[1];
    EXPECT_EQ(all[30].rfind("2024-01-30,", 0), 0u) << all[30];
    for (const char* part : {"set-train", "set-validation"}) {
        const auto rows = lines(out / (std::string(part) + ".csv"));
        // The labels and 15 rows. Every later row must begin with a date, which a room row could
        // not do.
        ASSERT_EQ(rows.size(), 16u) << part;
        for (std::size_t k = 1; k < rows.size(); ++k)
            EXPECT_EQ(rows[k].rfind("2024-01-", 0), 0u) << part << ": " << rows[k];
        std::ifstream json(out / (std::string(part) + ".columns.json"));
        const std::string text{std::istreambuf_iterator<char>(json), {}};
        // The text pins the key order and the indentation of the JSON as well as the values, so a
        // change of layout breaks it too.
        EXPECT_NE(
            text.find("\"label\": \"upper\",\n      \"role\": null,\n      \"lookAhead\": true"),
            std::string::npos)
            << text;
        EXPECT_NE(
            text.find("\"label\": \"rsi\",\n      \"role\": null,\n      \"lookAhead\": false"),
            std::string::npos)
            << text;
    }
    // The plain save csv step leaves no columns file.
    EXPECT_FALSE(std::filesystem::exists(out / "all.columns.json"));

    // A later set without the validation part takes its columns file along.
    Result again = RunSteps({"--start-dir", std::string(TAVO_SOURCE_DIR) + "/data", "open",
                             "metastock", dir.Path().string(), "export-split", "csv",
                             o + "/set.csv", "--fractions", "100,0,0", "--look-ahead-note"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(std::filesystem::exists(out / "set-train.columns.json"));
    EXPECT_FALSE(std::filesystem::exists(out / "set-validation.csv"));
    // Left in place, this file would describe a part that the new set of 100,0,0 does not have.
    // The message must name it.
    EXPECT_FALSE(std::filesystem::exists(out / "set-validation.columns.json"));
    EXPECT_NE(again.err.find("set-validation.columns.json"), std::string::npos) << again.err;
}

// A master name is outside input: its control characters never reach the
// terminal as they stand, neither in the listing nor in info.
TEST(BatchMarketSteps, ControlCharactersOfNamesArePrintedEscaped) {
    fx::TempDir dir;
    fx::MasterEntry e;
    e.fileNumber = 1;
    // The name holds an escape byte, a bell and one backslash. The first two must print as \x1B
    // and \x07, and the backslash doubled, so that a real one cannot be mistaken for the start of
    // an escape.
    e.name = "EVIL\x1B[2J\a\\X";
    e.symbol = "E";
    fx::WriteBytes(dir / "MASTER", fx::MasterFile({e}));
    fx::WriteBytes(dir / "F1.DAT", fx::MetaStockData(28, fx::Bars7(3)));
    Result list = RunSteps({"list", "metastock", dir.Path().string()});
    ASSERT_EQ(list.code, 0) << list.err;
    Result info = RunSteps({"open", "metastock", dir.Path().string(), "info"});
    ASSERT_EQ(info.code, 0) << info.err;
    for (const std::string& out : {list.out, info.out}) {
        EXPECT_NE(out.find("EVIL\\x1B[2J\\x07\\\\X"), std::string::npos) << out;
        // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
        // comparison. LF and tab are allowed because the output uses them as separators.
        for (char c : out)
            EXPECT_TRUE(c == '\n' || c == '\t' || static_cast<unsigned char>(c) >= 0x20) << out;
    }
    EXPECT_NE(info.out.find("\ntitle=EVIL\\x1B[2J\\x07\\\\X(MetaStock)\n"), std::string::npos)
        << info.out;

    struct Case {
        std::string in, out;
    };
    // A tab passes, but CR and LF are escaped. The byte 9B is escaped alone and also as the UTF-8
    // pair C2 9B, where both bytes are written out. Printable letters stay as they are, both as
    // UTF-8 (C3 A4) and as the single byte E4.
    for (const Case& c : std::vector<Case>{{"plain\ttab", "plain\ttab"},
                                           {"a\rb\n", "a\\x0Db\\x0A"},
                                           {"del\x7F", "del\\x7F"},
                                           {"csi\x9B", "csi\\x9B"},
                                           {"utf8 c1 \xC2\x9B", "utf8 c1 \\xC2\\x9B"},
                                           {"K\xC3\xA4se K\xE4se", "K\xC3\xA4se K\xE4se"}})
        EXPECT_EQ(TerminalSafe(c.in), c.out) << c.in;
}

// A security's workbook is named by the security, not by its data file:
// the same file number in two directories gives two names, a name with a
// slash stays whole, and only a blank name falls back to the data file.
TEST(BatchMarketSteps, InfoNamesTheSecurity) {
    fx::TempDir one, two, csi;
    // Writes an index with the given names and a data file for each, numbered from 1. Every
    // directory made this way has its own F1.DAT, which is the clash the test needs.
    auto master = [](const fx::TempDir& dir, const std::vector<std::string>& names) {
        std::vector<fx::MasterEntry> entries;
        unsigned number = 1;
        for (const std::string& name : names) {
            fx::MasterEntry e;
            e.fileNumber = number;
            e.name = name;
            e.symbol = "S" + std::to_string(number);
            entries.push_back(e);
            fx::WriteBytes(dir / ("F" + std::to_string(number) + ".DAT"),
                           fx::MetaStockData(28, fx::Bars7(3)));
            ++number;
        }
        fx::WriteBytes(dir / "MASTER", fx::MasterFile(entries));
    };
    // The third name is blank on purpose; it is the case that falls back to the data file.
    master(one, {"IBM", "EUR/USD SPOT", ""});
    master(two, {"GOLD"});
    std::vector<fx::QMasterEntry> q(2);
    q[0].name = "CORN";
    q[1].name = "WHEAT";
    fx::WriteBytes(csi / "QMASTER", fx::QMasterFile(q));
    std::vector<fx::CsiBar> bars(3);
    for (int k = 0; k < 3; ++k) {
        bars[static_cast<std::size_t>(k)].date = 950321 + k;
        bars[static_cast<std::size_t>(k)].close = static_cast<unsigned>(1234 + k);
    }
    fx::WriteBytes(csi / "F001.DTA", fx::CsiData(bars));

    // dir refers to one of the directories above, so a row must not outlive them.
    struct Row {
        const char* type;
        const fx::TempDir& dir;
        const char* security;
        const char* fileName;
        const char* title;
    };
    // The title ends with the format it was opened as, so the same directory gives IBM(MetaStock)
    // and EUR/USD SPOT(Computrac). The blank name leaves just the suffix, and its fileName is
    // F3.dat although the file on disk is F3.DAT.
    const Row rows[] = {
        {"metastock", one, "0", "IBM", "IBM(MetaStock)"},
        {"metastock", two, "0", "GOLD", "GOLD(MetaStock)"},
        {"computrac", one, "1", "EUR/USD SPOT", "EUR/USD SPOT(Computrac)"},
        {"computrac", one, "2", "F3.dat", "(Computrac)"},
        {"csi", csi, "0", "CORN", "CORN(CSI)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.security);
        Result r = RunSteps(
            {"open", row.type, row.dir.Path().string(), "--security", row.security, "info"});
        ASSERT_EQ(r.code, 0) << r.err;
        // The line breaks on both sides make the whole line match, so USD SPOT alone or a longer
        // name would fail.
        EXPECT_NE(r.out.find(std::string("\nfileName=") + row.fileName + "\n"), std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find(std::string("\ntitle=") + row.title + "\n"), std::string::npos)
            << r.out;
    }
}

TEST(BatchMarketSteps, Usage) {
    fx::TempDir dir;
    // A readable index with one entry, so --security 1 is the first number past its end and the
    // refusals come from the arguments.
    fx::WriteBytes(dir / "MASTER", fx::MasterFile({fx::MasterEntry{}}));
    // The first list spells out its type, from which the type of the whole braced list is deduced.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list", "metastock"},
          {"list", "futuresource", dir.Path().string()},
          {"open", "metastock", dir.Path().string(), "--security", "-1"},
          {"open", "metastock", dir.Path().string(), "--security", "1"},
          {"open", "metastock", dir.Path().string(), "--last", "ten"}}) {
        Result r = RunSteps(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.err.rfind("tavo-batch: ", 0), 0u) << r.err;
    }
}

} // namespace
} // namespace tavo::batch
