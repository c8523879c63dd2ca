#pragma once
// Small kernels shared by the averaging algorithms: smoothing constants and
// the seed means of the exponential forms.

#include "support/NumberText.h"

#include <algorithm>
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
inline void StoreLanes(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
// v where keep is all ones, +0 where it is 0: adding +0 leaves a sum that is
// never -0 as it is, so an empty value needs no jump.
inline Lanes KeepLanes(LaneInts keep, Lanes v) {
    return reinterpret_cast<Lanes>(reinterpret_cast<LaneInts>(v) & keep);
}
inline LaneInts PresentLanes(Lanes v) {
    const Lanes empty = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE};
    return v != empty;
}
// a where keep is all ones, b where it is 0.
inline Lanes SelectLanes(LaneInts keep, Lanes a, Lanes b) {
    return reinterpret_cast<Lanes>((reinterpret_cast<LaneInts>(a) & keep) |
                                   (reinterpret_cast<LaneInts>(b) & ~keep));
}
inline Lanes SplatLanes(float v) {
    return Lanes{v, v, v, v};
}

// The sum and count of the non-empty values of x[0] ... x[rows - 1], and
// the sum of their squared distances from a mean: in double, over four
// interleaved partial sums (one chain of additions would wait on each
// row's conversion), lanes 0 and 1 in one pair of doubles, 2 and 3 in the
// other.
using DoublePair = double __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
using PairInts = std::int64_t __attribute__((vector_size(16)));

inline DoublePair LoadPair(const float* p) {
    FloatPair f;
    std::memcpy(&f, p, sizeof f);
    return __builtin_convertvector(f, DoublePair);
}
inline DoublePair KeepPair(PairInts keep, DoublePair v) {
    return reinterpret_cast<DoublePair>(reinterpret_cast<PairInts>(v) & keep);
}

inline void WholeSum(const float* x, std::int32_t rows, double& sum, std::int32_t& count) {
    const DoublePair empty = {double{EMPTY_VALUE}, double{EMPTY_VALUE}};
    DoublePair low = {}, high = {};
    PairInts usedLow = {}, usedHigh = {};
    std::int32_t i = 0;
    for (; i + 4 <= rows; i += 4) {
        const DoublePair a = LoadPair(x + i), b = LoadPair(x + i + 2);
        const PairInts keepA = a != empty, keepB = b != empty;
        low += KeepPair(keepA, a);
        high += KeepPair(keepB, b);
        usedLow -= keepA; // a kept lane is -1
        usedHigh -= keepB;
    }
    double part[4] = {low[0], low[1], high[0], high[1]};
    std::int64_t used = usedLow[0] + usedLow[1] + usedHigh[0] + usedHigh[1];
    for (; i < rows; ++i) {
        const bool keep = x[i] != EMPTY_VALUE;
        part[0] += double{KeepIf(keep, x[i])};
        used += keep;
    }
    sum = (part[0] + part[1]) + (part[2] + part[3]);
    count = static_cast<std::int32_t>(used);
}
inline double WholeSquares(const float* x, std::int32_t rows, double mean) {
    const DoublePair empty = {double{EMPTY_VALUE}, double{EMPTY_VALUE}};
    const DoublePair m = {mean, mean};
    DoublePair low = {}, high = {};
    std::int32_t i = 0;
    for (; i + 4 <= rows; i += 4) {
        const DoublePair a = LoadPair(x + i), b = LoadPair(x + i + 2);
        const DoublePair da = a - m, db = b - m;
        low += KeepPair(a != empty, da * da);
        high += KeepPair(b != empty, db * db);
    }
    double part[4] = {low[0], low[1], high[0], high[1]};
    for (; i < rows; ++i) {
        const double d = double{x[i]} - mean;
        part[0] += x[i] != EMPTY_VALUE ? d * d : 0.0;
    }
    return (part[0] + part[1]) + (part[2] + part[3]);
}

// The simple moving average of n rows into out: rows 0 ... n - 2 empty, row
// n - 1 the mean of the non-empty values of rows 0 ... n - 1, every later
// row the window's mean after the newest value entered and the oldest left;
// empty where the window holds no value, and with `keepEmptyRows` also where
// the row's own value is empty. Every row is empty for n < 1 or n > rows.
// The window sum is double (a 32-bit sum that every row adds to and takes
// from drifts on long series), each mean a 32-bit division of the rounded
// sum. The rows go in blocks: each block's changes are formed side by side,
// the sum then runs over them alone, and the means follow side by side.
void WindowMeans(const float* x, std::int32_t rows, std::int32_t n, bool keepEmptyRows, float* out);

// For every row r from first to rows - 1 whose mean (in out[r]) is not
// empty: the population deviation of the non-empty x[r - n + 1] ... x[r]
// about that mean, into out[r]; empty when the window holds no value. The
// squares are summed in window order. n >= 1, first >= n - 1.
void WindowDeviations(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n,
                      float* out);

// The same two without the 256-bit registers, as processors without them
// take them; the tests compare these too on processors that have them.
void WindowMeansPortable(const float* x, std::int32_t rows, std::int32_t n, bool keepEmptyRows,
                         float* out);
void WindowDeviationsPortable(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n,
                              float* out);

} // namespace tavo
