/*
 * Fits column scales on the training rows of a split and writes the parts out, either as a scaled
 * copy of the workbook or as NumPy arrays. FitSplitScales runs first and gives one set of scales
 * per training part; ScaledPartCopy and WriteNpyArray then apply a set to the part they are given.
 * Cells are text, so values pass through CellNumber, where NaN stands for anything that is not a
 * finite number. Array bytes go through BlockWriter, which overlaps reading cells with writing to
 * disk.
 */
#include "formats/SplitArrays.h"

#include "support/AtomicFile.h"
#include "support/Calendar.h"
#include "support/DateCell.h"
#include "support/Progress.h"
#include "support/TextCase.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <thread>

namespace tavo {
namespace {

// numpy's default percentile: linear between the closest ranks.
double Quantile(const std::vector<double>& sorted, double q) {
    // The input must be sorted and not empty. For 1, 2, 3, 4 and q 0.25 the position is 0.75,
    // between ranks 0 and 1, which gives 1.75. Capping hi keeps q 1, or a single value, inside the
    // vector.
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Appends to a file in large blocks. A full block is written by a thread
// of its own while the next one fills, so that reading the cells and the
// writes overlap; two blocks are all it holds.
class BlockWriter {
public:
    BlockWriter(AtomicFile& file, std::string& error) : file_(file), error_(error) {
        filling_.reserve(kBlock);
    }
    // An early return can leave the thread running; destroying a joinable std::thread would end
    // the program, and the thread still uses the members.
    ~BlockWriter() { Wait(); }
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    bool Put(const void* bytes, std::size_t n) {
        // The block is handed over before it would overflow, so one Put stays in one piece. A
        // piece larger than a whole block makes the string grow.
        if (filling_.size() + n > kBlock && !Hand()) return false;
        filling_.append(static_cast<const char*>(bytes), n);
        return true;
    }
    // Must be the last call: Hand merely starts the final write, and the second wait gets its
    // result.
    bool Flush() {
        if (!Hand()) return false;
        return Wait();
    }

private:
    static constexpr std::size_t kBlock = std::size_t{8} << 20;

    // The block being written is done: its result.
    bool Wait() {
        // After the join the thread no longer touches ok_, writing_ or the error, so they can be
        // read and reused here.
        if (writer_.joinable()) writer_.join();
        return ok_;
    }
    bool Hand() {
        // A failed write sticks, because no further thread is started to set ok_ again. A cancel
        // also returns false but leaves the error text alone.
        if (!Wait() || ProgressCancelled()) return false;
        if (filling_.empty()) return true;
        std::swap(filling_, writing_);
        filling_.clear();
        // The buffers trade places, and the first time round the one coming back has not been
        // reserved yet.
        if (filling_.capacity() < kBlock) filling_.reserve(kBlock);
        writer_ = std::thread([this] {
            ok_ = file_.Write(writing_, &error_);
            if (ok_) file_.StartWriteBack();
        });
        return true;
    }

    AtomicFile& file_;
    std::string& error_;
    std::string filling_, writing_;
    std::thread writer_;
    bool ok_ = true;
};

// Null means the values are written as they are: there are no scales, the column is not among
// them, or its scale is not usable.
const ScaleStats* ScaleOf(const FoldScales* scales, std::int32_t column) {
    if (!scales) return nullptr;
    for (const ScaleStats& s : scales->columns)
        if (s.column == column) return s.usable ? &s : nullptr;
    return nullptr;
}

} // namespace

std::string_view ScaleKindName(ScaleKind kind) {
    switch (kind) {
    case ScaleKind::None:
        return "none";
    case ScaleKind::ZScore:
        return "zscore";
    case ScaleKind::MinMax:
        return "minmax";
    case ScaleKind::MinMaxSymmetric:
        return "minmax-symmetric";
    case ScaleKind::Robust:
        return "robust";
    }
    return "none";
}

// "none" is not accepted as a name here and gives no value, just as an unknown word does.
std::optional<ScaleKind> ScaleKindNamed(std::string_view name) {
    for (ScaleKind k :
         {ScaleKind::ZScore, ScaleKind::MinMax, ScaleKind::MinMaxSymmetric, ScaleKind::Robust})
        if (ScaleKindName(k) == name) return k;
    return std::nullopt;
}

double CellNumber(std::string_view cell) {
    const std::string_view t = TrimBlanks(cell);
    if (IsMissing(t)) return std::nan("");
    double v = 0;
    // from_chars does not take a leading plus, so it is skipped: "+1.5" reads as 1.5.
    const char* begin = t.data() + (t.front() == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, t.data() + t.size(), v);
    // The whole text must be used up, so "12abc" is NaN rather than 12; infinities become NaN too.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
        return std::nan("");
    return v;
}

std::optional<std::int64_t> CellDays(std::string_view cell) {
    const std::optional<CalendarDate> date = DateOfCell(cell);
    if (!date) return std::nullopt;
    return DaysSince1970(*date);
}

ScaleStats FitScale(const Workbook& wb, std::int32_t column, const SplitPart& part,
                    ScaleKind kind) {
    ScaleStats s;
    s.column = column;
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(part.rows));
    for (const RowRange& r : part.ranges)
        for (std::int32_t row = r.first; row <= r.last; ++row) {
            const double v = CellNumber(wb.data.ShowCell(row, column).Text());
            // Missing cells are left out of the fit instead of counting as zero.
            if (!std::isnan(v)) values.push_back(v);
        }
    s.count = static_cast<std::int64_t>(values.size());
    // Without any values the mean and quartiles have no meaning, so nothing beyond column and
    // count is filled in.
    if (values.empty()) return s;
    double sum = 0;
    for (double v : values)
        sum += v;
    s.mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (double v : values)
        squares += (v - s.mean) * (v - s.mean);
    // This is the population form, dividing by n: for 2 and 4 the mean is 3, the squares add up to
    // 2 and the result is 1.
    s.std = std::sqrt(squares / static_cast<double>(values.size()));
    // The extremes and the Quantile calls below rely on this order.
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    s.median = Quantile(values, 0.5);
    s.q25 = Quantile(values, 0.25);
    s.q75 = Quantile(values, 0.75);
    switch (kind) {
    case ScaleKind::ZScore:
        s.center = s.mean;
        s.spread = s.std;
        break;
    case ScaleKind::MinMax:
        s.center = s.min;
        s.spread = s.max - s.min;
        break;
    case ScaleKind::MinMaxSymmetric:
        // Each end is halved before adding, so that two very large values cannot overflow. With 10
        // and 20 the center is 15 and the spread 5, which maps the range to -1 .. 1.
        s.center = s.min / 2 + s.max / 2;
        s.spread = (s.max - s.min) / 2;
        break;
    case ScaleKind::Robust:
        s.center = s.median;
        s.spread = s.q75 - s.q25;
        break;
    case ScaleKind::None:
        s.center = 0;
        s.spread = 1;
        break;
    }
    // A constant column has spread 0 and would divide by zero, so it is marked here and ScaleOf
    // passes it over.
    s.usable = std::isfinite(s.spread) && s.spread > 0;
    return s;
}

std::vector<FoldScales> FitSplitScales(const Workbook& wb, const SplitResult& split,
                                       const SplitArrays& arrays) {
    std::vector<FoldScales> out;
    if (arrays.scale == ScaleKind::None) return out;
    // An empty list of scale columns means all the features.
    const std::vector<std::int32_t>& columns =
        arrays.scaleColumns.empty() ? arrays.features : arrays.scaleColumns;
    std::vector<const SplitPart*> trains;
    // In a walk-forward split the folds at 0, 2, 4 and so on are fitted and those between are not,
    // so result k belongs to fold 2k. Otherwise the first part alone is fitted.
    if (split.WalkForward())
        for (std::size_t i = 0; i < split.folds.size(); i += 2)
            trains.push_back(&split.folds[i]);
    else
        trains.push_back(&split.parts[0]);
    for (const SplitPart* train : trains) {
        FoldScales fold;
        fold.from = train->name;
        for (std::int32_t c : columns)
            fold.columns.push_back(FitScale(wb, c, *train, arrays.scale));
        out.push_back(std::move(fold));
    }
    return out;
}

std::string UnscaledColumns(const Workbook& wb, const std::vector<FoldScales>& scales) {
    std::string out;
    for (const FoldScales& fold : scales)
        for (const ScaleStats& s : fold.columns) {
            // Lists the columns that ScaleOf will leave unscaled, each with the part it was fitted
            // on.
            if (s.usable) continue;
            if (!out.empty()) out += ", ";
            out += ColumnLetters(s.column) + " " +
                   std::string(TrimBlanks(wb.data.Cell(0, s.column))) + " (" + fold.from + ")";
        }
    return out;
}

std::unique_ptr<Workbook> ScaledPartCopy(const Workbook& wb, const SplitPart& part,
                                         const FoldScales& scales) {
    auto copy = std::make_unique<Workbook>();
    copy->InitialUpdate(nullptr);
    copy->fileType = wb.fileType;
    copy->title = wb.title;
    copy->fileName = wb.fileName;
    copy->roles = wb.roles;
    copy->header.SetRows(wb.header.Rows());
    copy->header.SetCols(wb.header.Cols());
    for (std::int32_t r = 0; r < wb.header.Rows(); ++r)
        for (std::int32_t c = 0; c < wb.header.Cols(); ++c)
            copy->header.SetCell(r, c, wb.header.Cell(r, c));
    // Row 0 holds the column names, hence one row more than the part has.
    copy->data.SetRows(part.rows + 1);
    copy->data.SetCols(std::max(wb.data.Cols(), wb.lastUsedColumn + 1));
    copy->SyncCounts();
    // Set after the sync, so that the source's value is the one that stays.
    copy->lastUsedColumn = wb.lastUsedColumn;
    for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c) {
        copy->data.SetCell(0, c, wb.data.Cell(0, c));
        // The look-ahead marks go with the column, since its values still come from the same rows.
        copy->data.SetColumnLooksAhead(c, wb.data.ColumnLooksAhead(c),
                                       wb.data.ColumnLookAheadRows(c));
        const ScaleStats* scale = ScaleOf(&scales, c);
        // Runs on across the ranges and closes the gaps: ranges 2..4 and 8..9 fill rows 1 to 5.
        // The part's row count has to equal the sum of its ranges.
        std::int32_t at = 1;
        char text[32];
        for (const RowRange& r : part.ranges)
            for (std::int32_t row = r.first; row <= r.last; ++row, ++at) {
                const ShownCell shown = wb.data.ShowCell(row, c);
                const std::string_view cell = shown.Text();
                const double v = scale ? CellNumber(cell) : 0;
                // Text and missing cells are copied unchanged even in a scaled column.
                if (!scale || std::isnan(v)) {
                    copy->data.SetCell(at, c, cell);
                    continue;
                }
                const float f = static_cast<float>((v - scale->center) / scale->spread);
                // Without a precision to_chars gives the shortest text that reads back as the same
                // float, which fits easily in 32 characters.
                const auto end = std::to_chars(text, text + sizeof text, f).ptr;
                copy->data.SetCell(at, c,
                                   std::string_view(text, static_cast<std::size_t>(end - text)));
            }
    }
    return copy;
}

