#pragma once
// What a change did to a grid, recorded as it happens so that it can be
// taken back: the old text of each cell written, or a copy of a whole
// column once a change writes more than a few of its cells, and the rows
// and columns inserted, removed and moved. Taking it back replays it
// backwards while a new journal records the replay, which then takes the
// undo back again (redo).

#include "workbook/CellColumn.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

class Grid;

class GridJournal {
public:
    // Past this many cells written in one column, the column is copied
    // whole instead.
    static constexpr std::uint32_t kCellLimit = 1024;

    bool Empty() const { return ops_.empty(); }
    // Bytes held: the texts and columns kept, and the records themselves as
    // their vector holds them (spare capacity too).
    std::size_t Bytes() const {
        return bytes_ + ops_.capacity() * sizeof(Op) + counts_.capacity() * sizeof(std::uint32_t);
    }

    // Replays the journal backwards on the grid; `record`, when given,
    // records the replay (it must be the grid's journal meanwhile).
    void TakeBack(Grid& grid, GridJournal* record);

private:
    friend class Grid;
    enum class Kind : std::uint8_t {
        Cell,        // a: row, b: column, text: the old text
        Column,      // b: column, column: its state at that point
        RemovedRow,  // a: row, texts: its cells by column
        AddedRow,    // a: row
        Rows,        // a: the row count before
        Cols,        // a: the column count before (the grid grew)
        RemovedCols, // a: the first column removed, columns, widths
        Rotate,      // a, b, c: first, middle, last
        Width,       // b: column, a: the width before
        LookAhead,   // b: column, a: its look-ahead mark before (0 off, else 1 + its rows)
    };
    struct Op {
        explicit Op(Kind k) : kind(k) {}
        Kind kind;
        std::int32_t a = 0, b = 0, c = 0;
        std::string text{};
        std::vector<std::string> texts{};
        CellColumn column{};
        std::vector<CellColumn> columns{};
        std::vector<std::int32_t> widths{};
    };
    static constexpr std::uint32_t kCaptured = 0xFFFFFFFFu;

    // Hooks the grid calls before (or after) each change.
    void BeforeCell(const Grid& grid, std::int32_t row, std::int32_t col);
    void BeforeColumn(const Grid& grid, std::int32_t col);
    void BeforeRemoveRow(const Grid& grid, std::int32_t row);
    void AfterAddRow(std::int32_t row);
    void BeforeSetRows(const Grid& grid, std::int32_t rows);
    void BeforeSetCols(Grid& grid, std::int32_t cols);
    void AfterSetCols(std::int32_t oldCols, std::int32_t cols);
    void BeforeRotate(std::int32_t first, std::int32_t middle, std::int32_t last);
    void BeforeWidth(std::int32_t col, std::int32_t old);
    // A mark alone costs a few bytes, not a copy of its column.
    void BeforeLookAhead(std::int32_t col, bool old, std::int32_t oldRows);
    void Captured(std::int32_t col, CellColumn column);

    std::uint32_t& Count(std::int32_t col) {
        if (static_cast<std::size_t>(col) >= counts_.size())
            counts_.resize(static_cast<std::size_t>(col) + 1, 0);
        return counts_[static_cast<std::size_t>(col)];
    }
    void Push(Op op);

    std::vector<Op> ops_;
    std::vector<std::uint32_t> counts_; // per column: cells logged, or kCaptured
    std::size_t bytes_ = 0;
};

} // namespace tavo
