#pragma once
// The readers of the three text formats: Synaptrix header text (type 8),
// BrainMaker (7) and ASCII (6). Each fills a freshly created workbook and
// reports its own failures; ReadDataFile chooses among them.

#include "formats/LoadRequest.h"
#include "formats/TextLines.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

namespace tavo {

// Open the request's file and read it.
bool ReadSynaptrix(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadBrainMaker(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadAscii(Workbook& workbook, const LoadRequest& request, Messages& messages);

// The same on lines already open (the fuzz targets and tests feed memory).
bool ReadSynaptrixLines(Workbook& workbook, TextLines& lines, const LoadRequest& request,
                        Messages& messages);
bool ReadTableLines(Workbook& workbook, TextLines& lines, bool labelLine,
                    const LoadRequest& request, Messages& messages);

// The path a request's fileName is opened from: inside its directory.
std::filesystem::path RequestPath(const LoadRequest& request);

// Header-grid help texts by keyword (without their tab and line end).
inline constexpr const char* kHelpTitle = "enter job title";
inline constexpr const char* kHelpType = "TIME for time series, or CROSS for cross-sectional";
inline constexpr const char* kHelpColumns =
    "enter total number of columns including the date column";
inline constexpr const char* kHelpDate = "enter 1 if 1st column is the date, 0 if missing";
inline constexpr const char* kHelpTarget = "enter column of target, usually the closing price";

inline constexpr const char* kCannotOpenFile = "Error - Cannot open the selected file.";

} // namespace tavo
