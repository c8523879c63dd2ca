#pragma once
// Operations > Make label: a training target from one column, the value H
// rows ahead against today's, written as a new column after the last used
// one and marked as looking ahead H rows.

#include "workbook/Recipe.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

class Messages;
class Workbook;

enum class LabelKind { Diff, Percent, Log, Sign };

struct LabelOptions {
    std::int32_t column = 0; // the grid column the label is made from
    std::int32_t horizon = 1;
    LabelKind kind = LabelKind::Diff;
    double threshold = 0; // the dead band of a sign label
    std::string label;    // empty: the kind and the horizon, as "log5"
};

inline constexpr std::int32_t kLabelHorizonLimit = 32767;
inline constexpr std::size_t kLabelTextLimit = 19;

std::string_view LabelKindName(LabelKind kind);
std::optional<LabelKind> LabelKindNamed(std::string_view name);
// The label a column gets when none is given.
std::string DefaultLabelText(const LabelOptions& options);

// The value of a label for today's value x0 and the value x1 H rows ahead;
// nothing when there is none (a log of a value not above 0, a percent of 0).
// diff: x1 - x0; percent: 100 (x1 - x0) / x0; log: ln(x1 / x0); sign: 1, 0
// or -1 by x1 - x0 against the dead band (within it: 0).
std::optional<double> LabelValue(LabelKind kind, double x0, double x1, double threshold);

// Whether the options fit the workbook; the message says why not.
bool CheckLabelOptions(const Workbook& workbook, const LabelOptions& options, std::string& message);

// Writes the label column as one change (undone as one), records the step
// in the recipe, and marks the column as looking ahead its horizon. Rows
// without a value H rows ahead (or without one today) are "empty". False,
// with the workbook unchanged and the reason given, when it cannot.
bool MakeLabel(Workbook& workbook, const LabelOptions& options, Messages& messages);

// The tavo-batch step that repeats it.
RecipeStep LabelStepOf(const LabelOptions& options);

} // namespace tavo
