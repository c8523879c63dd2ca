// The look-ahead mark of a column moves with its data by every copy path:
// copy-column and paste-column, the copy buffer's rows and cells, and the
// clipboard, between workbooks too; a text another program put on the
// clipboard carries none. Undo takes a mark back with the paste, and the
// writers' note then names every column the data reached.

#include "EditTestSupport.h"
#include "editing/EditHistory.h"
#include "formats/TextWriter.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Column 3 looks ahead (a band over the whole series); column 4 does not.
const char* const kTable = "date|close|upper|sma\n"
                           "950103|10.5|13.0|empty\n"
                           "950104|11.0|13.1|10.75\n"
                           "950105|12.5|13.2|11.75\n"
                           "950106|12.0|13.3|12.25\n"
                           "950109|13.5|13.4|12.75\n";

struct Desk {
    Workbook source, target;
    RecordingMessages messages; // answers Yes / OK
    MemoryClipboard clipboard;
    CopyBuffer buffer;
    FillSettings fill;
    EditServices services{messages, clipboard, buffer, fill};

    Desk() {
        for (Workbook* wb : {&source, &target}) {
            MakeWorkbook(*wb, kTable, 4);
            wb->roles = {0, -1, -1, -1, -1, 1, -1, -1};
            wb->data.SetCols(10);
            wb->SyncCounts();
        }
        source.data.SetColumnLooksAhead(3, true);
    }
    void Run(Workbook& wb, const char* command, EditSelection s) {
        ASSERT_EQ(RunEditCommand(*FindEditCommand(command), wb, s, services), EditOutcome::Done)
            << command;
    }
};

std::string Marked(const Workbook& wb) {
    std::string out;
    for (std::int32_t c = 1; c < wb.data.Cols(); ++c)
        if (wb.data.ColumnLooksAhead(c)) out += ColumnLetters(c);
    return out;
}

struct PathCase {
    const char* name;
    // Copies from the source and pastes into the target (or the source).
    std::function<void(Desk&)> steps;
    const char* targetMarks;
    const char* sourceMarks;
};

const PathCase kPaths[] = {
    {"CopyColumnPasteColumn",
     [](Desk& d) {
         d.Run(d.source, "copy-column", Cells(1, 3, 1, 3));
         d.Run(d.target, "paste-column", Cells(1, 5, 1, 5));
     },
     "E", "C"},
    {"CopyColumnPasteColumnInTheSameWorkbook",
     [](Desk& d) {
         d.Run(d.source, "copy-column", Cells(1, 3, 1, 3));
         d.Run(d.source, "paste-column", Cells(1, 5, 1, 5));
     },
     "", "CE"},
    {"ClipboardBlockLandsOffsetByItsColumns",
     [](Desk& d) {
         d.Run(d.source, "copy", Cells(1, 2, 5, 3));
         d.Run(d.target, "paste", Cells(1, 5, 1, 5));
     },
     "F", "C"},
    {"ClipboardBlockThatGrowsTheGrid",
     [](Desk& d) {
         // Column I is the grid's last: the marked column lands in a new J.
         d.Run(d.source, "copy", Cells(1, 2, 5, 3));
         d.Run(d.target, "paste", Cells(1, 9, 1, 9));
     },
     "J", "C"},
    {"ClipboardPartOfAColumn",
     [](Desk& d) {
         d.Run(d.source, "copy", Cells(2, 3, 3, 3));
         d.Run(d.target, "paste", Cells(4, 4, 4, 4));
     },
     "D", "C"},
    {"CutThenPaste",
     [](Desk& d) {
         // Cutting the whole column takes its data, and its mark, along.
         d.Run(d.source, "erase-cells", Cells(1, 3, 5, 3));
         d.Run(d.source, "paste", Cells(1, 6, 1, 6));
     },
     "", "F"},
    {"BufferCellsPastedAsARow",
     [](Desk& d) {
         d.Run(d.source, "copy", Cells(2, 3, 2, 4));
         d.Run(d.target, "paste-row", Cells(4, 1, 4, 1));
     },
     "A", "C"},
    {"CopyRowPasteRow",
     [](Desk& d) {
         d.Run(d.source, "copy-row", Cells(2, 1, 2, 1));
         d.Run(d.target, "paste-row", Cells(5, 1, 5, 1));
     },
     "C", "C"},
    {"BlockPastedIntoAColumnTakesItsFirstColumn",
     [](Desk& d) {
         // Past the next empty column: the paste goes there (answered Yes).
         d.Run(d.source, "copy", Cells(1, 3, 5, 4));
         d.Run(d.target, "paste-column", Cells(1, 6, 1, 6));
     },
     "E", "C"},
    {"ClipboardTextOfAnotherProgramHasNoMark",
     [](Desk& d) {
         d.Run(d.source, "copy", Cells(1, 3, 5, 3));
         d.clipboard.SetText("1\r\n2\r\n");
         d.Run(d.target, "paste", Cells(1, 5, 1, 5));
     },
     "", "C"},
    {"ACopyOfAPlainColumnAddsNone",
     [](Desk& d) {
         d.Run(d.source, "copy-column", Cells(1, 4, 1, 4));
         d.Run(d.target, "paste-column", Cells(1, 5, 1, 5));
         d.Run(d.source, "copy", Cells(1, 2, 5, 2));
         d.Run(d.target, "paste", Cells(1, 6, 1, 6));
     },
     "", "C"},
};

class LookAheadPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(LookAheadPath, TheMarkMovesWithTheData) {
    Desk d;
    GetParam().steps(d);
    EXPECT_EQ(Marked(d.target), GetParam().targetMarks);
    EXPECT_EQ(Marked(d.source), GetParam().sourceMarks);
}

INSTANTIATE_TEST_SUITE_P(Paths, LookAheadPath, ::testing::ValuesIn(kPaths),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LookAheadMarks, UndoTakesThePastedMarkBackAndRedoGivesIt) {
    Desk d;
    d.Run(d.source, "copy-column", Cells(1, 3, 1, 3));
    d.Run(d.target, "paste-column", Cells(1, 5, 1, 5));
    d.Run(d.source, "copy", Cells(2, 3, 2, 3));
    d.Run(d.target, "paste", Cells(3, 2, 3, 2));
    ASSERT_EQ(Marked(d.target), "BE");
    ASSERT_TRUE(d.target.history.Undo(d.target));
    EXPECT_EQ(Marked(d.target), "E");
    EXPECT_EQ(d.target.data.Cell(3, 2), "12.5");
    ASSERT_TRUE(d.target.history.Undo(d.target));
    EXPECT_EQ(Marked(d.target), "");
    ASSERT_TRUE(d.target.history.Redo(d.target));
    ASSERT_TRUE(d.target.history.Redo(d.target));
    EXPECT_EQ(Marked(d.target), "BE");
    // The note names every column the data reached, by letters and label.
    d.target.lastUsedColumn = 5;
    EXPECT_EQ(LookAheadColumns(d.target), "B (close), E (upper)");
}

} // namespace
