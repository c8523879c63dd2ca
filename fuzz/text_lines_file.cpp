// The line reader on a real file, against the same reader on the same
// bytes in memory: both must give the same lines. The input is repeated
// into a file of up to 1.25 MiB (the first byte says how often), so
// that lines and line ends fall across the file reader's buffer.

#include "formats/TextLines.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& FilePath() {
    static const std::filesystem::path path = [] {
        // Memory-backed when the system offers it: a file is written per input.
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        return dir / ("tavo-fuzz-lines-" + std::to_string(::getpid()) + ".txt");
    }();
    return path;
}

// A little past the reader's 1 MiB buffer.
constexpr std::size_t kMaxFile = std::size_t{5} << 18;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string unit(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t repeat = std::size_t{1} << (data[0] % 22);
    if (unit.empty()) repeat = 0;
    else if (repeat * unit.size() > kMaxFile) repeat = kMaxFile / unit.size();
    std::string bytes;
    bytes.reserve(repeat * unit.size());
    for (std::size_t k = 0; k < repeat; ++k) bytes += unit;

    // The fuzzer may end the process at any input: no file outlives one.
    struct RemoveAfter {
        ~RemoveAfter() { std::remove(FilePath().c_str()); }
    } removeAfter;
    std::FILE* out = std::fopen(FilePath().c_str(), "wb");
    if (!out) return 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) return 0;

    std::FILE* in = std::fopen(FilePath().c_str(), "rb");
    if (!in) return 0;
    tavo::TextLines fromFile(in);
    tavo::TextLines fromMemory{std::string_view(bytes)};
    std::string_view a, b;
    for (;;) {
        const bool moreA = fromFile.Next(a);
        const bool moreB = fromMemory.Next(b);
        if (moreA != moreB) __builtin_trap();
        if (!moreA) break;
        if (a != b || fromFile.HadText() != fromMemory.HadText()) __builtin_trap();
        if (a.size() > tavo::TextLines::kMaxLine) __builtin_trap();
        if (fromFile.Consumed() != fromMemory.Consumed()) __builtin_trap();
    }
    if (fromFile.Failed() || fromFile.Consumed() != bytes.size()) __builtin_trap();
    std::fclose(in);
    return 0;
}
