/*
 * Keeps a table as one CellColumn per grid column, together with the current cell, the selection,
 * the scroll position and the row and column sizes. A change of rows goes through all the columns,
 * so that each keeps rows_ rows, and then pulls back the positions that may lie past the new end.
 * Where an edit is journaled, journal_ is mostly told first, while the old contents can still be
 * read. Notifications come last, when the grid is consistent again.
 */
#include "workbook/Grid.h"

#include "support/Progress.h"

#include <algorithm>

namespace tavo {

const char* GridEventName(GridEvent event) {
    switch (event) {
    case GridEvent::Click:
        return "CLICK";
    case GridEvent::RowColChange:
        return "ROWCOLCHANGE";
    case GridEvent::SelChange:
        return "SELCHANGE";
    case GridEvent::GotFocus:
        return "GOTFOCUS";
    }
    // Reached only by a value outside the cases above; the caller still gets a valid, empty
    // string.
    return "";
}

// Starts with row 0, column 0 and one cell at (1, 1), where the current cell and the selection
// begin. The page limit is kept because SetCols hands it to the columns it adds later.
Grid::Grid(std::uint32_t pageLimit) : pageLimit_(pageLimit) {
    rows_ = 2;
    columns_.emplace_back(2, pageLimit_);
    columns_.emplace_back(2, pageLimit_);
    colWidths_.assign(2, kDefaultColWidth);
    row_ = col_ = 1;
    selStartRow_ = selEndRow_ = selStartCol_ = selEndCol_ = 1;
}

void Grid::SetRows(std::int32_t rows) {
    if (rows < 1) rows = 1;
    if (rows == rows_) return;
    // Must come before the resize: a smaller count cuts off rows whose texts the journal can read
    // only now.
    if (journal_) journal_->BeforeSetRows(*this, rows);
    for (CellColumn& c : columns_)
        c.Resize(rows);
    // Heights past the new end go too, or rows added again later would take them over instead of
    // the default.
    if (rows < rows_) rowHeights_.erase(rowHeights_.lower_bound(rows), rowHeights_.end());
    rows_ = rows;
    row_ = ClampRow(row_);
    topRow_ = std::min(topRow_, std::max<std::int32_t>(rows_ - 1, 0));
    ClampSelection();
    NotifyReset();
}

void Grid::SetCols(std::int32_t cols) {
    if (cols < 1) cols = 1;
    if (cols == Cols()) return;
    const std::int32_t oldCols = Cols();
    if (journal_) journal_->BeforeSetCols(*this, cols);
    if (cols < Cols()) {
        columns_.resize(static_cast<std::size_t>(cols));
    } else {
        columns_.reserve(static_cast<std::size_t>(cols));
        while (Cols() < cols)
            columns_.emplace_back(rows_, pageLimit_);
    }
    colWidths_.resize(static_cast<std::size_t>(cols), kDefaultColWidth);
    // The journal hears of this change twice: above, while columns about to be cut still exist,
    // and here, once the new count is in place.
    if (journal_) journal_->AfterSetCols(oldCols, cols);
    col_ = ClampCol(col_);
    leftCol_ = std::min(leftCol_, Cols() - 1);
    ClampSelection();
    NotifyReset();
}

// Part ends up empty on either route, and one that is too long is cut first: 300 rows adopted at
// row 900 of 1000 shrink to 100. Nothing is journaled or notified here, so a caller that needs
// either must see to it.
void Grid::AdoptRows(std::int32_t col, std::int32_t firstRow, CellColumn&& part) {
    if (col < 0 || col >= Cols() || firstRow < 0 || firstRow >= rows_) {
        part.Clear();
        return;
    }
    if (part.Size() > rows_ - firstRow) part.Resize(rows_ - firstRow);
    columns_[static_cast<std::size_t>(col)].AdoptRows(firstRow, std::move(part));
}

void Grid::SetColumnNumbers(std::int32_t col, std::int32_t firstRow, const float* values,
                            std::int32_t count, int decimals, int width) {
    if (col < 0 || col >= Cols() || firstRow < 0 || firstRow >= rows_ || count <= 0) return;
    count = std::min(count, rows_ - firstRow);
    if (journal_) {
        // From kCellLimit rows on, the journal takes the column once as a whole instead of cell by
        // cell. The count is already clamped here, so the choice rests on the rows really written.
        if (count >= static_cast<std::int32_t>(GridJournal::kCellLimit))
            journal_->BeforeColumn(*this, col);
        else
            for (std::int32_t r = firstRow; r < firstRow + count; ++r)
                journal_->BeforeCell(*this, r, col);
    }
    columns_[static_cast<std::size_t>(col)].SetNumbers(firstRow, values, count, decimals, width);
    NotifyCells(firstRow, col, firstRow + count - 1, col);
}

void Grid::ReadSeries(std::int32_t col, std::int32_t firstRow, std::int32_t n, float* out) {
    if (col < 0 || col >= Cols() || firstRow < 1) return;
    // With 100 rows, a request for 10 values from row 95 asks the column for 5; the caller must
    // not count on the rest of out being filled.
    n = std::min(n, rows_ - firstRow);
    if (n > 0) columns_[static_cast<std::size_t>(col)].ReadSeries(firstRow, n, out);
}

void Grid::SetRow(std::int32_t row) {
    row = ClampRow(row);
    // A row that clamps to the current one raises no event, so setting the same row again from a
    // handler does not start another round.
    if (row == row_) return;
    row_ = row;
    NotifyCurrent();
    Raise(GridEvent::RowColChange);
}

void Grid::SetCol(std::int32_t col) {
    col = ClampCol(col);
    if (col == col_) return;
    col_ = col;
    NotifyCurrent();
    Raise(GridEvent::RowColChange);
}

// Each corner is clamped by itself and the pairs are not put in order. A start beyond its end is
// therefore possible, and Clip and SetClip treat it as an empty selection.
void Grid::ClampSelection() {
    selStartRow_ = ClampRow(selStartRow_);
    selEndRow_ = ClampRow(selEndRow_);
    selStartCol_ = ClampCol(selStartCol_);
    selEndCol_ = ClampCol(selEndCol_);
}

void Grid::SetSelStartRow(std::int32_t v) {
    selStartRow_ = ClampRow(v);
    NotifyCurrent();
}
void Grid::SetSelEndRow(std::int32_t v) {
    selEndRow_ = ClampRow(v);
    NotifyCurrent();
}
void Grid::SetSelStartCol(std::int32_t v) {
    selStartCol_ = ClampCol(v);
    NotifyCurrent();
}
void Grid::SetSelEndCol(std::int32_t v) {
    selEndCol_ = ClampCol(v);
    NotifyCurrent();
}

// Sets all four corners before the one notification, where the single setters would announce each
// half-changed selection.
void Grid::Select(std::int32_t startRow, std::int32_t startCol, std::int32_t endRow,
                  std::int32_t endCol) {
    selStartRow_ = ClampRow(startRow);
    selStartCol_ = ClampCol(startCol);
    selEndRow_ = ClampRow(endRow);
    selEndCol_ = ClampCol(endCol);
    NotifyCurrent();
}

std::string Grid::Clip() const {
    std::string out;
    if (selEndRow_ < selStartRow_ || selEndCol_ < selStartCol_) return out;
    // Measures first so that out is allocated once. One character is added per cell because a row
    // of 3 cells is written with two tabs and one CR.
    std::size_t size = 0;
    ForEachSelectedCell(
        [&](std::int32_t, std::int32_t, std::string_view t) { size += t.size() + 1; });
    out.reserve(size);
    for (std::int32_t r = selStartRow_; r <= selEndRow_; ++r) {
        for (std::int32_t c = selStartCol_; c <= selEndCol_; ++c) {
            if (c > selStartCol_) out.push_back('\t');
            // Show formats a number on the spot, where Get would make and keep the texts of all
            // the column's number rows.
            out.append(columns_[static_cast<std::size_t>(c)].Show(r).Text());
        }
        out.push_back('\r');
    }
    return out;
}

// Writes tab-separated text into the selection from its top left corner and drops what does not
// fit. Cells the text does not reach keep their contents: "1\t2\r3" on a selection of 2 by 2 fills
// three cells and leaves the fourth alone.
void Grid::SetClip(std::string_view text) {
    if (selEndRow_ < selStartRow_ || selEndCol_ < selStartCol_) return;
    std::int32_t r = selStartRow_, c = selStartCol_;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && r <= selEndRow_) {
        std::size_t j = i;
        while (j < n && text[j] != '\t' && text[j] != '\r' && text[j] != '\n')
            ++j;
        // Fields right of the selection are skipped, but c still counts them until the row ends.
        if (c <= selEndCol_) {
            if (journal_) journal_->BeforeCell(*this, r, c);
            columns_[static_cast<std::size_t>(c)].Set(r, text.substr(i, j - i));
        }
        if (j >= n) break;
        if (text[j] == '\t') {
            ++c;
            i = j + 1;
        } else {
            // CR, CR LF or a lone LF ends the row.
            i = j + 1;
            if (text[j] == '\r' && i < n && text[i] == '\n') ++i;
            ++r;
            // A long paste reports how far it is; on Cancel it stops here.
            if ((r & 0xFFFF) == 0 && !ReportProgress(i, n)) break;
            c = selStartCol_;
        }
    }
    // Covers the whole selection, even when the text was shorter or the paste was cancelled, since
    // rows may have been written by then.
    NotifyCells(selStartRow_, selStartCol_, selEndRow_, selEndCol_);
}

