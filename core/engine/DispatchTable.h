#pragma once
// The keyword dispatch list: every name an indicator keyword is compared
// with, in order, and the algorithm each name calls. Names that share an
// algorithm are rows of their own.

#include "indicators/IndicatorRun.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tavo {

// What a parameter is: a length (a period, lag or window, counted in rows:
// never negative, never longer than the data) or a level (a threshold, band
// multiplier, weight or percentage: any finite number).
enum class ParameterKind : std::uint8_t { kLength, kLevel };

// Bit k - 1 set: parameter k is a level.
using LevelMask = std::uint8_t;
constexpr LevelMask LevelParameter(int k) {
    return static_cast<LevelMask>(1u << (k - 1));
}

struct DispatchRow {
    std::string_view name;
    IndicatorAlgorithm algorithm;
    Horizon horizon = Horizon::kPastOnly;
    LevelMask levels = 0; // every parameter a length unless marked
};

std::span<const DispatchRow> DispatchList();

// Calls the algorithm of every row whose name equals the run's keyword
// (case-sensitive, no early exit), after presetting error to 1.
void DispatchAlgorithms(IndicatorRun& run);

// True when the keyword reaches an algorithm that can compute something
// (not a not-implemented name, not a name missing from the list).
bool IsImplementedKeyword(std::string_view keyword);

// True when the keyword reaches an algorithm whose rows depend on later
// input rows.
bool KeywordLooksAhead(std::string_view keyword);

// The kind of parameter k (1 ..) of the keyword's first listed row; a
// length for names not in the list.
ParameterKind ParameterKindOf(std::string_view keyword, int k);

} // namespace tavo
