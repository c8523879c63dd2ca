// The line reader on a real file, against the same reader on the same
// bytes in memory and against the file read in blocks of whole lines: all
// must give the same lines. The first byte picks a small buffer and line
// limit and how often the rest is repeated, so that lines, line ends and
// cut lines fall across every refill and growth of the file reader's
// buffer while each input stays small. The file lives in memory and is
// made once, so an input costs no file system work.

#include "formats/TextLines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxFile = std::size_t{4} << 10;

int FileDescriptor() {
    static const int fd = [] {
        int f = ::memfd_create("tavo-fuzz-lines", MFD_CLOEXEC);
        if (f < 0) {
            std::FILE* t = std::tmpfile();
            f = t ? ::dup(fileno(t)) : -1;
            if (t) std::fclose(t);
        }
        return f;
    }();
    return fd;
}

// The file's bytes read back through a stream of their own.
std::FILE* Reopen(const std::string& bytes) {
    const int fd = FileDescriptor();
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return nullptr;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) return nullptr;
        done += static_cast<std::size_t>(n);
    }
    const int copy = ::dup(fd);
    if (copy < 0) return nullptr;
    if (::lseek(copy, 0, SEEK_SET) != 0) {
        ::close(copy);
        return nullptr;
    }
    std::FILE* in = ::fdopen(copy, "rb");
    if (!in) ::close(copy);
    return in;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pick = data[0];
    const std::string unit(reinterpret_cast<const char*>(data + 1), size - 1);
    static constexpr std::size_t kLineLimits[] = {2, 7, 64, 999, 1500, 3000, 16, 300};
    tavo::TextLines::Limits limits;
    limits.buffer = std::size_t{16} << (pick & 7);
    limits.line = kLineLimits[(pick >> 3) & 7];
    // A few buffers and lines long: enough to cross every refill, and no
    // more, so that an input stays quick.
    const std::size_t most = std::min(kMaxFile, 2 * limits.buffer + 2 * limits.line + 64);
    std::size_t repeat = std::size_t{1} << ((pick >> 6) * 3);
    if (unit.empty())
        repeat = 0;
    else if (repeat * unit.size() > most)
        repeat = most / unit.size() + 1;
    std::string bytes;
    bytes.reserve(repeat * unit.size());
    for (std::size_t k = 0; k < repeat; ++k)
        bytes += unit;

    std::FILE* in = Reopen(bytes);
    if (!in) return 0;
    tavo::TextLines fromFile(in, limits);
    tavo::TextLines fromMemory(std::string_view(bytes), limits);
    // The memory reader's lines are views into bytes.
    std::vector<std::pair<std::string_view, bool>> lines;
    std::string_view a, b;
    for (;;) {
        const bool moreA = fromFile.Next(a);
        const bool moreB = fromMemory.Next(b);
        if (moreA != moreB) __builtin_trap();
        if (!moreA) break;
        if (a != b || fromFile.HadText() != fromMemory.HadText()) __builtin_trap();
        if (fromFile.LastCut() != fromMemory.LastCut()) __builtin_trap();
        if (a.size() > limits.line) __builtin_trap();
        if (fromFile.Consumed() != fromMemory.Consumed()) __builtin_trap();
        lines.emplace_back(b, fromMemory.HadText());
    }
    if (fromFile.Failed() || fromFile.Consumed() != bytes.size()) __builtin_trap();
    std::fclose(in);

    // Blocks of whole lines, each read on its own, give the same lines
    // (for half of the inputs, which keeps the rest quick).
    if (size % 2 == 0) return 0;
    in = Reopen(bytes);
    if (!in) return 0;
    tavo::TextLines blocks(in, limits);
    const std::size_t want = std::size_t{1} << (pick % 11);
    std::size_t next = 0;
    std::string_view block;
    while (blocks.NextBlock(block, want)) {
        tavo::TextLines inBlock(block, limits);
        std::string_view line;
        while (inBlock.Next(line)) {
            if (next >= lines.size()) __builtin_trap();
            const auto& [expected, hadText] = lines[next++];
            if (hadText != inBlock.HadText() || expected != line) __builtin_trap();
        }
    }
    if (next != lines.size() || blocks.Consumed() != bytes.size()) __builtin_trap();
    std::fclose(in);
    return 0;
}
