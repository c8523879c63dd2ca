#pragma once
// Directional movement, true range and trend filters.

#include "engine/IndicatorRun.h"

namespace tavo {

void Adx(IndicatorRun& run);
void Adxr(IndicatorRun& run);
void Di(IndicatorRun& run);
void Mdi(IndicatorRun& run);
void Pdi(IndicatorRun& run);
void Dic(IndicatorRun& run);
void Dx(IndicatorRun& run);
void Tr(IndicatorRun& run);
void Atr(IndicatorRun& run);
void Vhf(IndicatorRun& run);
void Rwih(IndicatorRun& run);
void Rwil(IndicatorRun& run);

} // namespace tavo
