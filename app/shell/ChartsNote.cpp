/*
 * Shows a status message for twenty seconds when a loaded workbook has chartsShown set but its
 * splitter holds at most one pane.
 */
#include "app/shell/ChartsNote.h"

#include "app/workbook/CSplitterFrame.h"

#include <QStatusBar>

namespace tavo::app {

bool NoteChartsNotShown(CSplitterFrame& window, QStatusBar& status) {
    const Workbook& wb = window.GridEntry()->GetWorkbook();
    if (!wb.chartsShown || !wb.loadResult || window.Splitter()->count() > 1) return false;
    status.showMessage(kNoChartsNote, 20000);
    return true;
}

} // namespace tavo::app
