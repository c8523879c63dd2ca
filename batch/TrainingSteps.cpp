/*
 * Turns the words of the label step into a LabelOptions and hands it to MakeLabel with the current
 * workbook. Each option is checked before the workbook is asked for, so a check-only run covers
 * all the words but not whether the column exists there.
 */
#include "batch/TrainingSteps.h"

#include "engine/MakeLabel.h"

#include <charconv>
#include <cmath>

namespace tavo::batch {

int StepLabel(BatchContext& ctx, const StepArgs& args) {
    if (args.positional.size() != 1) return UsageError(ctx, "label takes one COL");
    LabelOptions options;
    const auto column = WholeNumber<std::int32_t>(args.positional[0]);
    if (!column || *column < 1)
        return UsageError(ctx, "bad column for label: " + args.positional[0]);
    options.column = *column;
    const std::string* h = args.Value("horizon");
    if (!h) return UsageError(ctx, "label needs --horizon H");
    const auto horizon = WholeNumber<std::int32_t>(*h);
    if (!horizon || *horizon < 1 || *horizon > kLabelHorizonLimit)
        return UsageError(ctx, "bad value for --horizon: " + *h);
    options.horizon = *horizon;
    const std::string* k = args.Value("kind");
    if (!k) return UsageError(ctx, "label needs --kind diff|percent|log|sign");
    const auto kind = LabelKindNamed(*k);
    if (!kind) return UsageError(ctx, "bad value for --kind: " + *k);
    options.kind = *kind;
    if (const std::string* t = args.Value("threshold")) {
        // A threshold given with another kind is an error, not ignored, so the user learns that it
        // would have no effect.
        if (options.kind != LabelKind::Sign)
            return UsageError(ctx, "--threshold is for --kind sign");
        double v = 0;
        const auto r = std::from_chars(t->data(), t->data() + t->size(), v);
        // from_chars stops at the first character it cannot use, so the end pointer must be
        // compared to refuse "0.5x". It also accepts "nan" and "inf", which isfinite turns away.
        if (t->empty() || r.ec != std::errc() || r.ptr != t->data() + t->size() ||
            !std::isfinite(v) || v < 0)
            return UsageError(ctx, "bad value for --threshold: " + *t);
        // As a recipe keeps it, so that a replay compares the same way.
        options.threshold = static_cast<float>(v);
    }
    if (const std::string* l = args.Value("label")) {
        // The size counts bytes, so a UTF-8 letter outside ASCII uses up more than one.
        if (l->empty() || l->size() > kLabelTextLimit)
            return UsageError(ctx, "bad value for --label (1 to 19 characters): " + *l);
        options.label = *l;
    }
    if (ctx.checkOnly) return kExitOk;
    Workbook* wb = RequireWorkbook(ctx);
    if (!wb) return kExitUsage;
    return MakeLabel(*wb, options, ctx.messages) ? kExitOk : kExitFailure;
}

} // namespace tavo::batch
