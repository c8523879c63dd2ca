#include "indicators/Directional.h"

namespace tavo {

void Adx(IndicatorRun&) {}
void Adxr(IndicatorRun&) {}
void Di(IndicatorRun&) {}
void Mdi(IndicatorRun&) {}
void Pdi(IndicatorRun&) {}
void Dic(IndicatorRun&) {}
void Dx(IndicatorRun&) {}
void Tr(IndicatorRun&) {}
void Atr(IndicatorRun&) {}
void Vhf(IndicatorRun&) {}
void Rwih(IndicatorRun&) {}
void Rwil(IndicatorRun&) {}

} // namespace tavo
