#pragma once
// The one entry point of every reader: fills a freshly created workbook from
// the file the request describes. Reports its own failures through the
// messages; returns the load result.

#include "formats/LoadRequest.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

namespace tavo {

bool ReadDataFile(Workbook& workbook, const LoadRequest& request, Messages& messages);

// The tavo-batch open step that loads the same file with the same options;
// a successful load starts the workbook's recipe with it.
RecipeStep OpenStepOf(const LoadRequest& request);

} // namespace tavo
