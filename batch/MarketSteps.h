#pragma once
// tavo-batch steps of the market-data directories.

#include "batch/Batch.h"

#include <string>
#include <string_view>

namespace tavo::batch {

// "open metastock|computrac|csi DIR": loads an entry of the directory's
// master listing as the browser would (type 3, 4 or 5).
int OpenMarketWorkbook(BatchContext& ctx, std::int16_t fileType, const StepArgs& args);
// A name from a file as it may reach a terminal: control characters (C0
// but TAB, DEL, C1, also as UTF-8) and the backslash written as \xHH and
// \\, so that a master file cannot move the cursor, ring or recolour.
std::string TerminalSafe(std::string_view text);

// "list TYPE DIR".
int StepList(BatchContext& ctx, const StepArgs& args);

} // namespace tavo::batch
