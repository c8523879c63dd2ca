/*
 * Tests Workbook without a window: loading, chart and clipper data, clicks, the cell editor,
 * unsaved changes and printing. InitialUpdate comes first and either runs a loader or sets up an
 * empty table; after that the tests set the current cell or selection and call the handler a
 * window would call. Loaded fills cells with values that tell their own row and column, so a wrong
 * offset shows in the number itself. WorkbookLinks is shared by all workbooks, so a test that sets
 * a link must also clear it.
 */
#include "workbook/Workbook.h"

#include "support/NumberText.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavo;

namespace {

// The null loader makes InitialUpdate set up the empty numbered table instead of reading one.
std::unique_ptr<Workbook> NewWorkbook() {
    auto wb = std::make_unique<Workbook>();
    wb->InitialUpdate(nullptr);
    return wb;
}

// A loaded table of rows x cols values r.c, as a reader would leave it.
std::unique_ptr<Workbook> Loaded(int rows, int cols, std::int16_t type = kFileMetaStock,
                                 bool charts = true) {
    auto wb = std::make_unique<Workbook>();
    // Both fields are set before InitialUpdate because its outcome depends on them: charts
    // switched off leave chartData empty, and the file type decides whether the header grid shows.
    wb->fileType = type;
    wb->chartsShown = charts;
    wb->InitialUpdate([rows, cols](Workbook& w) {
        w.data.SetRows(rows + 1);
        // Column 0 holds the row numbers, hence the one extra; a narrow table keeps the columns
        // the workbook already has.
        w.data.SetCols(std::max(cols + 1, w.data.Cols()));
        for (int c = 1; c <= cols; ++c)
            w.data.SetCell(0, c, "col" + std::to_string(c));
        // Row 12, column 3 holds 12.003, so the whole part names the row and the thousandths name
        // the column.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                w.data.SetCell(
                    r, c, FormatValue(static_cast<float>(r) + static_cast<float>(c) / 1000.0f));
        // Later checks rely on this: it gives the chart data its width, and the End key and the
        // clipper stop at it.
        w.lastUsedColumn = cols;
        return true;
    });
    return wb;
}

TEST(Workbook, NewHas29NumberedRowsColumnsAToSAndNoChartData) {
    auto wb = NewWorkbook();
    // The label row makes 30 of 29 data rows, and the row number column makes 20 of the 19 columns
    // A to S.
    EXPECT_EQ(wb->rowCount, 30);
    EXPECT_EQ(wb->data.Rows(), 30);
    EXPECT_EQ(wb->columnCount, 20);
    EXPECT_EQ(wb->lastUsedColumn, 0);
    EXPECT_EQ(wb->data.Cell(0, 1), "A");
    EXPECT_EQ(wb->data.Cell(0, 19), "S");
    EXPECT_EQ(wb->data.Cell(1, 0), "1");
    EXPECT_EQ(wb->data.Cell(29, 0), "29");
    EXPECT_TRUE(wb->chartData.empty());
    EXPECT_EQ(wb->data.Row(), 1);
    EXPECT_EQ(wb->data.Col(), 1);
    EXPECT_EQ(wb->data.ColWidth(0), 460);
    EXPECT_FALSE(wb->updating);
    EXPECT_TRUE(wb->initialised);
    EXPECT_EQ(wb->headerShown, 0);
}

TEST(Workbook, SynaptrixWorkbookHasTheSixRowHeaderGrid) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileSynaptrix;
    // The loader reads nothing and only reports success, so the header grid comes from the file
    // type alone.
    wb->InitialUpdate([](Workbook&) { return true; });
    EXPECT_EQ(wb->headerShown, 1);
    EXPECT_EQ(wb->header.Rows(), 6);
    EXPECT_EQ(wb->header.Cols(), 3);
    EXPECT_EQ(wb->header.ColWidth(2), 10000);
    EXPECT_EQ(wb->header.Width(), 14400);
}