std::int32_t Grid::ColWidth(std::int32_t col) const {
    if (col < 0 || col >= Cols()) return 0;
    return colWidths_[static_cast<std::size_t>(col)];
}

void Grid::SetColWidth(std::int32_t col, std::int32_t twips) {
    if (col < 0 || col >= Cols()) return;
    if (journal_) journal_->BeforeWidth(col, colWidths_[static_cast<std::size_t>(col)]);
    colWidths_[static_cast<std::size_t>(col)] = std::max<std::int32_t>(twips, 0);
    NotifyGeometry();
}

// rowHeights_ is sparse: a row without an entry has the default height.
std::int32_t Grid::RowHeight(std::int32_t row) const {
    auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? defaultRowHeight_ : it->second;
}

void Grid::SetRowHeight(std::int32_t row, std::int32_t twips) {
    if (row < 0 || row >= rows_) return;
    twips = std::max<std::int32_t>(twips, 0);
    if (twips == defaultRowHeight_)
        rowHeights_.erase(row);
    else
        rowHeights_[row] = twips;
    NotifyGeometry();
}

// Changes the default instead of storing a height for every row below. With a default of 300,
// first 3 and twips 400, rows 0 to 2 without an entry get 300 as their own, and all others read
// 400. With first equal to rows_, only rows added later take the new height.
void Grid::SetRowHeightsFrom(std::int32_t first, std::int32_t twips) {
    first = std::clamp<std::int32_t>(first, 0, rows_);
    twips = std::max<std::int32_t>(twips, 0);
    // The rows above keep their heights as their own; every row from first
    // on takes the new height as the default.
    for (std::int32_t r = 0; r < first; ++r)
        if (rowHeights_.find(r) == rowHeights_.end()) rowHeights_[r] = defaultRowHeight_;
    rowHeights_.erase(rowHeights_.lower_bound(first), rowHeights_.end());
    defaultRowHeight_ = twips;
    // Entries equal to the new default say nothing any more; dropping them keeps the map sparse
    // without changing any height.
    for (auto it = rowHeights_.begin(); it != rowHeights_.end();)
        it = it->second == defaultRowHeight_ ? rowHeights_.erase(it) : std::next(it);
    NotifyGeometry();
}

