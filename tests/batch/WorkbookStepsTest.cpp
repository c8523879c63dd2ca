#include "batch/Batch.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace tavo::batch;

namespace {

struct Result {
    int code;
    std::string out, err;
};

Result RunSteps(std::vector<std::string> args) {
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

TEST_P(BatchUsage, ExitTwoWithMessage) {
    Result r = RunSteps(GetParam().args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, std::string("tavo-batch: ") + GetParam().message + "\n");
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchUsage,
    ::testing::Values(UsageCase{{}, "no step given"}, UsageCase{{"frobnicate"}, "unknown step: frobnicate"},
                      UsageCase{{"--bogus", "new"}, "unknown option: --bogus"},
                      UsageCase{{"--answer", "maybe", "new"}, "bad value for --answer: maybe"},
                      UsageCase{{"--start-dir"}, "missing argument for --start-dir"},
                      UsageCase{{"new", "dump", "--wide"}, "unknown option for dump: --wide"},
                      UsageCase{{"dump"}, "no workbook is open (start with new or open)"}));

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
