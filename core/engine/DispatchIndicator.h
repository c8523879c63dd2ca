#pragma once
// The reporting wrapper of the keyword dispatch: runs the algorithms of the
// run's keyword and shows the message of a failure code.

#include "indicators/IndicatorRun.h"

#include <cstdint>

namespace tavo {

class Messages;

inline constexpr const char* kIndicatorNotImplementedMessage =
    "Error - Indicator not implemented or an error was encountered.";
inline constexpr const char* kIndicatorTooLargeMessage =
    "Error - Parameters too large.  Reduce or use more data rows.";
inline constexpr const char* kIndicatorTooSmallMessage =
    "Error - Parameters too small, should be greater than zero.";

// The message of a result code; nullptr for the codes that mean success
// (0, and anything but 1, 2 and 3).
const char* IndicatorErrorMessage(std::int16_t error);

// Presets error to 1, calls every algorithm listed under the keyword (the
// dispatch list by default) and reports codes 1, 2 and 3 in an OK box.
// Returns true on success. An algorithm that throws counts as one that gave
// up.
bool DispatchIndicator(IndicatorRun& run, Messages& messages,
                       IndicatorAlgorithm algorithms = nullptr);

} // namespace tavo
