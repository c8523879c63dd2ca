#pragma once
// Moving averages and crossings.

#include "engine/IndicatorRun.h"

namespace tavo {

void Above(IndicatorRun& run);
void Below(IndicatorRun& run);
void Cross(IndicatorRun& run);
void Sma(IndicatorRun& run);
void Wma(IndicatorRun& run);
void Ema(IndicatorRun& run);
void Tma(IndicatorRun& run);
void Ama(IndicatorRun& run);
void Vidya(IndicatorRun& run);
void Tema(IndicatorRun& run);
void TemaWt(IndicatorRun& run);

} // namespace tavo
