#pragma once
// SHA-256 of a byte string, as lower-case hex: names a recipe's text in an
// export's metadata.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavo {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);

} // namespace tavo
