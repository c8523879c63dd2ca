/*
 * Carries out the column edits on a workbook's grid: erase, zero, shift, delete, insert, add and
 * fill. Apart from adding columns, each command takes the same path: stop when there are no data
 * cells, turn the selection into a block, put its questions, and only then write. Asking before
 * the first write is what lets Cancelled mean that no cell has changed. Commands that move or
 * extend columns then update lastUsedColumn and, where columns move, the roles.
 */
#include "editing/ColumnRules.h"
#include "editing/EditSupport.h"
#include "support/Messages.h"

namespace tavo {

using namespace editing;

namespace {

// Settles sv.fill, which FillColumns reads afterwards. Without a runner Ok is called directly;
// with one, both its result and Accepted() must be true.
bool AskFill(EditServices& sv) {
    FillDialogLogic dialog(sv.fill);
    if (sv.showFillDialog) return sv.showFillDialog(dialog) && dialog.Accepted();
    dialog.Ok();
    return true;
}

// The guard looks at the first selected column only.
bool Guard(const Workbook& wb, const Block& b, const char* question, EditServices& sv) {
    return PassPriceColumnGuard(wb, b.c0, question, sv.messages);
}

} // namespace

EditOutcome EraseColumns(Workbook& wb, const EditSelection& s, EditServices& sv) {
    // A workbook without data cells counts as Done, not Cancelled, so RunEditCommand still records
    // the step.
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kEraseColumnQuestion, sv)) return EditOutcome::Cancelled;
    // Starts at row 0, so the label goes with the data; ZeroColumns starts at row 1 and keeps it.
    for (std::int32_t c = b.c0; c <= b.c1; ++c)
        wb.data.ClearColumnRows(c, 0, LastRow(wb));
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ZeroColumns(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kZeroColumnQuestion, sv)) return EditOutcome::Cancelled;
    const std::int32_t last = LastRow(wb);
    for (std::int32_t c = b.c0; c <= b.c1; ++c) {
        // Dropping the old texts first lets every new one take the cell
        // store's fresh-cell path.
        wb.data.ClearColumnRows(c, 1, last);
        wb.data.SetColumnCells(c, 1, last, [](std::int32_t) { return std::string_view("0.0"); });
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ShiftColumnsUp(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kShiftColumnQuestion, sv)) return EditOutcome::Cancelled;
    for (std::int32_t c = b.c0; c <= b.c1; ++c)
        wb.data.ShiftColumnRows(c, true);
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome ShiftColumnsDown(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kShiftColumnQuestion, sv)) return EditOutcome::Cancelled;
    for (std::int32_t c = b.c0; c <= b.c1; ++c) {
        wb.data.ShiftColumnRows(c, false);
        // Has to follow the shift: text put in row 1 beforehand would be moved along with the
        // column.
        wb.data.SetCell(1, c, "empty");
    }
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome DeleteColumns(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kDeleteColumnQuestion, sv)) return EditOutcome::Cancelled;
    // With a = 3, e = 4 and last = 10, k is 2: columns 5 to 10 move to 3 to 8, and the old 3 and 4
    // land in 9 and 10, where the loop clears them. When e is already the last column, a to e are
    // cleared in place.
    const std::int32_t a = b.c0, e = b.c1, k = e - a + 1, last = LastCol(wb);
    {
        WaitScope wait(sv.messages);
        // The later columns move left as whole columns; the deleted ones end
        // up last and are cleared with their labels.
        if (e < last) wb.data.RotateColumns(a, e + 1, last);
        for (std::int32_t c = last - k + 1; c <= last; ++c)
            wb.data.ClearColumnRows(c, 0, LastRow(wb));
    }
    // Only deleted columns within the used range shorten it. Deleting 3 and 4 with lastUsedColumn
    // 3 gives min(4, 3) - 3 + 1 = 1; with lastUsedColumn 1 it would be -1, which max turns into 0.
    const std::int32_t inUse = std::max<std::int32_t>(0, std::min(e, wb.lastUsedColumn) - a + 1);
    wb.lastUsedColumn -= inUse;
    // The index stays the same each time, because one deletion moves the next deleted column's
    // role down onto it.
    for (std::int32_t i = 0; i < k; ++i)
        MoveRolesForColumn(wb, false, static_cast<std::int16_t>(a - 1));
    Changed(wb, b.r0, a, b.r0, a, b.r0, a);
    return EditOutcome::Done;
}

