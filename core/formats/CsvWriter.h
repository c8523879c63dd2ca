#pragma once
// The CSV writer: a header row of the column labels, then one line per
// data row, cells separated by commas with a point as the decimal mark,
// fields quoted as RFC 4180 has them, the text in UTF-8. pandas.read_csv
// and spreadsheets read the file without options: the date column is
// written as ISO 8601 dates (2024-01-02), a time column as HH:MM.

#include "formats/TextWriter.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The whole file text, line ends CR LF. Cells are written without the
// blanks that pad them; a missing cell ("empty", "?", nothing) is an empty
// field; a row whose every cell is missing is left out, and so are the
// rows after the last dated one (see LastDatedRow). Bytes that are not
// UTF-8 are taken as Latin-1, the 8-bit text of the older formats.
// `rows` limits the data rows to those ranges.
std::string CsvFileBytes(const Workbook& workbook, const std::vector<RowRange>* rows = nullptr);

// The same text in blocks, in order, to sink (false: stop), formatted on
// threads threads (0: the machine's) in blocks of about blockBytes (0: a
// megabyte; tests make them small). False when the sink refused a block or
// the progress was cancelled; may throw std::bad_alloc.
bool ProduceCsvFile(const Workbook& workbook, const std::vector<RowRange>* rows,
                    const std::function<bool(std::string_view)>& sink, unsigned threads = 0,
                    std::size_t blockBytes = 0);

// What the columns of a CSV file are, beside it as NAME.columns.json (a
// note in the file itself would be read as its header): each column's
// letter, its label as the header row has it, its role and whether it
// looks ahead.
std::filesystem::path ColumnsSidecarPath(const std::filesystem::path& csvPath);
std::string ColumnsJson(const Workbook& workbook);

// Writes the file atomically (a failure keeps any earlier file); with
// `note`, the columns file as well. Reports failures, true when every file
// was written.
bool WriteCsvFile(const Workbook& workbook, const std::filesystem::path& path, Messages& messages,
                  const std::vector<RowRange>* rows = nullptr, bool note = false);

// A cell of the workbook's date column (the forms DateOfCell reads) as an
// ISO 8601 date, and a cell of its time column (HH.MM, HH.MMSS) as HH:MM or
// HH:MM:SS; nothing for a cell that is not one.
std::optional<std::string> IsoDateOfCell(std::string_view cell);
std::optional<std::string> ClockTimeOfCell(std::string_view cell);

// The text as UTF-8: valid sequences as they are, every other byte taken
// as a Latin-1 character.
void AppendUtf8(std::string& out, std::string_view text);

} // namespace tavo
