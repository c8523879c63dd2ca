#pragma once
// The one table of file types: for each FileType code its reader, the
// file-dialog filter, the title tag, the Save behaviour and the flags the
// Open command sets. Everything that differs by type is looked up here.

#include "formats/LoadRequest.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

using ReaderFunction = bool (*)(Workbook&, const LoadRequest&, Messages&);

struct FileTypeInfo {
    std::int16_t code;
    std::string_view batchName;   // the TYPE word of tavo-batch
    ReaderFunction reader;        // nullptr: nothing to read
    int directory;                // its data directory (Settings DataDirectory), -1 none
    bool browsed;                 // opened through the data-directory browser
    std::string_view openFilter;  // the file-open dialog's description
    std::string_view titleTag;    // appended to the file name
    std::int16_t headerFlag;      // set by Open
    std::int16_t chartsFlag;      // set by Open; -1: the browser decides
    std::string_view saveFilter;  // the Save As dialog's description; empty: not written
    std::string_view commentName; // "from ... file, " in a written Synaptrix header
    std::string_view extension;   // the name ending of a written file (tavo-batch --each)
    // The lines a written file has before its data rows (besides a first
    // "#" note line); -1: up to and with the "DATA" line.
    std::int16_t preambleLines;
};

// The data rows of a file the writer of the type wrote, counted from its
// text: every line after the preamble; -1 when the file cannot be read.
long WrittenDataRows(const std::filesystem::path& file, const FileTypeInfo& type);

// The row of a code, or nullptr for codes without one (2, above 9).
const FileTypeInfo* FindFileType(std::int16_t code);
// The row whose reader reads a code: unknown codes read as ASCII.
const FileTypeInfo& ReaderTypeOf(std::int16_t code);
// The row of a tavo-batch TYPE word, or nullptr.
const FileTypeInfo* FindFileTypeByName(std::string_view name);
// Whether workbooks of the type are saved as their own type.
bool IsWritableType(std::int16_t code);

// Every file dialog's pattern, and the filter after a missing directory.
inline constexpr std::string_view kAllFilesPattern = "*.*";
inline constexpr std::string_view kFallbackFilter = "all (*.*)";

// Splits a path chosen in a file dialog at its last separator into the
// directory (the new current data directory) and the file name.
struct SplitPath {
    std::string directory;
    std::string fileName;
};
SplitPath SplitChosenPath(std::string_view path);

} // namespace tavo
