#pragma once
// The up/down window shared by the relative-strength oscillators (rsi, rsic,
// rsit) and the momentum oscillators built on it (cmo, cmoc, cmot). Both
// families walk the series the same way and differ only in the final
// formula applied to the window's sums, so each keyword passes its formula.
//
// The window: f is the first row whose input is non-empty; the change of row
// j > f is x[j] - x[j-1] when both values are non-empty (none otherwise). A
// positive change adds to U, a negative one adds its magnitude to D. Rows
// f + 1 ... f + n - 1 fill the window; from row f + n on each row adds its
// own change and removes the change of row i - n + 1, so the window holds the
// n - 1 changes between the last n values. U and D are 32-bit floats updated
// incrementally, in exactly that order.

#include "indicators/IndicatorRun.h"

#include <cstdint>
#include <span>

namespace tavo {

// The final formula over the window's sums; called only when up + down > 0.
using StrengthFormula = float (*)(float up, float down);

// 100 U / (U + D), 0 ... 100.
float RelativeStrengthOf(float up, float down);
// 100 (U - D) / (U + D), -100 ... 100.
float MomentumStrengthOf(float up, float down);

// Writes the oscillator of `in` with period n into `out` (at least as long
// as `in`; only in.size() rows are written). Rows before f + n are
// EMPTY_VALUE, and so is every row whose window has U + D = 0. A period
// below 1, an input without a non-empty value, or f + n past the last row
// leaves every row EMPTY_VALUE. Returns the first computed row f + n,
// clamped to in.size() when there is none.
std::int32_t StrengthSeries(std::span<const float> in, std::int16_t n, StrengthFormula formula,
                            std::span<float> out);

// Turns an oscillator written by StrengthSeries into the count of rows below
// the threshold (threshold > value, strictly) among the last `window` rows:
// rows before `first` become 0.0, rows first ... first + window keep the
// running count since `first`, later rows the windowed count. A negative
// window makes every row EMPTY_VALUE (the lag would reach past the series).
void StrengthCount(std::span<float> values, std::int32_t first, float threshold,
                   std::int16_t window);

// Turns an oscillator written by StrengthSeries into its trend over `lag`
// rows: +1, -1 or 0 by the sign of value(j) - value(j - lag); EMPTY_VALUE
// where either value is empty or row j - lag lies before `first`. Rows
// before `first` stay EMPTY_VALUE. A negative lag makes every row
// EMPTY_VALUE.
void StrengthTrend(std::span<float> values, std::int32_t first, std::int16_t lag);

// The three keyword forms over a run (In1 the series, Out1 the result),
// with their parameter checks; each sets run.error.
//   plain: P1 period n; error 2 when n - 1 > N - 5.
//   count: P1 n, P2 threshold T, P3 count window L; when rejectSmall, error
//          3 for n < 2 or T < 1.0; error 2 when L + n - 1 > N - 5.
//   trend: P1 n, P2 lag L; error 2 when L + n - 1 > N - 5.
void RunStrength(IndicatorRun& run, StrengthFormula formula);
void RunStrengthCount(IndicatorRun& run, StrengthFormula formula, bool rejectSmall);
void RunStrengthTrend(IndicatorRun& run, StrengthFormula formula);

} // namespace tavo
