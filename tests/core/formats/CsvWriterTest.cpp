// The CSV writer: the header row, quoting, missing cells and the round trip
// through the reader and through pandas.

#include "TextTestSupport.h"
#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// A workbook with the given labels and rows of cells.
std::unique_ptr<Workbook> Make(const std::vector<std::string>& labels,
                               const std::vector<std::vector<std::string>>& rows) {
    auto wb = std::make_unique<Workbook>();
    wb->InitialUpdate(nullptr);
    wb->data.SetRows(static_cast<std::int32_t>(rows.size()) + 1);
    for (std::size_t c = 0; c < labels.size(); ++c)
        wb->data.SetCell(0, static_cast<std::int32_t>(c + 1), labels[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            wb->data.SetCell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1),
                             rows[r][c]);
    wb->lastUsedColumn = static_cast<std::int32_t>(labels.size());
    wb->SyncCounts();
    return wb;
}

TEST(CsvWriter, HeaderQuotingAndMissingCells) {
    auto wb = Make({"date", "close price", "note", ""},
                   {{"1240131", "1.5000  ", "a,b", "x"},
                    {"empty", "?", "", ""},
                    {"1240201", "empty", "say \"hi\"", "two\nlines"}});
    EXPECT_EQ(CsvFileBytes(*wb), "date,close price,note,D\r\n"
                                 "1240131,1.5000,\"a,b\",x\r\n"
                                 "1240201,,\"say \"\"hi\"\"\",\"two\nlines\"\r\n");
}

TEST(CsvWriter, RoundTripThroughTheReaderKeepsTheTable) {
    auto wb = Make({"Date", "Open", "Close", "Text"},
                   {{"1240131", "1.5", "2.25", "a,\"b\""}, {"991231", "-3", "4e5", "line\nbreak"}});
    ScratchDir dir;
    RecordingMessages messages;
    const auto path = dir / "out.csv";
    WriteOptions options;
    options.outputType = kFileCsv;
    ASSERT_TRUE(WriteWorkbookFile(*wb, options, path, messages));
    Loaded back = LoadFile(kFileCsv, path, messages);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(messages.Texts().empty());
    ASSERT_EQ(back.wb->lastUsedColumn, 4);
    ASSERT_EQ(back.wb->rowCount, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c <= 4; ++c) EXPECT_EQ(Cell(*back.wb, r, c), Cell(*wb, r, c)) << r << c;
    EXPECT_EQ(back.wb->roles[kRoleDate], 0);
    EXPECT_EQ(back.wb->roles[kRoleOpen], 1);
    EXPECT_EQ(back.wb->roles[kRoleClose], 2);
}

TEST(CsvWriter, AFileThatCannotBeMadeIsReported) {
    ScratchDir dir;
    auto wb = Make({"a"}, {{"1"}});
    RecordingMessages messages;
    EXPECT_FALSE(WriteCsvFile(*wb, dir / "no such folder" / "x.csv", messages));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{std::string(kCannotOpenFile) + "\n" +
                                       (dir / "no such folder" / "x.csv").string() +
                                       ": No such file or directory"});
}

// The python that has pandas, or "".
std::string PandasPython() {
    for (const char* py : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(py) + " -c 'import pandas' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        if (rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) return py;
    }
    return {};
}

TEST(CsvWriter, PandasReadsTheFileUnchangedAndItsOwnFileReadsBack) {
    const std::string python = PandasPython();
    if (python.empty()) GTEST_SKIP() << "python3-pandas is not installed: the pandas round trip is not run";
    // A prepared table: dates, prices, a volume, a missing value, a text.
    auto wb = Make({"date", "open", "close", "vol", "name"},
                   {{"1240131", "1.5000  ", "2.2500  ", "1200    ", "x,y"},
                    {"1240201", "empty", "3.0000  ", "0       ", "z"}});
    ScratchDir dir;
    RecordingMessages messages;
    const auto written = dir / "tavo.csv";
    ASSERT_TRUE(WriteCsvFile(*wb, written, messages));
    const auto script = dir.Write("check.py", R"(import math, sys
import pandas as pd
df = pd.read_csv(sys.argv[1])
assert list(df.columns) == ["date", "open", "close", "vol", "name"], list(df.columns)
assert df.shape == (2, 5), df.shape
assert df["date"].tolist() == [1240131, 1240201]
assert df["open"][0] == 1.5 and math.isnan(df["open"][1])
assert df["close"].tolist() == [2.25, 3.0]
assert str(df["vol"].dtype) == "int64"
assert df["name"].tolist() == ["x,y", "z"]
out = pd.DataFrame({"Date": ["2024-01-31", "2024-02-01"], "Close": [1.25, 2.5], "Label": ["a;b", 'q"r']})
out.to_csv(sys.argv[2], index=False)
)");
    const auto fromPandas = dir / "pandas.csv";
    const std::string cmd = python + " " + script.string() + " " + written.string() + " " +
                            fromPandas.string();
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << "pandas check failed";
    Loaded back = LoadFile(kFileCsv, fromPandas, messages);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Cell(*back.wb, 0, 1), "Date");
    EXPECT_EQ(Cell(*back.wb, 1, 1), "1240131");
    EXPECT_EQ(Cell(*back.wb, 2, 2), "2.5");
    EXPECT_EQ(Cell(*back.wb, 1, 3), "a;b");
    EXPECT_EQ(Cell(*back.wb, 2, 3), "q\"r");
    EXPECT_EQ(back.wb->roles[kRoleDate], 0);
    EXPECT_EQ(back.wb->roles[kRoleClose], 1);
}

} // namespace