TEST(Workbook, LoadedRowsAreNumberedAndChartDataRead) {
    auto wb = Loaded(60, 3);
    EXPECT_EQ(wb->data.Cell(60, 0), "60");
    ASSERT_EQ(wb->chartRows, 60);
    ASSERT_EQ(wb->chartCols, 3);
    EXPECT_FLOAT_EQ(wb->chartData[0], 1.001f);
    // Chart data lies row by row without labels: row 60, column 3 is at 59 * 3 + 2 = 179.
    EXPECT_FLOAT_EQ(wb->chartData[59 * 3 + 2], 60.003f);
    EXPECT_EQ(wb->data.SelStartRow(), 1);
    EXPECT_EQ(wb->data.SelEndCol(), 1);
    // Charts off, a failed load, or a single cell give no chart data.
    EXPECT_TRUE(Loaded(60, 3, kFileMetaStock, false)->chartData.empty());
    EXPECT_TRUE(Loaded(1, 1)->chartData.empty());
    auto failed = std::make_unique<Workbook>();
    failed->fileType = kFileCsi;
    failed->chartsShown = 1;
    // The loader's false ends up in loadResult, and no chart data is read even though charts are
    // on.
    failed->InitialUpdate([](Workbook&) { return false; });
    EXPECT_FALSE(failed->loadResult);
    EXPECT_TRUE(failed->chartData.empty());
}

TEST(Workbook, ChartBlocksReadEmptyCellsAsEmptyValue) {
    auto wb = Loaded(30, 2);
    wb->data.SetCell(2, 1, "empty   ");
    wb->data.SetCell(3, 1, "?");
    wb->data.SetCell(4, 1, "abc");
    wb->data.SetCell(5, 1, "");
    // The block was filled during the load, so it is read again to take in the edited cells.
    // Column 1 of row r is at (r - 1) * 2.
    ASSERT_TRUE(wb->ReadChartData());
    EXPECT_EQ(wb->chartData[1 * 2], EMPTY_VALUE);
    EXPECT_EQ(wb->chartData[2 * 2], EMPTY_VALUE);
    // A text that is no number reads as zero, unlike "empty", "?" and a blank cell, which count as
    // having no value.
    EXPECT_EQ(wb->chartData[3 * 2], 0.0f);
    EXPECT_EQ(wb->chartData[4 * 2], EMPTY_VALUE);
}

TEST(Workbook, LabelClickSelectsColumnAndFeedsClipper) {
    auto wb = Loaded(50, 5);
    // A click on the label of column 3 selects the whole column.
    wb->data.Select(1, 3, 50, 3);
    wb->data.SetRow(1);
    wb->data.SetCol(3);
    // The result is true when the clipper got data. The current cell moves up to the label in row
    // 0.
    EXPECT_TRUE(wb->OnDataGridClick());
    EXPECT_EQ(wb->data.Row(), 0);
    EXPECT_EQ(wb->data.Col(), 3);
    ASSERT_EQ(wb->clipperRows, 50);
    ASSERT_EQ(wb->clipperCols, 1);
    EXPECT_FLOAT_EQ(wb->clipperData[49], 50.003f);
    // Each label is followed by a blank, even when there is only one.
    EXPECT_EQ(wb->clipperLabels, "col3 ");
    EXPECT_EQ(WorkbookLinks::clipperSource, wb.get());
    // The link is a bare pointer to the workbook, so destroying the workbook must clear it or the
    // link would dangle.
    wb.reset();
    EXPECT_EQ(WorkbookLinks::clipperSource, nullptr);
}

TEST(Workbook, LabelClickOnAColumnLongerThanTheLimitFeedsClipper) {
    // 5000 rows: more values than the block's limit, yet the column shows
    // whole, and only it of a wider block.
    auto wb = Loaded(5000, 3);
    wb->data.Select(1, 2, 5000, 2);
    EXPECT_TRUE(wb->OnDataGridClick());
    ASSERT_EQ(wb->clipperRows, 5000);
    ASSERT_EQ(wb->clipperCols, 1);
    EXPECT_FLOAT_EQ(wb->clipperData[4999], 5000.002f);
    EXPECT_EQ(WorkbookLinks::clipperSource, wb.get());
    // Three columns of 5000 rows cannot fit in 4000 values. One whole column is kept rather than
    // cutting its rows, so the size is 5000, above the usual limit.
    wb->data.Select(1, 1, 5000, 3);
    EXPECT_TRUE(wb->OnDataGridClick());
    EXPECT_EQ(wb->clipperCols, 1);
    EXPECT_EQ(wb->clipperData.size(), 5000u);
}

