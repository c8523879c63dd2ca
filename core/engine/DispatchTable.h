#pragma once
// The keyword dispatch list: every name an indicator keyword is compared
// with, in order, and the algorithm each name calls. Names that share an
// algorithm are rows of their own.

#include "engine/IndicatorRun.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tavo {

struct DispatchRow {
    std::string_view name;
    IndicatorAlgorithm algorithm;
    Horizon horizon = Horizon::kPastOnly;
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

} // namespace tavo
