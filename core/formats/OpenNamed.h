#pragma once
// Opening files and data directories by name: those given on the command
// line, dropped on the main window or chosen from the recent files. Each
// opens as File Open would open it, without the directory-paths dialog.

#include "formats/FileDetect.h"
#include "formats/OpenFlow.h"

#include <filesystem>
#include <vector>

namespace tavo {

enum class NamedOpen { Opened, Failed, Cancelled };

// Opens one file as the given type (the CSV preview first), or one data
// directory of type 3 to 5 through the data-directory browser.
NamedOpen OpenNamedPath(OpenUi& ui, Settings& settings, OpenState& state,
                        const std::filesystem::path& path, std::int16_t type, bool directory,
                        Messages& messages);

// Opens each path in turn by what DetectPath makes of it: a path that
// cannot be opened gets its message and the others still open. Asks the
// too-many-files question once, before the first window past five.
// Returns the number of workbooks opened.
int OpenNamedPaths(OpenUi& ui, Settings& settings, OpenState& state,
                   const std::vector<std::filesystem::path>& paths, Messages& messages);

} // namespace tavo
