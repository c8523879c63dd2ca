#pragma once
// The market-data file writers for the tests, with a few helpers of their
// own: numbered bars, writing bytes to a file, a scratch directory.

#include "support/ScratchDir.h"
#include "tools/sample-data/MarketFileWriter.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::fixtures {

// n daily bars of 7 fields (date, open, high, low, close, vol, oi); bar k
// (from 1) closes at 100 + k so tests can tell bars apart.
inline std::vector<std::vector<double>> Bars7(int n, double firstDate = 950101) {
    std::vector<std::vector<double>> rows;
    for (int k = 1; k <= n; ++k) {
        const double c = 100 + k;
        rows.push_back({firstDate + k - 1, c - 0.5, c + 1, c - 1, c, 1000.0 * k, 50.0 + k});
    }
    return rows;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory removed at the end of the test.
using TempDir = ::tavo_test::ScratchDir;

} // namespace tavo::fixtures
