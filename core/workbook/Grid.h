#pragma once
// The grid control: the cell store of every workbook and of the chart rack,
// with the property contract the whole program relies on. Rows and columns
// count from 0; row 0 is the fixed label row, column 0 the fixed
// row-number column. All texts are bytes as the files hold them.

#include "workbook/CellColumn.h"
#include "workbook/GridJournal.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

enum class GridEvent { Click, RowColChange, SelChange, GotFocus };

// The names the events are registered by.
const char* GridEventName(GridEvent event);

class Grid {
public:
    using EventHandler = std::function<void(GridEvent)>;

    static constexpr std::int32_t kDefaultColWidth = 1000; // twips
    static constexpr std::int32_t kDefaultRowHeight = 270; // twips

    Grid() : Grid(CellColumn::kMaxPages) {}
    // The most pages of texts each column may hold (tests set a small one).
    explicit Grid(std::uint32_t pageLimit);

    // "Rows", "Cols": counts including row 0 and column 0; setting them adds
    // or drops rows or columns at the end. At least one of each remains.
    std::int32_t Rows() const { return rows_; }
    std::int32_t Cols() const { return static_cast<std::int32_t>(columns_.size()); }
    void SetRows(std::int32_t rows);
    void SetCols(std::int32_t cols);

    // "Row", "Col": the current cell. Values are clamped into the grid.
    // Setting one to a new value raises ROWCOLCHANGE.
    std::int32_t Row() const { return row_; }
    std::int32_t Col() const { return col_; }
    void SetRow(std::int32_t row);
    void SetCol(std::int32_t col);

    // "Text": the current cell's text.
    std::string_view Text() const { return Cell(row_, col_); }
    void SetText(std::string_view text) { SetCell(row_, col_, text); }

    // Direct cell access (what the view model and block code use). The
    // returned text stays valid until the column is next changed. Outside
    // the grid a cell reads as empty and a write is ignored.
    std::string_view Cell(std::int32_t row, std::int32_t col) const {
        if (row < 0 || row >= rows_ || col < 0 || col >= Cols()) return {};
        return columns_[static_cast<std::size_t>(col)].Get(row);
    }
    void SetCell(std::int32_t row, std::int32_t col, std::string_view text) {
        if (row < 0 || row >= rows_ || col < 0 || col >= Cols()) return;
        if (journal_) journal_->BeforeCell(*this, row, col);
        columns_[static_cast<std::size_t>(col)].Set(row, text);
        ++revision_;
        if (observer_) observer_->CellsChanged(row, col, row, col);
    }

    // The same text by value (see CellColumn::Show): what reads many cells
    // of result columns uses, so that their numbers need not be kept as
    // texts.
    ShownCell ShowCell(std::int32_t row, std::int32_t col) const {
        if (row < 0 || row >= rows_ || col < 0 || col >= Cols()) return ShownCell();
        return columns_[static_cast<std::size_t>(col)].Show(row);
    }
    // Writes rows firstRow .. firstRow + count - 1 of column col as numbers
    // shown with decimals and width (see CellColumn::SetNumbers): as writing
    // their texts would, journal and observer included. Rows past the grid
    // are not written. Throws std::bad_alloc with the column unchanged.
    void SetColumnNumbers(std::int32_t col, std::int32_t firstRow, const float* values,
                          std::int32_t count, int decimals, int width);
    // Rows firstRow .. firstRow + n - 1 (from row 1) of column col by the
    // series rule (see CellColumn::ReadSeries); rows past the grid are not
    // read, out keeps what it held there.
    void ReadSeries(std::int32_t col, std::int32_t firstRow, std::int32_t n, float* out);

    // Moves the texts of part into column col from row firstRow on (see
    // CellColumn::AdoptRows). Rows past the grid's are not taken. Several
    // threads may adopt into different columns at once, so nothing else is
    // touched: the caller then calls CellsReplaced for the block.
    void AdoptRows(std::int32_t col, std::int32_t firstRow, CellColumn&& part);
    // Room for rows references in column col (see CellColumn::ReserveRows).
    void ReserveRows(std::int32_t col, std::int32_t rows) {
        if (col >= 0 && col < Cols()) columns_[static_cast<std::size_t>(col)].ReserveRows(rows);
    }
    // After AdoptRows: the texts of the block changed.
    void CellsReplaced(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
        NotifyCells(r0, c0, r1, c1);
    }

    // Rises with every change of a text or of the grid's shape; what a
    // Save must write is unchanged while it stays the same.
    std::uint64_t ContentRevision() const { return revision_; }

    // The selected block, bounds inclusive (clamped into the grid).
    std::int32_t SelStartRow() const { return selStartRow_; }
    std::int32_t SelEndRow() const { return selEndRow_; }
    std::int32_t SelStartCol() const { return selStartCol_; }
    std::int32_t SelEndCol() const { return selEndCol_; }
    void SetSelStartRow(std::int32_t v);
    void SetSelEndRow(std::int32_t v);
    void SetSelStartCol(std::int32_t v);
    void SetSelEndCol(std::int32_t v);
    // All four at once.
    void Select(std::int32_t startRow, std::int32_t startCol, std::int32_t endRow,
                std::int32_t endCol);

