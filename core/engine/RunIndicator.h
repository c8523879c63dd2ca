#pragma once
// The indicator run proper, after the Indicator Input dialog was accepted:
// the bound columns become series, the keyword is dispatched, and the
// outputs are written, under the labels the Output dialog accepted, into
// the columns after the last used one.

#include "engine/IndicatorDialogs.h"
#include "indicators/IndicatorRun.h"

#include <functional>

namespace tavo {

inline constexpr const char* kIndicatorMemoryMessage =
    "Error - Not enough memory for the indicator run.  Close some files and try again.";

// Shows the Indicator Output dialog modally; its OK calls the logic's Ok.
using OutputDialogRunner = std::function<void(IndicatorOutputDialogLogic&)>;

// Returns true when the outputs were written. A failed dispatch or a
// cancelled Output dialog leaves the workbook unchanged. algorithms replaces
// the dispatch list (for tests).
// The tavo-batch indicator step that repeats an accepted run.
RecipeStep IndicatorStepOf(const LibraryEntry& entry, const InputBinding& binding, int outputCount);

bool RunIndicator(Workbook& workbook, const LibraryEntry& entry, InputBinding& binding,
                  Messages& messages, const OutputDialogRunner& showOutputDialog,
                  IndicatorAlgorithm algorithms = nullptr);

} // namespace tavo
