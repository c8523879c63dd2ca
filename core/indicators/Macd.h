#pragma once
// The MACD family.

#include "engine/IndicatorRun.h"

namespace tavo {

void Macd(IndicatorRun& run);
void MacdT(IndicatorRun& run);
void MacdWt(IndicatorRun& run);
void MacdOsc(IndicatorRun& run);
void MacdX(IndicatorRun& run);
void MacdLx(IndicatorRun& run);
void MacdXc(IndicatorRun& run);
void MacdBsc(IndicatorRun& run);
void MacdS(IndicatorRun& run);
void MacdTs(IndicatorRun& run);

} // namespace tavo
