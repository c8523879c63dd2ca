// Directories of more than 255 securities through tavo-batch: the XMASTER
// entries follow MASTER's in `list`, open by their entry number and take
// part in --each like any other.

#include "batch/Batch.h"
#include "support/MarketFixtures.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tavo::batch {
namespace {

namespace fx = tavo::fixtures;

// Lays out one MASTER entry with file number 1 and two XMASTER entries with 256 and 257. The data
// file of the first is F1.DAT, those of the others end in .MWD. The files get different bar
// arguments, and two have their own start date, so a test can tell which file was read.
struct XMasterDirectory : ::testing::Test {
    fx::TempDir dir;
    void SetUp() override {
        fx::MasterEntry m;
        m.fileNumber = 1;
        m.name = "First";
        m.symbol = "FST";
        fx::WriteBytes(dir / "MASTER", fx::MasterFile({m}));
        std::vector<fx::XMasterEntry> x(2);
        x[0].fileNumber = 256;
        x[0].name = "Second of a longer name";
        x[0].symbol = "SND";
        x[1].fileNumber = 257;
        x[1].name = "Third";
        x[1].symbol = "THD";
        x[1].period = 'W';
        fx::WriteBytes(dir / "XMASTER", fx::XMasterFile(x));
        fx::WriteBytes(dir / "F1.DAT", fx::MetaStockData(28, fx::Bars7(3)));
        fx::WriteBytes(dir / "F256.MWD", fx::MetaStockData(28, fx::Bars7(4, 1240102)));
        fx::WriteBytes(dir / "F257.MWD", fx::MetaStockData(28, fx::Bars7(5, 1240105)));
    }
    std::string Dir() const { return dir.Path().string(); }
};

struct Result {
    int code;
    std::string out, err;
};

Result RunSteps(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

TEST_F(XMasterDirectory, ListAndOpen) {
    Result list = RunSteps({"list", "metastock", Dir()});
    ASSERT_EQ(list.code, 0) << list.err;
    // The numbers run on from MASTER into XMASTER and are not the file numbers: 256 is listed as
    // 002. Names are padded or cut to 20 characters, which is why the second one ends in a lone n.
    EXPECT_EQ(list.out, "001 First               \tFST             \t950101\t951231\tDaily\n"
                        "002 Second of a longer n\tSND             \t1240102\t1241231\tDaily\n"
                        "003 Third               \tTHD             \t1240102\t1241231\tWeekly\n");

    // --security counts from 0, one less than the listed number, so 2 opens the entry listed as
    // 003.
    Result open = RunSteps({"open", "metastock", Dir(), "--security", "2", "info", "dump"});
    ASSERT_EQ(open.code, 0) << open.err;
    EXPECT_NE(open.out.find("title=Third(MetaStock)\n"), std::string::npos) << open.out;
    EXPECT_NE(open.out.find("rowCount=30\n"), std::string::npos) << open.out;
    EXPECT_NE(open.out.find("1240109\t104.5000\t106.0000\t104.0000\t105.0000\t5000  \t55.0000 \n"),
              std::string::npos)
        << open.out;

    // With three entries the highest index is 2, so 3 is the first one refused, as a usage error.
    Result past = RunSteps({"open", "metastock", Dir(), "--security", "3"});
    EXPECT_EQ(past.code, 2);
}

TEST_F(XMasterDirectory, EachTakesEveryEntry) {
    fx::TempDir work;
    {
        std::ofstream recipe(work / "r.tav");
        recipe << "open metastock " << Dir() << " --security 0 --all\n";
    }
    // The shell changes into the work directory first, so the recipe, the out directory and both
    // redirected files are relative to it and go away with the temporary directory.
    const std::string command = "cd '" + work.Path().string() +
                                "' && '" TAVO_BATCH_PROGRAM "' --recipe r.tav --each '" + Dir() +
                                "' --out out --jobs 2 >summary.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(work / "summary.txt");
    std::vector<std::string> names;
    // The text before the first tab is the symbol; a line without a tab would be taken whole.
    for (std::string line; std::getline(in, line);)
        names.push_back(line.substr(0, line.find('\t')));
    // The summary keeps the order of the entries although two jobs share the work, and all three
    // appear although the recipe itself names security 0.
    EXPECT_EQ(names, (std::vector<std::string>{"FST", "SND", "THD"}));
    for (const char* name : {"FST", "SND", "THD"})
        EXPECT_TRUE(std::filesystem::is_regular_file(work / "out" / (std::string(name) + ".csv")))
            << name;
}

} // namespace
} // namespace tavo::batch
