#pragma once
// The algorithms of the dispatch list with the inputs and outputs each one
// uses: one keyword per algorithm, in three tables by the tests that run them
// whole. FamilyKeywords.TableCoversTheFamilies holds them to the dispatch list.

#include <span>

namespace tavo::test {

struct Shape {
    const char* keyword;
    int inputs;
    int outputs;
};

// Moving averages and crossings, the MACD family, bands, RSI and money flow,
// directional movement, true range and trend filters.
inline constexpr Shape kTrendShapes[] = {
    {"sma", 1, 1},    {"wma", 1, 1},    {"ema", 1, 1},    {"tma", 1, 1},     {"ama", 1, 1},
    {"vidya", 1, 1},  {"trix", 1, 1},   {"trixwt", 1, 2}, {"above", 2, 1},   {"below", 2, 1},
    {"cross", 2, 1},  {"macd", 1, 1},   {"macdt", 1, 1},  {"macdwt", 1, 2},  {"macdosc", 1, 1},
    {"macdx", 1, 1},  {"macdlx", 1, 1}, {"macdxc", 1, 1}, {"macdbsc", 1, 2}, {"macds", 1, 1},
    {"macdts", 1, 1}, {"bbands", 1, 3}, {"bbandt", 1, 1}, {"bbandb", 1, 1},  {"bbandx", 1, 1},
    {"rsi", 1, 1},    {"rsic", 1, 1},   {"rsit", 1, 1},   {"mfi", 3, 1},     {"tr", 3, 1},
    {"atr", 3, 1},    {"di", 3, 2},     {"pdi", 3, 1},    {"mdi", 3, 1},     {"dx", 2, 1},
    {"dic", 2, 1},    {"adx", 2, 1},    {"adxr", 2, 1},   {"vhf", 3, 1},     {"rwih", 3, 1},
    {"rwil", 3, 1},
};

// The oscillators, volume and accumulation, momentum, volatility and bar
// patterns, regression lines, parabolic SAR, zigzag and row transforms.
inline constexpr Shape kOscillatorShapes[] = {
    {"stoch", 3, 2},    {"stoch%k", 3, 1},     {"w%r", 3, 1},      {"stoch%d", 3, 1},
    {"stochosc", 3, 1}, {"stochobos", 3, 1},   {"cmo", 1, 1},      {"cmoc", 1, 1},
    {"cmot", 1, 1},     {"cci", 3, 1},         {"ultimate", 3, 1}, {"qstick", 2, 1},
    {"obv", 2, 1},      {"obvosc", 2, 1},      {"pvt", 2, 1},      {"pvtosc", 2, 1},
    {"nvi", 2, 1},      {"pvi", 2, 1},         {"nviosc", 2, 1},   {"pviosc", 2, 1},
    {"adv", 4, 1},      {"advosc", 4, 1},      {"chaikin", 4, 1},  {"hlc", 3, 1},
    {"wad", 3, 1},      {"waddrf", 4, 1},      {"roc", 1, 1},      {"rocp", 1, 1},
    {"change", 1, 1},   {"changep", 1, 1},     {"velocity", 1, 1}, {"stddev", 1, 1},
    {"stddevc", 1, 1},  {"volitalityc", 2, 1}, {"gapup", 2, 1},    {"gapdown", 2, 1},
    {"inside", 2, 1},   {"outside", 2, 1},     {"tsf", 1, 1},      {"regress", 1, 1},
    {"lsf", 1, 1},      {"sar", 2, 1},         {"zigzag", 1, 1},   {"mp", 2, 1},
    {"log", 1, 1},
};

// The definitions of TA-Lib.
inline constexpr Shape kTaLibShapes[] = {
    {"tasma", 1, 1},   {"taema", 1, 1},   {"tawma", 1, 1},  {"tarsi", 1, 1},    {"taatr", 3, 1},
    {"taadx", 3, 1},   {"tastoch", 3, 2}, {"tamacd", 1, 3}, {"tabbands", 1, 3}, {"tacci", 3, 1},
    {"tawillr", 3, 1}, {"taobv", 2, 1},   {"tamfi", 4, 1},
};

inline constexpr std::span<const Shape> kShapeTables[] = {kTrendShapes, kOscillatorShapes,
                                                          kTaLibShapes};

} // namespace tavo::test
