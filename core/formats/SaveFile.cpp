/*
 * Writes a workbook through the writer its output type has in the file type table, and words the
 * message when a save fails. WriteWorkbookFile leaves the whole save to that type;
 * WriteWorkbookInto streams text blocks into a file the caller has opened and will commit. The
 * error text links the two halves, since SaveFailureMessage picks its wording by how that text
 * starts.
 */
#include "formats/SaveFile.h"

#include "formats/FileTypes.h"
#include "formats/TextReaders.h"

#include <cerrno>
#include <cstring>

namespace tavo {
namespace {

// The part of an AtomicFile error after "what: ".
std::string_view Reason(std::string_view error) {
    // The cut is at the first ": ", so "a: b: c" gives "b: c"; an error without one is returned
    // whole.
    const std::size_t colon = error.find(": ");
    return colon == std::string_view::npos ? error : error.substr(colon + 2);
}

} // namespace

bool WriteWorkbookFile(const Workbook& workbook, const WriteOptions& options,
                       const std::filesystem::path& path, Messages& messages) {
    return WriterTypeOf(options.outputType).save(workbook, options, path, messages);
}

bool WriteWorkbookInto(AtomicFile& file, const Workbook& workbook, const WriteOptions& options,
                       Messages& messages, std::string& error) {
    const bool written = WriterTypeOf(options.outputType)
                             .writer(workbook, options, messages, [&](std::string_view block) {
                                 return file.Write(block, &error);
                             });
    // An empty error after a failed write is taken as a cancel, so error has to be empty on entry.
    if (!written && error.empty()) error = "the save was cancelled";
    return written;
}

std::string UnwritableError() {
    return std::string(kCannotCreateError) + ": " + std::strerror(errno);
}

std::string SaveFailureMessage(const std::filesystem::path& path, std::string_view error) {
    const std::string name = path.string();
    if (error.starts_with(kNotRegularError))
        return std::string(kCannotOpenFile) + "\n" + name + " is " + std::string(Reason(error)) +
               ", not a regular file; nothing was replaced.";
    // An empty error is worded as a file that could not be made.
    if (error.starts_with(kCannotCreateError) || error.empty())
        return std::string(kCannotOpenFile) + "\n" + name + ": " +
               std::string(error.empty() ? std::string_view("the file cannot be made")
                                         : Reason(error));
    return "Error - The file " + name + " could not be written (" + std::string(error) +
           ").  Any earlier file is unchanged.";
}

} // namespace tavo
