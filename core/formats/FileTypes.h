#pragma once
// The one table of file types: one row per FileType code, with everything
// that differs by type: its reader and writer, how a file of it is
// recognised, the file dialogs' filters, the title tag, the flags the Open
// command sets, what a written file looks like and the word tavo-batch
// uses. Callers look a type up here instead of deciding for themselves.

#include "formats/LoadRequest.h"
#include "formats/TextWriter.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

using ReaderFunction = bool (*)(Workbook&, const LoadRequest&, Messages&);
// Whether the first bytes of a file (up to kDetectBytes) are of the type,
// whatever the file's name.
using RecognizeFunction = bool (*)(std::string_view head);
// Where a writer puts the file text, block by block; false: stop.
using BlockSink = std::function<bool(std::string_view)>;
// The file text in blocks, in order, to the sink. False when the sink
// refused a block or the progress was cancelled; may throw std::bad_alloc.
using ProduceFunction = bool (*)(const Workbook&, const WriteOptions&, Messages&, const BlockSink&);
// Writes the file to a path, complete or not at all, with any files that go
// beside it; reports failures, true when everything was written.
using SaveFunction = bool (*)(const Workbook&, const WriteOptions&, const std::filesystem::path&,
                              Messages&);

struct FileTypeInfo {
    std::int16_t code = 0;
    std::string_view batchName = {}; // the TYPE word of tavo-batch; empty: none

    // Opening.
    ReaderFunction reader = nullptr;  // nullptr: nothing to read
    int directory = -1;               // its data directory (Settings DataDirectory), -1 none
    bool browsed = false;             // opened through the data-directory browser
    std::string_view masterFile = {}; // browsed: the listing file its directories hold
    std::string_view openFilter = {}; // the file-open dialog's description
    // The name endings (".csv .tsv", lower case) that tell the type when
    // the content does not.
    std::string_view extensions = {};
    RecognizeFunction recognize = nullptr; // tells the type from the content
    bool binary = false;                   // its files hold bytes that are no text
    std::string_view titleTag = {};        // appended to the file name
    std::string_view directoryTag = {};    // a recent directory's tag in the File menu
    std::int16_t headerFlag = 0;           // set by Open
    // The charts of a workbook opened from it: 0 none, 1 shown; -1 as the
    // browser's load options say. Set by Open as the display-charts flag.
    std::int16_t chartsFlag = 0;
    bool ownHeader = false;  // the file's header is read into the header grid, and written back
    bool priceGuard = false; // market data: changing a price column asks first

    // Saving. A type is written when it has a writer.
    ProduceFunction writer = nullptr;
    SaveFunction save = nullptr;      // the Save commands' write to a path
    std::string_view saveFilter = {}; // the Save As dialog's description
    std::string_view extension = {};  // the name ending of a written file
    bool addsExtension = false;       // Save As adds it to a name without one
    int saveCommand = 0;              // its File > Save as command, 0 none
    bool firstOnClose = false;        // offered first when a workbook without a Save closes
    bool combinesDateTime = false;    // asks whether the date and time become one column
    bool noteBeside = false;          // the look-ahead note is the NAME.columns.json beside it
    // The lines a written file has before its data rows (besides a first
    // "#" note line); -1: up to and with the "DATA" line.
    std::int16_t preambleLines = 0;
    std::string_view commentName = "ascii"; // "from ... file, " in a written Synaptrix header
};

// Every row, in code order.
std::span<const FileTypeInfo> FileTypes();
// The types that are written, in code order.
std::vector<const FileTypeInfo*> WritableTypes();

// The data rows of a file the writer of the type wrote, counted from its
// text: every line after the preamble; -1 when the file cannot be read.
long WrittenDataRows(const std::filesystem::path& file, const FileTypeInfo& type);

// The row of a code, or nullptr for codes without one (2, above 10).
const FileTypeInfo* FindFileType(std::int16_t code);
// The row whose reader reads a code: unknown codes read as ASCII.
const FileTypeInfo& ReaderTypeOf(std::int16_t code);
// The row whose writer writes a code: types that are not written are
// written as ASCII.
const FileTypeInfo& WriterTypeOf(std::int16_t code);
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
