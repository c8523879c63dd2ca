/*
 * Checks that settings survive a trip through the file tavo.set and that a damaged file cannot
 * bring in unusable values. Each test gets a scratch directory of its own, puts a file there by
 * WriteSettings or as raw text, and reads it back with ReadSettings. A false result goes with
 * defaults; a true result may still have single values replaced by their defaults. Two
 * parameterised suites share the fixture: one patches one stored number at a time, the other
 * plants oversized lines, extreme numbers and paths that are not regular files.
 */
#include "support/Settings.h"

#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavo;
namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    // A test name of a parameterised test holds a '/': the scratch helper
    // names its directories itself and removes the whole of each.
    tavo_test::ScratchDir scratch_;
    // Initialised from scratch_, which must therefore stay declared above it.
    fs::path dir_ = scratch_.Path();

    void Write(const std::string& text) {
        // Binary mode keeps each CR LF as given. The temporary stream closes at the end of the
        // statement, so a reader that follows sees the whole text.
        std::ofstream(dir_ / "tavo.set", std::ios::binary) << text;
    }
    std::string Read() {
        std::ifstream in(dir_ / "tavo.set", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Every value set here differs from its default, except where the default is not checked
// elsewhere, so a field that is not stored would come back changed.
TEST_F(SettingsFile, RoundTripWithCrLfAndNoneAfterTheLastLine) {
    Settings s = Settings::Defaults(dir_);
    s.displayCharts = 1;
    s.header = 1;
    s.loadAll = 1;
    s.lastFileType = 8;
    s.rowsToLoad = 777;
    s.maxListedFiles = 123;
    s.directories[kDirCsi] = "/data/my csi";
    ASSERT_TRUE(WriteSettings(dir_, s));
    const std::string text = Read();
    EXPECT_EQ(text.rfind("//Tavo initialization file.  Do not modify.\r\n777 ", 0), 0u);
    // The listing limit is the fifth number of the third line; the other eight are fixed.
    EXPECT_NE(text.find("\r\n100 200 300 400 123 600 700 800 900\r\n"), std::string::npos);
    EXPECT_NE(text.back(), '\n');
    // Ten lines: the heading, two lines of numbers and seven directories. Nine breaks separate
    // them and none follows the last.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    Settings back;
    ASSERT_TRUE(ReadSettings(dir_, back));
    EXPECT_EQ(back.displayCharts, 1);
    EXPECT_EQ(back.header, 1);
    EXPECT_EQ(back.loadAll, 1);
    EXPECT_EQ(back.lastFileType, 8);
    EXPECT_EQ(back.rowsToLoad, 777);
    EXPECT_EQ(back.maxListedFiles, 123);
    EXPECT_EQ(back.directories, s.directories);
    // Nothing but the file itself is left in the directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Each stored value outside its range comes back as its default.
struct RangeCase {
    const char* what;
    int field; // 0 charts, 1 header, 2 loadAll, 3 type, 4 rows, 5 maxListed
    long stored;
    long expected;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class SettingsRanges : public SettingsFile, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRanges, OutOfRangeGivesTheDefault) {
    const RangeCase& c = GetParam();
    Settings s = Settings::Defaults(dir_);
    // Write valid values, then patch the stored one in through the file's
    // own encoding so that out-of-range numbers reach the reader.
    std::string text = SettingsText(s);
    // getline cuts at the LF and leaves the CR in each piece, so the untouched lines regain their
    // CR LF when "\n" is added. The rebuilt second line ends in a plain LF, which the reader must
    // accept too.
    std::istringstream lines(text);
    std::string l1, l2, l3, rest, line;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    while (std::getline(lines, line))
        rest += line + "\n";
    std::istringstream nums(l2);
    long v[6];
    for (long& x : v)
        nums >> x;
    // The second line stores each value with something added. Subtracting the known value from the
    // written number yields that offset, so the test need not know the encoding itself.
    const long offsets[5] = {v[1] - s.displayCharts, v[2] - s.header, v[3] - s.loadAll,
                             v[4] - s.lastFileType, v[5] - s.rowsToLoad};
    // Fields 0 to 4 sit one place further on, after the leading number, which stays as written.
    // For "rows 5", v[5] becomes 5 plus the offset of the rows.
    if (c.field < 5) v[c.field + 1] = c.stored + offsets[c.field];
    std::string newL2;
    for (long x : v)
        newL2 += std::to_string(x) + " ";
    // Field 5 is on the third line and is stored plainly, without an offset.
    std::string newL3 =
        c.field == 5 ? "100 200 300 400 " + std::to_string(c.stored) + " 600 700 800 900" : l3;
    Write(l1 + "\n" + newL2 + "\n" + newL3 + "\n" + rest);
    Settings back;
    ASSERT_TRUE(ReadSettings(dir_, back));
    // The order must match the numbering of RangeCase::field.
    const long got[6] = {back.displayCharts, back.header,     back.loadAll,
                         back.lastFileType,  back.rowsToLoad, back.maxListedFiles};
    EXPECT_EQ(got[c.field], c.expected) << c.what;
}

// The cases sit on both sides of the limits: rows 10 to 1000 with default 50, listed files 10 to
// 500 with default 500, and types 0 to 8 with default 4. Flags other than 0 and 1 become 0.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRanges,
    ::testing::Values(RangeCase{"charts 2", 0, 2, 0}, RangeCase{"charts 1", 0, 1, 1},
                      RangeCase{"header -1", 1, -1, 0}, RangeCase{"loadAll 5", 2, 5, 0},
                      RangeCase{"type 9", 3, 9, 4}, RangeCase{"type -1", 3, -1, 4},
                      RangeCase{"type 0", 3, 0, 0}, RangeCase{"type 8", 3, 8, 8},
                      RangeCase{"rows 5", 4, 5, 50}, RangeCase{"rows 10", 4, 10, 10},
                      RangeCase{"rows 1000", 4, 1000, 1000}, RangeCase{"rows 1001", 4, 1001, 50},
                      RangeCase{"rows huge", 4, 99999999999L, 50}, RangeCase{"listed 9", 5, 9, 500},
                      RangeCase{"listed 10", 5, 10, 10}, RangeCase{"listed 501", 5, 501, 500},
                      RangeCase{"listed 70000", 5, 70000, 500}));

TEST_F(SettingsFile, MissingOrShortFileGivesDefaults) {
    Settings s;
    // Even when the file is missing, the settings passed in are filled with the defaults.
    EXPECT_FALSE(ReadSettings(dir_, s));
    EXPECT_EQ(s.rowsToLoad, 50);
    EXPECT_EQ(s.lastFileType, 4);
    EXPECT_EQ(s.maxListedFiles, 500);
    EXPECT_EQ(s.directories[kDirMetaStock], (dir_ / "MS").string());
    EXPECT_EQ(s.directories[kDirFutureSource], (dir_ / "FSDATA").string());
    // In turn: nothing after the heading, three of the six numbers on the second line, three of
    // the nine on the third, and letters in place of numbers. Any one of these makes the whole
    // read fail.
    for (const char* text :
         {"//Tavo initialization file.  Do not modify.\r\n",
          "//x\r\n1 2 3\r\n100 200 300 400 5 600 700 800 900\r\n",
          "//x\r\n1 2 3 4 5 6\r\n100 200 300\r\n", "//x\r\na b c d e f\r\n1 2 3 4 5 6 7 8 9\r\n"}) {
        Write(text);
        EXPECT_FALSE(ReadSettings(dir_, s)) << text;
        EXPECT_EQ(s.rowsToLoad, 50);
    }
}

TEST_F(SettingsFile, MissingFutureSourceLineComesFromTheStartDirectory) {
    Settings s = Settings::Defaults(dir_);
    // A different text for each directory shows a shift in their order, which equal ones would
    // hide.
    for (int i = 0; i < kDirCount; ++i)
        s.directories[i] = "/d" + std::to_string(i);
    std::string text = SettingsText(s);
    // No break follows the last line, so the last CR LF is the one before the seventh directory;
    // cutting there leaves six.
    text = text.substr(0, text.rfind("\r\n")); // drop the seventh directory line
    Write(text);
    Settings back;
    ASSERT_TRUE(ReadSettings(dir_, back));
    EXPECT_EQ(back.directories[kDirAscii], "/d5");
    EXPECT_EQ(back.directories[kDirFutureSource], (dir_ / "FSDATA").string());
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldOneAndLeavesNoTemporaryFile) {
    // The target cannot be replaced (it is a directory): the write fails,
    // says why, and leaves the target and nothing else behind.
    fs::create_directories(dir_ / "tavo.set");
    // A file inside shows that the failed write did not empty the directory or replace it.
    std::ofstream(dir_ / "tavo.set" / "inside") << "old";
    std::string error;
    EXPECT_FALSE(WriteSettings(dir_, Settings::Defaults(dir_), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::exists(dir_ / "tavo.set" / "inside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Settings files no program of ours wrote: each is read within its bounds
// and what cannot be used falls back to the defaults.
struct HostileCase {
    const char* name;
    // Receives the full path of tavo.set, which does not exist yet; its directory does.
    std::function<void(const fs::path& file)> make;
    bool read;           // ReadSettings' result
    std::int32_t rows;   // rowsToLoad afterwards
    // False also covers files that do name directories but have them refused.
    bool ownDirectories; // the directories came from the file
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostileSettings : public SettingsFile, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSettings, FallBackToTheDefaults) {
    GetParam().make(dir_ / "tavo.set");
    Settings s;
    EXPECT_EQ(ReadSettings(dir_, s), GetParam().read);
    EXPECT_EQ(s.rowsToLoad, GetParam().rows);
    EXPECT_EQ(s.displayCharts, 0);
    EXPECT_EQ(s.lastFileType, 4);
    EXPECT_EQ(s.directories[kDirMetaStock],
              GetParam().ownDirectories ? "/ms" : (dir_ / "MS").string());
    // Expected in every case: none reaches a seventh directory that is used, not even the one that
    // supplies "/fs".
    EXPECT_EQ(s.directories[kDirFutureSource], (dir_ / "FSDATA").string());
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

const std::string kLines3 = "100 200 300 400 500 600 700 800 900\r\n";

const HostileCase kHostileCases[] = {
    {"LongMaxInEveryField",
     [](const fs::path& p) {
         // These numbers still parse, so the read succeeds, but taking the stored offset off a
         // value at the limit of long must not overflow. The results are out of range and become
         // defaults, while "/ms" is kept.
         const std::string m = "9223372036854775807";
         WriteText(p, "//\r\n0 " + m + " " + m + " " + m + " " + m + " " + m + "\r\n" + kLines3 +
                          "/ms");
     },
     true, 50, true},
    {"LongMinInEveryField",
     [](const fs::path& p) {
         const std::string m = "-9223372036854775808";
         WriteText(p, "//\r\n0 " + m + " " + m + " " + m + " " + m + " " + m + "\r\n" + kLines3 +
                          "/ms");
     },
     true, 50, true},
    {"NumberBeyondLong",
     [](const fs::path& p) {
         // One digit string too large for long fails the whole read, so the valid "/ms" after it
         // is not used.
         WriteText(p, "//\r\n0 0 0 0 0 99999999999999999999999\r\n" + kLines3 + "/ms");
     },
     false, 50, false},
    {"HugeFirstLine", [](const fs::path& p) { WriteText(p, std::string(8 << 20, 'x')); }, false, 50,
     false},
    {"HugeNumberLine",
     [](const fs::path& p) {
         // All six numbers are there, but the blanks after them make the line too long, and the
         // read fails.
         WriteText(p, "//\r\n0 0 0 0 0 0" + std::string(1 << 20, ' ') + "\r\n" + kLines3 + "/ms");
     },
     false, 50, false},
    {"HugeDirectoryLine",
     [](const fs::path& p) {
         // An overlong directory costs only the directories: the read succeeds, yet even the
         // well-formed "/fs" gives way to its default.
         WriteText(p, "//\r\n0 0 0 0 0 0\r\n" + kLines3 + std::string(1 << 20, 'd') +
                          "\r\n/cpt\r\n/csi\r\n/synx\r\n/bm\r\n/ascii\r\n/fs");
     },
     true, 50, false},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false, 50, false},
    {"LinkToADevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false, 50,
     false},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, false, 50, false},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileSettings, ::testing::ValuesIn(kHostileCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Types 3 to 9 each have a directory, and -1 stands for none. Type 9 has one although it is
// refused as a stored last type.
TEST(SettingsTypes, DirectoryOfEveryFileType) {
    EXPECT_EQ(Settings::DirectoryOfType(3), kDirCsi);
    EXPECT_EQ(Settings::DirectoryOfType(4), kDirMetaStock);
    EXPECT_EQ(Settings::DirectoryOfType(5), kDirComputrac);
    EXPECT_EQ(Settings::DirectoryOfType(6), kDirAscii);
    EXPECT_EQ(Settings::DirectoryOfType(7), kDirBrainMaker);
    EXPECT_EQ(Settings::DirectoryOfType(8), kDirSynaptrix);
    EXPECT_EQ(Settings::DirectoryOfType(9), kDirFutureSource);
    EXPECT_EQ(Settings::DirectoryOfType(0), -1);
}

} // namespace
