#include "formats/SplitExport.h"

#include "formats/CsvWriter.h"
#include "formats/SaveFile.h"
#include "support/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

bool IsEmptyCell(std::string_view cell) {
    return cell.empty() || cell.rfind("empty", 0) == 0;
}

// A row the writers leave out: no column in use holds a value.
bool IsVoidRow(const Workbook& wb, std::int32_t r) {
    for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c)
        if (!IsMissing(wb.data.Cell(r, c))) return false;
    return true;
}

void AddRow(SplitPart& part, std::int32_t row) {
    if (!part.ranges.empty() && part.ranges.back().last == row - 1)
        part.ranges.back().last = row;
    else
        part.ranges.push_back(RowRange{row, row});
    if (part.rows == 0) part.firstRow = row;
    part.lastRow = row;
    ++part.rows;
}

} // namespace

bool CheckSplitOptions(const SplitOptions& options, std::string& message) {
    if (options.byRows) {
        if (options.firstRows[0] < 1 || options.firstRows[1] < options.firstRows[0]) {
            message = "The validation part starts at row 1 or later, and the test part at or "
                      "after it.";
            return false;
        }
        return true;
    }
    double sum = 0;
    for (double f : options.fractions) {
        if (!(f >= 0.0 && f <= 1.0)) {
            message = "Each share of a split lies between 0 and 1 (0% and 100%).";
            return false;
        }
        sum += f;
    }
    if (std::fabs(sum - 1.0) > 1e-6) {
        message = "The three shares of a split must add up to 1 (100%).";
        return false;
    }
    return true;
}

SplitResult PlanSplit(const Workbook& wb, const SplitOptions& options) {
    SplitResult result;
    const std::int32_t last = LastDatedRow(wb);
    std::vector<std::int32_t> columns = options.columns;
    if (columns.empty())
        for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c)
            columns.push_back(c);

    // The rows kept, as ranges, so that a long table without warm-up rows
    // costs nothing to plan.
    std::vector<RowRange> kept;
    std::int32_t keptRows = 0;
    for (std::int32_t r = 1; r <= last; ++r) {
        if (IsVoidRow(wb, r)) continue;
        bool keep = true;
        if (options.dropWarmUp)
            for (std::int32_t c : columns)
                if (IsEmptyCell(wb.data.Cell(r, c))) {
                    keep = false;
                    break;
                }
        if (!keep) {
            ++result.dropped;
            continue;
        }
        if (!kept.empty() && kept.back().last == r - 1)
            kept.back().last = r;
        else
            kept.push_back(RowRange{r, r});
        ++keptRows;
    }

    std::int32_t counts[3] = {0, 0, 0};
    if (options.byRows) {
        for (const RowRange& range : kept)
            for (std::int32_t r = range.first; r <= range.last; ++r)
                ++counts[r < options.firstRows[0] ? 0 : (r < options.firstRows[1] ? 1 : 2)];
    } else {
        counts[0] = static_cast<std::int32_t>(std::floor(keptRows * options.fractions[0] + 1e-9));
        counts[1] = static_cast<std::int32_t>(std::floor(keptRows * options.fractions[1] + 1e-9));
        counts[0] = std::min(counts[0], keptRows);
        counts[1] = std::min(counts[1], keptRows - counts[0]);
        // A zero test share gives the validation part the rounding rest.
        if (options.fractions[2] == 0.0) counts[1] = keptRows - counts[0];
    }
    counts[2] = keptRows - counts[0] - counts[1];

    int part = 0;
    std::int32_t inPart = 0;
    for (const RowRange& range : kept) {
        for (std::int32_t r = range.first; r <= range.last; ++r) {
            while (part < 2 && inPart >= counts[part]) {
                ++part;
                inPart = 0;
            }
            AddRow(result.parts[static_cast<std::size_t>(part)], r);
            ++inPart;
        }
    }
    return result;
}

std::array<std::filesystem::path, 3> SplitPaths(const std::filesystem::path& path) {
    std::array<std::filesystem::path, 3> out;
    const std::string stem = path.stem().string();
    const std::string ext = path.extension().string();
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = path.parent_path() / (stem + "-" + kSplitPartNames[i] + ext);
    return out;
}

std::string SplitSummary(const SplitResult& split) {
    std::string out;
    for (std::size_t i = 0; i < 3; ++i) {
        const SplitPart& p = split.parts[i];
        if (i) out += ", ";
        out += kSplitPartNames[i];
        if (p.rows == 0) {
            out += " no rows";
        } else {
            out += " " + std::to_string(p.rows) + " rows (" + std::to_string(p.firstRow) + "-" +
                   std::to_string(p.lastRow) + ")";
        }
    }
    if (split.dropped) out += "; " + std::to_string(split.dropped) + " warm-up rows left out";
    return out;
}

