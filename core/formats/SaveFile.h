#pragma once
// The one way a workbook is written to a file: the CSV writer for CSV,
// the text writer for ASCII, BrainMaker and Synaptrix.

#include "formats/TextWriter.h"

namespace tavo {

bool WriteWorkbookFile(const Workbook& workbook, const WriteOptions& options,
                       const std::filesystem::path& path, Messages& messages);

} // namespace tavo