void Grid::SetFixedRows(std::int32_t n) {
    fixedRows_ = std::clamp<std::int32_t>(n, 0, rows_);
    NotifyGeometry();
}

void Grid::SetFixedCols(std::int32_t n) {
    fixedCols_ = std::clamp<std::int32_t>(n, 0, Cols());
    NotifyGeometry();
}

void Grid::SetTopRow(std::int32_t row) {
    topRow_ = std::clamp<std::int32_t>(row, 0, rows_ - 1);
}
void Grid::SetLeftCol(std::int32_t col) {
    leftCol_ = std::clamp<std::int32_t>(col, 0, Cols() - 1);
}

// A before equal to rows_ appends. The journal is told after the columns have the new row but
// before rows_ counts it.
void Grid::AddRow(std::string_view col0Text, std::int32_t before) {
    before = std::clamp<std::int32_t>(before, 0, rows_);
    for (CellColumn& c : columns_)
        c.InsertRow(before);
    if (journal_) journal_->AfterAddRow(before);
    if (!rowHeights_.empty()) {
        std::map<std::int32_t, std::int32_t> shifted;
        // The map is keyed by row number, so it is rebuilt: for a row inserted at 3, the height of
        // row 3 moves to 4 and that of row 2 stays.
        for (auto [r, h] : rowHeights_)
            shifted[r >= before ? r + 1 : r] = h;
        rowHeights_.swap(shifted);
    }
    ++rows_;
    columns_[0].Set(before, col0Text);
    NotifyReset();
}

