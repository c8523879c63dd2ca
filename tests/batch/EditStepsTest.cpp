// tavo-batch steps edit and operation: the same commands and dialogs as the
// menus, with the questions on standard error and --answer answering them.

#include "batch/Batch.h"
#include "editing/EditCommands.h"
#include "operations/OperationCatalogue.h"
#include "support/MarketFixtures.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tavo::batch {
namespace {

namespace fx = tavo::fixtures;

// What one run leaves behind. The two streams are kept apart so that a test can compare the whole
// of err, where questions and messages go, and pick single lines out of out.
struct Result {
    int code;
    std::string out, err;
};

// Runs the steps inside the test process, not through the program. Both streams are new for each
// call, so two runs in one test never mix their text; whatever the process itself keeps is shared.
Result RunSteps(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunBatch(args, out, err);
    return {code, out.str(), err.str()};
}

std::string Line(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n && std::getline(in, line); ++i) {
    }
    return line;
}

// Two columns: 1, 2, 3, ... and 2.5 everywhere.
const std::vector<std::string> kTwoColumns = {
    "new",  "edit",         "fill-columns", "--cols", "1",      "--fill",    "sequence=1,1",
    "edit", "fill-columns", "--cols",       "2",      "--fill", "values=2.5"};

// Works on a copy, so the shared steps stay as they are for the next test. The added steps come
// last and therefore act on the workbook that kTwoColumns has filled.
std::vector<std::string> With(std::vector<std::string> more) {
    std::vector<std::string> args = kTwoColumns;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(BatchEditSteps, FillsThenAddsTwoColumns) {
    // --in takes INPUT=COLUMN. Row 1 gives 1 + 2.5 = 3.5 and row 29 gives 29 + 2.5 = 31.5. The
    // sums are written with four decimals and padded to eight characters, hence the trailing
    // blanks, while filled cells keep their text as it is.
    const Result r = RunSteps(With(
        {"operation", "add2", "--in", "1=1", "--in", "2=2", "--label", "total", "dump", "info"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Line(r.out, 0), "A\tB\ttotal");
    EXPECT_EQ(Line(r.out, 1), "1\t2.5\t3.5000  ");
    EXPECT_EQ(Line(r.out, 29), "29\t2.5\t31.5000 ");
    EXPECT_NE(r.out.find("lastUsedColumn=3\n"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST(BatchEditSteps, StatisticsBecomesTheCurrentWorkbook) {
    // The dump and info that follow the operation must show the statistics, not the table they
    // came from. Column 1 holds 1 to 29, so the sum is 435 and the mean 435 / 29 = 15.
    const Result r = RunSteps(With({"operation", "statistics", "--in", "1=1", "dump", "info"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Line(r.out, 1), "File\t, A");
    EXPECT_EQ(Line(r.out, 2), "mean\t15.000000");
    EXPECT_EQ(Line(r.out, 6), "max\t29.000000 at row 29");
    EXPECT_EQ(Line(r.out, 9), "total_data\t29");
    EXPECT_NE(r.out.find("title=statistics\n"), std::string::npos);
    EXPECT_NE(r.out.find("rowCount=16\ncolumnCount=20\nlastUsedColumn=2\n"), std::string::npos);
}

TEST(BatchEditSteps, OperationFailuresExitOne) {
    // Each failure is compared with the whole of standard error, so a second message or a missing
    // line feed fails too. The exit code is 1, against 2 for the wrong arguments in UsageErrors.
    Result r = RunSteps(With({"operation", "difference", "--in", "1=1", "--value", "0"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(kOperationTooSmallMessage) + "\n");
    r = RunSteps(With({"operation", "add2", "--in", "1=1"}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Error - Input data 2 undefined. Click on a column cell to select.\n");
    // A value box holding no number reads as 0, as OK reads it.
    r = RunSteps(With({"operation", "add", "--in", "1=2", "--value", "abc", "dump"}));
    // Input 1 is column 2 here, so "abc" read as 0 gives 2.5 + 0 = 2.5, and the run succeeds
    // without complaint.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(Line(r.out, 1), "1\t2.5\t2.5000  ");
}

TEST(BatchEditSteps, CopyAndPasteThroughTheClipboard) {
    // The paste names only its top left cell; the block's size comes from the clipboard. Two rows
    // by two columns put at row 5, column 3 cover rows 5 and 6, columns 3 and 4, and leave columns
    // 1 and 2 alone.
    const Result r = RunSteps(With({"edit", "copy", "--rows", "1-2", "--cols", "1-2", "edit",
                                    "paste", "--rows", "5", "--cols", "3", "dump"}));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Line(r.out, 5), "5\t2.5\t1\t2.5");
    EXPECT_EQ(Line(r.out, 6), "6\t2.5\t2\t2.5");
    // Nothing on the clipboard at the start of a run.
    const Result empty = RunSteps({"new", "edit", "paste"});
    // Both runs share one process, so this also shows that the text copied by the run above is not
    // carried over into the next one.
    EXPECT_EQ(empty.code, 1);
    EXPECT_EQ(empty.err, std::string(kNoClipboardTextMessage) + "\n");
}

TEST(BatchEditSteps, PasteAtTheGridsEdgeKeepsEveryColumn) {
    // A new workbook's grid ends at column S (19); the block is copied
    // from columns 1 to `width`, filled 1, 2, 3, ... along each row.
    const struct {
        const char* what;
        // The block ends at column + width - 1: 10 + 10 - 1 = 19 still fits and keeps the count at
        // 20, 11 + 10 - 1 = 20 needs a wider grid, and 19 + 19 - 1 = 37 needs a much wider one.
        int width, column, columnCount;
    } cases[] = {
        {"ends on the last column", 10, 10, 20},
        {"ends one past the last column", 10, 11, 25},
        {"ends far past the last column", 19, 19, 40},
    };
    for (const auto& c : cases) {
        const std::string width = std::to_string(c.width), column = std::to_string(c.column);
        const Result r = RunSteps({"new",          "edit", "fill-rows", "--rows", "1-2", "--fill",
                                   "sequence=1,1", "edit", "copy",      "--rows", "1-2", "--cols",
                                   "1-" + width,   "edit", "paste",     "--rows", "5",   "--cols",
                                   column,         "info", "dump"});
        ASSERT_EQ(r.code, 0) << c.what << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        const int end = c.column + c.width - 1;
        // The line feed belongs to the searched text, so that 20 can't be found inside a longer
        // number.
        EXPECT_NE(r.out.find("columnCount=" + std::to_string(c.columnCount) + "\n"),
                  std::string::npos)
            << c.what;
        EXPECT_NE(r.out.find("lastUsedColumn=" + std::to_string(end) + "\n"), std::string::npos)
            << c.what << r.out;
        // Row 5 of the dump (after seven lines of info and the labels):
        // the empty cells before the block, then every cell of the block.
        std::string want(static_cast<std::size_t>(c.column - 1), '\t');
        // A tab goes between values but not before the first, as the column - 1 tabs already lead
        // up to it. For column 10 that is nine tabs, then 1, a tab, 2 and so on.
        for (int k = 1; k <= c.width; ++k)
            want += (k > 1 ? "\t" : "") + std::to_string(k);
        EXPECT_EQ(Line(r.out, 12), want) << c.what;
    }
}

TEST(BatchEditSteps, NextEmptyColumnQuestionTakesTheAnswer) {
    for (const char* answer : {"yes", "no", "cancel"}) {
        std::vector<std::string> args = {"--answer", answer};
        // The table ends at column 2 and the paste is aimed at column 6, which would leave columns
        // 3 to 5 empty; that gap raises the question.
        for (const std::string& a : With({"edit", "copy-column", "--cols", "1", "edit",
                                          "paste-column", "--cols", "6", "info"}))
            args.push_back(a);
        const Result r = RunSteps(args);
        EXPECT_EQ(r.err, std::string(kPasteNextEmptyQuestion) + "\n") << answer;
        // Yes moves the paste to column 3, no keeps it at column 6. Cancel is marked by an empty
        // text: the run then ends with code 1 and there is no info to look at.
        const std::string want = std::string(answer) == "yes"  ? "lastUsedColumn=3\n"
                                 : std::string(answer) == "no" ? "lastUsedColumn=6\n"
                                                               : "";
        EXPECT_EQ(r.code, want.empty() ? 1 : 0) << answer;
        if (!want.empty()) {
            EXPECT_NE(r.out.find(want), std::string::npos) << answer << r.out;
        }
    }
}

// The answer step answers the questions of the steps after it, as --answer
// does for the whole run; a later answer step changes it again.
TEST(BatchEditSteps, AnswerStepAnswersTheLaterQuestions) {
    for (const char* answer : {"yes", "no", "cancel"}) {
        // The run starts with an answer that leads to a different result from the one tested, so
        // the test can pass only if the answer step overrides it.
        std::vector<std::string> args = {"--answer",
                                         std::string(answer) == "yes" ? "cancel" : "yes"};
        for (const std::string& a : With({"answer", answer, "edit", "copy-column", "--cols", "1",
                                          "edit", "paste-column", "--cols", "6", "info"}))
            args.push_back(a);
        const Result r = RunSteps(args);
        EXPECT_EQ(r.err, std::string(kPasteNextEmptyQuestion) + "\n") << answer;
        const std::string want = std::string(answer) == "yes"  ? "lastUsedColumn=3\n"
                                 : std::string(answer) == "no" ? "lastUsedColumn=6\n"
                                                               : "";
        EXPECT_EQ(r.code, want.empty() ? 1 : 0) << answer;
        if (!want.empty()) {
            EXPECT_NE(r.out.find(want), std::string::npos) << answer << r.out;
        }
    }
}

TEST(BatchEditSteps, GuardOnTheCloseColumnButNotTheDate) {
    fx::TempDir dir;
    std::vector<fx::QMasterEntry> entries(1);
    entries[0].name = "CORN";
    entries[0].symbol = "C";
    fx::WriteBytes(dir / "QMASTER", fx::QMasterFile(entries));
    std::vector<fx::CsiBar> bars(3);
    // Only the date and the close are set; the dates run from 950321 to 950323.
    for (int k = 0; k < 3; ++k) {
        bars[static_cast<std::size_t>(k)].date = 950321 + k;
        bars[static_cast<std::size_t>(k)].close = static_cast<unsigned>(1234 + k);
    }
    fx::WriteBytes(dir / "F001.DTA", fx::CsiData(bars));
    const std::string path = dir.Path().string();

    // Cancel ends the run with code 1 before dump is reached, which is why standard output must be
    // empty.
    Result r = RunSteps(
        {"--answer", "cancel", "open", "csi", path, "edit", "zero-columns", "--cols", "5", "dump"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(kZeroColumnQuestion) + "\n");
    EXPECT_EQ(r.out, "");
    r = RunSteps({"open", "csi", path, "edit", "zero-columns", "--cols", "5", "dump"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kZeroColumnQuestion) + "\n");
    // The first 37 characters are 7 for the date and its tab, three times 9 for columns 2 to 4,
    // and 3 for the start of column 5. Only that last part shows that the close was zeroed.
    EXPECT_EQ(Line(r.out, 1).substr(0, 37), "950321\t0.0000  \t0.0000  \t0.0000  \t0.0");
    // Cancel is set although no question is expected: if deleting the date column asked one, the
    // run would stop with code 1.
    r = RunSteps({"--answer", "cancel", "open", "csi", path, "edit", "delete-columns", "--cols",
                  "1", "info"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("roles=-1,-1,0,1,2,3,4,5\n"), std::string::npos) << r.out;
}

TEST(BatchEditSteps, UsageErrors) {
    // One wrong argument in each row. The message has to name the word that was refused, and it
    // also labels the row when a check fails.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"new", "edit", "frob"}, "unknown edit command: frob"},
        {{"new", "edit"}, "edit takes one COMMAND"},
        {{"new", "edit", "copy", "--rows", "x"}, "bad value for --rows: x"},
        {{"new", "edit", "fill-rows", "--fill", "colours"}, "bad value for --fill: colours"},
        {{"new", "edit", "zero-rows", "--fill", "blanks"},
         "--fill is for fill-rows and fill-columns"},
        {{"new", "operation", "frob"}, "unknown operation: frob"},
        {{"new", "operation", "absolute", "--value", "2"}, "--value: absolute takes no value"},
        {{"new", "operation", "add", "--in", "2=1"}, "--in 2=1: add has 1 input"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = RunSteps(args);
        EXPECT_EQ(r.code, 2) << message;
        EXPECT_EQ(r.err, std::string("tavo-batch: ") + message + "\n");
    }
}

TEST(BatchEditSteps, EveryEditCommandHasItsBatchName) {
    const char* names[] = {"erase-rows",
                           "delete-rows",
                           "insert-row",
                           "add-rows",
                           "fill-rows",
                           "zero-rows",
                           "shift-rows-right",
                           "shift-rows-left",
                           "erase-columns",
                           "delete-columns",
                           "insert-column",
                           "add-columns",
                           "fill-columns",
                           "zero-columns",
                           "shift-columns-up",
                           "shift-columns-down",
                           "copy",
                           "erase-cells",
                           "paste",
                           "copy-row",
                           "copy-column",
                           "paste-row",
                           "paste-column"};
    // The loop finds names that the table has lost or changed. The size check at the end finds a
    // command added to the table without a name here, so a new command needs a line in this list.
    for (const char* name : names) {
        EXPECT_NE(FindEditCommand(name), nullptr) << name;
        // The copy comes first because the pastes fail with code 1 on an empty clipboard.
        const Result r = RunSteps(With({"edit", "copy", "edit", name}));
        EXPECT_EQ(r.code, 0) << name << r.err;
    }
    EXPECT_EQ(std::size(names), EditCommandTable().size());
}

} // namespace
} // namespace tavo::batch