std::string NpyHeader(std::string_view descr, const std::vector<std::int64_t>& shape) {
    std::string dict = "{'descr': '" + std::string(descr) + "', 'fortran_order': False, 'shape': (";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        dict += std::to_string(shape[i]);
        // Python needs the comma in a tuple of one: 5 becomes (5,) while 5 and 3 become (5, 3).
        if (shape.size() == 1 || i + 1 < shape.size()) dict += ",";
        if (i + 1 < shape.size()) dict += " ";
    }
    dict += "), }";
    const std::size_t prefix = 10; // magic, version, 2-byte length
    std::size_t total = prefix + dict.size() + 1;
    // Magic, dict, padding and newline together must fill a multiple of 64 bytes. A dict of 61
    // characters makes 72, raised to 128, so 56 blanks are added before the newline.
    total = (total + 63) / 64 * 64;
    dict.append(total - prefix - dict.size() - 1, ' ');
    dict += '\n';
    std::string out = "\x93NUMPY";
    out += '\x01';
    // Appended as a char, because a string literal would end at the zero byte.
    out += '\x00';
    // The length goes low byte first and includes the padding and newline.
    out += static_cast<char>(dict.size() & 0xFF);
    out += static_cast<char>((dict.size() >> 8) & 0xFF);
    return out + dict;
}

