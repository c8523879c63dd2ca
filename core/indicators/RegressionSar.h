#pragma once
// Regression lines, parabolic SAR, zigzag and row transforms.

#include "engine/IndicatorRun.h"

namespace tavo {

void Tsf(IndicatorRun& run);
void Lsf(IndicatorRun& run);
void Regress(IndicatorRun& run);
void Sar(IndicatorRun& run);
void Filter(IndicatorRun& run);
void Mp(IndicatorRun& run);
void Log(IndicatorRun& run);

} // namespace tavo
