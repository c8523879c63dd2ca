// The vertical horizontal filter against its definition worked out afresh
// for every row: the highest high and lowest low of the window of n rows
// ending at the row (kept from the row before while the row's own high or
// low is empty) over the sum of the window's absolute close-to-close
// changes. Prices on a coarse tick, so that equal highs and lows are
// common, with empty rows in each input on their own.

#include "engine/DispatchTable.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tavo;

namespace {

struct Bars {
    std::vector<float> high, low, close;
};

Bars TickBars(std::uint32_t seed, int rows) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> step(-2, 2), wick(0, 3), pick(0, 19);
    Bars b;
    int ticks = 400; // quarter points
    for (int i = 0; i < rows; ++i) {
        ticks = std::max(8, ticks + step(rng));
        const float close = static_cast<float>(ticks) * 0.25f;
        b.high.push_back(pick(rng) == 0 ? EMPTY_VALUE
                                        : close + 0.25f * static_cast<float>(wick(rng)));
        b.low.push_back(pick(rng) == 0 ? EMPTY_VALUE
                                       : close - 0.25f * static_cast<float>(wick(rng)));
        b.close.push_back(pick(rng) == 0 ? EMPTY_VALUE : close);
    }
    return b;
}

// The extreme of the non-empty values of rows max(0, i - n + 1) ... i, for
// the last row up to i whose own value is there; nothing before the first.
std::optional<double> WindowExtreme(const std::vector<float>& x, int i, int n, bool highest) {
    int last = i;
    while (last >= n && x[last] == EMPTY_VALUE)
        --last;
    if (last < n) last = std::min(i, n - 1); // the first rows are one window
    std::optional<double> best;
    for (int j = std::max(0, last - n + 1); j <= last; ++j) {
        if (x[j] == EMPTY_VALUE) continue;
        if (!best || (highest ? x[j] > *best : x[j] < *best)) best = x[j];
    }
    return best;
}

std::vector<std::optional<double>> VhfReference(const Bars& b, int n) {
    const int rows = static_cast<int>(b.close.size());
    std::vector<std::optional<double>> out(b.close.size());
    for (int i = n; i < rows; ++i) {
        const std::optional<double> high = WindowExtreme(b.high, i, n, true);
        const std::optional<double> low = WindowExtreme(b.low, i, n, false);
        double changes = 0.0;
        for (int j = std::max(1, i - n + 1); j <= i; ++j)
            if (b.close[j] != EMPTY_VALUE && b.close[j - 1] != EMPTY_VALUE)
                changes += std::fabs(double{b.close[j]} - b.close[j - 1]);
        if (high && low && changes > 0.0) out[i] = (*high - *low) / changes;
    }
    return out;
}

TEST(TrendFilter, VerticalHorizontalFilterFollowsItsWindow) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        const Bars b = TickBars(seed, 3000);
        for (int n : {1, 2, 3, 5, 14, 28}) {
            IndicatorRun run;
            run.keyword = "vhf";
            run.rowCount = 3000;
            run.In1 = b.high;
            run.In2 = b.low;
            run.In3 = b.close;
            run.P1 = static_cast<float>(n);
            run.Out1.assign(3000, 0.0f);
            DispatchAlgorithms(run);
            ASSERT_EQ(run.error, kIndicatorOk);
            const std::vector<std::optional<double>> want = VhfReference(b, n);
            for (int i = 0; i < 3000; ++i) {
                const std::string where = "seed " + std::to_string(seed) + " n " +
                                          std::to_string(n) + " row " + std::to_string(i);
                ASSERT_EQ(run.Out1[i] == EMPTY_VALUE, !want[i]) << where;
                if (want[i]) {
                    ASSERT_NEAR(run.Out1[i], *want[i], 1e-5 * std::max(1.0, std::fabs(*want[i])))
                        << where;
                }
            }
        }
    }
}

} // namespace
