#include "indicators/Macd.h"

namespace tavo {

void Macd(IndicatorRun&) {}
void MacdT(IndicatorRun&) {}
void MacdWt(IndicatorRun&) {}
void MacdOsc(IndicatorRun&) {}
void MacdX(IndicatorRun&) {}
void MacdLx(IndicatorRun&) {}
void MacdXc(IndicatorRun&) {}
void MacdBsc(IndicatorRun&) {}
void MacdS(IndicatorRun&) {}
void MacdTs(IndicatorRun&) {}

} // namespace tavo
