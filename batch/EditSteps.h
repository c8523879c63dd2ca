#pragma once
// tavo-batch steps "edit" (a command of the Edit, Row or Column menu on a
// selection) and "operation" (an Operations menu command through its
// dialogs' logic).

#include "batch/Batch.h"

namespace tavo::batch {

// "edit COMMAND [--rows A-B] [--cols A-B] [--fill blanks|values=T|strings=T|sequence=S,I]"
int StepEdit(BatchContext& ctx, const StepArgs& args);
// "operation KEYWORD [--in K=COL]... [--value V] [--label TEXT]"
int StepOperation(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