    // "Clip": the selected block as text, cells of a row separated by TAB,
    // each row ended by CR. Setting it fills the selected block from such a
    // text starting at its top-left cell; cells beyond the block are
    // ignored, cells the text does not reach keep their texts. A LF after
    // a CR is part of the row end.
    std::string Clip() const;
    void SetClip(std::string_view text);

    // Visits the selected cells row by row, as reading "Clip" and splitting
    // it at each TAB or CR would give them, without building the text. A
    // text is valid during its visit only.
    template <class F> void ForEachSelectedCell(F&& visit) const {
        const std::int32_t r0 = selStartRow_, r1 = selEndRow_, c0 = selStartCol_, c1 = selEndCol_;
        for (std::int32_t r = r0; r <= r1; ++r)
            for (std::int32_t c = c0; c <= c1; ++c)
                visit(r, c, columns_[static_cast<std::size_t>(c)].Show(r).Text());
    }

    // "ColWidth" (twips) per column, "RowHeight" (twips) per row.
    std::int32_t ColWidth(std::int32_t col) const;
    void SetColWidth(std::int32_t col, std::int32_t twips);
    std::int32_t RowHeight(std::int32_t row) const;
    void SetRowHeight(std::int32_t row, std::int32_t twips);
    // Every row from first on at once (the rows above keep theirs): a
    // million-row table is sized in one step.
    void SetRowHeightsFrom(std::int32_t first, std::int32_t twips);
    // Whether every row from first on has the same height.
    bool RowHeightsUniformFrom(std::int32_t first) const {
        return rowHeights_.lower_bound(first) == rowHeights_.end();
    }

    std::int32_t FixedRows() const { return fixedRows_; }
    std::int32_t FixedCols() const { return fixedCols_; }
    void SetFixedRows(std::int32_t n);
    void SetFixedCols(std::int32_t n);

    // "TopRow", "LeftCol": the first scrollable row and column in view;
    // kept up to date by whatever shows the grid.
    std::int32_t TopRow() const { return topRow_; }
    std::int32_t LeftCol() const { return leftCol_; }
    void SetTopRow(std::int32_t row);
    void SetLeftCol(std::int32_t col);

    // "Left", "Top": the control's position in its parent, in pixels.
    std::int32_t Left() const { return left_; }
    std::int32_t Top() const { return top_; }
    void SetPosition(std::int32_t left, std::int32_t top) {
        left_ = left;
        top_ = top;
    }
    // "Width": control width in twips.
    std::int32_t Width() const { return width_; }
    void SetWidth(std::int32_t twips) { width_ = twips; }

    // The add-row operation: inserts one row before the given index (at
    // most Rows) with the given text in its column-0 cell.
    void AddRow(std::string_view col0Text, std::int32_t before);
    // The remove-row operation: removes the row, the rows below move up.
    void RemoveRow(std::int32_t row);
    // The remove-row operation for rows first..last at once: a long run of
    // rows costs one pass over each column, not one per row. Row 0 stays.
    void RemoveRows(std::int32_t first, std::int32_t last);

    // Bulk edits of whole columns: the storage moves, not the cells one by
    // one, and whatever shows the grid hears of it once.
    //
    // Rotates the columns first..last (inclusive) so that column middle
    // becomes column first; texts and labels move, widths stay in place.
    void RotateColumns(std::int32_t first, std::int32_t middle, std::int32_t last);
    // A copy of a column, and an exchange of a column's storage with one
    // held elsewhere (undo keeps columns this way). The column is sized to
    // the grid's rows.
    CellColumn CloneColumn(std::int32_t col) const;
    // The look-ahead mark of a column (see CellColumn).
    bool ColumnLooksAhead(std::int32_t col) const {
        return col >= 0 && col < Cols() && columns_[static_cast<std::size_t>(col)].LooksAhead();
    }
    // The rows ahead a marked column reads, when known (0: not known).
    std::int32_t ColumnLookAheadRows(std::int32_t col) const {
        return col >= 0 && col < Cols() ? columns_[static_cast<std::size_t>(col)].LookAheadRows()
                                        : 0;
    }
    // rows: how far ahead the column reads (0: not known); -1 keeps what a
    // marked column has.
    void SetColumnLooksAhead(std::int32_t col, bool on, std::int32_t rows = -1) {
        if (col < 0 || col >= Cols()) return;
        const std::int32_t had = ColumnLookAheadRows(col);
        if (rows < 0) rows = on ? had : 0;
        if (ColumnLooksAhead(col) == on && (!on || had == rows)) return;
        if (journal_) journal_->BeforeLookAhead(col, ColumnLooksAhead(col), had);
        columns_[static_cast<std::size_t>(col)].SetLooksAhead(on, rows);
    }
    // Clears rows r0..r1 of a column (the label row too when r0 is 0).
    void ClearColumnRows(std::int32_t col, std::int32_t r0, std::int32_t r1);
    // Moves rows 2..Rows-1 of a column one row up (the last row becomes
    // empty), or rows 1..Rows-2 one row down (row 1 becomes empty).
    void ShiftColumnRows(std::int32_t col, bool up);
    // Writes text(r) into rows r0..r1 of a column; text returns a view that
    // stays valid until the next call.
    template <class F>
    void SetColumnCells(std::int32_t col, std::int32_t r0, std::int32_t r1, F&& text) {
        if (col < 0 || col >= Cols()) return;
        r0 = std::max<std::int32_t>(r0, 0);
        r1 = std::min<std::int32_t>(r1, rows_ - 1);
        if (r1 < r0) return;
        if (journal_) {
            if (r1 - r0 >= static_cast<std::int32_t>(GridJournal::kCellLimit))
                journal_->BeforeColumn(*this, col);
            else
                for (std::int32_t r = r0; r <= r1; ++r)
                    journal_->BeforeCell(*this, r, col);
        }
        CellColumn& column = columns_[static_cast<std::size_t>(col)];
        for (std::int32_t r = r0; r <= r1; ++r)
            column.Set(r, text(r));
        NotifyCells(r0, col, r1, col);
    }

