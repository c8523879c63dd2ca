#pragma once
// tavo-batch steps of the files: open and save.

#include "batch/Batch.h"

namespace tavo::batch {

// "open TYPE PATH": a file of types 6 to 9, or a market-data directory.
int StepOpen(BatchContext& ctx, const StepArgs& args);
// "save [TYPE] FILE": by the workbook's own type, or as the type given.
int StepSave(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
