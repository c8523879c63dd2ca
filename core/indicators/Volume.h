#pragma once
// Volume and accumulation indicators.

#include "engine/IndicatorRun.h"

namespace tavo {

void Obv(IndicatorRun& run);
void ObvOsc(IndicatorRun& run);
void Pvt(IndicatorRun& run);
void PvtOsc(IndicatorRun& run);
void Nvi(IndicatorRun& run);
void Pvi(IndicatorRun& run);
void NviOsc(IndicatorRun& run);
void PviOsc(IndicatorRun& run);
void Adv(IndicatorRun& run);
void AdvOsc(IndicatorRun& run);
void Chaikin(IndicatorRun& run);
void Hlc(IndicatorRun& run);
void Wad(IndicatorRun& run);
void WadDrf(IndicatorRun& run);

} // namespace tavo
