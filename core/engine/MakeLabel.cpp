/*
 * Turns one column into a new one by comparing each row's value with the value a fixed number of
 * rows later. MakeLabel checks the options, computes the whole result in memory and only then
 * opens the change that writes the column, marks it and records the step. The names from
 * LabelKindName serve both the default label text and the recipe step, and LabelKindNamed reads
 * them back.
 */
#include "engine/MakeLabel.h"

#include "engine/ColumnSeries.h"
#include "engine/RunIndicator.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cmath>
#include <limits>
#include <new>

namespace tavo {

std::string_view LabelKindName(LabelKind kind) {
    switch (kind) {
    case LabelKind::Diff:
        return "diff";
    case LabelKind::Percent:
        return "percent";
    case LabelKind::Log:
        return "log";
    case LabelKind::Sign:
        return "sign";
    }
    return "diff";
}

// Compares against LabelKindName, so both directions share one spelling; the match is exact, case
// included. A new kind must also join this list or its name is not found.
std::optional<LabelKind> LabelKindNamed(std::string_view name) {
    for (LabelKind k : {LabelKind::Diff, LabelKind::Percent, LabelKind::Log, LabelKind::Sign})
        if (LabelKindName(k) == name) return k;
    return std::nullopt;
}

std::string DefaultLabelText(const LabelOptions& options) {
    return std::string(LabelKindName(options.kind)) + std::to_string(options.horizon);
}

std::optional<double> LabelValue(LabelKind kind, double x0, double x1, double threshold) {
    double v = 0;
    switch (kind) {
    case LabelKind::Diff:
        v = x1 - x0;
        break;
    case LabelKind::Percent:
        // Tested before dividing; from 50 to 55 the result is 100 * 5 / 50 = 10.
        if (x0 == 0) return std::nullopt;
        v = 100.0 * (x1 - x0) / x0;
        break;
    case LabelKind::Log:
        // Written as a negated "above 0" so that NaN is refused too.
        if (!(x0 > 0) || !(x1 > 0)) return std::nullopt;
        v = std::log(x1 / x0);
        break;
    case LabelKind::Sign: {
        const double d = x1 - x0;
        // The band's edges count as inside: with a threshold of 0.5, a difference of 0.5 gives 0
        // and 0.75 gives 1.
        v = d > threshold ? 1.0 : (d < -threshold ? -1.0 : 0.0);
        break;
    }
    }
    // A value too large for the float the cell holds is none.
    if (!std::isfinite(v) || std::fabs(v) >= double{std::numeric_limits<float>::max()})
        return std::nullopt;
    return v;
}

// Stops at the first failed check. Passing them all means that the source column and the next free
// column both fit in 16 bits, which the casts in MakeLabel rely on.
bool CheckLabelOptions(const Workbook& wb, const LabelOptions& o, std::string& message) {
    if (o.column < 1 || o.column > wb.lastUsedColumn) {
        message = "Make label needs a column in use: there is no column " +
                  std::to_string(o.column) + ".";
        return false;
    }
    if (o.horizon < 1 || o.horizon > kLabelHorizonLimit) {
        message = "The horizon of a label is a whole number of rows from 1 to 32767.";
        return false;
    }
    // The negated comparison catches NaN, the second test infinity.
    if (!(o.threshold >= 0) || !std::isfinite(o.threshold)) {
        message = "The dead band of a sign label is a number of 0 or more.";
        return false;
    }
    if (o.label.size() > kLabelTextLimit) {
        message = "The label of a column has at most 19 characters.";
        return false;
    }
    if (wb.lastUsedColumn >= std::numeric_limits<std::int16_t>::max()) {
        message = "There is no room for another column.";
        return false;
    }
    return true;
}

bool MakeLabel(Workbook& wb, const LabelOptions& options, Messages& messages) {
    std::string message;
    if (!CheckLabelOptions(wb, options, message)) {
        messages.Inform(message);
        return false;
    }
    const std::string text = options.label.empty() ? DefaultLabelText(options) : options.label;
    ColumnSeries in, out;
    {
        WaitScope wait(messages);
        try {
            if (!ReadColumnSeries(wb, static_cast<std::int16_t>(options.column), in)) {
                messages.Inform(kIndicatorMemoryMessage);
                return false;
            }
            out.assign(in.size(), EMPTY_VALUE);
        } catch (const std::bad_alloc&) {
            messages.Inform(kIndicatorMemoryMessage);
            return false;
        }
        const std::size_t h = static_cast<std::size_t>(options.horizon);
        // Adding h to t, not subtracting it from the size, avoids unsigned wrap-around when the
        // horizon exceeds the series. With 10 values and a horizon of 3, t runs from 0 to 6 and
        // the last three stay EMPTY_VALUE.
        for (std::size_t t = 0; t + h < in.size(); ++t) {
            if (in[t] == EMPTY_VALUE || in[t + h] == EMPTY_VALUE) continue;
            if (const auto v = LabelValue(options.kind, in[t], in[t + h], options.threshold))
                out[t] = static_cast<float>(*v);
        }
    }
    WaitScope wait(messages);
    // Keep is reached only after the write, the mark and the recipe step; an earlier return leaves
    // the change unkept.
    ChangeScope change(wb, "label");
    const auto column = static_cast<std::int16_t>(wb.lastUsedColumn + 1);
    if (!WriteColumnSeries(wb, out, text, column)) {
        messages.Inform(kIndicatorMemoryMessage);
        return false;
    }
    wb.data.SetColumnLooksAhead(column, true, options.horizon);
    // The step carries the text actually written, even when it was the default.
    LabelOptions recorded = options;
    recorded.label = text;
    // After a digits step when the decimals changed, so a replay writes the same texts.
    AddResultStep(wb.recipe, LabelStepOf(recorded));
    change.Keep();
    return true;
}

RecipeStep LabelStepOf(const LabelOptions& o) {
    RecipeStep step = {"label",     RecipeNumber(o.column),
                       "--horizon", RecipeNumber(o.horizon),
                       "--kind",    std::string(LabelKindName(o.kind))};
    // Only the sign kind reads the threshold, and 0 is the default.
    if (o.kind == LabelKind::Sign && o.threshold != 0) {
        step.push_back("--threshold");
        step.push_back(RecipeFloat(static_cast<float>(o.threshold)));
    }
    step.push_back("--label");
    step.push_back(o.label.empty() ? DefaultLabelText(o) : o.label);
    return step;
}

} // namespace tavo
