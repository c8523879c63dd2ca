#pragma once
// Model-ready outputs of a split export: each part as NumPy .npy arrays
// (features X, labels y, dates), optionally windowed, and scaling whose
// statistics come from the train part (of each fold) alone.

#include "formats/SplitExport.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class AtomicFile;

enum class ScaleKind { None, ZScore, MinMax, MinMaxSymmetric, Robust };

std::string_view ScaleKindName(ScaleKind kind);
std::optional<ScaleKind> ScaleKindNamed(std::string_view name);

struct SplitArrays {
    bool npy = false;                      // .npy arrays in place of text files (a text file's
                                           // scaled part is a scaled copy of its rows)
    bool float64 = false;                  // X as float64 (else float32)
    std::int32_t window = 0;               // rows per sample of a windowed X; 0: one row a sample
    std::vector<std::int32_t> features, y; // grid columns
    ScaleKind scale = ScaleKind::None;
    std::vector<std::int32_t> scaleColumns; // empty: every feature
};

// One column's statistics over the rows of a train part; a value x is
// scaled to (x - center) / spread.
struct ScaleStats {
    std::int32_t column = 0;
    std::int64_t count = 0; // values (missing cells are not counted)
    double mean = 0, std = 0, min = 0, max = 0, median = 0, q25 = 0, q75 = 0;
    double center = 0, spread = 1;
    bool usable = false; // values and a spread above 0
};

// The scalers of the train part that the parts of a fold (or of the
// three-part split) are scaled with.
struct FoldScales {
    std::string from; // the train part's name
    std::vector<ScaleStats> columns;
};

// A cell as a number: NaN for a missing cell or a text that is none.
double CellNumber(std::string_view cell);
// A date cell (the forms DateOfCell reads) as days since 1970-01-01;
// nothing when it is none.
std::optional<std::int64_t> CellDays(std::string_view cell);
inline constexpr std::int64_t kNotADate = std::numeric_limits<std::int64_t>::min();

ScaleStats FitScale(const Workbook& workbook, std::int32_t column, const SplitPart& part,
                    ScaleKind kind);
// The scalers of every fold, in fold order (one for a three-part split);
// none without scaling.
std::vector<FoldScales> FitSplitScales(const Workbook& workbook, const SplitResult& split,
                                       const SplitArrays& arrays);
// The columns whose train statistics cannot scale, as "B close (fold1-train)", or empty.
std::string UnscaledColumns(const Workbook& workbook, const std::vector<FoldScales>& scales);

// The rows of a part as a workbook of their own, the scaled columns'
// values (x - center) / spread as the shortest text that reads back to the
// same float: what a text writer writes for a scaled part.
std::unique_ptr<Workbook> ScaledPartCopy(const Workbook& workbook, const SplitPart& part,
                                         const FoldScales& scales);

// The header of a version 1.0 .npy file (magic, version, length, the
// dictionary padded to a multiple of 64 bytes).
std::string NpyHeader(std::string_view descr, const std::vector<std::int64_t>& shape);

// Samples of a part: its rows, or with a window the windows that fit in
// one run of consecutive rows.
std::int64_t PartSamples(const SplitPart& part, std::int32_t window);

enum class NpyArray { X, Y, Dates };
// Writes one array of a part to file, in blocks. scales: the part's
// fold's scalers, or null.
bool WriteNpyArray(AtomicFile& file, const Workbook& workbook, const SplitPart& part,
                   const SplitArrays& arrays, NpyArray which, const FoldScales* scales,
                   std::string& error);

} // namespace tavo
