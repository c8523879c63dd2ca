#pragma once
// A workbook opened with "Display Charts" chosen but shown without a chart
// pane says why in the status bar, instead of leaving the user to wonder
// where the charts went.

class QStatusBar;

namespace tavo::app {

class CSplitterFrame;

inline constexpr const char* kNoChartsNote =
    "Display Charts was chosen, but this version of Tavoscope draws no charts yet: the "
    "workbook opened without them.";

// Shows the note when the window's workbook asked for charts and the
// window has no chart pane; true when it did.
bool NoteChartsNotShown(CSplitterFrame& window, QStatusBar& status);

} // namespace tavo::app