void Grid::RemoveRow(std::int32_t row) {
    if (row < 0 || row >= rows_ || rows_ <= 1) return;
    if (journal_) journal_->BeforeRemoveRow(*this, row);
    for (CellColumn& c : columns_)
        c.RemoveRow(row);
    if (!rowHeights_.empty()) {
        std::map<std::int32_t, std::int32_t> shifted;
        for (auto [r, h] : rowHeights_)
            if (r != row) shifted[r > row ? r - 1 : r] = h;
        rowHeights_.swap(shifted);
    }
    --rows_;
    row_ = ClampRow(row_);
    topRow_ = std::min(topRow_, rows_ - 1);
    ClampSelection();
    NotifyReset();
}

// Brings column middle to position first and keeps the cyclic order; last is inclusive. With first
// 1, middle 3 and last 4, columns 1 2 3 4 become 3 4 1 2. Only the columns move: colWidths_ stays
// as it is.
void Grid::RotateColumns(std::int32_t first, std::int32_t middle, std::int32_t last) {
    first = std::max<std::int32_t>(first, 0);
    last = std::min<std::int32_t>(last, Cols() - 1);
    if (first >= last || middle <= first || middle > last) return;
    if (journal_) journal_->BeforeRotate(first, middle, last);
    const auto at = [this](std::int32_t c) { return columns_.begin() + c; };
    std::rotate(at(first), at(middle), at(last + 1));
    NotifyCells(0, first, rows_ - 1, last);
}

CellColumn Grid::CloneColumn(std::int32_t col) const {
    if (col < 0 || col >= Cols()) return CellColumn(rows_);
    return columns_[static_cast<std::size_t>(col)].Clone();
}

