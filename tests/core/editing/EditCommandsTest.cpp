// Every Edit, Row and Column command on small workbooks: the selection, the
// answers given, the grid afterwards, the questions asked and the last used
// column.

#include "EditTestSupport.h"
#include "editing/ColumnRules.h"
#include "shell/CommandTable.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tavo {
namespace {

using testing::Cells;
using testing::DumpGrid;
using testing::MakeWorkbook;

// Three data rows, five data columns, three in use.
constexpr const char* kSmall = "A|B|C|D|E\n"
                               "1|2|3||\n"
                               "4|5|6||\n"
                               "7|8|9||\n";

// One command of a case. The answers are handed out to the questions of this step alone, and a
// null fill leaves the Fill dialog service unset, so a step with a fill command has to give one.
struct Step {
    std::int32_t command;
    EditSelection selection;
    std::vector<Answer> answers = {};
    const char* fill = nullptr; // the Fill dialog: kind, then its edits
};

// The rows of kCases fill this struct by position. Fields with a default stand at the end, so a
// case stops at the last one it needs, but it must spell out those before it: a case that sets
// only the outcome still writes {} for the questions. A new field belongs at the end, or the
// existing rows shift.
struct EditCase {
    const char* what;
    std::vector<Step> steps;
    const char* expected; // the dump, column 0 first
    std::int32_t lastUsed;
    // The texts from all steps together, in the order they were asked. Left empty, it demands that
    // no question or message appeared.
    std::vector<std::string> questions = {};
    EditOutcome outcome = EditOutcome::Done; // of the last step
    std::int16_t fileType = kFileNew;
    ColumnRoles roles = kNoRoles;
    // Empty means that the roles are not compared, not that they are expected to be gone.
    std::vector<std::int16_t> rolesAfter = {};
    const char* grid = kSmall;
    // Has to match the grid: 3 suits kSmall, while the cases on kPrices pass 5.
    std::int32_t lastUsedBefore = 3;
};

// "values=7", "strings=x", "sequence=1,0.5", "blanks", "cancel".
bool RunFill(const char* answer, FillDialogLogic& dialog) {
    const std::string s = answer;
    if (s == "cancel") return false;
    // "blanks" has no equals sign, so find returns npos and substr(0, npos) takes the whole text
    // as the kind. The value needs its own test for npos, since npos + 1 wraps to 0 and would copy
    // the whole text again.
    const std::size_t eq = s.find('=');
    const std::string kind = s.substr(0, eq),
                      value = eq == std::string::npos ? "" : s.substr(eq + 1);
    if (kind == "values") {
        dialog.Choose(FillKind::Values);
        dialog.ValuesText() = value;
    } else if (kind == "strings") {
        dialog.Choose(FillKind::Strings);
        dialog.StringsText() = value;
    } else if (kind == "sequence") {
        dialog.Choose(FillKind::Sequence);
        // The first comma parts start from increment: "1,0.5" gives "1" and "0.5". Numbers in
        // these cases must therefore be written with a decimal point.
        dialog.StartText() = value.substr(0, value.find(','));
        dialog.IncrementText() = value.substr(value.find(',') + 1);
    }
    // "blanks" reaches this point without a Choose, because the dialog opens with that kind
    // whatever was used before.
    dialog.Ok();
    return true;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. A failing case is then printed by its description instead of as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.what;
}

class EditCommandCase : public ::testing::TestWithParam<EditCase> {
protected:
    // The copy buffer and the fill settings belong to the program and survive a test. Without the
    // reset, a paste expected to be refused for an empty buffer would find what an earlier case
    // copied, and the results would depend on the order of the tests.
    void SetUp() override {
        ProgramCopyBuffer() = CopyBuffer();
        ProgramFillSettings() = FillSettings();
    }
};

TEST_P(EditCommandCase, LeavesTheExpectedGrid) {
    const EditCase& c = GetParam();
    Workbook wb;
    // The last used column decides where a column command may go without asking. With 3 in use,
    // column 4 is the next empty one, and inserting at column 5 raises the question: Yes uses
    // column 4 and leaves 4 in use, No stays at column 5 and leaves 5, Cancel changes nothing.
    MakeWorkbook(wb, c.grid, c.lastUsedBefore);
    wb.fileType = c.fileType;
    // File type and roles together decide whether a change to a column is asked about first.
    // Zeroing the close column asks in a MetaStock workbook but not in an ASCII one, and the date
    // column is not asked about in either. Only the first selected column counts.
    wb.roles = c.roles;
    RecordingMessages messages;
    MemoryClipboard clipboard;
    EditOutcome outcome = EditOutcome::Done;
    for (const Step& step : c.steps) {
        const EditCommandRow* row = FindEditCommand(step.command);
        // ASSERT leaves the test here, so the call through row below is not reached with a null
        // pointer.
        ASSERT_NE(row, nullptr) << step.command;
        // Assigning replaces what was there, so an answer that an earlier step did not use cannot
        // reach a question of this one.
        messages.script.assign(step.answers.begin(), step.answers.end());
        EditServices services{messages, clipboard};
        // The lambda refers to step, which is sound only because services is a local of the same
        // loop pass and is gone before step moves on.
        if (step.fill)
            services.showFillDialog = [&step](FillDialogLogic& d) { return RunFill(step.fill, d); };
        // Each step overwrites the outcome, so only the last one is compared. An earlier step that
        // was refused shows up only in the grid or in the questions.
        outcome = row->run(wb, step.selection, services);
    }
    EXPECT_EQ(DumpGrid(wb), c.expected);
    EXPECT_EQ(wb.lastUsedColumn, c.lastUsed);
    EXPECT_EQ(messages.Texts(), c.questions);
    EXPECT_EQ(outcome, c.outcome);
    // The workbook holds its own counts beside those of the grid. Any command that adds or removes
    // rows or columns has to update both.
    EXPECT_EQ(wb.rowCount, wb.data.Rows());
    EXPECT_EQ(wb.columnCount, wb.data.Cols());
    if (!c.rolesAfter.empty()) {
        EXPECT_EQ(std::vector<std::int16_t>(wb.roles.begin(), wb.roles.end()), c.rolesAfter);
    }
}

// A MetaStock-like workbook: date, open, high, low, close in columns 1..5.
constexpr const char* kPrices = "Date|Open|High|Low|Close|F\n"
                                "950101|1|2|0.5|1.5|\n"
                                "950102|2|3|1.5|2.5|\n";
// Each entry is a data column counted from 0, one less than the grid column, and -1 stands for a
// role without a column. The close role at index 5 holds 4, which is grid column 5. Deleting that
// column turns the entry into -1, and deleting a column further left lowers it by one.
constexpr ColumnRoles kPriceRoles = {0, -1, 1, 2, 3, 4, -1, -1};

// Cells takes start row, start column, end row, end column. A dump begins with the label row,
// whose first cell is the blank corner, and each later line begins with the row's own number or
// label. Those stay with their rows: after deleting rows 1 to 2 the remaining line still starts
// with 3, and an inserted row reads "new". Trailing bars are empty columns and must match too,
// since they show the width of the grid: after "delete columns" two of them follow label E.
const EditCase kCases[] = {
    // Rows.
    {"erase rows",
     {{ID_ROW_ERASE, Cells(2, 2, 2, 2)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|||||\n3|7|8|9||\n",
     3},
    {"delete rows keeps the numbers with their rows",
     {{ID_ROW_DELETE, Cells(1, 1, 2, 1)}},
     "|A|B|C|D|E\n3|7|8|9||\n",
     3},
    {"insert a new row",
     {{ID_ROW_INSERT, Cells(2, 1, 3, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\nnew|||||\n2|4|5|6||\n3|7|8|9||\n",
     3},
    {"add more rows",
     {{ID_ROW_ADD, Cells(1, 1, 1, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n4|||||\n5|||||\n6|||||\n7|||||\n8|||||\n",
     3},
    {"zero rows up to the last used column",
     {{ID_ROW_ZERO, Cells(1, 1, 1, 5)}},
     "|A|B|C|D|E\n1|0.0|0.0|0.0||\n2|4|5|6||\n3|7|8|9||\n",
     3},
    {"shift rows right",
     {{ID_ROW_SHIFT_RIGHT, Cells(1, 1, 2, 1)}},
     "|A|B|C|D|E\n1|empty|1|2|3|\n2|empty|4|5|6|\n3|7|8|9||\n",
     3},
    {"shift rows right loses the last column",
     {{ID_ROW_SHIFT_RIGHT, Cells(1, 1, 1, 1)},
      {ID_ROW_SHIFT_RIGHT, Cells(1, 1, 1, 1)},
      {ID_ROW_SHIFT_RIGHT, Cells(1, 1, 1, 1)}},
     "|A|B|C|D|E\n1|empty|empty|empty|1|2\n2|4|5|6||\n3|7|8|9||\n",
     3},
    {"shift rows left",
     {{ID_ROW_SHIFT_LEFT, Cells(3, 1, 3, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|8|9|||\n",
     3},
    {"fill rows with values",
     {{ID_ROW_FILL, Cells(2, 1, 2, 1), {}, "values=7.5"}},
     "|A|B|C|D|E\n1|1|2|3||\n2|7.5|7.5|7.5|7.5|7.5\n3|7|8|9||\n",
     3},
    {"fill rows with a sequence starts again on each row",
     {{ID_ROW_FILL, Cells(1, 1, 2, 1), {}, "sequence=10,-2"}},
     "|A|B|C|D|E\n1|10|8|6|4|2\n2|10|8|6|4|2\n3|7|8|9||\n",
     3},
    {"fill rows with blanks",
     {{ID_ROW_FILL, Cells(3, 1, 3, 1), {}, "blanks"}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|||||\n",
     3},
    {"fill rows cancelled",
     {{ID_ROW_FILL, Cells(3, 1, 3, 1), {}, "cancel"}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     3,
     {},
     EditOutcome::Cancelled},
    // Columns.
    {"erase columns clears the labels too",
     {{ID_COLUMN_ERASE, Cells(1, 2, 3, 3)}},
     "|A|||D|E\n1|1||||\n2|4||||\n3|7||||\n",
     3},
    {"zero columns",
     {{ID_COLUMN_ZERO, Cells(2, 1, 2, 1)}},
     "|A|B|C|D|E\n1|0.0|2|3||\n2|0.0|5|6||\n3|0.0|8|9||\n",
     3},
    {"shift columns up",
     {{ID_COLUMN_SHIFT_UP, Cells(1, 1, 1, 2)}},
     "|A|B|C|D|E\n1|4|5|3||\n2|7|8|6||\n3|||9||\n",
     3},
    {"shift columns down",
     {{ID_COLUMN_SHIFT_DOWN, Cells(1, 3, 1, 3)}},
     "|A|B|C|D|E\n1|1|2|empty||\n2|4|5|3||\n3|7|8|6||\n",
     3},
    {"delete columns moves later columns left",
     {{ID_COLUMN_DELETE, Cells(1, 2, 1, 3)}},
     "|A|D|E||\n1|1||||\n2|4||||\n3|7||||\n",
     1},
    {"insert a new column",
     {{ID_COLUMN_INSERT, Cells(1, 2, 1, 2)}},
     "|A||B|C|D\n1|1||2|3|\n2|4||5|6|\n3|7||8|9|\n",
     4},
    {"insert past the next empty column, Yes",
     {{ID_COLUMN_INSERT, Cells(1, 5, 1, 5), {Answer::Yes}}},
     "|A|B|C||D\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     4,
     {kInsertNextEmptyQuestion}},
    {"insert past the next empty column, No",
     {{ID_COLUMN_INSERT, Cells(1, 5, 1, 5), {Answer::No}}},
     "|A|B|C|D|\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     5,
     {kInsertNextEmptyQuestion}},
    {"insert past the next empty column, Cancel",
     {{ID_COLUMN_INSERT, Cells(1, 5, 1, 5), {Answer::Cancel}}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     3,
     {kInsertNextEmptyQuestion},
     EditOutcome::Cancelled},
    {"add more columns",
     {{ID_COLUMN_ADD, Cells(1, 1, 1, 1)}},
     "|A|B|C|D|E|F|G|H\n1|1|2|3|||||\n2|4|5|6|||||\n3|7|8|9|||||\n",
     3},
    {"fill columns with whole numbers",
     {{ID_COLUMN_FILL, Cells(1, 4, 1, 4), {}, "sequence=1,1"}},
     "|A|B|C|D|E\n1|1|2|3|1|\n2|4|5|6|2|\n3|7|8|9|3|\n",
     4},
    {"fill columns in half steps",
     {{ID_COLUMN_FILL, Cells(1, 4, 1, 4), {}, "sequence=1,0.5"}},
     "|A|B|C|D|E\n1|1|2|3|1.000000|\n2|4|5|6|1.500000|\n3|7|8|9|2.000000|\n",
     4},
    {"-1.5 counts as whole",
     {{ID_COLUMN_FILL, Cells(1, 1, 1, 1), {}, "sequence=-1.5,2"}},
     "|A|B|C|D|E\n1|-1|2|3||\n2|1|5|6||\n3|3|8|9||\n",
     3},
    {"fill columns with strings past the next empty column, Yes",
     {{ID_COLUMN_FILL, Cells(1, 5, 1, 5), {Answer::Yes}, "strings=x"}},
     "|A|B|C|D|E\n1|1|2|3|x|\n2|4|5|6|x|\n3|7|8|9|x|\n",
     4,
     {kPasteNextEmptyQuestion}},
    {"fill columns with values past the next empty column, No",
     {{ID_COLUMN_FILL, Cells(1, 5, 1, 5), {Answer::No}, "values=2"}},
     "|A|B|C|D|E\n1|1|2|3||2\n2|4|5|6||2\n3|7|8|9||2\n",
     5,
     {kPasteNextEmptyQuestion}},
    {"fill columns with blanks clears the selected rows only",
     {{ID_COLUMN_FILL, Cells(2, 1, 3, 2), {}, "blanks"}},
     "|A|B|C|D|E\n1|1|2|3||\n2|||6||\n3|||9||\n",
     3},
    {"fill columns over the last used one counts them in",
     {{ID_COLUMN_FILL, Cells(1, 3, 1, 5), {}, "values=0"}},
     "|A|B|C|D|E\n1|1|2|0|0|0\n2|4|5|0|0|0\n3|7|8|0|0|0\n",
     5},
    // The copy buffer.
    {"copy column, paste to a column",
     {{ID_COLUMN_COPY, Cells(2, 2, 2, 2)}, {ID_COLUMN_PASTE, Cells(1, 4, 1, 4)}},
     "|A|B|C|B|E\n1|1|2|3|2|\n2|4|5|6|5|\n3|7|8|9|8|\n",
     4},
    {"paste to a column past the next empty one, Yes",
     {{ID_COLUMN_COPY, Cells(1, 1, 1, 1)}, {ID_COLUMN_PASTE, Cells(1, 5, 1, 5), {Answer::Yes}}},
     "|A|B|C|A|E\n1|1|2|3|1|\n2|4|5|6|4|\n3|7|8|9|7|\n",
     4,
     {kPasteNextEmptyQuestion}},
    {"paste to a column past the next empty one, No",
     {{ID_COLUMN_COPY, Cells(1, 1, 1, 1)}, {ID_COLUMN_PASTE, Cells(1, 5, 1, 5), {Answer::No}}},
     "|A|B|C|D|A\n1|1|2|3||1\n2|4|5|6||4\n3|7|8|9||7\n",
     5,
     {kPasteNextEmptyQuestion}},
    {"paste to a column after copying cells takes the last copied label",
     {{ID_EDIT_COPY, Cells(1, 1, 3, 2)}, {ID_COLUMN_PASTE, Cells(1, 4, 1, 4)}},
     "|A|B|C||E\n1|1|2|3|1|\n2|4|5|6|4|\n3|7|8|9|7|\n",
     4},
    {"copy row, paste to rows",
     {{ID_ROW_COPY, Cells(1, 3, 1, 3)}, {ID_ROW_PASTE, Cells(3, 1, 3, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|1|2|3||\n",
     3},
    {"paste to rows with an empty buffer",
     {{ID_ROW_PASTE, Cells(3, 1, 3, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     3,
     {kCopyBufferEmptyMessage},
     EditOutcome::Refused},
    {"paste to a column with an empty buffer",
     {{ID_COLUMN_PASTE, Cells(3, 1, 3, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     3,
     {kCopyBufferEmptyMessage},
     EditOutcome::Refused},
    {"paste cells with nothing on the clipboard",
     {{ID_EDIT_PASTE, Cells(1, 1, 1, 1)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6||\n3|7|8|9||\n",
     3,
     {kNoClipboardTextMessage},
     EditOutcome::Refused},
    {"copy and paste a block takes as much room as it needs",
     {{ID_EDIT_COPY, Cells(1, 1, 2, 2)}, {ID_EDIT_PASTE, Cells(2, 4, 2, 4)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4|5|6|1|2\n3|7|8|9|4|5\n",
     5},
    {"a block pasted near the end grows the grid for its last column",
     {{ID_EDIT_COPY, Cells(1, 1, 3, 3)}, {ID_EDIT_PASTE, Cells(3, 4, 3, 4)}},
     "|A|B|C|D|E|F|G|H|I|J\n1|1|2|3|||||||\n2|4|5|6|||||||\n3|7|8|9|1|2|3||||\n",
     6},
    {"erase selected cells",
     {{ID_EDIT_ERASE, Cells(2, 2, 3, 3)}},
     "|A|B|C|D|E\n1|1|2|3||\n2|4||||\n3|7||||\n",
     3},
    {"erase, then paste back",
     {{ID_EDIT_ERASE, Cells(2, 2, 3, 3)}, {ID_EDIT_PASTE, Cells(1, 4, 1, 4)}},
     "|A|B|C|D|E\n1|1|2|3|5|6\n2|4|||8|9\n3|7||||\n",
     5},
    // The guard on price columns.
    {"zero the close column of a market workbook, cancelled",
     {{ID_COLUMN_ZERO, Cells(1, 5, 1, 5), {Answer::Cancel}}},
     "|Date|Open|High|Low|Close|F\n1|950101|1|2|0.5|1.5|\n2|950102|2|3|1.5|2.5|\n",
     5,
     {kZeroColumnQuestion},
     EditOutcome::Cancelled,
     kFileMetaStock,
     kPriceRoles,
     {},
     kPrices,
     5},
    {"the date column is not guarded",
     {{ID_COLUMN_ZERO, Cells(1, 1, 1, 1)}},
     "|Date|Open|High|Low|Close|F\n1|0.0|1|2|0.5|1.5|\n2|0.0|2|3|1.5|2.5|\n",
     5,
     {},
     EditOutcome::Done,
     kFileMetaStock,
     kPriceRoles,
     {},
     kPrices,
     5},
    {"an ASCII workbook is never asked about",
     {{ID_COLUMN_ZERO, Cells(1, 5, 1, 5)}},
     "|Date|Open|High|Low|Close|F\n1|950101|1|2|0.5|0.0|\n2|950102|2|3|1.5|0.0|\n",
     5,
     {},
     EditOutcome::Done,
     kFileAscii,
     kPriceRoles,
     {},
     kPrices,
     5},
    {"the guard looks at the first selected column only",
     {{ID_COLUMN_ERASE, Cells(1, 1, 1, 2)}},
     "|||High|Low|Close|F\n1|||2|0.5|1.5|\n2|||3|1.5|2.5|\n",
     5,
     {},
     EditOutcome::Done,
     kFileMetaStock,
     kPriceRoles,
     {},
     kPrices,
     5},
    {"delete the close column: asked, then its role is gone",
     {{ID_COLUMN_DELETE, Cells(1, 5, 1, 5), {Answer::Ok}}},
     "|Date|Open|High|Low|F|\n1|950101|1|2|0.5||\n2|950102|2|3|1.5||\n",
     4,
     {kDeleteColumnQuestion},
     EditOutcome::Done,
     kFileMetaStock,
     kPriceRoles,
     {0, -1, 1, 2, 3, -1, -1, -1},
     kPrices,
     5},
    {"delete the open column: later roles move left",
     {{ID_COLUMN_DELETE, Cells(1, 2, 1, 2), {Answer::Ok}}},
     "|Date|High|Low|Close|F|\n1|950101|2|0.5|1.5||\n2|950102|3|1.5|2.5||\n",
     4,
     {kDeleteColumnQuestion},
     EditOutcome::Done,
     kFileMetaStock,
     kPriceRoles,
     {0, -1, -1, 1, 2, 3, -1, -1},
     kPrices,
     5},
    {"insert before the high column moves it and the later roles",
     {{ID_COLUMN_INSERT, Cells(1, 3, 1, 3), {Answer::Ok}}},
     "|Date|Open||High|Low|Close\n1|950101|1||2|0.5|1.5\n2|950102|2||3|1.5|2.5\n",
     6,
     {kInsertColumnQuestion},
     EditOutcome::Done,
     kFileMetaStock,
     kPriceRoles,
     {0, -1, 1, 3, 4, 5, -1, -1},
     kPrices,
     5},
    {"paste to the close column asks first",
     {{ID_COLUMN_COPY, Cells(1, 6, 1, 6)}, {ID_COLUMN_PASTE, Cells(1, 5, 1, 5), {Answer::Cancel}}},
     "|Date|Open|High|Low|Close|F\n1|950101|1|2|0.5|1.5|\n2|950102|2|3|1.5|2.5|\n",
     5,
     {kPasteColumnQuestion},
     EditOutcome::Cancelled,
     kFileMetaStock,
     kPriceRoles,
     {},
     kPrices,
     5},
};

INSTANTIATE_TEST_SUITE_P(Commands, EditCommandCase, ::testing::ValuesIn(kCases),
                         [](const auto& row) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique. "zero columns" becomes "zero_columns", so
                             // two descriptions must differ in more than their punctuation.
                             std::string name;
                             // The cast matters because isalnum is undefined for a negative char.
                             for (const char* p = row.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(EditCommands, DeleteColumnsOfTheExampleWorkbook) {
    // Six columns in use, the close role on column 6: delete 2..3.
    Workbook wb;
    MakeWorkbook(wb, "a|b|c|d|e|f|g\n1|2|3|4|5|6|\n", 6);
    // Roles count from 0 and the grid's data columns from 1, so 5 is grid column 6. With two
    // columns gone to its left it ends at 3, which is grid column 4.
    wb.roles[kRoleClose] = 5;
    std::vector<std::pair<bool, int>> heard;
    // Records each notice in order, so that the test sees how many were sent and with which index,
    // not just the final grid.
    wb.columnChanged = [&](bool inserted, std::int16_t index) {
        heard.emplace_back(inserted, index);
    };
    RecordingMessages messages;
    MemoryClipboard clipboard;
    EditServices services{messages, clipboard};
    EXPECT_EQ(DeleteColumns(wb, Cells(1, 2, 1, 3), services), EditOutcome::Done);
    // Deleting does not narrow the grid: the later columns move left and two empty ones, without
    // labels, appear at the right end, so there are still seven.
    EXPECT_EQ(DumpGrid(wb), "|a|d|e|f|g||\n1|1|4|5|6|||\n");
    EXPECT_EQ(wb.lastUsedColumn, 4);
    EXPECT_EQ(wb.roles[kRoleClose], 3);
    // The columns go one at a time, and the index counts from 0. Once grid column 2 is gone, the
    // old column 3 takes its place, so the second notice carries index 1 again. A listener has to
    // apply the notices one after another.
    EXPECT_EQ(heard, (std::vector<std::pair<bool, int>>{{false, 1}, {false, 1}}));
    // One wait scope covers the whole command, not one for each deleted column.
    EXPECT_EQ(messages.waitScopes, 1);
    // The selection of columns 2 to 3 shrinks to column 2, where the first column after the
    // deleted ones now stands.
    EXPECT_EQ(wb.data.SelStartCol(), 2);
    EXPECT_EQ(wb.data.SelEndCol(), 2);
    EXPECT_TRUE(wb.cellsChanged);
}

TEST(EditCommands, CopyKeepsTheBlockAndPutsItOnTheClipboard) {
    Workbook wb;
    MakeWorkbook(wb, kSmall, 3);
    RecordingMessages messages;
    MemoryClipboard clipboard;
    CopyBuffer buffer;
    // With a buffer of its own the test sees exactly what this copy stored, apart from the
    // program's shared buffer.
    EditServices services{messages, clipboard, buffer};
    EXPECT_EQ(CopySelectedCells(wb, Cells(1, 2, 3, 3), services), EditOutcome::Done);
    // Tabs part the cells and a carriage return ends each row, the last one included. The
    // clipboard gets the very same text.
    EXPECT_EQ(buffer.text, "2\t3\r5\t6\r8\t9\r");
    EXPECT_EQ(clipboard.Text(), buffer.text);
    EXPECT_EQ(wb.copied.rows, 3);
    EXPECT_EQ(wb.copied.cols, 2);
    // The block is remembered in grid coordinates, so column 2 here is the one labelled B.
    EXPECT_EQ(wb.copied.startCol, 2);
    EXPECT_EQ(wb.copied.endRow, 3);
    // Copying only reads, so it must not mark the workbook as changed.
    EXPECT_FALSE(wb.cellsChanged);

    // Paste to rows right after start asks for a copy even with a clipboard.
    CopyBuffer fresh;
    EditServices again{messages, clipboard, fresh};
    EXPECT_EQ(PasteToRows(wb, Cells(1, 1, 1, 1), again), EditOutcome::Refused);
    EXPECT_TRUE(messages.Said(kCopyBufferEmptyMessage));
}

TEST(EditCommands, ClipboardTextFromOtherProgramsPastesCellForCell) {
    // Three ways to end a line, the last text without an end on its final row. "\r\n" has to count
    // as one break, or z and w would land a row too low.
    const char* texts[] = {"x\ty\nz\tw\n", "x\ty\r\nz\tw\r\n", "x\ty\rz\tw"};
    for (const char* text : texts) {
        Workbook wb;
        MakeWorkbook(wb, kSmall, 3);
        RecordingMessages messages;
        MemoryClipboard clipboard;
        clipboard.SetText(text);
        EditServices services{messages, clipboard};
        EXPECT_EQ(PasteToSelectedCells(wb, Cells(2, 2, 2, 2), services), EditOutcome::Done);
        EXPECT_EQ(DumpGrid(wb), "|A|B|C|D|E\n1|1|2|3||\n2|4|x|y||\n3|7|z|w||\n") << text;
        EXPECT_TRUE(wb.cellsChanged);
    }
}

TEST(EditCommands, AnyClipboardTextPastesWhatFitsAndLosesNothingElse) {
    std::string millionRows;
    // Each row, "r\tx\n", is four bytes, so a million of them fill the reserve exactly.
    millionRows.reserve(4000000);
    for (int r = 0; r < 1000000; ++r)
        millionRows += "r\tx\n";
    // The cells 0 to 4999 are each followed by a tab. Pasted from column 2 they end at column 2 +
    // 4999 = 5001, and the tab after the last one does not count as a further cell.
    std::string longRow;
    for (int c = 0; c < 5000; ++c)
        longRow += std::to_string(c) + "\t";
    // The length is given because the text begins with a zero byte, at which a plain literal would
    // end.
    const std::string binary("\x00\xff\t\x80\r\x01\x02\n\t\t\x7f", 11);
    // A paste that fits leaves the 6 columns alone, the label column included. The long row makes
    // the grid grow to 5006, five more than its last filled column 5001, just as a block ending at
    // column 6 gives 11 in the table of cases.
    const struct {
        const char* what;
        std::string text;
        const char* rowTwo; // grid row 2 afterwards, from its start
        std::int32_t lastUsed;
        std::int32_t cols; // the grid grows for every cell of a long row
    } cases[] = {
        {"a million rows", millionRows, "2|4|r|x||", 3, 6},
        {"a row longer than the grid", longRow, "2|4|0|1|2|3|4|5|6|", 5001, 5006},
    };
    for (const auto& c : cases) {
        Workbook wb;
        MakeWorkbook(wb, kSmall, 3);
        RecordingMessages messages;
        MemoryClipboard clipboard;
        clipboard.SetText(c.text);
        EditServices services{messages, clipboard};
        EXPECT_EQ(PasteToSelectedCells(wb, Cells(2, 2, 2, 2), services), EditOutcome::Done);
        const std::string dump = DumpGrid(wb);
        // The search includes the newline so that only the start of a line can match, and the 1
        // added steps over it. Only the beginning of the row is compared, as the long row has
        // thousands of cells.
        const std::size_t rowTwo = dump.find("\n2|") + 1;
        EXPECT_EQ(dump.substr(rowTwo, std::strlen(c.rowTwo)), c.rowTwo) << c.what;
        // The label row and three data rows: unlike columns, rows are not added for a paste, and
        // those beyond the last one are dropped.
        EXPECT_EQ(wb.data.Rows(), 4) << c.what;
        EXPECT_EQ(wb.data.Cols(), c.cols) << c.what;
        // The width tells the two cases apart: 6 columns means the million rows, whose second cell
        // falls in column 3, otherwise the last number of the long row is expected.
        EXPECT_EQ(wb.data.Cell(2, c.lastUsed), c.cols == 6 ? "x" : "4999") << c.what;
        EXPECT_EQ(wb.lastUsedColumn, c.lastUsed) << c.what;
        EXPECT_EQ(wb.data.Cell(1, 2), "2") << c.what; // above the paste: untouched
        EXPECT_EQ(wb.data.Cell(0, 2), "B") << c.what;
    }
    // Bytes of any value are texts like any other.
    Workbook wb;
    MakeWorkbook(wb, kSmall, 3);
    RecordingMessages messages;
    MemoryClipboard clipboard;
    clipboard.SetText(binary);
    EditServices services{messages, clipboard};
    EXPECT_EQ(PasteToSelectedCells(wb, Cells(1, 1, 1, 1), services), EditOutcome::Done);
    // The view carries its length for the same reason: compared as a plain literal, the text would
    // end before its first byte.
    EXPECT_EQ(wb.data.Cell(1, 1), std::string_view("\x00\xff", 2));
    EXPECT_EQ(wb.data.Cell(1, 2), "\x80");
    EXPECT_EQ(wb.data.Cell(2, 1), "\x01\x02");
    // The two tabs in front leave two empty cells, which puts this byte in column 3. The "\r" and
    // the "\n" earlier stand apart, so each ends a row of its own and this is row 3.
    EXPECT_EQ(wb.data.Cell(3, 3), "\x7f");
}

TEST(EditCommands, FillDialogKeepsItsSettings) {
    // The dialog works on these settings rather than on a copy, and Ok writes into them. They have
    // to outlive each dialog, hence the inner blocks.
    FillSettings kept;
    {
        FillDialogLogic dialog(kept);
        EXPECT_EQ(dialog.Kind(), FillKind::Blanks);
        EXPECT_EQ(dialog.ValuesText(), "1.0");
        EXPECT_EQ(dialog.StringsText(), "empty");
        EXPECT_EQ(dialog.StartText(), "1.000000");
        EXPECT_EQ(dialog.IncrementText(), "1.000000");
        dialog.Choose(FillKind::Sequence);
        // Reading skips leading blanks and stops at the first character that is not part of the
        // number, so this is kept as 2.5.
        dialog.StartText() = "  2.5xyz";
        dialog.IncrementText() = "none"; // no number: the old value stays
        dialog.ValuesText() = "not stored: values is not the kind chosen";
        // Only the fields of the chosen kind are stored. With Sequence chosen, the start and the
        // increment are read and the values text keeps its "1.0".
        dialog.Ok();
    }
    EXPECT_EQ(kept.kind, FillKind::Sequence);
    EXPECT_EQ(kept.start, 2.5f);
    EXPECT_EQ(kept.increment, 1.0f);
    EXPECT_EQ(kept.values, "1.0");
    {
        // A second dialog on the same settings brings back the numbers, 2.5 now written with six
        // decimals, but not the kind.
        FillDialogLogic dialog(kept);
        EXPECT_EQ(dialog.Kind(), FillKind::Blanks); // whatever was used before
        EXPECT_EQ(dialog.StartText(), "2.500000");
        dialog.Choose(FillKind::Strings);
        // Longer than the settings keep: of the 40 characters the first 29 remain.
        dialog.StringsText() = std::string(40, 's');
        dialog.Ok();
    }
    EXPECT_EQ(kept.strings, std::string(29, 's'));
}

// The numbers of the Fill dialog read with either decimal mark; a number
// that could mean two things is refused with the hint, nothing kept.
TEST(EditCommands, FillNumbersTakeEitherDecimalMark) {
    struct Row {
        FillKind kind;
        const char* text; // the values text, or "start|increment"
        bool accepted;
        float start, increment; // kept (from 3 and 2)
        const char* values;     // kept (from "1.0")
    };
    // A single comma or point is a decimal mark, so "0,5" and "0.5" agree. Both marks together, or
    // the same mark twice, make the number unclear and it is refused. An accepted values text is
    // kept with a point, its blanks untouched, so " -12,75 " becomes " -12.75 ". A text that is no
    // number, like "a,b", stays as typed.
    const Row rows[] = {
        {FillKind::Sequence, "10|0,5", true, 10.0f, 0.5f, "1.0"},
        {FillKind::Sequence, "10|0.5", true, 10.0f, 0.5f, "1.0"},
        {FillKind::Sequence, "-1,25|,5", true, -1.25f, 0.5f, "1.0"},
        {FillKind::Sequence, " 2,5x|none", true, 2.5f, 2.0f, "1.0"},
        {FillKind::Sequence, "1,000.5|1", false, 3.0f, 2.0f, "1.0"},
        {FillKind::Sequence, "1|1.000,5", false, 3.0f, 2.0f, "1.0"},
        {FillKind::Sequence, "1|0,5,5", false, 3.0f, 2.0f, "1.0"},
        {FillKind::Values, "0,5", true, 3.0f, 2.0f, "0.5"},
        {FillKind::Values, " -12,75 ", true, 3.0f, 2.0f, " -12.75 "},
        {FillKind::Values, "a,b", true, 3.0f, 2.0f, "a,b"},
        {FillKind::Values, "1,000.25", false, 3.0f, 2.0f, "1.0"},
    };
    for (const Row& row : rows) {
        FillSettings kept;
        // Neither value is the default of 1, nor one that a row would put in its place, so a field
        // that was left alone can be told from one that was reset or overwritten.
        kept.start = 3.0f;
        kept.increment = 2.0f;
        FillDialogLogic dialog(kept);
        dialog.Choose(row.kind);
        const std::string text = row.text;
        if (row.kind == FillKind::Values) {
            dialog.ValuesText() = text;
        } else {
            dialog.StartText() = text.substr(0, text.find('|'));
            // The bar parts the two texts here, since commas are what the rows are about.
            dialog.IncrementText() = text.substr(text.find('|') + 1);
        }
        EXPECT_EQ(dialog.Ok(), row.accepted) << row.text;
        EXPECT_EQ(dialog.Accepted(), row.accepted) << row.text;
        EXPECT_EQ(dialog.Hint(), row.accepted ? "" : kFillNumberHint) << row.text;
        // A refusal stores nothing at all. In "1|1.000,5" the start alone could be read, yet it
        // stays 3 and the kind stays Blanks.
        EXPECT_EQ(kept.kind, row.accepted ? row.kind : FillKind::Blanks) << row.text;
        EXPECT_EQ(kept.start, row.start) << row.text;
        EXPECT_EQ(kept.increment, row.increment) << row.text;
        EXPECT_EQ(kept.values, row.values) << row.text;
    }
}

TEST(EditCommands, SequenceTexts) {
    struct Row {
        float start, increment;
        std::vector<std::string> texts;
    };
    // A whole start and increment count in 32-bit integers and print without decimals, otherwise
    // six decimals are used. A start of -1.5 is taken as whole and loses its fraction, giving -1,
    // -2, -3. Values too large are held at 2147483647: 5e9 with increment 0 stays there, while
    // adding 1 to that limit wraps round to -2147483648.
    const Row rows[] = {
        {1, 1, {"1", "2", "3"}},
        {1, 0.5f, {"1.000000", "1.500000", "2.000000"}},
        {-1.5f, -1, {"-1", "-2", "-3"}},
        {0.1f, 0.1f, {"0.100000", "0.200000", "0.300000"}},
        {2147483647.0f, 1, {"2147483647", "-2147483648", "-2147483647"}},
        {5e9f, 0, {"2147483647", "2147483647", "2147483647"}},
    };
    for (const Row& r : rows) {
        // Each Next moves the sequence on by one increment, so every row needs a fresh one to
        // begin at its start value.
        SequenceTexts seq(r.start, r.increment);
        for (const std::string& want : r.texts)
            EXPECT_EQ(seq.Next(), want) << r.start;
    }
}

TEST(EditCommands, EveryCommandOfTheMenusIsInTheTable) {
    // Ties the menu table to the edit table: a command added to the Edit, Row or Column menu
    // without a row in the edit table fails here by its menu text, unless it is one of those
    // skipped below.
    for (const CommandRow& row : CommandTable()) {
        if (row.menu != MenuId::Edit && row.menu != MenuId::Row && row.menu != MenuId::Column)
            continue;
        // Undo and Redo act on the history, not on the selection.
        if (row.id == ID_EDIT_UNDO || row.id == ID_EDIT_REDO) continue;
        // Go to row moves the current cell; it edits nothing.
        if (row.id == ID_EDIT_GOTO_ROW) continue;
        EXPECT_NE(FindEditCommand(row.id), nullptr) << row.text;
    }
    // Asked for by id, so both copy commands have to be there whether or not the menu table lists
    // them.
    EXPECT_NE(FindEditCommand(ID_ROW_COPY), nullptr);
    EXPECT_NE(FindEditCommand(ID_COLUMN_COPY), nullptr);
    // The table can be searched by name as well as by id, and both must lead to the same command.
    EXPECT_EQ(FindEditCommand("shift-columns-down")->command, ID_COLUMN_SHIFT_DOWN);
}

TEST(EditCommands, CommandsOnAGridWithoutDataRowsChangeNothingUnsafe) {
    // Each command gets a workbook of its own, so that none runs on what the one before it left
    // behind.
    for (const EditCommandRow& row : EditCommandTable()) {
        Workbook wb;
        wb.InitialUpdate(nullptr);
        // One row leaves just the labels. The selection below, rows 0 to 5 and columns 0 to 5,
        // then starts on the label row and reaches past the end of the grid.
        wb.data.SetRows(1);
        // The grid was resized directly, so the workbook's own counts have to catch up before a
        // command relies on them.
        wb.SyncCounts();
        RecordingMessages messages;
        MemoryClipboard clipboard;
        // The clipboard and the copy buffer both hold something, so the paste commands are not
        // turned away for having nothing to paste and get as far as the grid.
        clipboard.SetText("1\t2\r");
        CopyBuffer buffer{"3\r", "x"};
        EditServices services{messages, clipboard, buffer};
        row.run(wb, Cells(0, 0, 5, 5), services);
        // The outcome is not looked at, since a command may refuse or finish here. What has to
        // hold is that the label row is still there.
        EXPECT_GE(wb.data.Rows(), 1) << row.name;
    }
}

} // namespace
} // namespace tavo
