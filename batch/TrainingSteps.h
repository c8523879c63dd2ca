#pragma once
// tavo-batch step "label": a training target from one column, as
// Operations > Make label... makes it.

#include "batch/Batch.h"

namespace tavo::batch {

// "label COL --horizon H --kind diff|percent|log|sign [--threshold T] [--label TEXT]"
int StepLabel(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