TEST(Workbook, RowNumberClickSelectsRowWithoutClipper) {
    auto wb = Loaded(50, 5);
    // Columns 1 to 19 are the full width of the grid, although only five are filled; that makes it
    // a click on the row number.
    wb->data.Select(7, 1, 7, 19);
    EXPECT_FALSE(wb->OnDataGridClick());
    EXPECT_EQ(wb->data.Col(), 0);
    EXPECT_TRUE(wb->clipperData.empty());
}

TEST(Workbook, LargeSelectionKeepsAtMost4000Values) {
    auto wb = Loaded(120, 60);
    wb->data.Select(1, 2, 100, 51); // 100 rows by 50 columns
    EXPECT_TRUE(wb->OnDataGridClick());
    EXPECT_EQ(wb->clipperRows, 100);
    // 4000 values over 100 rows leave room for 40 of the 50 columns; columns are cut, not rows.
    EXPECT_EQ(wb->clipperCols, 40);
    EXPECT_EQ(wb->clipperData.size(), 4000u);
    // The block starts at grid column 2, so its 40th column is grid column 41. Index 79 is the end
    // of its second row.
    EXPECT_FLOAT_EQ(wb->clipperData[1 * 40 + 39], 2.041f); // row 2, column 41
    // The selection is clamped to the data cells and written back.
    wb->data.Select(0, 0, 200, 200);
    wb->OnDataGridClick();
    EXPECT_EQ(wb->data.SelStartRow(), 1);
    EXPECT_EQ(wb->data.SelStartCol(), 1);
    EXPECT_EQ(wb->data.SelEndRow(), 120);
    EXPECT_EQ(wb->data.SelEndCol(), 60); // then cut to the last used column
}

TEST(Workbook, ClickWhileADialogWaitsPicksTheColumn) {
    // Stands in for a dialog and keeps what it is told; the -1 values would show that no pick
    // arrived.
    struct Picker : ColumnPickTarget {
        bool waits = true;
        int col = -1, rows = -1;
        std::string label;
        bool WaitsForColumn() const override { return waits; }
        void PickColumn(std::int32_t c, const std::string& l, std::int32_t n) override {
            col = c;
            label = l;
            rows = n;
        }
    } picker;
    WorkbookLinks::indicatorPick = &picker;
    auto wb = Loaded(40, 4);
    wb->data.SetRow(5);
    wb->data.SetCol(2);
    wb->data.Select(5, 2, 9, 2);
    // The waiting dialog takes the click, so the clipper gets nothing and the result is false.
    EXPECT_FALSE(wb->OnDataGridClick());
    // Cleared before the checks, since picker lives on this test's stack and later clicks would
    // otherwise reach it after it is gone.
    WorkbookLinks::indicatorPick = nullptr;
    EXPECT_EQ(picker.col, 2);
    EXPECT_EQ(picker.label, "col2");
    // The count is the table's 40 data rows, not the five selected ones.
    EXPECT_EQ(picker.rows, 40);
    EXPECT_EQ(wb->data.Row(), 0);
    EXPECT_TRUE(wb->clipperData.empty());
}

