#include "indicators/Averages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavo {

namespace {

// Eight rows side by side, each lane one row with its own squares in its own
// window order: the results are those of one row at a time.
using Wide = float __attribute__((vector_size(32)));
using WideInts = std::int32_t __attribute__((vector_size(32)));
constexpr std::int32_t kWide = 8;

// Wide vectors never pass by value between functions: one built for the
// processor's 256-bit registers and one built without them would disagree
// on where the value goes.
inline void LoadWide(Wide& v, const float* p) {
    std::memcpy(&v, p, sizeof v);
}
inline void StoreWide(float* p, const Wide& v) {
    std::memcpy(p, &v, sizeof v);
}
inline void SelectWide(Wide& v, const WideInts& keep, const Wide& a, const Wide& b) {
    v = reinterpret_cast<Wide>((reinterpret_cast<WideInts>(a) & keep) |
                               (reinterpret_cast<WideInts>(b) & ~keep));
}

// The moving means: the changes of a block of rows side by side, the double
// sum over them alone, then the means eight at a time, the tests as lane
// masks (a 0 count divides into a lane that the mask then replaces).
[[gnu::always_inline]] inline void MeanRows(const float* x, std::int32_t rows, std::int32_t n,
                                            bool keepEmptyRows, float* out) {
    if (n < 1 || n > rows) {
        std::fill(out, out + std::max(rows, std::int32_t{0}), EMPTY_VALUE);
        return;
    }
    std::fill(out, out + (n - 1), EMPTY_VALUE);
    double sum = 0.0;
    std::int32_t count = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (x[j] == EMPTY_VALUE) continue;
        sum += x[j];
        ++count;
    }
    out[n - 1] = count > 0 ? static_cast<float>(sum) / static_cast<float>(count) : EMPTY_VALUE;
    constexpr std::int32_t kBlock = 512;
    double change[kBlock];
    std::int32_t moved[kBlock];
    float sums[kBlock];
    std::int32_t counts[kBlock];
    const Wide empty = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE,
                        EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE};
    const WideInts none = {};
    for (std::int32_t i0 = n; i0 < rows; i0 += kBlock) {
        const std::int32_t m = std::min(kBlock, rows - i0);
        const float* in = x + i0;
        const float* leaving = x + (i0 - n);
        for (std::int32_t k = 0; k < m; ++k) {
            // Adding or taking +0 leaves the sum as it is (it is never -0),
            // so the empty tests need no jumps; the difference of two floats
            // of like size is exact in double.
            const bool enters = in[k] != EMPTY_VALUE;
            const bool leaves = leaving[k] != EMPTY_VALUE;
            change[k] = double{KeepIf(enters, in[k])} - double{KeepIf(leaves, leaving[k])};
            moved[k] = std::int32_t{enters} - std::int32_t{leaves};
        }
        for (std::int32_t k = 0; k < m; ++k) {
            sum += change[k];
            count += moved[k];
            sums[k] = static_cast<float>(sum);
            counts[k] = count;
        }
        float* o = out + i0;
        std::int32_t k = 0;
        for (; k + kWide <= m; k += kWide) {
            WideInts c;
            std::memcpy(&c, counts + k, sizeof c);
            WideInts keep = c > none;
            if (keepEmptyRows) {
                Wide v;
                LoadWide(v, in + k);
                keep &= v != empty;
            }
            Wide total, mean;
            LoadWide(total, sums + k);
            SelectWide(mean, keep, total / __builtin_convertvector(c, Wide), empty);
            StoreWide(o + k, mean);
        }
        for (; k < m; ++k) {
            const float mean =
                counts[k] > 0 ? sums[k] / static_cast<float>(counts[k]) : EMPTY_VALUE;
            o[k] = keepEmptyRows && in[k] == EMPTY_VALUE ? EMPTY_VALUE : mean;
        }
    }
}

// The rows with empty values in their windows first get the quotient of
// their squares by their count, or a negative mark where the row stays
// empty; a second step over those rows, still at hand, takes the square
// roots. One square root at a time costs as much as all the squares of a
// short window; the vector form rounds each lane as the one-at-a-time form.
constexpr float kNoDeviation = -1.0f;

// Writes the quotients of rows r ... r + 7: a row without a mean or without
// a value in its window gets the mark.
inline void WriteQuotients(float* out, std::int32_t r, const Wide& mean, const Wide& squares,
                           const Wide& used) {
    const Wide empty = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE,
                        EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE};
    const Wide mark = {kNoDeviation, kNoDeviation, kNoDeviation, kNoDeviation,
                       kNoDeviation, kNoDeviation, kNoDeviation, kNoDeviation};
    const Wide none = {};
    Wide quotient;
    SelectWide(quotient, used > none, squares / used, mark);
    SelectWide(quotient, mean != empty, quotient, mark);
    StoreWide(out + r, quotient);
}

inline float RootOrEmpty(float quotient) {
    return quotient < 0.0f ? EMPTY_VALUE : std::sqrt(quotient);
}

