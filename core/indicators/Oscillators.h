#pragma once
// Stochastic, CMO, CCI, ultimate and qstick oscillators.

#include "indicators/IndicatorRun.h"

namespace tavo {

// stoch: stochastic %K and %D. In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod.
// Out1 %K, Out2 %D.
void Stoch(IndicatorRun& run);
// stoch%k: stochastic %K. In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod.
// Out1 %K.
void StochK(IndicatorRun& run);
// w%r: percent range -100 to 0. In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod.
// Out1 %R.
void WilliamsR(IndicatorRun& run);
// stoch%d: stochastic %D. In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod.
// Out1 %D.
void StochD(IndicatorRun& run);
// stochosc: change of stochastic %D.
// In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod. Out1 %Dchange.
void StochOsc(IndicatorRun& run);
// stochobos: stochastic overbought/oversold.
// In1 high, In2 low, In3 close; P1 lookback, P2 slowing, P3 dperiod, P4 overbought, P5 oversold.
// Out1 obos.
void StochObos(IndicatorRun& run);
// cmo: momentum oscillator -100 to 100. In1 close; P1 period. Out1 cmo.
void Cmo(IndicatorRun& run);
// cmoc: rows of momentum oscillator below threshold.
// In1 close; P1 period, P2 threshold, P3 window. Out1 cmocount.
void CmoC(IndicatorRun& run);
// cmot: momentum oscillator trend. In1 close; P1 period, P2 lag. Out1 cmotrend.
void CmoT(IndicatorRun& run);
// cci: commodity channel index. In1 high, In2 low, In3 close; P1 period. Out1 cci.
void Cci(IndicatorRun& run);
// ultimate: ultimate oscillator. In1 high, In2 low, In3 close; P1 period. Out1 ultimate.
void Ultimate(IndicatorRun& run);
// qstick: average candle body. In1 open, In2 close; P1 period. Out1 qstick.
void Qstick(IndicatorRun& run);

} // namespace tavo