TEST(Workbook, EditorMovesClampAndWritePendingEditFirst) {
    auto wb = NewWorkbook();
    wb->PlaceEditor();
    wb->EditorTextChanged("12.5");
    EXPECT_TRUE(wb->editPending);
    EXPECT_EQ(wb->boxText, "12.5");
    // The key first writes the pending text into the cell it was typed for, row 1, column 1, and
    // only then moves. In the other order it would land in column 2.
    wb->EditorKeyPressed(EditorKey::Tab);
    EXPECT_EQ(wb->data.Cell(1, 1), "12.5");
    EXPECT_FALSE(wb->editPending);
    EXPECT_EQ(wb->data.Col(), 2);
    // Writing into column 1 of an empty table raises the last used column from 0 to 1.
    EXPECT_EQ(wb->lastUsedColumn, 1);

    struct Move {
        EditorKey key;
        int fromRow, fromCol, toRow, toCol;
    };
    // Row 29 and column 19 are the last ones here. Moves beyond an edge stay put: Tab and Enter do
    // not wrap to the next row, and ShiftTab stops at column 0.
    const Move moves[] = {
        {EditorKey::ShiftTab, 3, 0, 3, 0}, {EditorKey::Down, 29, 4, 29, 4},
        {EditorKey::Up, 0, 4, 0, 4},       {EditorKey::Enter, 3, 19, 3, 19},
        {EditorKey::Tab, 3, 18, 3, 19},    {EditorKey::Down, 3, 5, 4, 5},
    };
    for (const Move& m : moves) {
        wb->data.SetRow(m.fromRow);
        wb->data.SetCol(m.fromCol);
        wb->EditorKeyPressed(m.key);
        EXPECT_EQ(wb->data.Row(), m.toRow);
        EXPECT_EQ(wb->data.Col(), m.toCol);
        // currentRow and currentCol must follow the grid's own position after every key, blocked
        // moves included.
        EXPECT_EQ(wb->currentRow, m.toRow);
        EXPECT_EQ(wb->currentCol, m.toCol);
    }
}

TEST(Workbook, PageHomeAndEndKeysMoveAsInASpreadsheet) {
    auto wb = Loaded(100, 5);
    // A page is 20 rows here, set by hand because no window measures it.
    wb->pageRows = 20;
    struct Move {
        EditorKey key;
        int fromRow, fromCol, toRow, toCol;
    };
    // From row 90 a page down would reach 110 and stops at 100. Page up from row 7 stops at row 1
    // and not at the label, yet a cell already in row 0 stays there. Home goes to column 1, and
    // End to the last used column, 5, although the grid is wider.
    const Move moves[] = {
        {EditorKey::PageDown, 5, 2, 25, 2}, {EditorKey::PageDown, 90, 2, 100, 2},
        {EditorKey::PageUp, 60, 3, 40, 3},  {EditorKey::PageUp, 7, 3, 1, 3},
        {EditorKey::PageUp, 0, 3, 0, 3},    {EditorKey::Home, 7, 4, 7, 1},
        {EditorKey::End, 7, 2, 7, 5},       {EditorKey::CtrlHome, 50, 4, 1, 1},
        {EditorKey::CtrlEnd, 3, 2, 100, 5}, {EditorKey::Home, 0, 4, 0, 1},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(static_cast<int>(m.key));
        wb->data.SetRow(m.fromRow);
        wb->data.SetCol(m.fromCol);
        wb->EditorKeyPressed(m.key);
        EXPECT_EQ(wb->data.Row(), m.toRow);
        EXPECT_EQ(wb->data.Col(), m.toCol);
        // The move also shrinks the selection to the new cell.
        EXPECT_EQ(wb->data.SelStartRow(), m.toRow);
        EXPECT_EQ(wb->data.SelEndCol(), m.toCol);
    }
    // A new workbook has no last used column: End goes to the last column.
    auto fresh = NewWorkbook();
    fresh->EditorKeyPressed(EditorKey::End);
    EXPECT_EQ(fresh->data.Col(), 19);
    // The header grid's keys reach all its cells.
    auto synx = std::make_unique<Workbook>();
    synx->fileType = kFileSynaptrix;
    synx->InitialUpdate([](Workbook&) { return true; });
    // Keys act on the grid that current points to. In the header there are no labels to skip, so
    // CtrlHome goes to (0, 0).
    synx->current = &synx->header;
    synx->header.SetRow(3);
    synx->header.SetCol(1);
    synx->EditorKeyPressed(EditorKey::CtrlHome);
    EXPECT_EQ(synx->header.Row(), 0);
    EXPECT_EQ(synx->header.Col(), 0);
    synx->EditorKeyPressed(EditorKey::CtrlEnd);
    EXPECT_EQ(synx->header.Row(), 5);
    EXPECT_EQ(synx->header.Col(), 2);
}

