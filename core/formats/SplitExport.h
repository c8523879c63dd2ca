#pragma once
// Export for training: the table written as three files (train, validation,
// test) by consecutive row ranges in time order, never shuffled, with the
// choice to drop the warm-up rows where a chosen column is "empty"; or as
// walk-forward folds of a train and a test part each. Between consecutive
// parts a gap of rows is left out, so that no row of a part has a label
// computed from a later part's rows.

#include "formats/TextWriter.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

struct SplitOptions {
    // Fractions of the rows kept, in time order; or, when byRows, the grid
    // rows where the validation and the test parts start.
    bool byRows = false;
    std::array<double, 3> fractions = {0.70, 0.15, 0.15};
    std::array<std::int32_t, 2> firstRows = {0, 0};
    bool dropWarmUp = false;
    // The grid columns whose "empty" cells make a warm-up row; empty means
    // every column in use.
    std::vector<std::int32_t> columns;
    // Rows left out at the end of a part that a later part follows (the
    // purge); -1: the largest horizon of a look-ahead column of the table.
    std::int32_t gap = -1;
    // Rows left out at the start of a part that follows another.
    std::int32_t embargo = 0;
    // Walk-forward folds in place of the three parts (0: none): each fold's
    // test part holds testRows rows (0: rows / (folds + 1)), the folds'
    // tests end at the last row, and each train part ends gap + embargo
    // rows before its test, starting at the first row or, with trainRows,
    // that many rows back.
    std::int32_t folds = 0;
    std::int32_t trainRows = 0;
    std::int32_t testRows = 0;
};

// The grid rows of one part, in order.
struct SplitPart {
    std::string name; // "train", or "fold2-test" for a fold
    std::vector<RowRange> ranges;
    std::int32_t rows = 0;
    std::int32_t firstRow = 0, lastRow = 0; // grid rows; 0 when the part is empty
};

struct SplitResult {
    std::array<SplitPart, 3> parts;
    // Walk-forward: fold1-train, fold1-test, fold2-train, ...
    std::vector<SplitPart> folds;
    std::int32_t dropped = 0; // warm-up rows left out
    std::int32_t gap = 0, embargo = 0;
    // A plan that cannot be made (too few rows for the folds): why.
    std::string error;

    bool WalkForward() const { return !folds.empty(); }
    // The parts in the order their files are written.
    std::vector<const SplitPart*> Sets() const;
};

inline constexpr const char* kSplitPartNames[3] = {"train", "validation", "test"};

// Whether the options make sense: fractions from 0 to 1 adding up to 1 (to
// within a millionth), or first rows from 1 with the test part starting at
// or after the validation part. The message says why not.
bool CheckSplitOptions(const SplitOptions& options, std::string& message);

// The largest horizon of the look-ahead columns among `columns` (every
// column in use when empty): the gap that keeps labels inside their part.
std::int32_t DefaultSplitGap(const Workbook& workbook, const std::vector<std::int32_t>& columns);

// Splits data rows 1 .. LastDatedRow, leaving out the rows without any value
// (the writers leave them out too). Fractions are taken of the rows kept;
// the first two parts are rounded down, the test part takes what remains
// (the validation part when the test share is 0).
SplitResult PlanSplit(const Workbook& workbook, const SplitOptions& options);

// The three file names beside `path`: NAME-train.EXT and so on.
std::array<std::filesystem::path, 3> SplitPaths(const std::filesystem::path& path);
// The file of one part: NAME-PART.EXT (with suffix, NAME-PART-SUFFIX.EXT).
std::filesystem::path SplitPartPath(const std::filesystem::path& path, std::string_view part,
                                    std::string_view suffix = {}, std::string_view ext = {});
// The export's metadata file: NAME.split.json.
std::filesystem::path SplitMetadataPath(const std::filesystem::path& path);

// The one-line summary of a split.
std::string SplitSummary(const SplitResult& split);

// The files a split export changed, in part order.
struct SplitFiles {
    std::vector<std::filesystem::path> written;
    std::vector<std::filesystem::path> removed; // earlier parts of a share now empty
};

// Writes the parts that have rows with the writer of the output type, as
// one set: each to a temporary file beside its name, all put in place only
// when every one is complete, so that a failure leaves every earlier file
// of the set as it was. A part without rows writes no file, and an earlier
// file under its name (of an export with other shares) is removed, since
// its rows would overlap the new parts. False when a write failed
// (reported, naming what changed); `files` lists what did change.
struct SplitArrays;
bool WriteSplit(const Workbook& workbook, const WriteOptions& options, const SplitResult& split,
                const std::filesystem::path& path, Messages& messages, SplitFiles* files = nullptr,
                const SplitArrays* arrays = nullptr);

// The summary line, and on a second line the files the export changed.
std::string SplitDoneMessage(const SplitResult& split, const SplitFiles& files);

} // namespace tavo
