/*
 * Plans how a table's rows divide into train, validation and test parts, or into walk-forward
 * folds, and writes each part as its own set of files. PlanSplit first reduces the table to kept
 * row ranges and cuts those into parts. SplitSummary and WriteSplit then read the resulting
 * SplitResult, whose ranges are inclusive, ascending and free of overlap within a part. PlanSplit
 * does not validate its options, so CheckSplitOptions has to accept them first. WriteSplit
 * finishes every output before it puts the first one in place, and removes old files of parts that
 * are now empty only at the end.
 */
#include "formats/SplitExport.h"

#include "formats/CsvWriter.h"
#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/SplitArrays.h"
#include "formats/SplitMetadata.h"
#include "support/Progress.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

// Matches by prefix, so a cell counts as empty when it has no text or when its text begins with
// "empty". PlanSplit uses this to find warm-up rows.
bool IsEmptyCell(std::string_view cell) {
    return cell.empty() || cell.starts_with("empty");
}

// A row the writers leave out: no column in use holds a value.
bool IsVoidRow(const Workbook& wb, std::int32_t r) {
    // One value is enough to keep the row. A table with no used column makes every row void.
    for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c)
        if (!IsMissing(wb.data.ShowCell(r, c).Text())) return false;
    return true;
}

// Rows must arrive in ascending order, because only the last range is tested for extension. Rows
// 4, 5 and 7 become the ranges 4-5 and 7-7, with rows 3, firstRow 4 and lastRow 7.
void AddRow(SplitPart& part, std::int32_t row) {
    if (!part.ranges.empty() && part.ranges.back().last == row - 1)
        part.ranges.back().last = row;
    else
        part.ranges.push_back(RowRange{row, row});
    if (part.rows == 0) part.firstRow = row;
    part.lastRow = row;
    ++part.rows;
}

// Rebuilds the three derived fields from the ranges, and has to run after any direct edit of them.
// A part without ranges gets 0 in all three.
void Recount(SplitPart& part) {
    part.rows = 0;
    part.firstRow = part.lastRow = 0;
    for (const RowRange& r : part.ranges)
        part.rows += r.last - r.first + 1;
    if (!part.ranges.empty()) {
        part.firstRow = part.ranges.front().first;
        part.lastRow = part.ranges.back().last;
    }
}

// Leaves out n rows at the end (or the start) of a part.
void TrimEnd(SplitPart& part, std::int32_t n) {
    // n counts rows of the part, not row numbers, so gaps between ranges cost nothing. With ranges
    // 1-5 and 8-9 and n = 3, the range 8-9 goes whole, one row remains to cut, and 1-4 is left. An
    // n as large as the part empties it.
    while (n > 0 && !part.ranges.empty()) {
        RowRange& r = part.ranges.back();
        const std::int32_t len = r.last - r.first + 1;
        if (len <= n) {
            n -= len;
            part.ranges.pop_back();
        } else {
            r.last -= n;
            n = 0;
        }
    }
    Recount(part);
}

void TrimStart(SplitPart& part, std::int32_t n) {
    // Whole ranges are only counted here and erased together after the loop. With ranges 1-2 and
    // 5-9 and n = 3, drop becomes 1 and the second range shrinks to 6-9.
    std::size_t drop = 0;
    while (n > 0 && drop < part.ranges.size()) {
        RowRange& r = part.ranges[drop];
        const std::int32_t len = r.last - r.first + 1;
        if (len <= n) {
            n -= len;
            ++drop;
        } else {
            r.first += n;
            n = 0;
        }
    }
    part.ranges.erase(part.ranges.begin(), part.ranges.begin() + static_cast<std::ptrdiff_t>(drop));
    Recount(part);
}

