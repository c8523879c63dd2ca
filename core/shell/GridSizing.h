#pragma once
// The data-grid sizing commands of the sizing bar, on a workbook's data
// grid, and the fitting of column widths to what the columns hold.

#include "workbook/Grid.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace tavo {

inline constexpr std::int32_t kRestoredColWidth = 600;  // twips
inline constexpr std::int32_t kRestoredRowHeight = 360; // twips
// Rows looked at when a column is fitted: enough to see the values of a
// file, few enough to fit a million-row table at once.
inline constexpr std::int32_t kFitSampleRows = 300;

// The width in twips a cell text needs as the view shows it, its cell
// margins included.
using TextWidth = std::function<std::int32_t(std::string_view text)>;

// The width that shows a column's label and the widest text of its first
// kFitSampleRows data rows, and never less than minimum.
std::int32_t FittedColWidth(const Grid& grid, std::int32_t col, const TextWidth& width,
                            std::int32_t minimum);
// Fits data columns 1..lastCol, each at least minimum wide.
void FitDataColumns(Grid& grid, std::int32_t lastCol, const TextWidth& width, std::int32_t minimum);

// Every data column fitted to its contents (at least 600 twips), every data
// row 360 twips high.
void RestoreDataGridSize(Grid& grid, const TextWidth& width);
// Every data column 1.2 times as wide as it is (truncated): fitted widths
// keep their proportions.
void IncreaseDataGridWidth(Grid& grid);
// Every data row as high as row 1 times 1.2 (truncated).
void IncreaseDataGridHeight(Grid& grid);

} // namespace tavo
