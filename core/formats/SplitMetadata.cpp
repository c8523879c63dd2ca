/*
 * Builds the JSON text that describes a split export and returns it as a string; no file is
 * written here. One function fills a single ordered object from top to bottom, taking column facts
 * from the workbook, row ranges from the split plan and fitted figures from the scales. The object
 * keeps insertion order, so the order of the assignments is the order of the keys in the text.
 * Array details appear only with npy, and scaling only when a scale kind is set.
 */
#include "formats/SplitMetadata.h"

#include "support/DateCell.h"
#include "support/Sha256.h"
#include "support/TextCase.h"
#include "workbook/Workbook.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tavo {
namespace {

using nlohmann::ordered_json;

// Indexed by role number, in step with wb.roles, so the order here must match the role constants.
constexpr const char* kRoleNames[8] = {"date", "time", "open", "high", "low", "close", "vol", "oi"};

// Null when no column has the date role, when the row is 0 or less, or when the cell does not
// parse as a date. Roles count columns from 0 and the grid from 1, hence the + 1.
ordered_json DateOf(const Workbook& wb, std::int32_t row) {
    if (wb.roles[kRoleDate] < 0 || row <= 0) return nullptr;
    const auto date = DateOfCell(wb.data.Cell(row, wb.roles[kRoleDate] + 1));
    if (!date) return nullptr;
    return IsoDateText(*date);
}

// JSON has no notation for NaN or infinity, so such a value becomes null.
ordered_json Number(double v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}

} // namespace

std::string SplitMetadataText(const Workbook& wb, const SplitResult& split,
                              const SplitArrays& arrays, const std::vector<FoldScales>& scales,
                              const std::filesystem::path& path, bool npy) {
    ordered_json j;
    j["program"] = kProgramVersion;
    const std::string recipe = wb.recipe.Text(path.parent_path());
    j["recipe"] = recipe;
    // The hash covers exactly the string stored under "recipe", so a reader can recompute it from
    // the decoded value.
    j["recipeSha256"] = Sha256Hex(recipe);

    auto contains = [](const std::vector<std::int32_t>& v, std::int32_t c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    ordered_json columns = ordered_json::array();
    for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c) {
        ordered_json col;
        col["column"] = c;
        col["letter"] = ColumnLetters(c);
        col["label"] = std::string(TrimBlanks(wb.data.Cell(0, c)));
        ordered_json role = nullptr;
        // There is no break: a column bound to several roles gets the name of the last one. Grid
        // column 5 matches a role that holds 4.
        for (int r = 0; r < 8; ++r)
            if (wb.roles[static_cast<std::size_t>(r)] == c - 1) role = kRoleNames[r];
        col["role"] = role;
        col["looksAhead"] = wb.data.ColumnLooksAhead(c);
        const std::int32_t h = wb.data.ColumnLookAheadRows(c);
        col["horizon"] = h > 0 ? ordered_json(h) : ordered_json(nullptr);
        // Features are looked up first, so a column in both lists is reported as "feature".
        if (npy)
            col["use"] = contains(arrays.features, c) ? "feature"
                         : contains(arrays.y, c)      ? "label"
                                                      : "none";
        columns.push_back(col);
    }
    j["columns"] = columns;

    ordered_json sp;
    sp["kind"] = split.WalkForward() ? "walk-forward" : "parts";
    sp["gap"] = split.gap;
    sp["embargo"] = split.embargo;
    sp["warmUpRowsLeftOut"] = split.dropped;
    // Each fold adds a train and a test part, so 6 entries make 3 folds.
    if (split.WalkForward()) sp["folds"] = split.folds.size() / 2;
    j["split"] = sp;

    ordered_json parts = ordered_json::array();
    const auto sets = split.Sets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SplitPart& p = *sets[i];
        ordered_json part;
        part["name"] = p.name;
        // Sets 0 and 1 give fold 1, sets 2 and 3 give fold 2.
        if (split.WalkForward()) part["fold"] = i / 2 + 1;
        part["rows"] = p.rows;
        // An empty part holds row 0, which is the label row in the grid; null keeps the two apart.
        part["firstRow"] = p.rows ? ordered_json(p.firstRow) : ordered_json(nullptr);
        part["lastRow"] = p.rows ? ordered_json(p.lastRow) : ordered_json(nullptr);
        part["firstDate"] = p.rows ? DateOf(wb, p.firstRow) : ordered_json(nullptr);
        part["lastDate"] = p.rows ? DateOf(wb, p.lastRow) : ordered_json(nullptr);
        ordered_json runs = ordered_json::array();
        for (const RowRange& r : p.ranges)
            runs.push_back({r.first, r.last});
        part["rowRuns"] = runs;
        // A window of 0 is counted as one row per sample, while "window" below is null for it.
        if (npy) part["samples"] = PartSamples(p, std::max(arrays.window, 1));
        parts.push_back(part);
    }
    j["parts"] = parts;

    if (npy) {
        ordered_json a;
        a["dtype"] = arrays.float64 ? "float64" : "float32";
        a["window"] = arrays.window > 0 ? ordered_json(arrays.window) : ordered_json(nullptr);
        a["features"] = arrays.features;
        a["y"] = arrays.y;
        a["missing"] = "NaN";
        j["arrays"] = a;
    }

    if (arrays.scale != ScaleKind::None) {
        ordered_json sc;
        sc["kind"] = ScaleKindName(arrays.scale);
        // Text for the reader of the file; nothing is scaled here. With center 10 and spread 4, x
        // = 12 becomes 0.5.
        sc["formula"] = "(x - center) / spread";
        ordered_json folds = ordered_json::array();
        for (const FoldScales& f : scales) {
            ordered_json fold;
            fold["fittedOn"] = f.from;
            ordered_json cols = ordered_json::array();
            for (const ScaleStats& s : f.columns) {
                ordered_json c;
                c["column"] = s.column;
                c["label"] = std::string(TrimBlanks(wb.data.Cell(0, s.column)));
                c["count"] = s.count;
                c["scaled"] = s.usable;
                c["center"] = s.usable ? Number(s.center) : ordered_json(nullptr);
                c["spread"] = s.usable ? Number(s.spread) : ordered_json(nullptr);
                // A column without values omits these keys altogether, while one with values that
                // is not usable for scaling still lists them beside a null center and spread.
                if (s.count) {
                    c["mean"] = Number(s.mean);
                    c["std"] = Number(s.std);
                    c["min"] = Number(s.min);
                    c["max"] = Number(s.max);
                    c["median"] = Number(s.median);
                    c["q25"] = Number(s.q25);
                    c["q75"] = Number(s.q75);
                }
                cols.push_back(c);
            }
            fold["columns"] = cols;
            folds.push_back(fold);
        }
        sc["folds"] = folds;
        j["scaling"] = sc;
    }
    return j.dump(2) + "\n";
}

} // namespace tavo
