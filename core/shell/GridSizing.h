#pragma once
// The data-grid sizing commands of the sizing bar, on a workbook's data grid.

#include "workbook/Grid.h"

namespace tavo {

inline constexpr std::int32_t kRestoredColWidth = 600;  // twips
inline constexpr std::int32_t kRestoredRowHeight = 360; // twips

// Every data column 600 twips wide, every data row 360 twips high.
void RestoreDataGridSize(Grid& grid);
// Every data column as wide as column 1 times 1.2 (truncated).
void IncreaseDataGridWidth(Grid& grid);
// Every data row as high as row 1 times 1.2 (truncated).
void IncreaseDataGridHeight(Grid& grid);

} // namespace tavo
