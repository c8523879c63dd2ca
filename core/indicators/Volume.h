#pragma once
// Volume and accumulation indicators.

#include "indicators/IndicatorRun.h"

namespace tavo {

// obv: on-balance volume. In1 close, In2 vol. Out1 obv.
void Obv(IndicatorRun& run);
// obvosc: on-balance volume oscillator. In1 close, In2 vol; P1 period. Out1 obvosc.
void ObvOsc(IndicatorRun& run);
// pvt: price and volume trend. In1 close, In2 vol. Out1 pvt.
void Pvt(IndicatorRun& run);
// pvtosc: price and volume trend oscillator. In1 close, In2 vol; P1 period. Out1 pvtosc.
void PvtOsc(IndicatorRun& run);
// nvi: negative volume index. In1 close, In2 vol. Out1 nvi.
void Nvi(IndicatorRun& run);
// pvi: positive volume index. In1 close, In2 vol. Out1 pvi.
void Pvi(IndicatorRun& run);
// nviosc: negative volume index oscillator. In1 close, In2 vol; P1 period. Out1 nviosc.
void NviOsc(IndicatorRun& run);
// pviosc: positive volume index oscillator. In1 close, In2 vol; P1 period. Out1 pviosc.
void PviOsc(IndicatorRun& run);
// adv: accumulation/distribution line. In1 high, In2 low, In3 close, In4 vol. Out1 adline.
void Adv(IndicatorRun& run);
// advosc: accumulation/distribution oscillator. In1 high, In2 low, In3 close, In4 vol; P1 period.
// Out1 advosc.
void AdvOsc(IndicatorRun& run);
// chaikin: difference of two averaged A/D lines.
// In1 high, In2 low, In3 close, In4 vol; P1 short, P2 long. Out1 chaikin.
void Chaikin(IndicatorRun& run);
// hlc: weighted price. In1 high, In2 low, In3 close; P1 high, P2 low, P3 close, P4 divisor.
// Out1 hlc.
void Hlc(IndicatorRun& run);
// wad: Williams accumulation/distribution. In1 high, In2 low, In3 close. Out1 wad.
void Wad(IndicatorRun& run);
// waddrf: daily buying ratio 0 to 100. In1 open, In2 high, In3 low, In4 close. Out1 waddrf.
void WadDrf(IndicatorRun& run);

} // namespace tavo
