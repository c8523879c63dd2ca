#pragma once
// What a path named on the command line or dropped on the main window is:
// a file of one of the readers' types (told from its content where it can
// be, else by its extension, else ASCII), a market-data directory (one
// holding a MASTER or QMASTER file), or something that cannot be opened,
// with the message that says why.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

struct DetectedPath {
    enum class Kind { File, DataDirectory, Refused };
    Kind kind = Kind::Refused;
    std::int16_t type = 0; // the FileType to open it as
    std::string message;   // Refused: what to tell the user
};

// The type of a file from its first bytes and its name: a Synaptrix
// header, a FutureSource signature, else the extension, else ASCII.
std::int16_t DetectFileType(std::string_view head, std::string_view fileName);

// Looks at the path (only the first bytes of a file are read; a pipe,
// socket or device is not opened).
DetectedPath DetectPath(const std::filesystem::path& path);

// How many bytes of a file DetectFileType looks at.
inline constexpr std::size_t kDetectBytes = 4096;

} // namespace tavo