// Kept rows a .. b - 1 (positions in the kept order) as a part.
SplitPart PartOf(const std::vector<RowRange>& kept, std::int64_t a, std::int64_t b,
                 std::string name) {
    SplitPart part;
    part.name = std::move(name);
    // The position in the kept order of the current range's first row. It turns the positions a
    // and b into row numbers: with kept ranges 3-5 and 8-10, a = 2 and b = 5 give 5-5 from the
    // first range and 8-9 from the second.
    std::int64_t at = 0;
    for (const RowRange& r : kept) {
        const std::int64_t len = r.last - r.first + 1;
        const std::int64_t lo = std::max(a, at), hi = std::min(b, at + len);
        if (lo < hi)
            part.ranges.push_back(RowRange{static_cast<std::int32_t>(r.first + (lo - at)),
                                           static_cast<std::int32_t>(r.first + (hi - at) - 1)});
        at += len;
        if (at >= b) break;
    }
    Recount(part);
    return part;
}

} // namespace

// The pointers lead into this SplitResult, so they hold only while it lives and its folds vector
// is not resized. In a walk-forward split train and test alternate, an order that SplitSummary and
// WriteSplit rely on when they derive the fold from the index.
std::vector<const SplitPart*> SplitResult::Sets() const {
    std::vector<const SplitPart*> out;
    if (WalkForward())
        for (const SplitPart& p : folds)
            out.push_back(&p);
    else
        for (const SplitPart& p : parts)
            out.push_back(&p);
    return out;
}

// The widest look-ahead among the columns decides, since a gap that covers it covers the narrower
// ones too. An empty list stands for all used columns, and the result is never below 0.
std::int32_t DefaultSplitGap(const Workbook& wb, const std::vector<std::int32_t>& columns) {
    std::int32_t gap = 0;
    auto consider = [&](std::int32_t c) { gap = std::max(gap, wb.data.ColumnLookAheadRows(c)); };
    if (columns.empty())
        for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c)
            consider(c);
    else
        for (std::int32_t c : columns)
            consider(c);
    return gap;
}

// Checks only the mode PlanSplit will take, in the same order of precedence: folds, then row
// numbers, then shares. A gap of -1 is allowed and asks for the default gap.
bool CheckSplitOptions(const SplitOptions& options, std::string& message) {
    if (options.embargo < 0 || options.gap < -1) {
        message = "A gap or an embargo is a whole number of rows, 0 or more.";
        return false;
    }
    // Zero is valid for both counts: PlanSplit then derives the test size from the number of kept
    // rows and lets the train part reach back to the first one.
    if (options.folds > 0) {
        if (options.testRows < 0 || options.trainRows < 0) {
            message = "The train and test rows of a fold are whole numbers above 0.";
            return false;
        }
        return true;
    }
    if (options.byRows) {
        // Equal starts are allowed and leave the validation part empty.
        if (options.firstRows[0] < 1 || options.firstRows[1] < options.firstRows[0]) {
            message = "The validation part starts at row 1 or later, and the test part at or "
                      "after it.";
            return false;
        }
        return true;
    }
    double sum = 0;
    for (double f : options.fractions) {
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // rejected as well.
        if (!(f >= 0.0 && f <= 1.0)) {
            message = "Each share of a split lies between 0 and 1 (0% and 100%).";
            return false;
        }
        sum += f;
    }
    // Decimal shares are seldom exact in binary, so their sum is compared with a tolerance.
    if (std::fabs(sum - 1.0) > 1e-6) {
        message = "The three shares of a split must add up to 1 (100%).";
        return false;
    }
    return true;
}

