#pragma once
// tavo-batch's chart step: the chart window of the current workbook as an
// SVG image.

#include "batch/Batch.h"

namespace tavo::batch {

int StepChart(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
