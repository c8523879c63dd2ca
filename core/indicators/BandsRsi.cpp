#include "indicators/BandsRsi.h"

namespace tavo {

void BBands(IndicatorRun&) {}
void BBandT(IndicatorRun&) {}
void BBandB(IndicatorRun&) {}
void BBandX(IndicatorRun&) {}
void Rsi(IndicatorRun&) {}
void RsiC(IndicatorRun&) {}
void RsiT(IndicatorRun&) {}
void Mfi(IndicatorRun&) {}

} // namespace tavo
