/*
 * Routes clicks on a data grid to the open Indicator Input dialogs. Dialogs join and leave through
 * Opened() and Closed(), and the router is registered in WorkbookLinks while at least one is open.
 * Both pick methods ask Target() afresh, so they follow the active workbook.
 */
#include "app/engine/IndicatorPicks.h"

#include "app/engine/CIndicatorInputDialog.h"
#include "app/shell/CMainFrame.h"

#include <algorithm>

namespace tavo::app {

IndicatorPickRouter& IndicatorPicks() {
    static IndicatorPickRouter router;
    return router;
}

void IndicatorPickRouter::Opened(CIndicatorInputDialog* dialog) {
    open_.push_back(dialog);
    WorkbookLinks::indicatorPick = this;
}

void IndicatorPickRouter::Closed(CIndicatorInputDialog* dialog) {
    open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
    // Another target may have been registered since; only the router's own registration is taken
    // back.
    if (open_.empty() && WorkbookLinks::indicatorPick == this)
        WorkbookLinks::indicatorPick = nullptr;
}

CIndicatorInputDialog* IndicatorPickRouter::Target() const {
    if (open_.empty()) return nullptr;
    CGridEntry* clicked = frame_ ? frame_->ActiveView() : nullptr;
    // Searched from the back, as the newest dialog is last.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if ((*it)->View() == clicked) return *it;
    return nullptr;
}

bool IndicatorPickRouter::WaitsForColumn() const {
    CIndicatorInputDialog* target = Target();
    return target && target->Logic().WaitsForColumn();
}

void IndicatorPickRouter::PickColumn(std::int32_t column, const std::string& label,
                                     std::int32_t rowCount) {
    if (CIndicatorInputDialog* target = Target())
        target->Logic().PickColumn(column, label, rowCount);
}

} // namespace tavo::app