// Eight rows whose windows may hold empty values: each lane leaves them out
// and counts the values it keeps.
inline void MaskedRows(const float* x, std::int32_t r, std::int16_t n, float* out) {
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
    const Lanes countA = __builtin_convertvector(usedA, Lanes);
    const Lanes countB = __builtin_convertvector(usedB, Lanes);
    WriteQuotients(out, r, __builtin_shufflevector(meanA, meanB, 0, 1, 2, 3, 4, 5, 6, 7),
                   __builtin_shufflevector(squaresA, squaresB, 0, 1, 2, 3, 4, 5, 6, 7),
                   __builtin_shufflevector(countA, countB, 0, 1, 2, 3, 4, 5, 6, 7));
}

// groups * 8 rows whose windows hold no empty value: no masks and no counts,
// every lane adds all n squares.
template <int groups>
[[gnu::always_inline]] inline void FullRows(const float* x, std::int32_t r, std::int16_t n,
                                            float* out) {
    Wide mean[groups], squares[groups];
    for (int g = 0; g < groups; ++g) {
        LoadWide(mean[g], out + r + g * kWide);
        squares[g] = Wide{};
    }
    const float* window = x + (r - n + 1);
    for (std::int32_t k = 0; k < n; ++k) {
        for (int g = 0; g < groups; ++g) {
            Wide d;
            LoadWide(d, window + k + g * kWide);
            d -= mean[g];
            squares[g] += d * d;
        }
    }
    const float count = n;
    const Wide used = {count, count, count, count, count, count, count, count};
    const Wide empty = {EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE,
                        EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE, EMPTY_VALUE};
    const Wide mark = {kNoDeviation, kNoDeviation, kNoDeviation, kNoDeviation,
                       kNoDeviation, kNoDeviation, kNoDeviation, kNoDeviation};
    for (int g = 0; g < groups; ++g) {
        Wide quotient;
        SelectWide(quotient, mean[g] != empty, squares[g] / used, mark);
        StoreWide(out + r + g * kWide, quotient);
    }
}

// Rows first ... rows - 1 in runs of groups * 8; a run whose windows hold no
// empty value (the usual case) takes the unmasked form, `full`, which writes
// the deviations themselves; the other rows get their quotients or marks,
// and `roots` turns those into deviations.
using RunOfRows = void (*)(const float* x, std::int32_t r, std::int16_t n, float* out);
using RootsOfRows = void (*)(float* p, std::int32_t count);

template <int groups, RunOfRows full, RootsOfRows roots>
[[gnu::always_inline]] inline void DeviationRows(const float* x, std::int32_t first,
                                                 std::int32_t rows, std::int16_t n, float* out) {
    constexpr std::int32_t run = groups * kWide;
    std::int32_t lastEmpty = -1; // the latest empty row among those scanned
    std::int32_t scanned = first - n + 1;
    std::int32_t r = first;
    for (; r + run <= rows; r += run) {
        for (; scanned + kLanes <= r + run; scanned += kLanes) {
            const LaneInts present = PresentLanes(LoadLanes(x + scanned));
            if (present[0] & present[1] & present[2] & present[3]) continue;
            for (std::int32_t l = 0; l < kLanes; ++l)
                if (!present[l]) lastEmpty = scanned + l;
        }
        for (; scanned < r + run; ++scanned)
            if (x[scanned] == EMPTY_VALUE) lastEmpty = scanned;
        if (lastEmpty < r - n + 1) {
            full(x, r, n, out);
        } else {
            for (std::int32_t g = 0; g < groups; ++g)
                MaskedRows(x, r + g * kWide, n, out);
            roots(out + r, run);
        }
    }
    const std::int32_t rest = r;
    for (; r + kWide <= rows; r += kWide)
        MaskedRows(x, r, n, out);
    for (; r < rows; ++r) {
        const float mean = out[r];
        float squares = 0.0f;
        std::int32_t used = 0;
        for (std::int32_t j = r - n + 1; j <= r; ++j) {
            if (x[j] == EMPTY_VALUE) continue;
            const float d = x[j] - mean;
            squares += d * d;
            ++used;
        }
        out[r] =
            mean != EMPTY_VALUE && used > 0 ? squares / static_cast<float>(used) : kNoDeviation;
    }
    roots(out + rest, rows - rest);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void MeansAvx2(const float* x, std::int32_t rows, std::int32_t n,
                                               bool keepEmptyRows, float* out) {
    MeanRows(x, rows, n, keepEmptyRows, out);
}

void RootsSse(float* p, std::int32_t count) {
    const __m128 zero = _mm_setzero_ps(), empty = _mm_set1_ps(EMPTY_VALUE);
    std::int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 q = _mm_loadu_ps(p + i);
        const __m128 marked = _mm_cmplt_ps(q, zero);
        const __m128 root = _mm_sqrt_ps(q);
        _mm_storeu_ps(p + i, _mm_or_ps(_mm_and_ps(marked, empty), _mm_andnot_ps(marked, root)));
    }
    for (; i < count; ++i)
        p[i] = RootOrEmpty(p[i]);
}

