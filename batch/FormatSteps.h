#pragma once
// tavo-batch steps of the files: open and save.

#include "batch/Batch.h"
#include "formats/LoadRequest.h"

#include <memory>

namespace tavo::batch {

// "open TYPE PATH": a file of types 6 to 9, or a market-data directory.
int StepOpen(BatchContext& ctx, const StepArgs& args);
// The options of "open csv": --delimiter, --decimal-comma, --no-header,
// --date-format; the rest detected from the file.
int CsvOptionsOf(BatchContext& ctx, const StepArgs& args, LoadRequest& request);
// Runs the workbook's first update with the request's reader and, when the
// load succeeds, makes it the current workbook (else "Sorry - Unable to
// load the file." and exit 1).
int LoadCurrentWorkbook(BatchContext& ctx, std::unique_ptr<Workbook> workbook,
                        const LoadRequest& request);
// "save [TYPE] FILE": by the workbook's own type, or as the type given.
int StepSave(BatchContext& ctx, const StepArgs& args);
// "export-split TYPE FILE": the train, validation and test files.
int StepExportSplit(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
