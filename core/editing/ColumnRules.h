#pragma once
// The two rules that the paste, fill, insert and delete commands share: the
// guard on the price columns of market-data workbooks, and what happens when
// the target column lies past the next empty one. Also the column roles
// following an inserted or deleted column.

#include "workbook/Workbook.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavo {

class Messages;

// Whether a grid column (1-based) is one of the open, high, low, close, vol
// or oi columns of a CSI, MetaStock, Computrac or FutureSource workbook.
bool IsGuardedPriceColumn(const Workbook& workbook, std::int32_t column);

// Asks the question with OK and Cancel when the column is guarded; false
// when the user cancelled (the command then changes nothing).
bool PassPriceColumnGuard(const Workbook& workbook, std::int32_t column, std::string_view question,
                          Messages& messages);

// Where a command that writes `written` columns from column a puts them,
// and what the last used column becomes once they are written.
struct ColumnTarget {
    std::int32_t first = 0;
    std::int32_t lastUsed = 0;
};

// The next-empty-column rule. Nothing when the user cancelled.
std::optional<ColumnTarget> NextEmptyColumnTarget(const Workbook& workbook, std::int32_t a,
                                                  std::int32_t written, std::string_view question,
                                                  Messages& messages);

// Roles after a column was inserted (a role at or above the index moves one
// right) or deleted (roles above move one left, one on it is gone); then the
// workbook's columnChanged hook hears of it. columnCount is the grid's Cols:
// a role pushed out of the grid by an insert is gone too.
void MoveRolesForColumn(Workbook& workbook, bool inserted, std::int16_t dataIndex);

} // namespace tavo
