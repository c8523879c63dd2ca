#include "indicators/RegressionSar.h"

namespace tavo {

void Tsf(IndicatorRun&) {}
void Lsf(IndicatorRun&) {}
void Regress(IndicatorRun&) {}
void Sar(IndicatorRun&) {}
void Filter(IndicatorRun&) {}
void Mp(IndicatorRun&) {}
void Log(IndicatorRun&) {}

} // namespace tavo
