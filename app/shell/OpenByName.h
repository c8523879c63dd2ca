#pragma once
// Opening by name in the workbench: the files and directories given on
// the command line or dropped on the main window, and the entries of the
// recent-files list. Each opens as File Open would open it.

#include "formats/RecentFiles.h"

#include <QStringList>

class QMimeData;

namespace tavo::app {

class CMainFrame;

// Opens each path by what it holds; returns the number of workbooks opened.
int OpenNamedFiles(CMainFrame& frame, const QStringList& paths);
// The local files and directories a drag carries (none: not ours to take).
QStringList DroppedPaths(const QMimeData* mime);
// Reopens a recent entry as the type it was opened as.
void OpenRecentEntry(CMainFrame& frame, const RecentEntry& entry);
// The command-line arguments that name files (Qt's own options are gone
// by then; "--" ends options, so that a file may start with '-').
QStringList CommandLineFiles(const QStringList& arguments);

} // namespace tavo::app
