#include "indicators/MovingAverages.h"

namespace tavo {

void Above(IndicatorRun&) {}
void Below(IndicatorRun&) {}
void Cross(IndicatorRun&) {}
void Sma(IndicatorRun&) {}
void Wma(IndicatorRun&) {}
void Ema(IndicatorRun&) {}
void Tma(IndicatorRun&) {}
void Ama(IndicatorRun&) {}
void Vidya(IndicatorRun&) {}
void Tema(IndicatorRun&) {}
void TemaWt(IndicatorRun&) {}

} // namespace tavo