    // Events. The handler is called synchronously.
    void SetEventHandler(EventHandler handler) { handler_ = std::move(handler); }
    void Raise(GridEvent event) {
        if (handler_) handler_(event);
    }

    // Whether anything shows the grid: a view sets this to be told of
    // changes of shape and cells.
    struct Observer {
        virtual ~Observer() = default;
        virtual void GridReset() = 0; // rows/cols changed shape
        virtual void CellsChanged(std::int32_t r0, std::int32_t c0, std::int32_t r1,
                                  std::int32_t c1) = 0; // texts changed
        virtual void CurrentChanged() {}                // Row/Col/selection
        virtual void GeometryChanged() {}               // widths, heights, fixed counts
    };
    void SetObserver(Observer* observer) { observer_ = observer; }

    // Many single-cell writes as one change: while a scope lives the
    // observer is not told of each cell; at its end it hears of the whole
    // grid once (a reset when the shape changed).
    class BulkScope {
    public:
        explicit BulkScope(Grid& grid)
            : grid_(grid), observer_(grid.observer_), rows_(grid.Rows()), cols_(grid.Cols()) {
            grid_.observer_ = nullptr;
        }
        ~BulkScope() {
            grid_.observer_ = observer_;
            if (!observer_) return;
            if (grid_.Rows() != rows_ || grid_.Cols() != cols_)
                observer_->GridReset();
            else
                observer_->CellsChanged(0, 0, grid_.Rows() - 1, grid_.Cols() - 1);
        }
        BulkScope(const BulkScope&) = delete;
        BulkScope& operator=(const BulkScope&) = delete;

    private:
        Grid& grid_;
        Observer* observer_;
        std::int32_t rows_, cols_;
    };

    // Bytes the cell store holds.
    std::size_t MemoryBytes() const;

    // While a journal is set, every change of texts, rows and columns is
    // recorded in it (see GridJournal); nothing is recorded without one.
    void SetJournal(GridJournal* journal) { journal_ = journal; }
    GridJournal* Journal() const { return journal_; }

private:
    void ClampSelection();
    void NotifyReset() {
        ++revision_;
        if (observer_) observer_->GridReset();
    }
    void NotifyCells(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
        ++revision_;
        if (observer_) observer_->CellsChanged(r0, c0, r1, c1);
    }
    void NotifyGeometry() {
        if (observer_) observer_->GeometryChanged();
    }
    void NotifyCurrent() {
        if (observer_) observer_->CurrentChanged();
    }
    std::int32_t ClampRow(std::int32_t r) const { return r < 0 ? 0 : (r >= rows_ ? rows_ - 1 : r); }
    std::int32_t ClampCol(std::int32_t c) const {
        return c < 0 ? 0 : (c >= Cols() ? Cols() - 1 : c);
    }

    std::int32_t rows_ = 0;
    std::uint32_t pageLimit_ = CellColumn::kMaxPages;
    std::vector<CellColumn> columns_;
    std::int32_t row_ = 0, col_ = 0;
    std::int32_t selStartRow_ = 0, selEndRow_ = 0, selStartCol_ = 0, selEndCol_ = 0;
    std::vector<std::int32_t> colWidths_;
    std::int32_t defaultRowHeight_ = kDefaultRowHeight;
    std::map<std::int32_t, std::int32_t> rowHeights_; // rows whose height differs
    std::int32_t fixedRows_ = 1, fixedCols_ = 1;
    std::int32_t topRow_ = 1, leftCol_ = 1;
    std::int32_t left_ = 0, top_ = 0;
    std::int32_t width_ = 0;
    EventHandler handler_;
    Observer* observer_ = nullptr;
    std::uint64_t revision_ = 0;
    GridJournal* journal_ = nullptr;
    friend class GridJournal;
};

// Letter name of a data column: 1..26 "A".."Z", then "AA", "AB", ...
std::string ColumnLetters(std::int32_t col);
// The cell reference shown to the user: letter name and row number ("AB7").
std::string CellReference(std::int32_t row, std::int32_t col);

} // namespace tavo
