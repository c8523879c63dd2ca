#pragma once
// tavo-batch steps of the market-data directories.

#include "batch/Batch.h"

namespace tavo::batch {

// "open metastock|computrac|csi DIR": loads an entry of the directory's
// master listing as the browser would (type 3, 4 or 5).
int OpenMarketWorkbook(BatchContext& ctx, std::int16_t fileType, const StepArgs& args);
// "list TYPE DIR".
int StepList(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
