#pragma once
// Writing a file so that a failure never leaves a half-written file in place
// of a good one: the text goes to a temporary file beside the target, every
// write is checked, and only a complete file is renamed over the target.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

// Writes the bytes to path atomically. On failure the target is unchanged,
// the temporary file is removed, and error (if given) says what failed.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

} // namespace tavo