TEST(Workbook, EscapeRestoresTheCellAndWritesNothing) {
    auto wb = Loaded(10, 2);
    wb->data.SetRow(4);
    wb->data.SetCol(2);
    wb->PlaceEditor();
    // A string of its own, so the comparison keeps the text from before the edit.
    const std::string before(wb->data.Cell(4, 2));
    // Lowered here so that the check at the end sees only what the cancelled edit and the move do.
    wb->cellsChanged = false;
    wb->EditorTextChanged("999");
    ASSERT_TRUE(wb->editPending);
    wb->CancelPendingEdit();
    EXPECT_FALSE(wb->editPending);
    EXPECT_EQ(wb->editorText, before);
    EXPECT_EQ(wb->boxText, before);
    // A commit and a move each write a pending edit; after the cancel neither may find one.
    wb->CommitPendingEdit();
    wb->EditorKeyPressed(EditorKey::Down);
    EXPECT_EQ(wb->data.Cell(4, 2), before);
    EXPECT_FALSE(wb->cellsChanged);
}

TEST(Workbook, ReferenceNamesLabelsAndRowNumbersInWords) {
    auto wb = NewWorkbook();
    // Each pair is row, then column. Row 0 is named as a label, column 0 as a row, and the corner
    // has no name.
    const std::pair<std::pair<int, int>, const char*> cases[] = {{{3, 2}, "B3"},
                                                                 {{0, 2}, "B label"},
                                                                 {{0, 28}, "AB label"},
                                                                 {{7, 0}, "Row 7"},
                                                                 {{0, 0}, ""}};
    // A new workbook has 20 columns; without more, column 28 would be clamped to the last one and
    // AB never reached.
    wb->data.SetCols(30);
    for (auto [cell, text] : cases) {
        wb->data.SetRow(cell.first);
        wb->data.SetCol(cell.second);
        EXPECT_EQ(wb->CellReferenceText(), text);
    }
}

TEST(Workbook, BlockDraggedFromRowOneOrColumnOneKeepsItsAnchor) {
    auto wb = Loaded(40, 4);
    // Four cells down column 2 from row 1: not the label.
    wb->data.SetRow(1);
    wb->data.SetCol(2);
    // Only four of the 40 rows are selected, so this is a dragged block and the current cell must
    // not jump to row 0 as it does for a whole column.
    wb->data.Select(1, 2, 4, 2);
    EXPECT_TRUE(wb->OnDataGridClick());
    EXPECT_EQ(wb->data.Row(), 1);
    EXPECT_EQ(wb->data.Col(), 2);
    // Three cells along row 5 from column 1: not the row number.
    wb->data.SetRow(5);
    wb->data.SetCol(3);
    // Columns 1 to 3 stop short of the grid's last column, which tells this block from a click on
    // the row number.
    wb->data.Select(5, 1, 5, 3);
    EXPECT_TRUE(wb->OnDataGridClick());
    EXPECT_EQ(wb->data.Row(), 5);
    EXPECT_EQ(wb->data.Col(), 3);
}

TEST(Workbook, EditorAndTextBoxMirrorWithoutEcho) {
    auto wb = NewWorkbook();
    wb->PlaceEditor();
    wb->BoxTextChanged(std::string(80, 'x'));
    EXPECT_TRUE(wb->editPending);
    // The editor takes at most 59 characters, so the copy is cut while the source stays whole.
    EXPECT_EQ(wb->editorText.size(), 59u);
    EXPECT_EQ(wb->boxText.size(), 80u); // the box keeps what was typed into it
    wb->EditorTextChanged("abc");
    EXPECT_EQ(wb->boxText, "abc");
    // Both echo marks must be down again once the text has been copied across, in either
    // direction.
    EXPECT_FALSE(wb->editorEcho);
    EXPECT_FALSE(wb->boxEcho);
    // Under updating nothing is mirrored or marked pending.
    wb->CommitPendingEdit();
    // The commit above leaves nothing pending, so a pending mark after this could only come from
    // the call made while updating.
    wb->updating = true;
    wb->EditorTextChanged("zzz");
    EXPECT_EQ(wb->boxText, "abc");
    EXPECT_FALSE(wb->editPending);
    wb->updating = false;
    wb->EditorCharTyped('-');
    EXPECT_TRUE(wb->cellsChanged); // the commit above marked it already
}

