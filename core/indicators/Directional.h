#pragma once
// Directional movement, true range and trend filters.

#include "indicators/IndicatorRun.h"

namespace tavo {

// adx/dm_adx: average directional index. In1 high, In2 low; P1 period. Out1 adx.
void Adx(IndicatorRun& run);
// adxr/dm_adxr: directional index rating. In1 high, In2 low; P1 period. Out1 adxr.
void Adxr(IndicatorRun& run);
// dm_di/di: minus and plus directional indicators. In1 high, In2 low, In3 close; P1 period.
// Out1 mdi, Out2 pdi.
void Di(IndicatorRun& run);
// dm_mdi/mdi: minus directional indicator. In1 high, In2 low, In3 close; P1 period. Out1 mdi.
void Mdi(IndicatorRun& run);
// dm_pdi/pdi: plus directional indicator. In1 high, In2 low, In3 close; P1 period. Out1 pdi.
void Pdi(IndicatorRun& run);
// dm_dic/dic: direction of movement. In1 high, In2 low; P1 period. Out1 dic.
void Dic(IndicatorRun& run);
// dm_dx/dx: directional index -100 to 100. In1 high, In2 low; P1 period. Out1 dx.
void Dx(IndicatorRun& run);
// tr: true range. In1 high, In2 low, In3 close. Out1 tr.
void Tr(IndicatorRun& run);
// atr: average true range. In1 high, In2 low, In3 close; P1 period. Out1 atr.
void Atr(IndicatorRun& run);
// vhf: vertical horizontal filter. In1 high, In2 low, In3 close; P1 period. Out1 vhf.
void Vhf(IndicatorRun& run);
// rwih: random walk index of the highs. In1 high, In2 low, In3 close; P1 period. Out1 rwih.
void Rwih(IndicatorRun& run);
// rwil: random walk index of the lows. In1 high, In2 low, In3 close; P1 period. Out1 rwil.
void Rwil(IndicatorRun& run);

} // namespace tavo
