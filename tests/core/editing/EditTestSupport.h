#pragma once
// Small workbooks written and read as text for the edit command tests: one
// line per grid row (row 0 the labels), cells of columns 1.. separated by
// '|'; the dump puts the row-number column first.

#include "editing/EditCommands.h"
#include "support/RecordingMessages.h"
#include "workbook/Workbook.h"

#include <sstream>
#include <string>
#include <vector>

namespace tavo::testing {

inline std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (char ch : line) {
        if (ch == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell.push_back(ch);
        }
    }
    cells.push_back(cell);
    return cells;
}

// A new workbook shaped to the text, rows numbered, the given last used column.
inline void MakeWorkbook(Workbook& wb, const std::string& text, std::int32_t lastUsed) {
    wb.InitialUpdate(nullptr);
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto cols = static_cast<std::int32_t>(SplitCells(lines.at(0)).size());
    wb.data.SetRows(static_cast<std::int32_t>(lines.size()));
    wb.data.SetCols(cols + 1);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const auto cells = SplitCells(lines[r]);
        for (std::int32_t c = 1; c <= cols; ++c)
            wb.data.SetCell(static_cast<std::int32_t>(r), c,
                            c - 1 < static_cast<std::int32_t>(cells.size()) ? cells[c - 1] : "");
    }
    wb.NumberRows();
    wb.SyncCounts();
    wb.lastUsedColumn = lastUsed;
}

// Every row of the grid, column 0 first, cells joined by '|', rows by '\n'.
inline std::string DumpGrid(const Workbook& wb) {
    std::string out;
    for (std::int32_t r = 0; r < wb.data.Rows(); ++r) {
        for (std::int32_t c = 0; c < wb.data.Cols(); ++c) {
            if (c) out += '|';
            out += wb.data.Cell(r, c);
        }
        out += '\n';
    }
    return out;
}

inline EditSelection Cells(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1) {
    return {r0, r1, c0, c1, r0, c0};
}

} // namespace tavo::testing
