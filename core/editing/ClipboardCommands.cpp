#include "editing/ColumnRules.h"
#include "editing/EditSupport.h"
#include "support/Messages.h"

namespace tavo {

using namespace editing;

EditSelection SelectionOf(const Grid& grid) {
    EditSelection s;
    s.startRow = grid.SelStartRow();
    s.endRow = grid.SelEndRow();
    s.startCol = grid.SelStartCol();
    s.endCol = grid.SelEndCol();
    s.row = grid.Row();
    s.col = grid.Col();
    return s;
}

namespace {

// The look-ahead marks of columns c0..c1.
std::vector<bool> MarksOf(const Workbook& wb, std::int32_t c0, std::int32_t c1) {
    std::vector<bool> marks;
    for (std::int32_t c = c0; c <= c1; ++c)
        marks.push_back(wb.data.ColumnLooksAhead(c));
    return marks;
}

// How far ahead each of columns c0..c1 reads, when known.
std::vector<std::int32_t> MarkRowsOf(const Workbook& wb, std::int32_t c0, std::int32_t c1) {
    std::vector<std::int32_t> rows;
    for (std::int32_t c = c0; c <= c1; ++c)
        rows.push_back(wb.data.ColumnLookAheadRows(c));
    return rows;
}

// The data of marked columns landed in columns from c0 on, up to `last`:
// those columns look ahead now. A paste never takes a mark away; the
// column may still hold other cells that look ahead. A horizon comes with
// its mark; a column keeps the farther of the two it then holds.
void AddMarks(Workbook& wb, std::int32_t c0, const std::vector<bool>& marks, std::int32_t last,
              const std::vector<std::int32_t>& rows = {}) {
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const std::int64_t c = std::int64_t{c0} + static_cast<std::int64_t>(k);
        if (c > last || c >= wb.data.Cols()) break;
        if (!marks[k]) continue;
        const auto col = static_cast<std::int32_t>(c);
        const std::int32_t ahead = k < rows.size() ? rows[k] : 0;
        wb.data.SetColumnLooksAhead(col, true, std::max(ahead, wb.data.ColumnLookAheadRows(col)));
    }
}

// Copies the block into the buffer and keeps its bounds and size.
void TakeBlock(Workbook& wb, const Block& b, CopyBuffer& buffer) {
    wb.data.Select(b.r0, b.c0, b.r1, b.c1);
    buffer.text = wb.data.Clip();
    buffer.lookAhead = MarksOf(wb, b.c0, b.c1);
    buffer.lookAheadRows = MarkRowsOf(wb, b.c0, b.c1);
    wb.copied = {b.c0, b.c1, b.r0, b.r1, b.r1 - b.r0 + 1, b.c1 - b.c0 + 1};
}

// The last grid column a block text reaches with a cell of text when
// written from column c0 into `rows` rows; 0 when it writes no text at all.
std::int64_t LastColumnReached(std::string_view text, std::int32_t c0, std::int32_t rows) {
    std::int64_t widest = 0, cell = 0;
    std::int32_t row = 0;
    bool any = false;
    for (std::size_t i = 0; i < text.size() && row < rows; ++i) {
        const char ch = text[i];
        if (ch == '\t') {
            ++cell;
        } else if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++row;
            cell = 0;
        } else {
            any = true;
            widest = std::max(widest, cell);
        }
    }
    if (!any) return 0;
    return std::int64_t{c0} + widest;
}

// Writes a block text from (r0, c0) down to row r1 at most. A text wider
// than the grid grows it, as result columns do, so that no pasted cell is
// lost; false (nothing written) when the grid cannot grow that far.
bool WriteBlock(Workbook& wb, std::string_view text, std::int32_t r0, std::int32_t c0,
                std::int32_t r1) {
    const std::int64_t reached = LastColumnReached(text, c0, r1 - r0 + 1);
    if (reached > LastCol(wb) &&
        (reached >= kMaxGridColumns || !EnsureColumn(wb, static_cast<std::int32_t>(reached))))
        return false;
    wb.data.Select(r0, c0, r1, LastCol(wb));
    wb.data.SetClip(text);
    // Text pasted beyond the last used column extends the table, as typing
    // there does.
    if (reached > wb.lastUsedColumn) wb.lastUsedColumn = static_cast<std::int32_t>(reached);
    return true;
}

} // namespace

EditOutcome CopySelectedCells(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    TakeBlock(wb, b, sv.buffer);
    sv.clipboard.SetText(sv.buffer.text);
    sv.buffer.NoteClipboard(sv.buffer.text, sv.buffer.lookAhead, sv.buffer.lookAheadRows);
    const bool was = wb.updating;
    wb.updating = true;
    wb.data.Select(b.r0, b.c0, b.r1, b.c1);
    wb.updating = was;
    return EditOutcome::Done;
}

