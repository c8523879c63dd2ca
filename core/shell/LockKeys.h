#pragma once
// The Caps Lock and Num Lock states for the status bar. The keyboard LEDs
// under /sys/class/leds tell them where the kernel has them; elsewhere the
// state is followed from the key presses seen.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavo {

class LockKeys {
public:
    // ledRoot: the LED class directory (the system's by default).
    explicit LockKeys(const std::filesystem::path& ledRoot = "/sys/class/leds");

    // The current states; the LEDs win where there are any.
    bool CapsLock() const;
    bool NumLock() const;
    // A lock key was pressed: the followed state flips.
    void CapsPressed() { caps_ = !caps_; }
    void NumPressed() { num_ = !num_; }
    bool HasLeds() const { return !capsLeds_.empty() || !numLeds_.empty(); }

private:
    static std::optional<bool> AnyLit(const std::vector<std::filesystem::path>& leds);
    std::vector<std::filesystem::path> capsLeds_, numLeds_;
    bool caps_ = false, num_ = false;
};

} // namespace tavo
