#pragma once
// Bands, RSI and money flow.

#include "engine/IndicatorRun.h"

namespace tavo {

void BBands(IndicatorRun& run);
void BBandT(IndicatorRun& run);
void BBandB(IndicatorRun& run);
void BBandX(IndicatorRun& run);
void Rsi(IndicatorRun& run);
void RsiC(IndicatorRun& run);
void RsiT(IndicatorRun& run);
void Mfi(IndicatorRun& run);

} // namespace tavo
