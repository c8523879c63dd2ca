#pragma once
// Printing the charts: the active workbook's chart window as drawn, scaled
// to one page, and the Clipper's one-page printout; and which window Print
// and Print Preview take when it is not the workbook's table.

class QPrinter;

namespace tavo::app {

class CChartSplitter;
class CClipBoard;
class CMainFrame;

// The chart window at the pane's width (the rack's texts and the six
// charts), under a heading with the workbook's file name, on one page.
// False when the printer could not be started.
bool PrintChartWindow(CChartSplitter& pane, QPrinter& printer);
// The Clipper's page: its plots as the window shows them.
bool PrintClipper(CClipBoard& clipper, QPrinter& printer);

// The Clipper, when its window is the active one.
CClipBoard* ActiveClipper(CMainFrame& frame);
// The active workbook's chart pane, when the focus is in it.
CChartSplitter* FocusedChartPane(CMainFrame& frame);

} // namespace tavo::app
