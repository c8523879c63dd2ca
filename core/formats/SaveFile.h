#pragma once
// The one way a workbook is written to a file, by the writer its type has
// in the table of file types; and the messages of a save that failed.

#include "formats/TextWriter.h"
#include "support/AtomicFile.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

bool WriteWorkbookFile(const Workbook& workbook, const WriteOptions& options,
                       const std::filesystem::path& path, Messages& messages);

// Writes the workbook's file text into an open file, without committing
// it (a set of files is committed together). False with error set when a
// write failed or the progress was cancelled; may throw std::bad_alloc.
bool WriteWorkbookInto(AtomicFile& file, const Workbook& workbook, const WriteOptions& options,
                       Messages& messages, std::string& error);

// The error of an AtomicFile for an existing target that may not be
// written (errno as access() left it).
std::string UnwritableError();

// What a save to path says when it failed with an AtomicFile's error: a
// file that could not be made or was refused is "Cannot open the selected
// file" with the path and the reason on a second line; a failed write
// names the path and the reason and says the earlier file is unchanged.
std::string SaveFailureMessage(const std::filesystem::path& path, std::string_view error);

} // namespace tavo