void Grid::ClearColumnRows(std::int32_t col, std::int32_t r0, std::int32_t r1) {
    if (col < 0 || col >= Cols()) return;
    r0 = std::max<std::int32_t>(r0, 0);
    r1 = std::min<std::int32_t>(r1, rows_ - 1);
    if (r1 < r0) return;
    if (journal_) journal_->BeforeColumn(*this, col);
    CellColumn& column = columns_[static_cast<std::size_t>(col)];
    if (r0 <= 1 && r1 == rows_ - 1) {
        // The whole column below the label: drop its storage at once.
        std::string label;
        // Copied into a string because the view Get returns is valid only until the column
        // changes, which Clear does next. With r0 at 0 the label is cleared as well.
        if (r0 == 1) label = std::string(column.Get(0));
        column.Clear();
        column.Resize(rows_);
        if (!label.empty()) column.Set(0, label);
    } else {
        for (std::int32_t r = r0; r <= r1; ++r)
            column.Set(r, {});
    }
    NotifyCells(r0, col, r1, col);
}

// Moves the texts below the label by one row while the column keeps its length. For a, b, c in
// rows 1 to 3, up drops a and leaves the last row empty; down empties row 1 and drops c at the
// end.
void Grid::ShiftColumnRows(std::int32_t col, bool up) {
    if (col < 0 || col >= Cols() || rows_ < 2) return;
    if (journal_) journal_->BeforeColumn(*this, col);
    CellColumn& column = columns_[static_cast<std::size_t>(col)];
    if (up) {
        column.RemoveRow(1);
        column.Resize(rows_);
    } else {
        column.InsertRow(1);
        column.Resize(rows_);
    }
    NotifyCells(1, col, rows_ - 1, col);
}

void Grid::RemoveRows(std::int32_t first, std::int32_t last) {
    first = std::max<std::int32_t>(first, 1);
    last = std::min<std::int32_t>(last, rows_ - 1);
    if (last < first) return;
    const std::int32_t count = last - first + 1;
    // A few rows go one at a time, each with its own journal entry and notification. The last goes
    // first, so that the numbers of the rows still to be removed do not shift.
    if (count <= 16) {
        for (std::int32_t r = last; r >= first; --r)
            RemoveRow(r);
        return;
    }
    // Each column is written afresh without the rows: the texts kept are
    // copied once, in order. A journal keeps the columns whole.
    if (journal_) {
        for (std::int32_t c = 0; c < Cols(); ++c)
            journal_->BeforeColumn(*this, c);
        journal_->BeforeSetRows(*this, rows_ - count);
    }
    for (CellColumn& column : columns_)
        column.RemoveRows(first, count);
    if (!rowHeights_.empty()) {
        std::map<std::int32_t, std::int32_t> shifted;
        // When rows 10 to 29 go, count is 20 and the height of row 30 moves to row 10; heights of
        // removed rows are dropped.
        for (auto [r, h] : rowHeights_)
            if (r < first || r > last) shifted[r > last ? r - count : r] = h;
        rowHeights_.swap(shifted);
    }
    rows_ -= count;
    row_ = ClampRow(row_);
    topRow_ = std::min(topRow_, rows_ - 1);
    ClampSelection();
    NotifyReset();
}

std::size_t Grid::MemoryBytes() const {
    std::size_t bytes = sizeof(*this) + columns_.capacity() * sizeof(CellColumn) +
                        colWidths_.capacity() * sizeof(std::int32_t);
    for (const CellColumn& c : columns_)
        bytes += c.MemoryBytes();
    return bytes;
}

// Column 0 has no letters. For 52 the remainder is 0, so Z is written and col drops from 2 to 1,
// which gives A: AZ. Without that step it would come out as BZ.
std::string ColumnLetters(std::int32_t col) {
    if (col <= 0) return {};
    std::string name;
    // Bijective base 26: a remainder of 0 is Z after the previous letter.
    while (col > 0) {
        std::int32_t rem = col % 26;
        col /= 26;
        if (rem == 0) {
            rem = 26;
            --col;
        }
        name.insert(name.begin(), static_cast<char>('A' + rem - 1));
    }
    return name;
}

// Row 3, column 28 gives AB3; column 0 gives the row number alone.
std::string CellReference(std::int32_t row, std::int32_t col) {
    return ColumnLetters(col) + std::to_string(row);
}

} // namespace tavo
