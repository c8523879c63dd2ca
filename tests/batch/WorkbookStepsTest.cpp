/*
 * Runs lists of batch steps in process through RunBatch and checks the exit code, the printed text
 * and the error text together. The steps of one list share a workbook, so a step that needs one
 * has to follow new or open. Good runs end with code 0 and an empty error text, while the usage
 * tables expect code 2, one prefixed message and no output. The last test leaves RunBatch aside
 * and checks how an answer mode picks one of a message box's buttons.
 */
#include "batch/Batch.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace tavo::batch;

namespace {

struct Result {
    int code;
    std::string out, err;
};

// Gives each run its own string streams, so no output of an earlier run can reach the result. The
// arguments begin with the first option or step; no program name goes in front.
Result RunSteps(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(BatchWorkbookSteps, NewDumpInfo) {
    Result r = RunSteps({"new", "dump", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    // 30 rows (labels and 29 data rows), no used column: empty lines.
    EXPECT_EQ(r.out.substr(0, 30), std::string(30, '\n'));
    EXPECT_NE(r.out.find("fileType=0\ntitle=New File\nfileName=\nrowCount=30\ncolumnCount=20\n"
                         "lastUsedColumn=0\nroles=-1,-1,-1,-1,-1,-1,-1,-1\n"),
              std::string::npos);
    EXPECT_EQ(r.err, "");
}

// A header row of three cells is two tabs and a newline, so the empty header of a new workbook
// comes out as six such lines.
TEST(BatchWorkbookSteps, DumpHeaderPrintsSixRowsOfThreeCells) {
    Result r = RunSteps({"new", "dump", "--header"});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n");
}

struct UsageCase {
    std::vector<std::string> args;
    const char* message;
};

class BatchUsage : public ::testing::TestWithParam<UsageCase> {};

// One body serves both tables below. The rows hold the message without the program's prefix and
// newline, which are added here, and the comparison is exact, so a second error line would fail
// too.
TEST_P(BatchUsage, ExitTwoWithMessage) {
    Result r = RunSteps(GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("tavo-batch: ") + GetParam().message + "\n");
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsage,
    ::testing::Values(UsageCase{{}, "no step given"},
                      UsageCase{{"frobnicate"}, "unknown step: frobnicate"},
                      UsageCase{{"--bogus", "new"}, "unknown option: --bogus"},
                      UsageCase{{"--answer", "maybe", "new"}, "bad value for --answer: maybe"},
                      UsageCase{{"--start-dir"}, "missing argument for --start-dir"},
                      UsageCase{{"new", "dump", "--wide"}, "unknown option for dump: --wide"},
                      UsageCase{{"dump"}, "no workbook is open (start with new or open)"}));

// A usage error in a later step is found before the first step runs: the
// dump at the start prints nothing.
INSTANTIATE_TEST_SUITE_P(
    LaterSteps, BatchUsage,
    ::testing::Values(
        UsageCase{{"new", "dump", "chart", "x.svg", "--width", "1000000"},
                  "bad value for --width: 1000000"},
        UsageCase{{"new", "dump", "indicator", "sma", "--param", "1=nan"},
                  "--param 1=nan: parameter 1 is not a number"},
        UsageCase{{"new", "dump", "indicator", "sma", "--param", "2=-inf"},
                  "--param 2=-inf: parameter 2 is not a number"},
        UsageCase{{"new", "dump", "indicator", "sma", "--in", "9=1"}, "bad value for --in: 9=1"},
        UsageCase{{"new", "dump", "save", "bogus", "f"}, "unknown type for save: bogus"},
        UsageCase{{"new", "dump", "edit", "frob"}, "unknown edit command: frob"},
        UsageCase{{"new", "dump", "edit", "fill-rows", "--fill", "nonsense"},
                  "bad value for --fill: nonsense"},
        UsageCase{{"new", "dump", "cell", "x", "1", "t"}, "bad row for cell: x"},
        UsageCase{{"new", "dump", "answer", "maybe"}, "answer takes yes, no or cancel, not maybe"},
        UsageCase{{"new", "dump", "export-split", "csv", "s.csv", "--fractions", "1,2"},
                  "bad value for --fractions: 1,2"},
        UsageCase{{"new", "dump", "operation", "nosuch"}, "unknown operation: nosuch"},
        UsageCase{{"new", "dump", "open", "csv", "x.csv", "--delimiter", "ab"},
                  "bad value for --delimiter: ab"},
        UsageCase{{"new", "dump", "open", "metastock", "d", "--security", "x"},
                  "bad value for --security: x"},
        UsageCase{{"new", "dump", "list", "ascii", "d"}, "unknown type for list: ascii"},
        UsageCase{{"new", "dump", "undo", "x"}, "undo takes no arguments"},
        UsageCase{{"new", "dump", "recipe"}, "recipe takes FILE"}));

// A mode whose own button is not offered falls back to the nearest one there is. Yes presses Ok on
// an OkCancel box, No presses Cancel there, Cancel presses No on a YesNo box, and a box with Ok
// alone is answered with Ok.
TEST(BatchAnswers, ModesMapToTheButtonsOffered) {
    using tavo::Answer;
    using tavo::Buttons;
    EXPECT_EQ(AnswerFor(AnswerMode::Yes, Buttons::OkCancel), Answer::Ok);
    EXPECT_EQ(AnswerFor(AnswerMode::Yes, Buttons::YesNoCancel), Answer::Yes);
    EXPECT_EQ(AnswerFor(AnswerMode::No, Buttons::OkCancel), Answer::Cancel);
    EXPECT_EQ(AnswerFor(AnswerMode::No, Buttons::YesNoCancel), Answer::No);
    EXPECT_EQ(AnswerFor(AnswerMode::Cancel, Buttons::YesNo), Answer::No);
    EXPECT_EQ(AnswerFor(AnswerMode::Cancel, Buttons::YesNoCancel), Answer::Cancel);
    EXPECT_EQ(AnswerFor(AnswerMode::Cancel, Buttons::Ok), Answer::Ok);
}

} // namespace
