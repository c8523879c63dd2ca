#pragma once
// The record every indicator algorithm works on, and the series it holds.

#include "support/NumberText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavo {

// A grid column as N 32-bit floats: element k is grid row k + 1.
using ColumnSeries = std::vector<float>;

struct IndicatorRun {
    std::string keyword;
    std::int32_t rowCount = 0; // N, the number of data rows
    ColumnSeries In1, In2, In3, In4, In5;
    float P1 = 0, P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0;
    ColumnSeries Out1, Out2, Out3; // N each; every row is written by the algorithm
    std::int16_t error = 1;
};

// Result codes of an algorithm.
enum IndicatorError : std::int16_t {
    kIndicatorOk = 0,
    kIndicatorNotImplemented = 1, // also "gave up"; the preset value
    kIndicatorTooLarge = 2,
    kIndicatorTooSmall = 3,
};

using IndicatorAlgorithm = void (*)(IndicatorRun&);

// Whether row i of a result depends on input rows 0..i only, or on later
// rows too (whole-series statistics, fits over the whole series, pivots that
// rewrite earlier rows). Training data built from a look-ahead column leaks
// the future into the past.
enum class Horizon : std::uint8_t { kPastOnly, kLooksAhead };
// The tooltip of the sign beside an entry that looks ahead.
inline constexpr const char* kLookAheadTip =
    "Looks ahead: row i of the result uses rows after i, so it leaks the future into training "
    "data.";

// A period parameter as the algorithms use it: truncated toward zero to a
// 16-bit signed integer (a period of 40000 wraps).
inline std::int16_t PeriodOf(float p) {
    // Truncate through a wide integer so that out-of-range floats wrap the
    // way a 16-bit conversion of their integer part does, without undefined
    // behaviour for huge values.
    if (!(p > -2147483648.0f && p < 2147483648.0f)) return 0;
    return static_cast<std::int16_t>(static_cast<std::int32_t>(p));
}

// The usual size test: the period (or the algorithm's own period
// expression) is greater than N - 5.
inline bool FailsSizeTest(std::int32_t period, std::int32_t rowCount) {
    return period > rowCount - 5;
}

} // namespace tavo