// Void rows vanish silently, while rows left out as warm-up are counted in dropped. Too few rows
// for the folds is reported through result.error, which callers must test before they use the
// parts.
SplitResult PlanSplit(const Workbook& wb, const SplitOptions& options) {
    SplitResult result;
    const std::int32_t last = LastDatedRow(wb);
    // These columns only decide which rows count as warm-up: one empty cell among them drops the
    // row. An empty list means all used columns.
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
                if (IsEmptyCell(wb.data.ShowCell(r, c).Text())) {
                    keep = false;
                    break;
                }
        if (!keep) {
            ++result.dropped;
            continue;
        }
        // A skipped row ends the current range. From here on a row's position among the kept rows
        // can differ from its row number.
        if (!kept.empty() && kept.back().last == r - 1)
            kept.back().last = r;
        else
            kept.push_back(RowRange{r, r});
        ++keptRows;
    }

    // A gap of -1 is replaced by the largest look-ahead over all used columns, not just those
    // chosen for the warm-up test.
    result.gap = options.gap >= 0 ? options.gap : DefaultSplitGap(wb, {});
    result.embargo = options.embargo;
    if (options.folds > 0) {
        // As a time-series split with a gap: the tests end at the last row,
        // each train part ends the gap before its test.
        const std::int64_t n = keptRows, k = options.folds;
        // Without a given size the kept rows are shared among k tests and one initial train block:
        // 100 rows and 4 folds give 20 test rows each.
        const std::int64_t m = options.testRows > 0 ? options.testRows : n / (k + 1);
        const std::int64_t sep = std::int64_t{result.gap} + result.embargo;
        // The second expression is the first fold's train length before any cap, and the first
        // fold has the shortest history. With n = 100, k = 4, m = 20 and sep = 5 it is 15, so the
        // plan goes ahead. The 64-bit types keep k * m from overflowing.
        if (m < 1 || n - sep - k * m <= 0) {
            result.error = "Too few rows for " + std::to_string(k) + " folds of " +
                           std::to_string(m) + " test rows with " + std::to_string(sep) +
                           " rows left out before each test: the split has " + std::to_string(n) +
                           " rows.";
            return result;
        }
        for (std::int64_t f = 0; f < k; ++f) {
            // Positions in the kept order, end exclusive. With the same numbers, fold 1 trains on
            // 0-14 and tests on 20-39, and fold 4 trains on 0-74 and tests on 80-99, the last kept
            // row.
            const std::int64_t testStart = n - k * m + f * m;
            const std::int64_t trainEnd = testStart - sep;
            // A trainRows limit makes the train part a window that slides along with the test.
            // With 0, or a limit that reaches past the start, it begins at the first kept row and
            // grows from fold to fold.
            const std::int64_t trainStart = options.trainRows > 0 && options.trainRows < trainEnd
                                                ? trainEnd - options.trainRows
                                                : 0;
            const std::string fold = "fold" + std::to_string(f + 1);
            result.folds.push_back(PartOf(kept, trainStart, trainEnd, fold + "-train"));
            result.folds.push_back(PartOf(kept, testStart, testStart + m, fold + "-test"));
        }
        for (std::size_t i = 0; i < 3; ++i)
            result.parts[i].name = kSplitPartNames[i];
        return result;
    }

    // Both modes reduce to three counts. Kept rows are visited in ascending order, so handing them
    // out by count gives the same parts as comparing each row again.
    std::int32_t counts[3] = {0, 0, 0};
    // Here the limits are row numbers of the table, not positions among the kept rows. With
    // firstRows 101 and 151, row 100 is train, 101 validation and 151 test.
    if (options.byRows) {
        for (const RowRange& range : kept)
            for (std::int32_t r = range.first; r <= range.last; ++r)
                ++counts[r < options.firstRows[0] ? 0 : (r < options.firstRows[1] ? 1 : 2)];
    } else {
        // The small addend keeps a product that lands just below a whole number from losing a row:
        // 100 * 0.29 evaluates to slightly under 29 and would otherwise give 28.
        counts[0] = static_cast<std::int32_t>(std::floor(keptRows * options.fractions[0] + 1e-9));
        counts[1] = static_cast<std::int32_t>(std::floor(keptRows * options.fractions[1] + 1e-9));
        // The shares may add up to slightly more than 1 within the accepted tolerance, so the
        // counts are capped to keep the remainder from going negative.
        counts[0] = std::min(counts[0], keptRows);
        counts[1] = std::min(counts[1], keptRows - counts[0]);
        // A zero test share gives the validation part the rounding rest.
        if (options.fractions[2] == 0.0) counts[1] = keptRows - counts[0];
    }
    // The test part takes whatever rounding down left over, so no kept row is lost: 10 rows at
    // 0.7, 0.15 and 0.15 give 7, 1 and 2.
    counts[2] = keptRows - counts[0] - counts[1];

    int part = 0;
    std::int32_t inPart = 0;
    for (const RowRange& range : kept) {
        for (std::int32_t r = range.first; r <= range.last; ++r) {
            // A loop rather than a single step, because a part with a count of 0 has to be passed
            // over at once. The last part takes all that remains.
            while (part < 2 && inPart >= counts[part]) {
                ++part;
                inPart = 0;
            }
            AddRow(result.parts[static_cast<std::size_t>(part)], r);
            ++inPart;
        }
    }
    for (std::size_t i = 0; i < 3; ++i)
        result.parts[i].name = kSplitPartNames[i];
    // The purge at the end of a part a later part follows, the embargo at
    // the start of a part that follows another.
    for (std::size_t i = 0; i < 3; ++i) {
        // Parts before i are already trimmed at this point and parts after it are not. A train
        // part that its gap emptied therefore causes no embargo on the next part. With 70, 15 and
        // 15 rows, gap 5 and embargo 2, the parts end up with 65, 8 and 13 rows.
        bool later = false, earlier = false;
        for (std::size_t k = i + 1; k < 3; ++k)
            later = later || result.parts[k].rows > 0;
        for (std::size_t k = 0; k < i; ++k)
            earlier = earlier || result.parts[k].rows > 0;
        if (earlier && result.embargo > 0) TrimStart(result.parts[i], result.embargo);
        if (later && result.gap > 0) TrimEnd(result.parts[i], result.gap);
    }
    return result;
}