TEST(Workbook, EditorPlacementFollowsWidthsAndScrolling) {
    auto wb = NewWorkbook();
    wb->data.SetRow(2);
    wb->data.SetCol(2);
    // At 96 dots an inch a pixel is 15 twips, rounded down: 460 / 15 gives 30 and 1000 / 15 gives
    // 66.
    EditorPlacement p = wb->PlaceEditor(96, 96);
    // Column 0 is 460 twips (30 px), column 1 1000 twips (66 px), one pixel
    // per column and one more.
    EXPECT_EQ(p.x, 1 + (30 + 1) + (66 + 1));
    // Two rows lie above row 2, the label row and row 1, each 18 pixels high with one more for its
    // line.
    EXPECT_EQ(p.y, 1 + 2 * (18 + 1));
    EXPECT_EQ(p.width, 66 + 1);
    EXPECT_EQ(p.height, 18);
    wb->data.SetLeftCol(2);
    wb->data.SetTopRow(2);
    wb->data.SetPosition(0, 102);
    p = wb->PlaceEditor(96, 96);
    // Scrolled to column 2 and row 2, only the fixed column 0 and the label row still come before
    // the cell. The grid's own top of 102 is added to y.
    EXPECT_EQ(p.x, 1 + 31);
    EXPECT_EQ(p.y, 102 + 1 + 19);
    EXPECT_EQ(wb->CellReferenceText(), "B2");
    wb->current = &wb->header;
    // Cells of the header grid have no reference, whatever its current cell is.
    EXPECT_EQ(wb->CellReferenceText(), "");
}

// What a close must not lose: every write of a text or of the table's
// shape, in either grid, counts from the load on; looking, moving, sizing
// and reading the chart data do not.
TEST(Workbook, UnsavedChangesCountEveryWriteFromTheLoad) {
    auto wb = Loaded(5, 3);
    EXPECT_FALSE(wb->HasUnsavedChanges());
    // None of the calls up to the next check writes a text or changes the table's shape, though
    // some move the cell or change sizes.
    wb->ReadChartData();
    wb->OnDataGridClick();
    wb->EditorKeyPressed(EditorKey::Down);
    wb->data.SetColWidth(2, 2000);
    wb->data.SetRowHeight(3, 500);
    EXPECT_FALSE(wb->HasUnsavedChanges());

    wb->BoxTextChanged("1.5");
    EXPECT_TRUE(wb->HasUnsavedChanges()); // typed, not yet in its cell
    wb->CommitPendingEdit();
    EXPECT_TRUE(wb->HasUnsavedChanges());
    wb->MarkSaved();
    EXPECT_FALSE(wb->HasUnsavedChanges());

    // One entry for each way to write: a cell, a block, a row added or removed, a column count and
    // a header cell. They run in this order on the same table.
    const std::function<void(Workbook&)> writes[] = {
        [](Workbook& w) { w.data.SetCell(2, 2, "x"); },
        [](Workbook& w) {
            w.data.Select(1, 1, 2, 2);
            w.data.SetClip("1\t2\r3\t4\r");
        },
        [](Workbook& w) { w.data.AddRow("", 2); },
        [](Workbook& w) { w.data.RemoveRow(2); },
        [](Workbook& w) { w.data.SetCols(w.data.Cols() + 1); },
        [](Workbook& w) { w.header.SetCell(0, 1, "TITLE"); },
    };
    for (const auto& write : writes) {
        // Marking it saved before every write means that the write just made must have raised the
        // mark itself.
        wb->MarkSaved();
        write(*wb);
        EXPECT_TRUE(wb->HasUnsavedChanges());
    }
    EXPECT_FALSE(NewWorkbook()->HasUnsavedChanges());
}

