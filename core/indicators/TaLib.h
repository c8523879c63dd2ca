#pragma once
// The indicators as TA-Lib defines them (its default, "classic" form: an
// average seeded by the simple mean of its first period, Wilder's smoothing
// for RSI, ATR and ADX, no unstable period), for features that have to agree
// with what most practitioners compute. Each algorithm works in double
// precision and stores floats. Rows where an input is empty break the
// series: the computation starts again after them, with its warm-up.
//
// Every algorithm: a period below its minimum gives error 3; a warm-up that
// leaves no row gives error 2.

#include "indicators/IndicatorRun.h"

namespace tavo {

// In1 value; P1 period (min 2). Out1 the simple mean of the last P1 values.
void TaSma(IndicatorRun& run);
// In1 value; P1 period (min 2). Out1 the average with k = 2 / (P1 + 1),
// seeded at row P1 - 1 by the simple mean.
void TaEma(IndicatorRun& run);
// In1 value; P1 period (min 2). Out1 the average weighted 1 .. P1, the
// latest the heaviest.
void TaWma(IndicatorRun& run);
// In1 close; P1 period (min 2). Out1 Wilder's RSI (0 to 100), from row P1.
void TaRsi(IndicatorRun& run);
// In1 high, In2 low, In3 close; P1 period (min 1). Out1 Wilder's average of
// the true range, from row P1.
void TaAtr(IndicatorRun& run);
// In1 high, In2 low, In3 close; P1 period (min 2). Out1 Wilder's ADX, from
// row 2 * P1 - 1.
void TaAdx(IndicatorRun& run);
// In1 high, In2 low, In3 close; P1 fast %K period (min 1), P2 slow %K
// period (min 1), P3 %D period (min 1), both smoothings simple means.
// Out1 slow %K, Out2 slow %D.
void TaStoch(IndicatorRun& run);
// In1 close; P1 fast, P2 slow (min 2 each; swapped when fast > slow), P3
// signal (min 1). Out1 MACD, Out2 signal, Out3 histogram, all from row
// slow + signal - 2.
void TaMacd(IndicatorRun& run);
// In1 close; P1 period (min 2), P2 deviations up, P3 deviations down.
// Out1 upper, Out2 middle (simple mean), Out3 lower band; the deviation is
// the population's over the window.
void TaBbands(IndicatorRun& run);
// In1 high, In2 low, In3 close; P1 period (min 2). Out1 the commodity
// channel index with the mean absolute deviation and 0.015.
void TaCci(IndicatorRun& run);
// In1 high, In2 low, In3 close; P1 period (min 2). Out1 Williams' %R
// (-100 to 0).
void TaWillr(IndicatorRun& run);
// In1 close, In2 volume. Out1 on-balance volume, starting at the first
// row's volume.
void TaObv(IndicatorRun& run);
// In1 high, In2 low, In3 close, In4 volume; P1 period (min 2). Out1 the
// money flow index (0 to 100), from row P1.
void TaMfi(IndicatorRun& run);

} // namespace tavo
