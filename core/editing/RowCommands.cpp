/*
 * Erases, deletes, inserts, appends, fills, zeroes and shifts whole grid rows. Apart from
 * appending, the selection picks the rows, which DataBlock first puts in order inside the data
 * cells; the selected columns do not limit what is written. Commands that changed the grid finish
 * through Reselect or Changed, which sync the counts, raise the cells-changed flag and set the
 * selection. On a grid without data cells, those that need existing cells return Done and write
 * nothing.
 */
#include "editing/EditSupport.h"
#include "support/Messages.h"

#include <charconv>

namespace tavo {

using namespace editing;

namespace {

// Runs the Fill dialog on the kept settings; false when it was cancelled.
bool AskFill(EditServices& sv) {
    FillDialogLogic dialog(sv.fill);
    if (sv.showFillDialog) return sv.showFillDialog(dialog) && dialog.Accepted();
    // With no dialog to show, the logic is accepted as it opens. Blanks is chosen then, so Ok has
    // no number to refuse, and the kept kind becomes Blanks while the kept texts and numbers stay.
    dialog.Ok();
    return true;
}

} // namespace

EditOutcome EraseRows(Workbook& wb, const EditSelection& s, EditServices&) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    for (std::int32_t c = 1; c <= LastCol(wb); ++c)
        wb.data.ClearColumnRows(c, b.r0, b.r1);
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome DeleteRows(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    {
        WaitScope wait(sv.messages);
        Grid::BulkScope bulk(wb.data);
        wb.data.RemoveRows(b.r0, b.r1);
    }
    // When the deleted rows reached the end, the selection moves up to the new last row: deleting
    // rows 8 to 10 of 10 leaves 7, and min(8, 7) selects 7. With no data rows left it is row 1.
    const std::int32_t row = std::min(b.r0, std::max(LastRow(wb), 1));
    Changed(wb, row, b.c0, row, b.c1, row, b.col);
    return EditOutcome::Done;
}

EditOutcome InsertRow(Workbook& wb, const EditSelection& s, EditServices&) {
    const Block b = DataBlock(wb, s);
    // Needs no check for data cells: with just the label row in the grid, DataBlock still gives
    // row 1, so the new row goes below the labels.
    wb.data.AddRow("new", b.r0);
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome AddRows(Workbook& wb, const EditSelection& s, EditServices&) {
    const std::int32_t first = wb.rowCount;
    // Keeps first + 5 inside 32 bits, since signed overflow is undefined.
    if (first > 0x7FFFFFFF - 5) return EditOutcome::Done;
    {
        Grid::BulkScope bulk(wb.data);
        wb.data.SetRows(first + 5);
        // The new rows take their index as row number: a row count of 11 gives 11 to 15. An index
        // has at most 10 digits, so buf cannot run short.
        for (std::int32_t r = first; r < first + 5; ++r) {
            char buf[16];
            const auto end = std::to_chars(buf, buf + sizeof buf, r).ptr;
            wb.data.SetCell(r, 0, std::string_view(buf, static_cast<std::size_t>(end - buf)));
        }
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome FillRows(Workbook& wb, const EditSelection& s, EditServices& sv) {
    // Asked before the check for data cells, so a cancel counts as Cancelled even on an empty
    // grid. Accepted answers land in sv.fill, which f reads below.
    if (!AskFill(sv)) return EditOutcome::Cancelled;
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    const FillSettings& f = sv.fill;
    const std::int32_t last = LastCol(wb);
    {
        Grid::BulkScope bulk(wb.data);
        for (std::int32_t r = b.r0; r <= b.r1; ++r) {
            // Made anew for each row, so the numbers restart: Start 1 and Increment 0.5 give
            // 1.000000, 1.500000, 2.000000 from column 1 on.
            SequenceTexts sequence(f.start, f.increment);
            for (std::int32_t c = 1; c <= last; ++c) {
                switch (f.kind) {
                case FillKind::Blanks:
                    wb.data.SetCell(r, c, {});
                    break;
                case FillKind::Values:
                    wb.data.SetCell(r, c, f.values);
                    break;
                case FillKind::Strings:
                    wb.data.SetCell(r, c, f.strings);
                    break;
                case FillKind::Sequence:
                    wb.data.SetCell(r, c, sequence.Next());
                    break;
                }
            }
        }
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ZeroRows(Workbook& wb, const EditSelection& s, EditServices&) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    // Columns past the last used one stay as they are: last used column 6 in a grid ending at 10
    // zeroes 1 to 6, and 0 zeroes nothing.
    const std::int32_t last = std::min(wb.lastUsedColumn, LastCol(wb));
    {
        Grid::BulkScope bulk(wb.data);
        for (std::int32_t r = b.r0; r <= b.r1; ++r)
            for (std::int32_t c = 1; c <= last; ++c)
                wb.data.SetCell(r, c, "0.0");
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ShiftRowsRight(Workbook& wb, const EditSelection& s, EditServices&) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    const std::int32_t last = LastCol(wb);
    {
        Grid::BulkScope bulk(wb.data);
        // Columns are taken from the right so that a text is copied before it is overwritten: 1,
        // 2, 3 becomes empty, 1, 2, and the last text drops out. From the left, the first text
        // would spread across the row.
        for (std::int32_t r = b.r0; r <= b.r1; ++r) {
            // Each text is read from a column other than the one written.
            for (std::int32_t c = last; c >= 2; --c)
                wb.data.SetCell(r, c, wb.data.Cell(r, c - 1));
            wb.data.SetCell(r, 1, "empty");
        }
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ShiftRowsLeft(Workbook& wb, const EditSelection& s, EditServices&) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    const std::int32_t last = LastCol(wb);
    {
        Grid::BulkScope bulk(wb.data);
        for (std::int32_t r = b.r0; r <= b.r1; ++r) {
            // The mirror of the right shift, so it runs from the left: 1, 2, 3 becomes 2, 3 and a
            // blank. With one data column the loop does nothing and that cell is blanked below.
            for (std::int32_t c = 1; c < last; ++c)
                wb.data.SetCell(r, c, wb.data.Cell(r, c + 1));
            wb.data.SetCell(r, last, {});
        }
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

} // namespace tavo