std::int64_t PartSamples(const SplitPart& part, std::int32_t window) {
    if (window <= 1) return part.rows;
    std::int64_t n = 0;
    for (const RowRange& r : part.ranges)
        n += std::max<std::int64_t>(0, std::int64_t{r.last} - r.first + 1 - window + 1);
    return n;
}

// Writes the header and then the values, without committing the file. The shape is fixed before
// any cell is read, so the loops below must produce exactly the count PartSamples gives; cells
// that cannot be read are therefore written as NaN or kNotADate, not skipped.
bool WriteNpyArray(AtomicFile& file, const Workbook& wb, const SplitPart& part,
                   const SplitArrays& arrays, NpyArray which, const FoldScales* scales,
                   std::string& error) {
    const std::int32_t window = std::max(arrays.window, 1);
    const std::int64_t samples = PartSamples(part, window);
    const std::vector<std::int32_t>& columns = which == NpyArray::Y ? arrays.y : arrays.features;
    const auto width = static_cast<std::int64_t>(columns.size());
    std::vector<std::int64_t> shape = {samples};
    std::string descr;
    if (which == NpyArray::Dates) {
        descr = "<M8[D]";
    } else if (which == NpyArray::Y) {
        descr = "<f4";
        if (width != 1) shape.push_back(width);
    } else {
        descr = arrays.float64 ? "<f8" : "<f4";
        // Window 0 and window 1 take the same samples, but 1 keeps its own axis: (samples, 1,
        // width) against (samples, width).
        if (arrays.window > 0) shape.push_back(window);
        shape.push_back(width);
    }
    if (!file.Write(NpyHeader(descr, shape), &error)) return false;
    BlockWriter out(file, error);

    // With window 3 the range 10..14 gives rows 12, 13 and 14, matching the three windows that end
    // there. The row is 64 bits wide so that stepping past the last one cannot overflow.
    if (which != NpyArray::X) {
        // One value (or row of labels) per sample: its last row.
        for (const RowRange& r : part.ranges)
            for (std::int64_t row = std::int64_t{r.first} + window - 1; row <= r.last; ++row) {
                const auto gridRow = static_cast<std::int32_t>(row);
                if (which == NpyArray::Dates) {
                    const auto d =
                        CellDays(wb.data.ShowCell(gridRow, wb.roles[kRoleDate] + 1).Text());
                    const std::int64_t v = d ? *d : kNotADate;
                    if (!out.Put(&v, sizeof v)) return false;
                } else {
                    for (std::int32_t c : columns) {
                        // Labels are written unscaled, whatever scales were passed.
                        const float v =
                            static_cast<float>(CellNumber(wb.data.ShowCell(gridRow, c).Text()));
                        if (!out.Put(&v, sizeof v)) return false;
                    }
                }
            }
        return out.Flush();
    }

    // The features, in blocks of rows; a window is a run of consecutive rows
    // of the block, so the rows a window needs are read once.
    std::vector<const ScaleStats*> scale;
    // Looked up once per column here rather than for every cell below.
    for (std::int32_t c : columns)
        scale.push_back(ScaleOf(scales, c));
    const std::size_t itemSize = arrays.float64 ? 8 : 4;
    constexpr std::int32_t kBlockRows = 4096;
    std::vector<char> block;
    for (const RowRange& r : part.ranges) {
        const std::int32_t length = r.last - r.first + 1;
        if (length < window) continue;
        for (std::int32_t start = 0; start + window <= length; start += kBlockRows) {
            // Samples starting at start .. last, reading rows start .. last + window - 1.
            const std::int32_t last = std::min(start + kBlockRows, length - window + 1) - 1;
            // With 5000 rows and window 10 there are 4991 samples. The first block takes 4096 of
            // them from 4105 rows, the second the other 895 from 904 rows, so the nine rows at the
            // seam are read by both.
            const std::int32_t rows = last - start + window;
            block.resize(static_cast<std::size_t>(rows) * columns.size() * itemSize);
            char* p = block.data();
            for (std::int32_t k = 0; k < rows; ++k) {
                const std::int32_t row = r.first + start + k;
                for (std::size_t j = 0; j < columns.size(); ++j) {
                    double v = CellNumber(wb.data.ShowCell(row, columns[j]).Text());
                    // Scaling is done in double and narrowed afterwards; NaN stays NaN.
                    if (scale[j]) v = (v - scale[j]->center) / scale[j]->spread;
                    if (arrays.float64) {
                        std::memcpy(p, &v, 8);
                    } else {
                        const float f = static_cast<float>(v);
                        std::memcpy(p, &f, 4);
                    }
                    p += itemSize;
                }
            }
            const std::size_t rowBytes = columns.size() * itemSize;
            // Without a window axis the rows are the samples, so the block goes out as it stands.
            if (arrays.window <= 0) {
                if (!out.Put(block.data(), block.size())) return false;
            } else {
                // Each window is a slice starting one row further on, so neighbouring samples
                // repeat all but one of their rows.
                for (std::int32_t s = 0; s <= last - start; ++s)
                    if (!out.Put(block.data() + static_cast<std::size_t>(s) * rowBytes,
                                 rowBytes * static_cast<std::size_t>(window)))
                        return false;
            }
        }
    }
    return out.Flush();
}

} // namespace tavo
