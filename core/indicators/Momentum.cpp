#include "indicators/Momentum.h"

namespace tavo {

void Roc(IndicatorRun&) {}
void Rocp(IndicatorRun&) {}
void Change(IndicatorRun&) {}
void ChangeP(IndicatorRun&) {}
void Velocity(IndicatorRun&) {}
void StdDev(IndicatorRun&) {}
void StdDevC(IndicatorRun&) {}
void VolatilityC(IndicatorRun&) {}
void GapUp(IndicatorRun&) {}
void GapDown(IndicatorRun&) {}
void Inside(IndicatorRun&) {}
void Outside(IndicatorRun&) {}

} // namespace tavo