void FullRowsSse(const float* x, std::int32_t r, std::int16_t n, float* out) {
    FullRows<2>(x, r, n, out);
    RootsSse(out + r, 2 * kWide);
}

__attribute__((target("avx2"))) void RootsAvx2(float* p, std::int32_t count) {
    const __m256 zero = _mm256_setzero_ps(), empty = _mm256_set1_ps(EMPTY_VALUE);
    std::int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 q = _mm256_loadu_ps(p + i);
        const __m256 marked = _mm256_cmp_ps(q, zero, _CMP_LT_OQ);
        _mm256_storeu_ps(p + i, _mm256_blendv_ps(_mm256_sqrt_ps(q), empty, marked));
    }
    for (; i < count; ++i)
        p[i] = RootOrEmpty(p[i]);
}

// Four runs of eight rows as FullRows<4> adds them, in 256-bit registers,
// with half of the differences from the mean taken as x * 1 - mean by the
// multiply-add units: rounded once, that is the same difference, and the
// adders, which every sum needs, are what the others would wait for. Every
// product and sum stays rounded apart (this file is built without fused
// multiply-adds), and the square roots follow at once.
__attribute__((target("avx2,fma"))) void FullRowsFma(const float* x, std::int32_t r, std::int16_t n,
                                                     float* out) {
    const __m256 m0 = _mm256_loadu_ps(out + r), m1 = _mm256_loadu_ps(out + r + 8);
    const __m256 m2 = _mm256_loadu_ps(out + r + 16), m3 = _mm256_loadu_ps(out + r + 24);
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 n0 = _mm256_xor_ps(m0, sign), n1 = _mm256_xor_ps(m1, sign);
    const __m256 one = _mm256_set1_ps(1.0f);
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    const float* window = x + (r - n + 1);
    for (std::int32_t k = 0; k < n; ++k) {
        const float* w = window + k;
        const __m256 d0 = _mm256_fmadd_ps(_mm256_loadu_ps(w), one, n0);
        const __m256 d1 = _mm256_fmadd_ps(_mm256_loadu_ps(w + 8), one, n1);
        const __m256 d2 = _mm256_sub_ps(_mm256_loadu_ps(w + 16), m2);
        const __m256 d3 = _mm256_sub_ps(_mm256_loadu_ps(w + 24), m3);
        s0 = _mm256_add_ps(s0, _mm256_mul_ps(d0, d0));
        s1 = _mm256_add_ps(s1, _mm256_mul_ps(d1, d1));
        s2 = _mm256_add_ps(s2, _mm256_mul_ps(d2, d2));
        s3 = _mm256_add_ps(s3, _mm256_mul_ps(d3, d3));
    }
    const __m256 used = _mm256_set1_ps(static_cast<float>(n));
    const __m256 empty = _mm256_set1_ps(EMPTY_VALUE);
    const __m256 means[4] = {m0, m1, m2, m3}, squares[4] = {s0, s1, s2, s3};
    for (int g = 0; g < 4; ++g) {
        const __m256 missing = _mm256_cmp_ps(means[g], empty, _CMP_EQ_OQ);
        const __m256 deviation = _mm256_sqrt_ps(_mm256_div_ps(squares[g], used));
        _mm256_storeu_ps(out + r + 8 * g, _mm256_blendv_ps(deviation, empty, missing));
    }
}

__attribute__((target("avx2,fma"))) void
DeviationsAvx2(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n, float* out) {
    DeviationRows<4, FullRowsFma, RootsAvx2>(x, first, rows, n, out);
}

void Deviations(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n, float* out) {
    DeviationRows<2, FullRowsSse, RootsSse>(x, first, rows, n, out);
}
#else
void RootsOneByOne(float* p, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        p[i] = RootOrEmpty(p[i]);
}

void FullRowsOneByOne(const float* x, std::int32_t r, std::int16_t n, float* out) {
    FullRows<2>(x, r, n, out);
    RootsOneByOne(out + r, 2 * kWide);
}

void Deviations(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n, float* out) {
    DeviationRows<2, FullRowsOneByOne, RootsOneByOne>(x, first, rows, n, out);
}
#endif

} // namespace

void WindowMeans(const float* x, std::int32_t rows, std::int32_t n, bool keepEmptyRows,
                 float* out) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        MeansAvx2(x, rows, n, keepEmptyRows, out);
        return;
    }
#endif
    MeanRows(x, rows, n, keepEmptyRows, out);
}

void WindowDeviations(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n,
                      float* out) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    if (avx2) {
        DeviationsAvx2(x, first, rows, n, out);
        return;
    }
#endif
    WindowDeviationsPortable(x, first, rows, n, out);
}

void WindowMeansPortable(const float* x, std::int32_t rows, std::int32_t n, bool keepEmptyRows,
                         float* out) {
    MeanRows(x, rows, n, keepEmptyRows, out);
}

void WindowDeviationsPortable(const float* x, std::int32_t first, std::int32_t rows, std::int16_t n,
                              float* out) {
    Deviations(x, first, rows, n, out);
}

} // namespace tavo
