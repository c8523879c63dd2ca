#pragma once
// Moving averages and crossings.

#include "indicators/IndicatorRun.h"

namespace tavo {

// above: 1 where the first column is above the second. In1 close, In2 open. Out1 above.
void Above(IndicatorRun& run);
// below: 1 where the first column is below the second. In1 close, In2 open. Out1 below.
void Below(IndicatorRun& run);
// cross: 1 where the first column lies over the second. In1 close, In2 open. Out1 cross.
void Cross(IndicatorRun& run);
// accel/sma/movs: simple moving average. In1 close; P1 period. Out1 sma.
void Sma(IndicatorRun& run);
// wma/movw: weighted moving average. In1 close; P1 period. Out1 wma.
void Wma(IndicatorRun& run);
// ema/move: exponential moving average. In1 close; P1 period. Out1 ema.
void Ema(IndicatorRun& run);
// tma/movt: triangular moving average. In1 close; P1 period. Out1 tma.
void Tma(IndicatorRun& run);
// ama/mova: adaptive moving average. In1 close; P1 period. Out1 ama.
void Ama(IndicatorRun& run);
// vidya/movv: variable-index dynamic average. In1 close; P1 deviation, P2 smoothing. Out1 vidya.
void Vidya(IndicatorRun& run);
// tema/mov3e/trix: rate of change of a triple smoothed average. In1 close; P1 period, P2 lag.
// Out1 trix.
void Tema(IndicatorRun& run);
// temawt/mov3ewt/trixwt: triple smoothed rate of change with signal line.
// In1 close; P1 period, P2 lag, P3 signal. Out1 trix, Out2 signal.
void TemaWt(IndicatorRun& run);

} // namespace tavo
