#pragma once
// Regression lines, parabolic SAR, zigzag and row transforms.

#include "indicators/IndicatorRun.h"

namespace tavo {

// tsf/mlr/rocs: end of the moving regression line. In1 close; P1 period. Out1 tsf.
void Tsf(IndicatorRun& run);
// lsf: regression line of the whole column. In1 close. Out1 lsf.
void Lsf(IndicatorRun& run);
// regress: residual from the moving regression line. In1 close; P1 period. Out1 regress.
void Regress(IndicatorRun& run);
// sar: parabolic stop and reverse. In1 high, In2 low; P1 start, P2 step, P3 limit. Out1 sar.
void Sar(IndicatorRun& run);
// filter/zigzag: zigzag of moves by a percentage. In1 close; P1 percent. Out1 zigzag.
void Filter(IndicatorRun& run);
// mp: midpoint of two columns. In1 high, In2 low. Out1 mp.
void Mp(IndicatorRun& run);
// log: natural logarithm. In1 close. Out1 log.
void Log(IndicatorRun& run);

} // namespace tavo
