#pragma once
// Small helpers of the engine tests: a scratch directory and workbooks with
// known columns.

#include "support/ScratchDir.h"
#include "workbook/Workbook.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::testing {

using ::tavo_test::ScratchDir;

// A new workbook (30 rows, 20 columns) whose columns 1.. hold the given
// texts in rows 1.., the labels in row 0, and the grid sized to the rows.
inline void FillWorkbook(Workbook& wb, const std::vector<std::string>& labels,
                         const std::vector<std::vector<std::string>>& columns, std::int32_t rows) {
    wb.InitialUpdate(nullptr);
    wb.data.SetRows(rows + 1);
    wb.SyncCounts();
    for (std::size_t c = 0; c < labels.size(); ++c) {
        const auto col = static_cast<std::int32_t>(c + 1);
        wb.data.SetCell(0, col, labels[c]);
        for (std::size_t r = 0; r < columns[c].size(); ++r)
            wb.data.SetCell(static_cast<std::int32_t>(r + 1), col, columns[c][r]);
    }
    wb.lastUsedColumn = static_cast<std::int32_t>(labels.size());
    wb.NumberRows();
}

} // namespace tavo::testing
