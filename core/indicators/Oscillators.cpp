#include "indicators/Oscillators.h"

namespace tavo {

void Stoch(IndicatorRun&) {}
void StochK(IndicatorRun&) {}
void WilliamsR(IndicatorRun&) {}
void StochD(IndicatorRun&) {}
void StochOsc(IndicatorRun&) {}
void StochObos(IndicatorRun&) {}
void Cmo(IndicatorRun&) {}
void CmoC(IndicatorRun&) {}
void CmoT(IndicatorRun&) {}
void Cci(IndicatorRun&) {}
void Ultimate(IndicatorRun&) {}
void Qstick(IndicatorRun&) {}

} // namespace tavo