EditOutcome EraseSelectedCells(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    TakeBlock(wb, b, sv.buffer);
    for (std::int32_t c = b.c0; c <= b.c1; ++c)
        wb.data.ClearColumnRows(c, b.r0, b.r1);
    sv.clipboard.SetText(sv.buffer.text);
    sv.buffer.NoteClipboard(sv.buffer.text, sv.buffer.lookAhead, sv.buffer.lookAheadRows);
    Changed(wb, b.r0, b.c0, b.r1, b.c1, b.row, b.col);
    return EditOutcome::Done;
}

EditOutcome PasteToSelectedCells(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!sv.clipboard.HasText()) {
        sv.messages.Inform(kNoClipboardTextMessage);
        return EditOutcome::Refused;
    }
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const std::string text = sv.clipboard.Text();
    const Block b = DataBlock(wb, s);
    // From the top-left cell the text takes as many rows as it holds, up
    // to the grid's last row, and as many cells as it holds.
    if (!WriteBlock(wb, text, b.r0, b.c0, LastRow(wb))) {
        sv.messages.Inform(kBlockTooWideMessage);
        return EditOutcome::Refused;
    }
    AddMarks(wb, b.c0, sv.buffer.ClipboardMarks(text), LastCol(wb),
             sv.buffer.ClipboardMarkRows(text));
    Changed(wb, b.r0, b.c0, b.r1, b.c1, b.row, b.col);
    return EditOutcome::Done;
}

EditOutcome PasteToRows(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (sv.buffer.text.empty()) {
        sv.messages.Inform(kCopyBufferEmptyMessage);
        return EditOutcome::Refused;
    }
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    if (!WriteBlock(wb, sv.buffer.text, b.row, 1, b.row)) {
        sv.messages.Inform(kBlockTooWideMessage);
        return EditOutcome::Refused;
    }
    AddMarks(wb, 1, sv.buffer.lookAhead, LastCol(wb), sv.buffer.lookAheadRows);
    Changed(wb, b.row, 1, b.row, LastCol(wb), b.row, b.col);
    return EditOutcome::Done;
}

EditOutcome PasteToColumn(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (sv.buffer.text.empty()) {
        sv.messages.Inform(kCopyBufferEmptyMessage);
        return EditOutcome::Refused;
    }
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    const std::int32_t a = b.col;
    if (!PassPriceColumnGuard(wb, a, kPasteColumnQuestion, sv.messages))
        return EditOutcome::Cancelled;
    const auto target = NextEmptyColumnTarget(wb, a, 1, kPasteNextEmptyQuestion, sv.messages);
    if (!target) return EditOutcome::Cancelled;
    const std::int32_t col = target->first;
    if (!EnsureColumn(wb, col)) {
        sv.messages.Inform(kBlockTooWideMessage);
        return EditOutcome::Refused;
    }
    wb.data.Select(1, col, LastRow(wb), col);
    wb.data.SetClip(sv.buffer.text);
    wb.data.SetCell(0, col, sv.buffer.label);
    // One column takes the text's first column only.
    if (!sv.buffer.lookAhead.empty())
        AddMarks(wb, col, {sv.buffer.lookAhead.front()}, col, sv.buffer.lookAheadRows);
    wb.lastUsedColumn = target->lastUsed;
    Changed(wb, 1, col, LastRow(wb), col, b.row, col);
    return EditOutcome::Done;
}

EditOutcome CopyRow(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    wb.data.Select(b.row, 1, b.row, LastCol(wb));
    sv.buffer.text = wb.data.Clip();
    sv.buffer.lookAhead = MarksOf(wb, 1, LastCol(wb));
    sv.buffer.lookAheadRows = MarkRowsOf(wb, 1, LastCol(wb));
    return EditOutcome::Done;
}

EditOutcome CopyColumn(Workbook& wb, const EditSelection& s, EditServices& sv) {
    if (!HasDataCells(wb)) return EditOutcome::Done;
    const Block b = DataBlock(wb, s);
    wb.data.Select(1, b.col, LastRow(wb), b.col);
    sv.buffer.text = wb.data.Clip();
    sv.buffer.label = std::string(wb.data.Cell(0, b.col));
    sv.buffer.lookAhead = {wb.data.ColumnLooksAhead(b.col)};
    sv.buffer.lookAheadRows = {wb.data.ColumnLookAheadRows(b.col)};
    return EditOutcome::Done;
}

} // namespace tavo
