/*
 * Each hook pushes one Op that undoes a single step, and TakeBack runs those from newest to oldest
 * through the grid's own setters or by swapping whole columns. counts_ decides how a column is
 * logged: cell by cell until it passes kCellLimit, then as one copy marked kCaptured, after which
 * hooks for its texts and mark log nothing more. The order of ops_ is the contract: an op assumes
 * the grid has the shape it had right after its step, so a hook must run next to the change it
 * describes.
 */
#include "workbook/GridJournal.h"

#include "workbook/Grid.h"

#include <algorithm>

namespace tavo {

namespace {
// The heap a string holds beyond itself: none while its text fits inside.
std::size_t HeapOf(const std::string& s) {
    // An empty string's capacity is the room inside the object; anything larger is a heap block,
    // which has one more byte for the terminator.
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}
} // namespace

// Sizes are summed before op is moved into ops_, since a moved-from op no longer holds its
// buffers.
void GridJournal::Push(Op op) {
    // The record itself is counted by the vector's capacity (see Bytes).
    bytes_ +=
        HeapOf(op.text) + op.column.MemoryBytes() + op.texts.capacity() * sizeof(std::string) +
        op.columns.capacity() * sizeof(CellColumn) + op.widths.capacity() * sizeof(std::int32_t);
    for (const std::string& t : op.texts)
        bytes_ += HeapOf(t);
    for (const CellColumn& c : op.columns)
        bytes_ += c.MemoryBytes();
    ops_.push_back(std::move(op));
}

void GridJournal::Captured(std::int32_t col, CellColumn column) {
    Op op{Kind::Column};
    op.b = col;
    op.column = std::move(column);
    Push(std::move(op));
    Count(col) = kCaptured;
}

void GridJournal::BeforeCell(const Grid& grid, std::int32_t row, std::int32_t col) {
    // Each write counts, even a second one to the same cell. Both old texts are logged, and
    // backward replay ends with the oldest.
    std::uint32_t& n = Count(col);
    if (n == kCaptured) return;
    // Writes 1 to 1024 log a cell each and write 1025 logs the column. That copy already contains
    // the first 1024 changes, so replay puts the copy back first and the cell records then undo
    // the rest.
    if (++n > kCellLimit) {
        // Many cells of one column: a copy of the column as it is now
        // covers every later change of it.
        Captured(col, grid.CloneColumn(col));
        return;
    }
    Op op{Kind::Cell};
    op.a = row;
    op.b = col;
    op.text = std::string(grid.ShowCell(row, col).Text());
    Push(std::move(op));
}

void GridJournal::BeforeColumn(const Grid& grid, std::int32_t col) {
    if (Count(col) == kCaptured) return;
    Captured(col, grid.CloneColumn(col));
}

void GridJournal::BeforeRemoveRow(const Grid& grid, std::int32_t row) {
    Op op{Kind::RemovedRow};
    op.a = row;
    op.texts.reserve(static_cast<std::size_t>(grid.Cols()));
    // Empty cells are stored too, so that an index in texts is the column number.
    for (std::int32_t c = 0; c < grid.Cols(); ++c)
        op.texts.emplace_back(grid.ShowCell(row, c).Text());
    Push(std::move(op));
}

void GridJournal::AfterAddRow(std::int32_t row) {
    Op op{Kind::AddedRow};
    op.a = row;
    Push(std::move(op));
}

void GridJournal::BeforeSetRows(const Grid& grid, std::int32_t rows) {
    const std::int32_t old = grid.Rows();
    if (rows < old) {
        // The rows cut off: their texts when few, else whole columns.
        const std::int64_t cells = static_cast<std::int64_t>(old - rows) * grid.Cols();
        for (std::int32_t c = 0; c < grid.Cols(); ++c) {
            // Above 4096 cells in the cut block the columns are copied: 500 rows of 10 columns
            // (5000) are, while 400 rows (4000) are logged by cell.
            if (cells > static_cast<std::int64_t>(kCellLimit) * 4) {
                BeforeColumn(grid, c);
                continue;
            }
            if (Count(c) == kCaptured) continue;
            for (std::int32_t r = rows; r < old; ++r)
                if (!grid.ShowCell(r, c).Text().empty()) BeforeCell(grid, r, c);
        }
    }
    // Pushed after the texts so that replay restores the row count first; SetCell ignores rows
    // outside the grid.
    Op op{Kind::Rows};
    op.a = old;
    Push(std::move(op));
}

void GridJournal::BeforeSetCols(Grid& grid, std::int32_t cols) {
    const std::int32_t old = grid.Cols();
    if (cols >= old) return;
    // The columns cut off move here whole: nothing is copied.
    Op op{Kind::RemovedCols};
    op.a = cols;
    for (std::int32_t c = cols; c < old; ++c) {
        // Leaves moved-from columns in the grid, so the caller must drop them straight after this
        // hook.
        op.columns.push_back(std::move(grid.columns_[static_cast<std::size_t>(c)]));
        op.widths.push_back(grid.colWidths_[static_cast<std::size_t>(c)]);
    }
    Push(std::move(op));
    // A column added later at one of these indexes must start from zero, not inherit a captured
    // mark.
    if (counts_.size() > static_cast<std::size_t>(cols))
        counts_.resize(static_cast<std::size_t>(cols));
}

void GridJournal::AfterSetCols(std::int32_t oldCols, std::int32_t cols) {
    if (cols <= oldCols) return;
    Op op{Kind::Cols};
    op.a = oldCols;
    Push(std::move(op));
}

void GridJournal::BeforeRotate(std::int32_t first, std::int32_t middle, std::int32_t last) {
    Op op{Kind::Rotate};
    op.a = first;
    op.b = middle;
    op.c = last;
    Push(std::move(op));
    // Makes counts_ reach last, so the iterators below are in range. The counts then move with
    // their columns, keeping a captured mark on the column that was copied.
    Count(last);
    std::rotate(counts_.begin() + first, counts_.begin() + middle, counts_.begin() + last + 1);
}

void GridJournal::BeforeWidth(std::int32_t col, std::int32_t old) {
    Op op{Kind::Width};
    op.a = old;
    op.b = col;
    Push(std::move(op));
}

void GridJournal::BeforeLookAhead(std::int32_t col, bool old, std::int32_t oldRows) {
    // A copy of the column taken earlier in this change holds its mark.
    if (Count(col) == kCaptured) return;
    Op op{Kind::LookAhead};
    op.a = old ? 1 + oldRows : 0;
    op.b = col;
    Push(std::move(op));
}

void GridJournal::TakeBack(Grid& grid, GridJournal* record) {
    GridJournal* const was = grid.journal_;
    // From here the grid's own hooks log the replay into record, or nowhere when it is null.
    grid.journal_ = record;
    Grid::BulkScope bulk(grid);
    for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
        Op& op = *it;
        switch (op.kind) {
        case Kind::Cell:
            grid.SetCell(op.a, op.b, op.text);
            break;
        case Kind::Column: {
            if (op.b >= grid.Cols()) break;
            CellColumn& mine = grid.columns_[static_cast<std::size_t>(op.b)];
            std::swap(mine, op.column);
            mine.Resize(grid.rows_);
            // The column as it was before this step, for taking it back.
            if (record) record->Captured(op.b, std::move(op.column));
            break;
        }
        case Kind::RemovedRow:
            // AddRow fills column 0; the loop then writes only the other texts that are not empty.
            grid.AddRow(op.texts.empty() ? std::string_view() : std::string_view(op.texts[0]),
                        op.a);
            for (std::size_t c = 1; c < op.texts.size(); ++c)
                if (!op.texts[c].empty())
                    grid.SetCell(op.a, static_cast<std::int32_t>(c), op.texts[c]);
            break;
        case Kind::AddedRow:
            grid.RemoveRow(op.a);
            break;
        case Kind::Rows:
            grid.SetRows(op.a);
            break;
        case Kind::Cols:
            grid.SetCols(op.a);
            break;
        case Kind::RemovedCols: {
            const std::int32_t first = op.a;
            // Growing the grid logs a Cols op in record. The swaps below need no record of their
            // own, because taking back that growth cuts these columns off whole.
            grid.SetCols(first + static_cast<std::int32_t>(op.columns.size()));
            for (std::size_t k = 0; k < op.columns.size(); ++k) {
                const auto c = static_cast<std::size_t>(first) + k;
                if (c >= grid.columns_.size()) break;
                std::swap(grid.columns_[c], op.columns[k]);
                grid.columns_[c].Resize(grid.rows_);
                grid.colWidths_[c] = op.widths[k];
            }
            break;
        }
        case Kind::Rotate:
            // The inverse middle is first plus the length of the part that moved to the front.
            // With first 1, middle 4, last 5, columns 1 2 3 4 5 became 4 5 1 2 3; rotating at 1 +
            // 2 = 3 restores them.
            grid.RotateColumns(op.a, op.a + (op.c - op.b + 1), op.c);
            break;
        case Kind::Width:
            grid.SetColWidth(op.b, op.a);
            break;
        case Kind::LookAhead:
            // Undoes the packing: 0 is off, 1 is on with rows not known, 21 is on with 20 rows.
            grid.SetColumnLooksAhead(op.b, op.a != 0, op.a != 0 ? op.a - 1 : 0);
            break;
        }
    }
    // Given back, not only emptied: Bytes counts capacity.
    std::vector<Op>().swap(ops_);
    // A captured mark left here would keep later changes out of a reused journal.
    std::vector<std::uint32_t>().swap(counts_);
    bytes_ = 0;
    // Runs before bulk is destroyed, so the observer hears of the replay with the grid's former
    // journal back in place.
    grid.journal_ = was;
}

} // namespace tavo
