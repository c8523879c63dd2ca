// The program's own missing marks ("?", "empty", an empty cell) reach an
// indicator as empty rows through every text reader, and through a
// Synaptrix file the program saved itself: a warm-up of "?" rows must not
// average in as zeros.

#include "EngineTestSupport.h"
#include "core/formats/TextTestSupport.h"
#include "engine/ColumnSeries.h"
#include "engine/DispatchTable.h"
#include "formats/TextWriter.h"

#include <gtest/gtest.h>

using namespace tavo;
using tavo::testing::Cell;
using tavo::testing::LoadFile;
using tavo::testing::LoadText;

namespace {

const float E = EMPTY_VALUE;

// sma over 2 rows of the loaded column. The text readers give the grid 30
// rows at least; the blank rows past the data are empty too.
ColumnSeries SmaOfColumn(Workbook& wb, std::int16_t column) {
    IndicatorRun run;
    run.keyword = "sma";
    run.rowCount = wb.rowCount - 1;
    EXPECT_TRUE(ReadColumnSeries(wb, column, run.In1));
    run.P1 = 2;
    run.Out1.assign(static_cast<std::size_t>(run.rowCount), 0.0f);
    DispatchAlgorithms(run);
    EXPECT_EQ(run.error, kIndicatorOk);
    for (std::size_t i = 9; i < run.Out1.size(); ++i)
        EXPECT_EQ(run.Out1[i], E) << "row " << i;
    run.Out1.resize(std::min<std::size_t>(run.Out1.size(), 9));
    return run.Out1;
}

struct MarksCase {
    const char* name;
    std::int16_t type;
    std::string bytes;
    std::int16_t column; // the column with the marks
};

void PrintTo(const MarksCase& c, std::ostream* os) {
    *os << c.name;
}

// Three missing rows, then 10, 20, ... 60: the first average is 10 alone,
// not (0 + 10) / 2.
const ColumnSeries kExpected = {E, E, E, 10, 15, 25, 35, 45, 55};

class MissingMarks : public ::testing::TestWithParam<MarksCase> {};

TEST_P(MissingMarks, ReadAsEmptyRowsByTheIndicators) {
    const MarksCase& c = GetParam();
    RecordingMessages m;
    tavo::testing::Loaded l = LoadText(c.type, c.bytes, m);
    ASSERT_TRUE(l.ok) << c.name;
    EXPECT_EQ(SmaOfColumn(*l.wb, c.column), kExpected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, MissingMarks,
    ::testing::Values(
        MarksCase{"synaptrix", kFileSynaptrix,
                  "TITLE t\nTYPE TIME\nCOLUMNS 2\nDATE 1\nTARGET 2\nCOMMENT c\nLABEL\ndate\tx\n"
                  "DATA\n1 ?\n2 ?\n3 ?\n4 10\n5 20\n6 30\n7 40\n8 50\n9 60\n",
                  2},
        MarksCase{"brainmaker", kFileBrainMaker,
                  "date x\n1 ?\n2 empty\n3 ?\n4 10\n5 20\n6 30\n7 40\n8 50\n9 60\n", 2},
        MarksCase{"ascii", kFileAscii, "1 ?\n2 ?\n3 e\n4 10\n5 20\n6 30\n7 40\n8 50\n9 60\n", 2},
        MarksCase{"csv", kFileCsv,
                  "Date,Close\n2020-01-01,?\n2020-01-02,\n2020-01-03,?\n2020-01-04,10\n"
                  "2020-01-05,20\n2020-01-06,30\n2020-01-07,40\n2020-01-08,50\n2020-01-09,60\n",
                  2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MissingMarks, ASavedSynaptrixFileReopensWithItsWarmUpRowsEmpty) {
    // A result column whose first rows are empty, as an indicator leaves it.
    Workbook wb;
    tavo::testing::FillWorkbook(wb, {"date", "close", "rsi"},
                                {{"1", "2", "3", "4", "5", "6", "7", "8", "9"},
                                 {"5", "6", "7", "8", "9", "10", "11", "12", "13"},
                                 {"empty", "empty", "empty", "10.0000", "20.0000", "30.0000",
                                  "40.0000", "50.0000", "60.0000"}},
                                9);
    wb.roles[kRoleDate] = 0;
    wb.roles[kRoleClose] = 1;
    wb.title = "r";
    tavo::testing::ScratchDir dir;
    const auto path = dir.Path() / "r.syn";
    RecordingMessages m;
    WriteOptions o;
    o.outputType = kFileSynaptrix;
    ASSERT_TRUE(WriteTextFile(wb, o, path, m));

    RecordingMessages m2;
    tavo::testing::Loaded back = LoadFile(kFileSynaptrix, path, m2);
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(m2.entries.empty());
    EXPECT_EQ(Cell(*back.wb, 1, 3), "?");
    EXPECT_EQ(SmaOfColumn(*back.wb, 3), kExpected);
}

} // namespace
