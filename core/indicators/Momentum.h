#pragma once
// Momentum, volatility and bar patterns.

#include "engine/IndicatorRun.h"

namespace tavo {

void Roc(IndicatorRun& run);
void Rocp(IndicatorRun& run);
void Change(IndicatorRun& run);
void ChangeP(IndicatorRun& run);
void Velocity(IndicatorRun& run);
void StdDev(IndicatorRun& run);
void StdDevC(IndicatorRun& run);
void VolatilityC(IndicatorRun& run);
void GapUp(IndicatorRun& run);
void GapDown(IndicatorRun& run);
void Inside(IndicatorRun& run);
void Outside(IndicatorRun& run);

} // namespace tavo
