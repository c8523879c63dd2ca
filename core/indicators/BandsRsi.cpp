#include "indicators/BandsRsi.h"

#include "indicators/RsiCore.h"

namespace tavo {

void BBands(IndicatorRun&) {}
void BBandT(IndicatorRun&) {}
void BBandB(IndicatorRun&) {}
void BBandX(IndicatorRun&) {}
void Rsi(IndicatorRun& run) { RunStrength(run, RelativeStrengthOf); }

void RsiC(IndicatorRun& run) { RunStrengthCount(run, RelativeStrengthOf, true); }

void RsiT(IndicatorRun& run) { RunStrengthTrend(run, RelativeStrengthOf); }

void Mfi(IndicatorRun&) {}

} // namespace tavo
