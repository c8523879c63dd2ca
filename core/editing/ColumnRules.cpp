/*
 * Works out, for the column commands, whether a change needs the user's consent, which columns it
 * lands in and where the column roles point afterwards. The guard and the target rule only read
 * the workbook and report back, leaving the writing to the caller; MoveRolesForColumn alters it.
 */
#include "editing/ColumnRules.h"

#include "formats/FileTypes.h"
#include "support/Messages.h"

#include <algorithm>

namespace tavo {

bool IsGuardedPriceColumn(const Workbook& workbook, std::int32_t column) {
    const FileTypeInfo* type = FindFileType(workbook.fileType);
    if (!type || !type->priceGuard) return false;
    // Date and time are not prices: the guard leaves them alone.
    for (int role = kRoleOpen; role <= kRoleOi; ++role) {
        const std::int16_t index = workbook.roles[static_cast<std::size_t>(role)];
        // Roles hold 0-based data indexes, negative for none, while grid columns of data count
        // from 1: role 4 matches column 5.
        if (index >= 0 && index + 1 == column) return true;
    }
    return false;
}

bool PassPriceColumnGuard(const Workbook& workbook, std::int32_t column, std::string_view question,
                          Messages& messages) {
    if (!IsGuardedPriceColumn(workbook, column)) return true;
    return messages.Ask(question, Buttons::OkCancel) == Answer::Ok;
}

std::optional<ColumnTarget> NextEmptyColumnTarget(const Workbook& workbook, std::int32_t a,
                                                  std::int32_t written, std::string_view question,
                                                  Messages& messages) {
    const std::int32_t last = workbook.lastUsedColumn;
    written = std::max<std::int32_t>(written, 1);
    // With last 5, a 10 and written 2, Yes gives columns 6 to 7 and No keeps 10 to 11.
    if (a - 1 > last) {
        switch (messages.Ask(question, Buttons::YesNoCancel)) {
        case Answer::Yes:
            return ColumnTarget{last + 1, last + written};
        case Answer::No:
            return ColumnTarget{a, a + written - 1};
        default:
            return std::nullopt;
        }
    }
    if (a - 1 == last) return ColumnTarget{a, last + written};
    // Columns written past the last used one belong to the table as well:
    // otherwise Save and the charts would leave them out.
    return ColumnTarget{a, std::max(last, a + written - 1)};
}

void MoveRolesForColumn(Workbook& workbook, bool inserted, std::int16_t dataIndex) {
    // Grid column 0 is not data: with Cols at 11, roles run from 0 to 9, so one pushed to 10 is
    // dropped.
    const std::int32_t dataColumns = workbook.data.Cols() - 1;
    for (std::int16_t& role : workbook.roles) {
        if (role < 0) continue;
        if (inserted) {
            if (role >= dataIndex) ++role;
            if (role >= dataColumns) role = -1; // its column fell off the grid's end
        } else if (role == dataIndex) {
            role = -1;
        } else if (role > dataIndex) {
            --role;
        }
    }
    // Fires once per call, after the roles are settled, so deleting three columns calls it three
    // times.
    if (workbook.columnChanged) workbook.columnChanged(inserted, dataIndex);
}

} // namespace tavo
