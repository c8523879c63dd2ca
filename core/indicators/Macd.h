#pragma once
// The MACD family.

#include "indicators/IndicatorRun.h"

namespace tavo {

// macd: moving average convergence/divergence. In1 close; P1 fast, P2 slow. Out1 macd.
void Macd(IndicatorRun& run);
// macdt: MACD signal line. In1 close; P1 fast, P2 slow, P3 signal. Out1 signal.
void MacdT(IndicatorRun& run);
// macdwt: MACD with its signal line. In1 close; P1 fast, P2 slow, P3 signal.
// Out1 macd, Out2 signal.
void MacdWt(IndicatorRun& run);
// macdosc: MACD minus its signal line. In1 close; P1 fast, P2 slow, P3 signal. Out1 macdosc.
void MacdOsc(IndicatorRun& run);
// macdx: MACD crossing pulses. In1 close; P1 fast, P2 slow, P3 signal. Out1 macdx.
void MacdX(IndicatorRun& run);
// macdlx: MACD above (1) or below (-1) its signal. In1 close; P1 fast, P2 slow, P3 signal.
// Out1 macdlx.
void MacdLx(IndicatorRun& run);
// macdxc: MACD crossings within a window. In1 close; P1 fast, P2 slow, P3 signal, P4 window.
// Out1 crossings.
void MacdXc(IndicatorRun& run);
// macdbsc: MACD up and down crossings within a window.
// In1 close; P1 fast, P2 slow, P3 signal, P4 window. Out1 upcross, Out2 downcross.
void MacdBsc(IndicatorRun& run);
// macds: slope of the MACD. In1 close; P1 fast, P2 slow, P3 lag. Out1 slope.
void MacdS(IndicatorRun& run);
// macdts: slope of the MACD signal line. In1 close; P1 fast, P2 slow, P3 signal, P4 lag.
// Out1 sigslope.
void MacdTs(IndicatorRun& run);

} // namespace tavo
