#pragma once
// The readers of the three text formats: Synaptrix header text (type 8),
// BrainMaker (7) and ASCII (6). Each fills a freshly created workbook and
// reports its own failures; ReadDataFile chooses among them.

#include "formats/LoadRequest.h"
#include "formats/TextLines.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

namespace tavo {

// How the data rows are read: a file with at least parallelFrom bytes of
// rows is read in chunks of whole lines, chunkBytes each (0: from its size
// and the threads), on threads threads; the workbook is the same as when
// the rows are read one by one.
struct RowLoading {
    unsigned threads = 1;
    std::size_t chunkBytes = 0;
    std::uint64_t parallelFrom = 0;
    // The machine's threads (or TAVO_THREADS), for files of 2 MiB and more.
    static RowLoading ForMachine();
};

// Open the request's file and read it.
bool ReadSynaptrix(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadBrainMaker(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadAscii(Workbook& workbook, const LoadRequest& request, Messages& messages);

// Whether the first bytes of a file (up to kDetectBytes) are a Synaptrix
// header: a keyword line first, and its DATA line unless the header runs on.
bool IsSynaptrixHead(std::string_view head);

// The same on lines already open (the fuzz targets and tests feed memory).
bool ReadSynaptrixLines(Workbook& workbook, TextLines& lines, const LoadRequest& request,
                        Messages& messages, const RowLoading& loading = RowLoading::ForMachine());
bool ReadTableLines(Workbook& workbook, TextLines& lines, bool labelLine,
                    const LoadRequest& request, Messages& messages,
                    const RowLoading& loading = RowLoading::ForMachine());

// The role a column label names, in any case ("Date", "close", "Vol",
// "OpenInt", "open interest"), or -1.
int RoleOfLabel(std::string_view label);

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
