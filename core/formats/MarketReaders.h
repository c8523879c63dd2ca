#pragma once
// The readers of the market-data formats, called by ReadDataFile.

#include "formats/LoadRequest.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

namespace tavo {

// MetaStock and Computrac (types 4 and 5).
bool ReadMetaStock(Workbook& workbook, const LoadRequest& request, Messages& messages);
// CSI (type 3).
bool ReadCsi(Workbook& workbook, const LoadRequest& request, Messages& messages);
// FutureSource (type 9).
bool ReadFutureSource(Workbook& workbook, const LoadRequest& request, Messages& messages);

} // namespace tavo
