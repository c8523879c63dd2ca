/*
 * Records changes to a workbook as entries and moves them between an undo and a redo stack. Begin
 * attaches the journals of a new entry to both grids, and End detaches them and keeps the entry,
 * or Abort plays it back at once. Undo and Redo take the newest entry of one stack, and Replay
 * reverses it while recording its opposite for the other stack. The depth counter makes nested
 * changes one entry, so each Begin needs exactly one End or Abort; ChangeScope pairs them by
 * lifetime. The recipe is cut or extended in step with the grids.
 */
#include "workbook/UndoHistory.h"

#include "workbook/Workbook.h"

namespace tavo {

namespace {
// The cursor, the selection and cellsChanged are left out on purpose of the comparison: a change
// that only moved the selection does not count as one to undo.
bool SameMarks(const WorkbookMarks& a, const WorkbookMarks& b) {
    return a.rowCount == b.rowCount && a.lastUsedColumn == b.lastUsedColumn &&
           a.columnCount == b.columnCount && a.roles == b.roles;
}
} // namespace

// Counts capacity rather than size, since reserved memory is held whether used or not. The sum is
// an estimate to compare with kByteLimit.
std::size_t UndoHistory::Entry::Bytes() const {
    std::size_t n = sizeof(Entry) + name.capacity() + data.Bytes() + header.Bytes() +
                    steps.capacity() * sizeof(RecipeStep);
    for (const RecipeStep& s : steps) {
        n += s.capacity() * sizeof(std::string);
        for (const std::string& word : s)
            n += word.capacity();
    }
    return n;
}

std::size_t UndoHistory::Bytes() const {
    std::size_t n = 0;
    for (const auto& e : undo_)
        n += e->Bytes();
    for (const auto& e : redo_)
        n += e->Bytes();
    return n;
}

WorkbookMarks UndoHistory::Mark(const Workbook& wb) {
    WorkbookMarks m;
    m.rowCount = wb.rowCount;
    m.lastUsedColumn = wb.lastUsedColumn;
    m.columnCount = wb.columnCount;
    m.roles = wb.roles;
    m.cellsChanged = wb.cellsChanged;
    m.row = wb.data.Row();
    m.col = wb.data.Col();
    m.selStartRow = wb.data.SelStartRow();
    m.selEndRow = wb.data.SelEndRow();
    m.selStartCol = wb.data.SelStartCol();
    m.selEndCol = wb.data.SelEndCol();
    return m;
}

// Callers put the grids back first. The row and column counts in the marks are not copied;
// SyncCounts is called in their place.
void UndoHistory::Restore(Workbook& wb, const WorkbookMarks& m) {
    wb.lastUsedColumn = m.lastUsedColumn;
    wb.roles = m.roles;
    wb.SyncCounts();
    // Whatever the table was, it differs from the file now.
    wb.cellsChanged = true;
    // While updating is set, OnDataGridClick returns at once, so moving the cursor here is not
    // taken for a click. The old value is put back because the caller may have set it already.
    const bool was = wb.updating;
    wb.updating = true;
    wb.data.SetRow(m.row);
    wb.data.SetCol(m.col);
    wb.data.Select(m.selStartRow, m.selStartCol, m.selEndRow, m.selEndCol);
    wb.updating = was;
    // The current cell is kept in 16 bits, so row 40000 is stored as 32767 instead of wrapping to
    // a negative number.
    wb.currentRow = static_cast<std::int16_t>(std::min<std::int32_t>(m.row, 32767));
    wb.currentCol = static_cast<std::int16_t>(std::min<std::int32_t>(m.col, 32767));
}

// Only the outermost call opens an entry; the name of an inner change is dropped. The grids hold
// pointers into the entry, which stays at its heap address when open_ is later moved.
void UndoHistory::Begin(Workbook& wb, std::string name) {
    if (depth_++ > 0) return;
    open_ = std::make_unique<Entry>();
    open_->name = std::move(name);
    open_->before = Mark(wb);
    open_->recipeAt = wb.recipe.Size();
    wb.data.SetJournal(&open_->data);
    wb.header.SetJournal(&open_->header);
}

void UndoHistory::End(Workbook& wb) {
    if (depth_ == 0 || --depth_ > 0) return;
    // The journals come off before the entry can be destroyed below, or the grids would keep
    // pointers to freed memory.
    wb.data.SetJournal(nullptr);
    wb.header.SetJournal(nullptr);
    std::unique_ptr<Entry> e = std::move(open_);
    e->after = Mark(wb);
    // With 4 steps at Begin and 6 now, steps 4 and 5 are copied, so that Redo can add them again.
    if (wb.recipe.Size() > e->recipeAt)
        e->steps.assign(wb.recipe.Steps().begin() + static_cast<std::ptrdiff_t>(e->recipeAt),
                        wb.recipe.Steps().end());
    // An empty change returns before redo_ is cleared, so what was undone can still be redone.
    if (e->data.Empty() && e->header.Empty() && SameMarks(e->before, e->after)) return;
    undo_.push_back(std::move(e));
    redo_.clear();
    Trim();
}

void UndoHistory::Abort(Workbook& wb) {
    if (depth_ == 0) return;
    // An inner change that fails leaves the decision to the outer one.
    if (--depth_ > 0) return;
    // Recording stops first, so that taking the change back is not itself recorded into the entry
    // being read.
    wb.data.SetJournal(nullptr);
    wb.header.SetJournal(nullptr);
    std::unique_ptr<Entry> e = std::move(open_);
    e->data.TakeBack(wb.data, nullptr);
    e->header.TakeBack(wb.header, nullptr);
    Restore(wb, e->before);
    // Restore marks the cells as changed; an aborted change must leave the flag as it found it.
    wb.cellsChanged = e->before.cellsChanged;
    wb.recipe.Truncate(e->recipeAt);
}

// The marks are copied without swapping before and after, so the same entry serves both directions
// and the undo flag picks the side to restore. Each grid records into the new entry only while its
// own journal is taken back.
std::unique_ptr<UndoHistory::Entry> UndoHistory::Replay(Workbook& wb, Entry& entry, bool undo) {
    auto back = std::make_unique<Entry>();
    back->name = entry.name;
    back->before = entry.before;
    back->after = entry.after;
    back->recipeAt = entry.recipeAt;
    back->steps = entry.steps;
    wb.data.SetJournal(&back->data);
    entry.data.TakeBack(wb.data, &back->data);
    wb.data.SetJournal(nullptr);
    wb.header.SetJournal(&back->header);
    entry.header.TakeBack(wb.header, &back->header);
    wb.header.SetJournal(nullptr);
    Restore(wb, undo ? entry.before : entry.after);
    // The recipe follows: an undone change's steps leave it, a redone
    // change's steps come back.
    if (undo) {
        // With recipeAt 4 and two steps, undo cuts the recipe from 6 to 4 and redo brings it to 6
        // again. Redo adds the steps only if the recipe still ends where the change began.
        wb.recipe.Truncate(entry.recipeAt);
    } else if (wb.recipe.Size() == entry.recipeAt) {
        for (const RecipeStep& s : entry.steps)
            wb.recipe.Add(s);
    }
    return back;
}

bool UndoHistory::Undo(Workbook& wb) {
    // Refused while a change is open, because Replay would replace the journals that change is
    // recording into.
    if (undo_.empty() || depth_ > 0) return false;
    std::unique_ptr<Entry> e = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(Replay(wb, *e, true));
    // A change taken back may keep more than it did (the columns it
    // replaced rather than copies of them).
    Trim();
    return true;
}

bool UndoHistory::Redo(Workbook& wb) {
    if (redo_.empty() || depth_ > 0) return false;
    std::unique_ptr<Entry> e = std::move(redo_.back());
    redo_.pop_back();
    // Unlike End, this leaves the rest of redo_ in place, so several changes can be redone in a
    // row.
    undo_.push_back(Replay(wb, *e, false));
    Trim();
    return true;
}

void UndoHistory::Trim() {
    while (undo_.size() > kDepth)
        undo_.pop_front();
    std::size_t bytes = Bytes();
    // The oldest change first, then the farthest redo; one change stays,
    // whatever it holds.
    while (bytes > kByteLimit && undo_.size() + redo_.size() > 1) {
        // The front of undo_ is the oldest change, the front of redo_ the one undone first. With
        // one entry in each, undo_ gives way; with undo_ empty, the loop condition means redo_ has
        // at least two, so the chosen stack is never empty.
        std::deque<std::unique_ptr<Entry>>& from =
            undo_.size() > 1 || redo_.size() <= 1 ? undo_ : redo_;
        bytes -= from.front()->Bytes();
        from.pop_front();
    }
}

ChangeScope::ChangeScope(Workbook& workbook, std::string name) : workbook_(workbook) {
    workbook_.history.Begin(workbook_, std::move(name));
}

// Aborting is the default, so an early return or an exception rolls the change back. Keep only
// sets the flag; the change stays open, and still records, until the scope ends.
ChangeScope::~ChangeScope() {
    if (keep_)
        workbook_.history.End(workbook_);
    else
        workbook_.history.Abort(workbook_);
}

} // namespace tavo