// Puts the part's name between stem and extension, so the three files lie beside the chosen path
// and keep its type.
std::array<std::filesystem::path, 3> SplitPaths(const std::filesystem::path& path) {
    std::array<std::filesystem::path, 3> out;
    const std::string stem = path.stem().string();
    const std::string ext = path.extension().string();
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = path.parent_path() / (stem + "-" + kSplitPartNames[i] + ext);
    return out;
}

std::filesystem::path SplitPartPath(const std::filesystem::path& path, std::string_view part,
                                    std::string_view suffix, std::string_view ext) {
    // The path out/data.csv with part "fold1-train", suffix "X" and ext ".npy" gives
    // out/data-fold1-train-X.npy. Without an ext the path's own extension stays.
    std::string name = path.stem().string() + "-" + std::string(part);
    if (!suffix.empty()) name += "-" + std::string(suffix);
    name += ext.empty() ? path.extension().string() : std::string(ext);
    return path.parent_path() / name;
}

std::filesystem::path SplitMetadataPath(const std::filesystem::path& path) {
    return path.parent_path() / (path.stem().string() + ".split.json");
}

std::string SplitSummary(const SplitResult& split) {
    if (!split.error.empty()) return split.error;
    std::string out;
    const auto sets = split.Sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SplitPart& p = *sets[i];
        // An even index starts a new fold, so folds are set apart by semicolons and the two parts
        // of a fold by a comma.
        if (i) out += split.WalkForward() && i % 2 == 0 ? "; " : ", ";
        out += p.name;
        if (p.rows == 0) {
            out += " no rows";
        } else {
            // The numbers in brackets are the first and last table rows. The count can be smaller
            // than that span when rows in between were left out.
            out += " " + std::to_string(p.rows) + " rows (" + std::to_string(p.firstRow) + "-" +
                   std::to_string(p.lastRow) + ")";
        }
    }
    if (split.dropped) out += "; " + std::to_string(split.dropped) + " warm-up rows left out";
    if (split.gap > 0 || split.embargo > 0) {
        out += "; gap " + std::to_string(split.gap) + " rows";
        if (split.embargo > 0) out += " and embargo " + std::to_string(split.embargo) + " rows";
        out += " at each boundary";
    }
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
    // lstat does not follow links, so a link is judged as itself. A missing path or a directory
    // gives false and is left alone.
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

} // namespace

