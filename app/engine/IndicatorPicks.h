#pragma once
// Where a click on a data grid goes while Indicator Input dialogs are open:
// to the newest dialog of the clicked workbook. A click in a workbook that
// has no such dialog is an ordinary click.

#include "workbook/Workbook.h"

#include <vector>

namespace tavo::app {

class CIndicatorInputDialog;
class CMainFrame;

class IndicatorPickRouter : public ColumnPickTarget {
public:
    void SetFrame(CMainFrame* frame) { frame_ = frame; }
    void Opened(CIndicatorInputDialog* dialog);
    void Closed(CIndicatorInputDialog* dialog);

    bool WaitsForColumn() const override;
    void PickColumn(std::int32_t column, const std::string& label, std::int32_t rowCount) override;

private:
    CIndicatorInputDialog* Target() const;

    CMainFrame* frame_ = nullptr;
    std::vector<CIndicatorInputDialog*> open_; // oldest first
};

// The program's router; registered as the indicator pick target.
IndicatorPickRouter& IndicatorPicks();

} // namespace tavo::app
