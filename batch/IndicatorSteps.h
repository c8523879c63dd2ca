#pragma once
// tavo-batch step "indicator": a library entry run through the indicator
// dialogs' logic as a user would click it.

#include "batch/Batch.h"

namespace tavo::batch {

// "indicator KEYWORD [--lib tavo|user] [--entry K] [--in K=COL]...
// [--param K=VALUE]... [--label K=TEXT]..."
int StepIndicator(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