// Works in three stages: complete every file, commit them in order, then remove stale ones. A
// failure in the first stage changes no file of the set, while a later one can leave it partly
// replaced, and the message then lists what was written.
bool WriteSplit(const Workbook& workbook, const WriteOptions& options, const SplitResult& split,
                const std::filesystem::path& path, Messages& messages, SplitFiles* files,
                const SplitArrays* arrays) {
    SplitFiles local;
    // Filled as the work proceeds, so after a failure the caller can still see which files were
    // replaced or removed. It is cleared first, even when the split carries an error.
    SplitFiles& done = files ? *files : local;
    done = {};
    if (!split.error.empty()) {
        messages.Inform(split.error);
        return false;
    }
    WaitScope wait(messages);
    WriteOptions each = options;
    const bool npy = arrays && arrays->npy;
    const FileTypeInfo& type = WriterTypeOf(options.outputType);
    // Asked once, before any part is written, so that the answer holds for all of them. The
    // question is skipped for arrays, when combining is already chosen, or when the table lacks a
    // date or a time column.
    if (!npy && type.combinesDateTime && !each.combine && workbook.roles[kRoleDate] >= 0 &&
        workbook.roles[kRoleTime] >= 0)
        each.combine = messages.Ask(kCombineQuestion, Buttons::YesNo) == Answer::Yes;

    // Every file of the set, in order: the parts (each as its arrays), then
    // the metadata.
    struct Output {
        std::filesystem::path path;
        std::function<bool(AtomicFile&, std::string&)> write;
    };
    // The stored writers run only after the loop that builds them, so what they capture by
    // reference, such as the parts, each and arr, must live until all outputs are written.
    std::vector<Output> outputs;
    std::vector<std::filesystem::path> stale;
    SplitArrays plain;
    const SplitArrays& arr = arrays ? *arrays : plain;
    std::vector<FoldScales> scales;
    try {
        scales = FitSplitScales(workbook, split, arr);
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to write the file.  The file was not saved.");
        return false;
    }
    const auto sets = split.Sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SplitPart& part = *sets[i];
        // Maps a part to its fold's scalers: in a walk-forward split parts 0 and 1 use entry 0,
        // and parts 2 and 3 use entry 1. The three parts of a plain split all share entry 0. Null
        // means no scaling.
        const FoldScales* fold =
            scales.empty()
                ? nullptr
                : &scales[std::min(i / (split.WalkForward() ? 2 : 3), scales.size() - 1)];
        std::vector<
            std::pair<std::filesystem::path, std::function<bool(AtomicFile&, std::string&)>>>
            partFiles;
        if (npy) {
            // The returned writer outlives this pass of the loop, so fold and which are captured
            // by value. The reference to part stays valid because it is bound to an element of
            // split.
            auto array = [&, fold](NpyArray which) {
                return [&workbook, &part, &arr, which, fold](AtomicFile& f, std::string& e) {
                    return WriteNpyArray(f, workbook, part, arr, which, fold, e);
                };
            };
            partFiles.emplace_back(SplitPartPath(path, part.name, "X", ".npy"), array(NpyArray::X));
            if (!arr.y.empty())
                partFiles.emplace_back(SplitPartPath(path, part.name, "y", ".npy"),
                                       array(NpyArray::Y));
            if (workbook.roles[kRoleDate] >= 0)
                partFiles.emplace_back(SplitPartPath(path, part.name, "dates", ".npy"),
                                       array(NpyArray::Dates));
        } else {
            partFiles.emplace_back(
                SplitPartPath(path, part.name),
                [&workbook, &part, &each, &messages, fold](AtomicFile& f, std::string& e) {
                    // A copy for each part, because rows differs from part to part while each is
                    // shared by all the writers.
                    WriteOptions o = each;
                    if (!fold) {
                        o.rows = &part.ranges;
                        return WriteWorkbookInto(f, workbook, o, messages, e);
                    }
                    // Scaled: a copy of the part's rows, one part at a time.
                    const auto scaled = ScaledPartCopy(workbook, part, *fold);
                    // The copy holds just this part's rows, so o.rows is not set to the part's
                    // ranges: those number rows of the full table and would pick the wrong ones
                    // here.
                    return WriteWorkbookInto(f, *scaled, o, messages, e);
                });
        }
        // A CSV part's note on its columns is a file of the set as well.
        if (!npy && type.noteBeside && options.lookAheadNote)
            partFiles.emplace_back(ColumnsSidecarPath(SplitPartPath(path, part.name)),
                                   [&workbook](AtomicFile& f, std::string& e) {
                                       return f.Write(ColumnsJson(workbook), &e);
                                   });
        // A part without rows is not written. Its names are remembered instead, so that a file
        // from an earlier export cannot pass for a part of the new set.
        for (auto& [p, w] : partFiles) {
            if (part.rows == 0)
                stale.push_back(p);
            else
                outputs.push_back(Output{p, std::move(w)});
        }
        // An empty part's earlier note goes with its file.
        if (part.rows == 0 && !npy)
            stale.push_back(ColumnsSidecarPath(SplitPartPath(path, part.name)));
    }
    const std::filesystem::path metadata = SplitMetadataPath(path);
    // Queued last, so the metadata is committed only after all the data files it describes are in
    // place.
    outputs.push_back(
        Output{metadata, [&](AtomicFile& f, std::string& e) {
                   return f.Write(SplitMetadataText(workbook, split, arr, scales, path, npy), &e);
               }});

    const std::string unchanged = "  No file of the set was changed.";
    // Holds every finished file until the whole set is ready, since Commit is called only in the
    // second loop.
    std::vector<std::unique_ptr<AtomicFile>> pending;
    std::string error;
    // Every file complete beside its name first; nothing is replaced yet.
    for (const Output& out : outputs) {
        pending.push_back(std::make_unique<AtomicFile>());
        AtomicFile& file = *pending.back();
        bool written = false;
        error.clear();
        // An existing target without write permission is refused up front. Replacing a file by
        // renaming depends on the directory's permission, so the file's own protection would not
        // stop it.
        if (::access(out.path.c_str(), F_OK) == 0 && ::access(out.path.c_str(), W_OK) != 0) {
            error = UnwritableError();
        } else {
            try {
                // The steps stop at the first failure, which leaves its reason in error for the
                // message below.
                written =
                    file.Open(out.path, &error) && out.write(file, error) && file.Finish(&error);
            } catch (const std::bad_alloc&) {
                messages.Inform("Not enough memory to write the file.  The file was not saved.");
                return false;
            }
        }
        if (!written) {
            // A cancelled export ends without a message, because the user asked for it.
            if (ProgressCancelled()) return false;
            if (error.empty()) error = "the file could not be made";
            messages.Inform(SaveFailureMessage(out.path, error) + unchanged);
            return false;
        }
    }
    // Then all in place, in order.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // Files committed before a failure stay replaced, as there is no way back to the old ones
        // from here.
        if (!pending[i]->Commit(&error)) {
            std::vector<std::filesystem::path> left;
            // Starts at i, not i + 1, because the file whose commit failed also still has its old
            // content.
            for (std::size_t k = i; k < outputs.size(); ++k)
                left.push_back(outputs[k].path);
            std::string text = SaveFailureMessage(outputs[i].path, error);
            if (done.written.empty())
                text += unchanged;
            else
                text += "\nWritten: " + NameList(done.written) + ".  Unchanged: " + NameList(left) +
                        ".";
            messages.Inform(text);
            return false;
        }
        done.written.push_back(outputs[i].path);
    }
    // Runs only once all new files are in place, so a failed export never costs the user an old
    // part.
    for (const std::filesystem::path& p : stale) {
        // A path can be listed twice, as the column note of an empty part may be. The second time
        // it no longer exists and is passed over.
        if (!IsStalePart(p)) continue;
        // The export counts as failed when a stale file stays, even though all the new files have
        // been written.
        if (::unlink(p.c_str()) != 0) {
            messages.Inform("Error - The earlier file " + p.string() +
                            " of this set could not be removed (" + std::strerror(errno) +
                            ").\nWritten: " + NameList(done.written) + ".");
            return false;
        }
        done.removed.push_back(p);
    }
    return true;
}

// Meant for the SplitFiles that a successful WriteSplit filled in. The removal sentence appears
// only when an old file was really deleted.
std::string SplitDoneMessage(const SplitResult& split, const SplitFiles& files) {
    std::string text = SplitSummary(split) + "\nWritten: " + NameList(files.written) + ".";
    if (!files.removed.empty())
        text += "  Removed (its part has no rows now): " + NameList(files.removed) + ".";
    return text;
}

} // namespace tavo
