#include "batch/MarketSteps.h"

namespace tavo::batch {

// Interim until the market-data directories are read.
int OpenMarketWorkbook(BatchContext& ctx, std::int16_t, const StepArgs&) {
    return UsageError(ctx, "step not available: open");
}
int StepList(BatchContext& ctx, const StepArgs&) { return UsageError(ctx, "step not available: list"); }

} // namespace tavo::batch
