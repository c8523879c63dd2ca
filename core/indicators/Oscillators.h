#pragma once
// Stochastic, CMO, CCI, ultimate and qstick oscillators.

#include "engine/IndicatorRun.h"

namespace tavo {

void Stoch(IndicatorRun& run);
void StochK(IndicatorRun& run);
void WilliamsR(IndicatorRun& run);
void StochD(IndicatorRun& run);
void StochOsc(IndicatorRun& run);
void StochObos(IndicatorRun& run);
void Cmo(IndicatorRun& run);
void CmoC(IndicatorRun& run);
void CmoT(IndicatorRun& run);
void Cci(IndicatorRun& run);
void Ultimate(IndicatorRun& run);
void Qstick(IndicatorRun& run);

} // namespace tavo
