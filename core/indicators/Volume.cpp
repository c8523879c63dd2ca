#include "indicators/Volume.h"

namespace tavo {

void Obv(IndicatorRun&) {}
void ObvOsc(IndicatorRun&) {}
void Pvt(IndicatorRun&) {}
void PvtOsc(IndicatorRun&) {}
void Nvi(IndicatorRun&) {}
void Pvi(IndicatorRun&) {}
void NviOsc(IndicatorRun&) {}
void PviOsc(IndicatorRun&) {}
void Adv(IndicatorRun&) {}
void AdvOsc(IndicatorRun&) {}
void Chaikin(IndicatorRun&) {}
void Hlc(IndicatorRun&) {}
void Wad(IndicatorRun&) {}
void WadDrf(IndicatorRun&) {}

} // namespace tavo
