#pragma once
// Shape checks shared by the algorithms of this folder: an algorithm reads
// its inputs and writes its outputs only when the run holds N rows of each,
// so a malformed run gives up (error stays 1) instead of touching memory
// outside the series.

#include "indicators/IndicatorRun.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

namespace tavo {

inline bool HasRows(const IndicatorRun& run, std::initializer_list<const ColumnSeries*> series) {
    if (run.rowCount < 0) return false;
    const std::size_t n = static_cast<std::size_t>(run.rowCount);
    for (const ColumnSeries* s : series)
        if (s->size() < n) return false;
    return true;
}

// Writes EMPTY_VALUE into rows from ... to - 1 (nothing when to <= from).
inline void FillEmptyRows(float* out, std::int32_t from, std::int32_t to) {
    if (to > from) std::fill(out + from, out + to, EMPTY_VALUE);
}

// Ends a run that has nothing to compute: every row of Out1 empty, success.
inline void SucceedEmpty(IndicatorRun& run) {
    FillEmptyRows(run.Out1.data(), 0, run.rowCount);
    run.error = kIndicatorOk;
}

} // namespace tavo
