#include "formats/SaveFile.h"

#include "formats/CsvWriter.h"

namespace tavo {

bool WriteWorkbookFile(const Workbook& workbook, const WriteOptions& options,
                       const std::filesystem::path& path, Messages& messages) {
    if (options.outputType == kFileCsv)
        return WriteCsvFile(workbook, path, messages, options.rows, options.lookAheadNote);
    return WriteTextFile(workbook, options, path, messages);
}

} // namespace tavo
