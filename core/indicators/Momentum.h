#pragma once
// Momentum, volatility and bar patterns.

#include "indicators/IndicatorRun.h"

namespace tavo {

// roc/mo: rate of change as a ratio. In1 close; P1 lag. Out1 roc.
void Roc(IndicatorRun& run);
// rocp: rate of change in percent. In1 close; P1 lag. Out1 rocp.
void Rocp(IndicatorRun& run);
// change: change over a lag. In1 close; P1 lag. Out1 change.
void Change(IndicatorRun& run);
// changep: change in percent. In1 close; P1 lag. Out1 changep.
void ChangeP(IndicatorRun& run);
// velocity: velocity over a span. In1 close; P1 span. Out1 velocity.
void Velocity(IndicatorRun& run);
// stddev/volitality: standard deviation. In1 close; P1 period. Out1 stddev.
void StdDev(IndicatorRun& run);
// stddevc: turns of the standard deviation. In1 close; P1 period. Out1 stddevc.
void StdDevC(IndicatorRun& run);
// volitalityc: deviation of the high low spread. In1 high, In2 low; P1 period. Out1 volc.
void VolatilityC(IndicatorRun& run);
// gapup: gap up from n bars before. In1 high, In2 low; P1 lag. Out1 gapup.
void GapUp(IndicatorRun& run);
// gapdown: gap down from n bars before. In1 high, In2 low; P1 lag. Out1 gapdown.
void GapDown(IndicatorRun& run);
// inside: inside bar. In1 high, In2 low. Out1 inside.
void Inside(IndicatorRun& run);
// outside: outside bar. In1 high, In2 low. Out1 outside.
void Outside(IndicatorRun& run);

} // namespace tavo
