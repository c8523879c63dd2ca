#pragma once
// Bands, RSI and money flow.

#include "indicators/IndicatorRun.h"

namespace tavo {

// bbands: bands around a moving average. In1 close; P1 period, P2 multiplier.
// Out1 average, Out2 lower, Out3 upper.
void BBands(IndicatorRun& run);
// bbandt: upper band. In1 close; P1 period, P2 multiplier. Out1 upper.
void BBandT(IndicatorRun& run);
// bbandb: lower band. In1 close; P1 period, P2 multiplier. Out1 lower.
void BBandB(IndicatorRun& run);
// bbandx: above (1) or below (-1) the bands. In1 close; P1 period, P2 multiplier. Out1 bandx.
void BBandX(IndicatorRun& run);
// rsi: relative strength index 0 to 100. In1 close; P1 period. Out1 rsi.
void Rsi(IndicatorRun& run);
// rsic: rows of RSI below threshold. In1 close; P1 period, P2 threshold, P3 window. Out1 rsicount.
void RsiC(IndicatorRun& run);
// rsit: RSI trend. In1 close; P1 period, P2 lag. Out1 rsitrend.
void RsiT(IndicatorRun& run);
// mfi: money flow index 0 to 100. In1 high, In2 low, In3 vol; P1 period. Out1 mfi.
void Mfi(IndicatorRun& run);

} // namespace tavo
