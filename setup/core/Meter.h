#pragma once
// The "Meter" progress bar: its two words of state and what a paint shows.

#include <string>

namespace tavo::setup {

class Meter {
public:
    // A new bar: 100 parts in the job, 50 complete.
    void SetPartsInJob(int parts) { parts_ = parts; }
    int PartsInJob() const { return parts_; }
    void SetPartsComplete(int complete) { complete_ = complete; }
    int PartsComplete() const { return complete_; }

    // complete x 100 / parts, a job of 0 parts counting as 1 part with 0
    // complete.
    int Percent() const;
    // "%d%%" of the percentage.
    std::string Text() const;
    // The width of the blue bar in a control width pixels wide.
    int BarWidth(int width) const;

private:
    int parts_ = 100;
    int complete_ = 50;
};

struct MeterColours {
    static constexpr unsigned kBar = 0x0000FF;        // blue, as 0xRRGGBB
    static constexpr unsigned kText = 0xFF0000;       // red
    static constexpr unsigned kBackground = 0x00FF00; // green
};

} // namespace tavo::setup
