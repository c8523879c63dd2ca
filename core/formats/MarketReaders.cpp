#include "formats/MarketReaders.h"

namespace tavo {

// Interim definitions until the market-data readers are in.
bool ReadMetaStock(Workbook&, const LoadRequest&, Messages&) { return false; }
bool ReadCsi(Workbook&, const LoadRequest&, Messages&) { return false; }
bool ReadFutureSource(Workbook&, const LoadRequest&, Messages&) { return false; }

} // namespace tavo
