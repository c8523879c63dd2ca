#pragma once
// Small kernels shared by the averaging algorithms: smoothing constants and
// the seed means of the exponential forms.

#include "support/NumberText.h"

#include <bit>
#include <cstdint>

namespace tavo {

// The smoothing constant of a period p, 2 / (p + 1), formed in double
// precision and kept as a 32-bit float. Callers keep p >= 0.
inline float SmoothingOf(std::int32_t p) {
    return static_cast<float>(2.0 / (p + 1.0));
}

// One exponential update, S = (1 - a) * S + a * v, in 32-bit floats.
inline float Smooth(float s, float a, float v) {
    return (1.0f - a) * s + a * v;
}

// Mean of the non-empty values of x[from] ... x[to] (inclusive, to >= from
// or an empty range) as a 32-bit running sum over a count. The count is
// 32-bit: some seed ranges (4n rows) are longer than a 16-bit count holds.
// Returns false, leaving `mean` alone, when the range holds no value.
inline bool SeedMean(const float* x, std::int32_t from, std::int32_t to, float& mean) {
    float sum = 0.0f;
    std::int32_t count = 0;
    for (std::int32_t j = from; j <= to; ++j) {
        if (x[j] == EMPTY_VALUE) continue;
        sum += x[j];
        ++count;
    }
    if (count == 0) return false;
    mean = sum / static_cast<float>(count);
    return true;
}

// max(v, 0) and max(-v, 0) by the sign bit: exact, and free of the jumps a
// compiler makes of a float comparison, which the random signs of price
// changes defeat.
inline float PositivePart(float v) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    return std::bit_cast<float>(bits & ((bits >> 31) - 1u));
}
inline float NegativePart(float v) {
    return PositivePart(-v);
}

// v when keep holds, else 0, without a jump.
inline float KeepIf(bool keep, float v) {
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) &
                                (0u - static_cast<std::uint32_t>(keep)));
}

} // namespace tavo
