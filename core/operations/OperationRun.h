#pragma once
// The record every column operation works on, and the statistics summary.

#include "indicators/IndicatorRun.h"

#include <cstdint>
#include <string>

namespace tavo {

// What "statistics" finds. Counts and row numbers are 32-bit: a column of
// more than 32767 values is counted right.
struct StatisticsResult {
    float mean = 0, range = 0, median = 0, std_dev = 0;
    float max = 0, min = 0;
    std::int32_t maxRow = 0, minRow = 0; // grid rows (row index + 1)
    float sum = 0;
    std::int32_t total_data = 0;
};

struct OperationRun {
    std::string keyword;
    std::int32_t rowCount = 0; // N
    ColumnSeries In1, In2;
    float P1 = 0;
    ColumnSeries Out1; // N rows; none for statistics
    std::int16_t error = 1;
    StatisticsResult statistics;
};

// The same codes as the indicators: 0 success, 1 not implemented or failed,
// 2 a parameter too large for the rows, 3 a parameter below one.
enum OperationError : std::int16_t {
    kOperationOk = 0,
    kOperationFailed = 1,
    kOperationTooLarge = 2,
    kOperationTooSmall = 3,
};

using OperationAlgorithm = void (*)(OperationRun&);

} // namespace tavo
