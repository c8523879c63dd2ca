#pragma once
// Small kernels shared by the averaging algorithms: smoothing constants and
// the seed means of the exponential forms.

#include "support/NumberText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// Four rows side by side in the window kernels: each lane keeps one row's
// own sums in its own window order, so the results are those of one row at
// a time, while the rows' independent sums share the vector instructions.
using Lanes = float __attribute__((vector_size(16)));
using LaneInts = std::int32_t __attribute__((vector_size(16)));
inline constexpr std::int32_t kLanes = 4;

inline Lanes LoadLanes(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void StoreLanes(float* p, Lanes v) { std::memcpy(p, &v, sizeof v); }
// v where keep is all ones, +0 where it is 0: adding +0 leaves a sum that is
// never -0 as it is, so an empty value needs no jump.
inline Lanes KeepLanes(LaneInts keep, Lanes v) {
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneInts>(v) & keep);
}
inline LaneInts PresentLanes(Lanes v) {
    const Lanes empty = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE};
    return v != empty;
}

// For every row r from first to rows - 1 whose mean (in out[r]) is not
// empty: the population deviation of the non-empty x[r - n + 1] ... x[r]
// about that mean, into out[r]; empty when the window holds no value. The
// squares are summed in window order. n >= 1, first >= n - 1.
inline void WindowDeviations(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n,
                             float* out) {
    constexpr std::int32_t L = 2 * kLanes;
    std::int32_t r = first;
    for (; r + L <= rows; r += L) {
        const Lanes meanA = LoadLanes(out + r), meanB = LoadLanes(out + r + kLanes);
        Lanes squaresA = {}, squaresB = {};
        LaneInts usedA = {}, usedB = {};
        const float* window = x + (r - n + 1);
        for (std::int32_t k = 0; k < n; ++k) {
            const Lanes a = LoadLanes(window + k), b = LoadLanes(window + k + kLanes);
            const LaneInts keepA = PresentLanes(a), keepB = PresentLanes(b);
            const Lanes da = a - meanA, db = b - meanB;
            squaresA += KeepLanes(keepA, da * da);
            squaresB += KeepLanes(keepB, db * db);
            usedA -= keepA; // a kept lane is -1
            usedB -= keepB;
        }
        float mean[L], squares[L];
        std::int32_t used[L];
        StoreLanes(mean, meanA);
        StoreLanes(mean + kLanes, meanB);
        StoreLanes(squares, squaresA);
        StoreLanes(squares + kLanes, squaresB);
        std::memcpy(used, &usedA, sizeof usedA);
        std::memcpy(used + kLanes, &usedB, sizeof usedB);
        for (std::int32_t l = 0; l < L; ++l) {
            if (mean[l] == EMPTY_VALUE) continue;
            out[r + l] = used[l] > 0 ? std::sqrt(squares[l] / static_cast<float>(used[l]))
                                     : EMPTY_VALUE;
        }
    }
    for (; r < rows; ++r) {
        const float mean = out[r];
        if (mean == EMPTY_VALUE) continue;
        float squares = 0.0f;
        std::int32_t used = 0;
        for (std::int32_t j = r - n + 1; j <= r; ++j) {
            if (x[j] == EMPTY_VALUE) continue;
            const float d = x[j] - mean;
            squares += d * d;
            ++used;
        }
        out[r] = used > 0 ? std::sqrt(squares / static_cast<float>(used)) : EMPTY_VALUE;
    }
}

} // namespace tavo
