/*
 * Loads a workbook through the reader its type has in the file type table, and records the load as
 * a replayable step. ReadDataFile clears the roles, runs the reader, syncs the counts and, on
 * success, fills in the header grid where the type has no header of its own and restarts the
 * recipe with OpenStepOf. The order matters, because the header values are derived from the roles
 * and the last used column that the load leaves.
 */
#include "formats/ReadDataFile.h"

#include "formats/FileTypes.h"
#include "formats/TextReaders.h"

#include <cstdio>
#include <new>

namespace tavo {
namespace {

// The hidden header grid of a workbook whose file has no header of its own
// serves the writer:
// title, type, columns, date column and target column.
void FillHeaderValues(Workbook& wb, const LoadRequest& request) {
    // The grid is grown where it is too small and is not shrunk.
    if (wb.header.Rows() < 6) wb.header.SetRows(6);
    if (wb.header.Cols() < 3) wb.header.SetCols(3);
    const ColumnRoles& roles = wb.roles;
    // Roles count columns from 0 and are negative when absent, while the header counts from 1. A
    // date role of 0 is written as "1"; without a date the time column serves, and "0" means
    // neither exists.
    const int date = roles[kRoleDate] >= 0   ? roles[kRoleDate] + 1
                     : roles[kRoleTime] >= 0 ? roles[kRoleTime] + 1
                                             : 0;
    // Without a close column the target falls back to column 1.
    const int target = roles[kRoleClose] >= 0 ? roles[kRoleClose] + 1 : 1;
    char buf[32];
    wb.header.SetCell(0, 1, request.title);
    wb.header.SetCell(1, 1, "TIME");
    std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(wb.lastUsedColumn));
    wb.header.SetCell(2, 1, buf);
    std::snprintf(buf, sizeof buf, "%d", date);
    wb.header.SetCell(3, 1, buf);
    std::snprintf(buf, sizeof buf, "%d", target);
    wb.header.SetCell(4, 1, buf);
}

} // namespace

RecipeStep OpenStepOf(const LoadRequest& request) {
    const FileTypeInfo& type = ReaderTypeOf(request.type);
    std::error_code ec;
    std::filesystem::path path =
        type.browsed ? request.directory : request.directory / request.fileName;
    // An absolute path lets the step be replayed from another working directory; if it cannot be
    // worked out, the path is used as given.
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (ec) full = path;
    RecipeStep step = {"open", std::string(type.batchName), full.lexically_normal().string()};
    if (type.browsed) {
        step.push_back("--security");
        // A negative entry is written as 0.
        step.push_back(RecipeNumber(std::max<std::int32_t>(request.securityEntry, 0)));
        if (request.loadAll) {
            step.push_back("--all");
        } else {
            step.push_back("--last");
            step.push_back(RecipeNumber(request.rowsToLoad));
        }
    }
    if (request.type == kFileCsv) {
        // What the user chose; the rest is detected again on replay.
        const CsvChoice& fixed = request.csvFixed;
        if (fixed.delimiter)
            step.insert(step.end(), {"--delimiter", CsvMarkName(*fixed.delimiter)});
        if (fixed.decimalComma)
            step.push_back(*fixed.decimalComma ? "--decimal-comma" : "--decimal-point");
        if (fixed.header) step.push_back(*fixed.header ? "--header" : "--no-header");
        if (fixed.dateFormat)
            step.insert(step.end(),
                        {"--date-format", std::string(CsvDateFormatName(*fixed.dateFormat))});
        if (fixed.thousands)
            step.insert(step.end(), {"--thousands", CsvMarkName(*fixed.thousands)});
        if (fixed.naValues)
            step.insert(step.end(), {"--na-values", CsvNaValuesText(*fixed.naValues)});
    }
    return step;
}

bool ReadDataFile(Workbook& workbook, const LoadRequest& request, Messages& messages) {
    // A type without a reader (a new workbook) has nothing to read.
    if (const FileTypeInfo* own = FindFileType(request.type); own && !own->reader) return true;
    workbook.roles = kNoRoles;
    const FileTypeInfo& type = ReaderTypeOf(request.type);
    // Readers report their own failures; nothing may escape a load.
    bool ok = false;
    try {
        ok = type.reader && type.reader(workbook, request, messages);
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to load the file.");
        ok = false;
    } catch (...) {
        messages.Inform(kCannotOpenFile);
        ok = false;
    }
    // The counts are synced after a failed load too, since a reader may have filled part of the
    // grid before it stopped.
    workbook.SyncCounts();
    if (ok && !type.ownHeader) FillHeaderValues(workbook, request);
    // A failed load leaves the recipe as it was.
    if (ok) workbook.recipe.Restart(OpenStepOf(request));
    return ok;
}

} // namespace tavo
