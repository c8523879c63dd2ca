/*
 * Turns a count of finished parts into a percentage, its text and a bar width, in integer
 * arithmetic that drops fractions.
 */
#include "Meter.h"

#include <algorithm>

namespace tavo::setup {

int Meter::Percent() const {
    if (parts_ == 0) return 0;
    return static_cast<int>(static_cast<long long>(complete_) * 100 / parts_);
}

std::string Meter::Text() const {
    return std::to_string(Percent()) + "%";
}

int Meter::BarWidth(int width) const {
    if (parts_ <= 0 || width <= 0) return 0;
    // Multiplied in 64 bits before the division: 200 x 50 / 100 gives 100.
    const long long w = static_cast<long long>(width) * complete_ / parts_;
    return static_cast<int>(std::clamp<long long>(w, 0, width));
}

} // namespace tavo::setup
