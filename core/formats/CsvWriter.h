#pragma once
// The CSV writer: a header row of the column labels, then one line per
// data row, cells separated by commas with a point as the decimal mark,
// fields quoted as RFC 4180 has them. pandas.read_csv and spreadsheets
// read the file without options.

#include "formats/TextWriter.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <filesystem>
#include <string>

namespace tavo {

// The whole file text, line ends CR LF. Cells are written without the
// blanks that pad them; a missing cell ("empty", "?", nothing) is an empty
// field; a row whose every cell is missing is left out.
// `rows` limits the data rows to those ranges; `note` adds a first line
// "# columns that look ahead: ..." when a column does.
std::string CsvFileBytes(const Workbook& workbook, const std::vector<RowRange>* rows = nullptr,
                         bool note = false);

// Writes the file atomically (a failure keeps any earlier file); reports
// failures, true when the file was written.
bool WriteCsvFile(const Workbook& workbook, const std::filesystem::path& path, Messages& messages,
                  const std::vector<RowRange>* rows = nullptr, bool note = false);

} // namespace tavo
