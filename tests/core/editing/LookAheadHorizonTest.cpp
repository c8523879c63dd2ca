// A label's horizon goes with its look-ahead mark by every copy path, and
// Undo gives a column back the horizon it had.

#include "EditTestSupport.h"
#include "editing/EditHistory.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::testing;

namespace {

// Checks that the number of rows a column looks ahead travels with its mark when cells are copied
// from one workbook to another. A Desk fills a source and a target from the same table and gives
// both the same clipboard and copy buffer, so what a command copies from the source is there for a
// paste into the target. The steps of each PathCase go through Desk::Run, and Horizons turns the
// target's marks into a short text to compare. The last test pastes over a horizon already set and
// steps over that paste with the target's history.
const char* const kTable = "date|close|ahead|sma\n"
                           "950103|10.5|1.0|empty\n"
                           "950104|11.0|1.5|10.75\n"
                           "950105|12.5|-0.5|11.75\n"
                           "950106|12.0|1.5|12.25\n"
                           "950109|13.5|empty|12.75\n";

struct Desk {
    Workbook source, target;
    RecordingMessages messages;
    MemoryClipboard clipboard;
    CopyBuffer buffer;
    FillSettings fill;
    // Declared after the four objects it is built from, because members are constructed in
    // declaration order.
    EditServices services{messages, clipboard, buffer, fill};

    Desk() {
        for (Workbook* wb : {&source, &target}) {
            MakeWorkbook(*wb, kTable, 4);
            wb->roles = {0, -1, -1, -1, -1, 1, -1, -1};
            // The table gives columns 0 to 4; widening to 0 to 9 lets the pastes at E and F land
            // inside the grid.
            wb->data.SetCols(10);
            wb->SyncCounts();
        }
        source.data.SetColumnLooksAhead(3, true, 4); // a label 4 rows ahead
    }
    void Run(Workbook& wb, const char* command, EditSelection s) {
        // A failed ASSERT leaves only Run, so the remaining steps of the case still execute after
        // the failure is recorded.
        ASSERT_EQ(RunEditCommand(*FindEditCommand(command), wb, s, services), EditOutcome::Done)
            << command;
    }
};

// "E4": column E looks ahead 4 rows; "E?" without a known horizon.
std::string Horizons(const Workbook& wb) {
    std::string out;
    for (std::int32_t c = 1; c < wb.data.Cols(); ++c)
        if (wb.data.ColumnLooksAhead(c)) {
            // A horizon of 0 rows stands for a mark whose horizon isn't known, hence the "?".
            const std::int32_t h = wb.data.ColumnLookAheadRows(c);
            out += ColumnLetters(c) + (h ? std::to_string(h) : std::string("?"));
        }
    return out;
}

struct PathCase {
    const char* name;
    std::function<void(Desk&)> steps;
    const char* target;
};

const PathCase kPaths[] = {
    {"CopyColumnPasteColumn",
     [](Desk& d) {
         d.Run(d.source, "copy-column", Cells(1, 3, 1, 3));
         d.Run(d.target, "paste-column", Cells(1, 5, 1, 5));
     },
     "E4"},
    {"ClipboardBlock",
     [](Desk& d) {
         // Columns 2 and 3 land on 5 and 6, so the marked one arrives at F.
         d.Run(d.source, "copy", Cells(1, 2, 5, 3));
         d.Run(d.target, "paste", Cells(1, 5, 1, 5));
     },
     "F4"},
    {"CopyRowPasteRow",
     [](Desk& d) {
         d.Run(d.source, "copy-row", Cells(2, 1, 2, 1));
         d.Run(d.target, "paste-row", Cells(5, 1, 5, 1));
     },
     "C4"},
    {"TheFartherHorizonOfTwoStays",
     [](Desk& d) {
         // The pasted horizon is 4: E keeps its own 9, while F goes from 2 up to 4.
         d.target.data.SetColumnLooksAhead(5, true, 9);
         d.target.data.SetColumnLooksAhead(6, true, 2);
         d.Run(d.source, "copy", Cells(1, 3, 5, 3));
         d.Run(d.target, "paste", Cells(1, 5, 1, 5));
         d.Run(d.target, "paste", Cells(1, 6, 1, 6));
     },
     "E9F4"},
    {"AMarkWithoutAHorizonKeepsNone",
     [](Desk& d) {
         d.source.data.SetColumnLooksAhead(4, true);
         d.Run(d.source, "copy-column", Cells(1, 4, 1, 4));
         d.Run(d.target, "paste-column", Cells(1, 5, 1, 5));
     },
     "E?"},
};

class HorizonPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HorizonPath, TheHorizonMovesWithTheMark) {
    Desk d;
    GetParam().steps(d);
    EXPECT_EQ(Horizons(d.target), GetParam().target);
    // Copying must leave the source's own horizon as it was.
    EXPECT_EQ(d.source.data.ColumnLookAheadRows(3), 4);
}

INSTANTIATE_TEST_SUITE_P(Paths, HorizonPath, ::testing::ValuesIn(kPaths),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(LookAheadHorizon, UndoGivesTheColumnItsHorizonBack) {
    Desk d;
    d.target.data.SetColumnLooksAhead(5, true, 2);
    d.source.data.SetColumnLooksAhead(3, true, 6);
    // A single cell is enough to carry the horizon: 6 replaces the 2 already on column E, and Undo
    // must bring back that 2, not clear the mark.
    d.Run(d.source, "copy", Cells(2, 3, 2, 3));
    d.Run(d.target, "paste", Cells(3, 5, 3, 5));
    ASSERT_EQ(Horizons(d.target), "E6");
    ASSERT_TRUE(d.target.history.Undo(d.target));
    EXPECT_EQ(Horizons(d.target), "E2");
    ASSERT_TRUE(d.target.history.Redo(d.target));
    EXPECT_EQ(Horizons(d.target), "E6");
}

} // namespace
