#pragma once
// The random series the window-kernel tests run on: a walk near 50 with
// empty rows, zeros of both signs and, with `extremes`, tiny and huge
// values, infinities and NaN; a long stretch of empty rows and one of equal
// values in the middle.

#include "support/NumberText.h"

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace tavo_test {

// Whether the zeros come with the other extremes only, or always.
enum class Zeros { WithExtremes, Always };

inline std::vector<float> Series(std::uint32_t seed, std::int32_t rows, bool extremes,
                                 bool emptyRows = true, Zeros zeros = Zeros::WithExtremes) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> step(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<float> x(static_cast<std::size_t>(rows));
    float price = 50.0f;
    for (float& v : x) {
        price += step(rng);
        v = price;
        const int p = pick(rng);
        if (p < 8 && emptyRows) v = tavo::EMPTY_VALUE;
        if (extremes || zeros == Zeros::Always) {
            if (p == 10) v = 0.0f;
            if (p == 11) v = -0.0f;
        }
        if (!extremes) continue;
        if (p == 12) v = 1e30f;
        if (p == 13) v = -3e38f;
        if (p == 14) v = std::numeric_limits<float>::denorm_min();
        if (p == 15) v = 1e-30f;
        if (p == 16 && pick(rng) < 5) v = std::numeric_limits<float>::infinity();
        if (p == 17 && pick(rng) < 5) v = std::numeric_limits<float>::quiet_NaN();
    }
    if (emptyRows)
        for (std::int32_t i = rows / 3; i < rows / 3 + 40 && i < rows; ++i)
            x[static_cast<std::size_t>(i)] = tavo::EMPTY_VALUE;
    for (std::int32_t i = rows / 2; i < rows / 2 + 40 && i < rows; ++i)
        x[static_cast<std::size_t>(i)] = 7.25f;
    return x;
}

// The periods both run: shorter and longer than the rows handled side by side.
inline constexpr std::int16_t kPeriods[] = {1, 2, 3, 7, 8, 9, 14, 20, 33};

} // namespace tavo_test