namespace {

std::string NameList(const std::vector<std::filesystem::path>& paths) {
    std::string out;
    for (const auto& p : paths) {
        if (!out.empty()) out += ", ";
        out += p.string();
    }
    return out;
}

// A part's earlier file that a new export without that part removes: a
// regular file or a link (the link itself, never what it names).
bool IsStalePart(const std::filesystem::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

} // namespace

bool WriteSplit(const Workbook& workbook, const WriteOptions& options, const SplitResult& split,
                const std::filesystem::path& path, Messages& messages, SplitFiles* files) {
    SplitFiles local;
    SplitFiles& done = files ? *files : local;
    done = {};
    WaitScope wait(messages);
    WriteOptions each = options;
    if (options.outputType == kFileSynaptrix && !each.combine && workbook.roles[kRoleDate] >= 0 &&
        workbook.roles[kRoleTime] >= 0)
        each.combine = messages.Ask(kCombineQuestion, Buttons::YesNo) == Answer::Yes;
    const auto paths = SplitPaths(path);
    const std::string unchanged = "  No file of the set was changed.";
    std::array<AtomicFile, 3> parts;
    // A CSV part's note on its columns is a file of the set as well.
    const bool columnsFiles = options.outputType == kFileCsv && options.lookAheadNote;
    std::array<AtomicFile, 3> sidecars;
    std::string error;
    // Every part complete beside its name first; nothing is replaced yet.
    for (std::size_t i = 0; i < 3; ++i) {
        if (split.parts[i].rows == 0) continue;
        each.rows = &split.parts[i].ranges;
        bool written = false;
        error.clear();
        if (::access(paths[i].c_str(), F_OK) == 0 && ::access(paths[i].c_str(), W_OK) != 0) {
            error = UnwritableError();
        } else {
            try {
                written = parts[i].Open(paths[i], &error) &&
                          WriteWorkbookInto(parts[i], workbook, each, messages, error) &&
                          parts[i].Finish(&error);
            } catch (const std::bad_alloc&) {
                messages.Inform("Not enough memory to write the file.  The file was not saved.");
                return false;
            }
        }
        if (!written) {
            if (ProgressCancelled()) return false;
            messages.Inform(SaveFailureMessage(paths[i], error) + unchanged);
            return false;
        }
        const auto sidecar = ColumnsSidecarPath(paths[i]);
        if (columnsFiles && !(sidecars[i].Open(sidecar, &error) &&
                              sidecars[i].Write(ColumnsJson(workbook), &error) &&
                              sidecars[i].Finish(&error))) {
            messages.Inform(SaveFailureMessage(sidecar, error) + unchanged);
            return false;
        }
    }
    // Then all in place, in part order.
    for (std::size_t i = 0; i < 3; ++i) {
        if (split.parts[i].rows == 0) continue;
        if (!parts[i].Commit(&error)) {
            std::vector<std::filesystem::path> left;
            for (std::size_t k = i; k < 3; ++k)
                if (split.parts[k].rows > 0) left.push_back(paths[k]);
            std::string text = SaveFailureMessage(paths[i], error);
            if (done.written.empty())
                text += unchanged;
            else
                text += "\nWritten: " + NameList(done.written) + ".  Unchanged: " +
                        NameList(left) + ".";
            messages.Inform(text);
            return false;
        }
        done.written.push_back(paths[i]);
        if (!columnsFiles) continue;
        if (!sidecars[i].Commit(&error)) {
            messages.Inform(SaveFailureMessage(ColumnsSidecarPath(paths[i]), error) +
                            "\nWritten: " + NameList(done.written) + ".");
            return false;
        }
        done.written.push_back(ColumnsSidecarPath(paths[i]));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (split.parts[i].rows != 0 || !IsStalePart(paths[i])) continue;
        if (::unlink(paths[i].c_str()) != 0) {
            messages.Inform("Error - The earlier file " + paths[i].string() +
                            " of this set could not be removed (" + std::strerror(errno) +
                            ").\nWritten: " + NameList(done.written) + ".");
            return false;
        }
        done.removed.push_back(paths[i]);
        // Its note on the columns goes with it.
        const auto sidecar = ColumnsSidecarPath(paths[i]);
        if (IsStalePart(sidecar) && ::unlink(sidecar.c_str()) == 0) done.removed.push_back(sidecar);
    }
    return true;
}

std::string SplitDoneMessage(const SplitResult& split, const SplitFiles& files) {
    std::string text = SplitSummary(split) + "\nWritten: " + NameList(files.written) + ".";
    if (!files.removed.empty())
        text += "  Removed (its part has no rows now): " + NameList(files.removed) + ".";
    return text;
}

} // namespace tavo
