#pragma once
// The three text writers: ASCII (6), BrainMaker (7) and Synaptrix (8), all
// from the data grid of one workbook, and the plan of the Save commands.

#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Grid rows first .. last, inclusive.
struct RowRange {
    std::int32_t first = 1, last = 0;
};

struct WriteOptions {
    std::int16_t outputType = kFileAscii;
    // The type of the file opened last (or set by Save): named in the
    // Synaptrix comment.
    std::int16_t currentFileType = kFileAscii;
    // The local time the comment gives; now when unset.
    std::optional<std::tm> time{};
    // The answer to the combine question when it was asked already (a split
    // export asks once for its three files).
    std::optional<bool> combine = std::nullopt;
    // The data rows to write, in order; every data row when null.
    const std::vector<RowRange>* rows = nullptr;
    // A note naming the columns that look ahead (off: the files stay as
    // the formats have them): a COMMENT line in a Synaptrix header, a first
    // line starting with '#' in the other formats. Nothing when no column
    // looks ahead.
    bool lookAheadNote = false;
};

// How the note on the columns that look ahead starts when it is the first
// line of a file; the readers pass over it.
inline constexpr std::string_view kLookAheadNoteStart = "# columns that look ahead: ";

// A cell the writers write as missing ('0' or '?'): empty, "empty" (any
// text starting with 'e') or starting with '?'.
inline bool IsMissing(std::string_view cell) {
    return cell.empty() || cell[0] == 'e' || cell[0] == '?';
}

// The columns 1 .. last used that look ahead, each by its letters and its
// label ("C (bbands), D (lower)"); empty when none does.
std::string LookAheadColumns(const Workbook& workbook);

// The last grid row a CSV file or a split export writes. With a date
// column it is the last row that has a date: the rows a reader adds as
// room after the data (where some indicators still write values) are no
// rows of the table. Without one, or with no date at all, the last row.
std::int32_t LastDatedRow(const Workbook& workbook);

// A label or title as a header line holds it: CR, LF and TAB, which would
// end the line or the field, become blanks.
std::string HeaderSafe(std::string_view text);

// The whole file text, line ends CR LF. The combine question is asked
// through messages when the table has both a date and a time column.
std::string TextFileBytes(const Workbook& workbook, const WriteOptions& options,
                          Messages& messages);

// The file text in blocks, in order, to sink (false: stop), formatted on
// worker threads as WriteTextFile writes it. False when the sink refused a
// block or the progress was cancelled; may throw std::bad_alloc.
bool ProduceTextFile(const Workbook& workbook, const WriteOptions& options, Messages& messages,
                     const std::function<bool(std::string_view)>& sink);

// Blocks 0 .. blocks-1 of a file's text, each made by format(b, out) into
// an empty out, to sink in order (false: stop): several at a time on the
// worker threads while the blocks before go to the sink; one thread makes
// them in turn. False when the sink refused a block or the progress was
// cancelled; may throw std::bad_alloc.
bool ProduceBlocks(std::size_t blocks, unsigned threads,
                   const std::function<void(std::size_t, std::string&)>& format,
                   const std::function<bool(std::string_view)>& sink);

// Writes the file: to a temporary file beside the target, renamed over it
// only when complete, so that a failure keeps any earlier file. Reports
// failures; true when the file was written.
bool WriteTextFile(const Workbook& workbook, const WriteOptions& options,
                   const std::filesystem::path& path, Messages& messages);

// The Save commands: Save by the workbook's own type, or a Save-as type.
struct SavePlan {
    std::int16_t outputType = kFileAscii;
    std::string_view filter; // the Save As dialog's one filter description
    int directory = -1;      // the starting data directory (Settings DataDirectory)
};
// Save: the plan for the workbook's own type, which also becomes the
// current file type; for a type that is not written, the message and a
// beep, and no plan.
std::optional<SavePlan> PlanSave(const Workbook& workbook, std::int16_t& currentFileType,
                                 Messages& messages);
// Save as ASCII, BrainMaker or Synaptrix.
SavePlan PlanSaveAs(std::int16_t outputType);
// The name the Save As dialog suggests: the workbook's file name (for a
// security its name), made a plain file name: a name such as "EUR/USD"
// must not lead the dialog into a folder.
std::string SuggestedSaveName(const Workbook& workbook);

inline constexpr const char* kSelectSaveType = "Select one of the file type to save to.";
inline constexpr const char* kCombineQuestion = "OK to combine the date and time into 1 column?";

} // namespace tavo
