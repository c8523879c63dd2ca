/*
 * Finds the lock LEDs once at construction, then reads their brightness files anew on each query,
 * falling back to the state flipped by key presses.
 */
#include "shell/LockKeys.h"

#include <fstream>
#include <system_error>

namespace tavo {

LockKeys::LockKeys(const std::filesystem::path& ledRoot) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(ledRoot, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.ends_with("::capslock"))
            capsLeds_.push_back(it->path() / "brightness");
        else if (name.ends_with("::numlock"))
            numLeds_.push_back(it->path() / "brightness");
    }
}

// Empty when no LED could be read, which differs from false: readings 0 and 1 give true, a lone 0
// gives false.
std::optional<bool> LockKeys::AnyLit(const std::vector<std::filesystem::path>& leds) {
    std::optional<bool> lit;
    for (const auto& path : leds) {
        std::ifstream in(path);
        int value = 0;
        // An LED that has gone or is unreadable casts no vote.
        if (!(in >> value)) continue;
        lit = lit.value_or(false) || value > 0;
    }
    return lit;
}

bool LockKeys::CapsLock() const {
    return AnyLit(capsLeds_).value_or(caps_);
}
bool LockKeys::NumLock() const {
    return AnyLit(numLeds_).value_or(num_);
}

} // namespace tavo