TEST(Workbook, PrintPagesContinueWithoutGaps) {
    auto wb = Loaded(200, 2);
    wb->fileName = "/data/wheat.txt";
    const int height = 300 + 35 * 40; // 40 lines a page: 33 rows on page 1, 39 after
    EXPECT_EQ(Workbook::LinesPerPage(height, 1), 33);
    EXPECT_EQ(Workbook::LinesPerPage(height, 2), 39);
    // 200 rows: 33, then 39 a page; every page is printed.
    EXPECT_EQ(wb->PrintPageCount(height), 6);
    auto page1 = wb->PrintPage(height, 1);
    // This stops the test if the page is short, because the lines are indexed directly below.
    ASSERT_EQ(page1.size(), 35u); // the heading, the label line and 33 rows
    EXPECT_EQ(page1[0].text, "/data/wheat.txt    page 1 of 6");
    EXPECT_EQ(page1[0].y, 115);
    // Every column is padded to 13 characters, so two of them make the 26 checked for a row line
    // further down.
    EXPECT_EQ(page1[1].text, "col1         col2         ");
    EXPECT_EQ(page1[1].y, 185);
    EXPECT_EQ(page1[2].y, 220);
    EXPECT_EQ(page1.back().text.substr(0, 8), "33.0010 ");
    // Later pages carry the heading and the labels too, then the row
    // after the last row of the page before.
    auto page2 = wb->PrintPage(height, 2);
    ASSERT_EQ(page2.size(), 41u);
    EXPECT_EQ(page2[0].text, "/data/wheat.txt    page 2 of 6");
    EXPECT_EQ(page2[1].text, page1[1].text);
    EXPECT_EQ(page2[1].y, 185);
    EXPECT_EQ(page2[2].y, 220);
    EXPECT_EQ(page2[2].text.substr(0, 8), "34.0010 ");
    auto page6 = wb->PrintPage(height, 6);
    // The heading and the labels plus the 11 rows left over, 13 lines in all.
    ASSERT_EQ(page6.size(), 2u + 200 - (33 + 4 * 39));
    EXPECT_EQ(page6.back().text.substr(0, 9), "200.0010 ");
    // A page past the last one gives no lines, not even a heading.
    EXPECT_TRUE(wb->PrintPage(height, 7).empty());
    auto small = Loaded(50, 1);
    small->title = "New File"; // no file behind it: the title names it
    EXPECT_EQ(small->PrintPageCount(height), 2);
    EXPECT_TRUE(small->PrintPage(height, 3).empty());
    EXPECT_EQ(small->PrintPage(height, 1)[0].text, "New File    page 1 of 2");
    EXPECT_EQ(wb->PrintRowLine(1).size(), 26u);
    // A table of one row and a page too short for any line still print.
    EXPECT_EQ(Loaded(1, 1)->PrintPageCount(height), 1);
    // A height of 100 leaves no room for a line, so each page is given one row, and 200 rows take
    // 200 pages. Without that minimum the count would have nothing to divide by.
    EXPECT_EQ(wb->PrintPageCount(100), 200);
}

TEST(Workbook, PrintedSynaptrixHeaderComesFirst) {
    auto wb = std::make_unique<Workbook>();
    wb->fileType = kFileSynaptrix;
    wb->InitialUpdate([](Workbook& w) {
        w.header.SetCell(0, 0, "TITLE");
        w.header.SetCell(0, 1, "job");
        // Gives the table one used column, so that there is a label line to print after the
        // header.
        w.lastUsedColumn = 1;
        return true;
    });
    auto lines = wb->PrintPage(2000, 1);
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[0].y, 115); // the heading
    EXPECT_EQ(lines[1].text, "TITLE");
    EXPECT_EQ(lines[1].y, 185);
    // Every header cell is a line of its own, so one header row gives three entries that differ in
    // x. Six rows fill entries 1 to 18, and the label line is number 19.
    EXPECT_EQ(lines[2].x, 350);
    EXPECT_EQ(lines[3].x, 850);
    EXPECT_EQ(lines[19].y, 185 + 6 * 35); // the label line after six header lines
}

TEST(Workbook, WindowCountAndCascade) {
    WindowCounter w;
    EXPECT_EQ(w.Opened(), 1);
    EXPECT_EQ(w.Opened(), 2);
    EXPECT_EQ(WindowCounter::LeftFor(3), 34);
    EXPECT_EQ(WindowCounter::TopFor(3), 40);
    w.Closed();
    w.Closed();
    // Two windows were opened and three are closed, which takes the count to -1; the next one
    // opened must be number 1, not 0.
    w.Closed();
    EXPECT_EQ(w.Opened(), 1); // restarts at 1 after going negative
    CMainDoc doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.data, "Sample Data String");
}

} // namespace