EditOutcome InsertColumn(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kInsertColumnQuestion, sv)) return EditOutcome::Cancelled;
    const std::int32_t a = b.c0, last = LastCol(wb);
    std::int32_t target = a;
    // True only when at least one unused column lies between the table and the selection.
    if (a - 1 > wb.lastUsedColumn) {
        switch (sv.messages.Ask(kInsertNextEmptyQuestion, Buttons::YesNoCancel)) {
        case Answer::Yes:
            target = wb.lastUsedColumn + 1;
            break;
        case Answer::No:
            break;
        default:
            return EditOutcome::Cancelled;
        }
    }
    {
        WaitScope wait(sv.messages);
        // Column C's content falls off the end; it comes round to the target
        // and is cleared there.
        if (target < last) wb.data.RotateColumns(target, last, last);
        wb.data.ClearColumnRows(target, 0, LastRow(wb));
    }
    // The new column belongs to the table; so do the columns up to it.
    wb.lastUsedColumn = std::min(std::max(wb.lastUsedColumn + 1, target), last);
    // Uses target, not a, since the answer may have moved the insertion.
    MoveRolesForColumn(wb, true, static_cast<std::int16_t>(target - 1));
    Reselect(wb, s);
    return EditOutcome::Done;
}

EditOutcome AddColumns(Workbook& wb, const EditSelection&, EditServices&) {
    const std::int32_t first = wb.columnCount;
    // A count of 32764 still grows to 32767; 32765 leaves the grid as it is.
    if (first + 3 > 32767) return EditOutcome::Done; // column indexes are 16-bit
    {
        Grid::BulkScope bulk(wb.data);
        wb.data.SetCols(first + 3);
        for (std::int32_t c = first; c < first + 3; ++c)
            wb.data.SetCell(0, c, ColumnLetters(c));
    }
    wb.SyncCounts();
    return EditOutcome::Done;
}

EditOutcome FillColumns(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!Guard(wb, b, kFillColumnQuestion, sv)) return EditOutcome::Cancelled;
    if (!AskFill(sv)) return EditOutcome::Cancelled;
    const std::int32_t k = b.c1 - b.c0 + 1;
    // The last question before any write. The fill may land left of the selection, so the loop
    // runs from target->first, not b.c0.
    const auto target = NextEmptyColumnTarget(wb, b.c0, k, kPasteNextEmptyQuestion, sv.messages);
    if (!target) return EditOutcome::Cancelled;
    const std::int32_t first = target->first, end = first + k - 1;
    if (!EnsureColumn(wb, end)) {
        sv.messages.Inform(kBlockTooWideMessage);
        return EditOutcome::Refused;
    }
    const FillSettings& f = sv.fill;
    const std::int32_t lastRow = LastRow(wb);
    for (std::int32_t c = first; c <= end; ++c) {
        switch (f.kind) {
        case FillKind::Blanks:
            // Blanks touches only the selected rows; the other kinds rewrite row 1 to the last,
            // whatever rows are selected.
            wb.data.ClearColumnRows(c, b.r0, b.r1);
            break;
        case FillKind::Values:
        case FillKind::Strings: {
            const std::string_view text = f.kind == FillKind::Values ? f.values : f.strings;
            wb.data.ClearColumnRows(c, 1, lastRow);
            wb.data.SetColumnCells(c, 1, lastRow, [text](std::int32_t) { return text; });
            break;
        }
        case FillKind::Sequence: {
            // Built anew for each column, so every one starts again at f.start; captured by
            // reference because each Next() carries on from the one before.
            SequenceTexts sequence(f.start, f.increment);
            wb.data.ClearColumnRows(c, 1, lastRow);
            wb.data.SetColumnCells(c, 1, lastRow,
                                   [&sequence](std::int32_t) { return sequence.Next(); });
            break;
        }
        }
    }
    wb.lastUsedColumn = target->lastUsed;
    Changed(wb, b.r0, first, b.r1, end, b.row, first);
    return EditOutcome::Done;
}

} // namespace tavo
