/*
 * Decodes MBF numbers and supplies market-data bytes from memory or disk, along with file lookup
 * and the path lines shown under messages. Both sources keep their own position, which Read
 * advances by the bytes delivered, so callers notice the end by a short count. FileSource owns its
 * handle from Open until destruction.
 */
#include "formats/MbfBytes.h"

#include "support/RegularFile.h"

#include <bit>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace tavo {

float MbfToFloat(const unsigned char* b) {
    const unsigned exponent = b[3];
    // Below 3 the lowered exponent would be 0 or wrap around, which no normal IEEE single can
    // carry.
    if (exponent <= 2) return 0.0f;
    const std::uint32_t sign = static_cast<std::uint32_t>(b[2] & 0x80) << 24;
    const std::uint32_t mantissa = (static_cast<std::uint32_t>(b[2] & 0x7F) << 16) |
                                   (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
    // Bytes 00 00 00 81 hold exponent 129, lowered to 127, hence 1.0.
    return std::bit_cast<float>(sign | ((exponent - 2) << 23) | mantissa);
}

bool MemorySource::Seek(std::uint64_t offset) {
    // An offset past the end is clamped, so Read can subtract the position from the size without
    // wrapping.
    pos_ = offset > bytes_.size() ? bytes_.size() : static_cast<std::size_t>(offset);
    return offset <= bytes_.size();
}

std::size_t MemorySource::Read(unsigned char* out, std::size_t n) {
    const std::size_t left = bytes_.size() - pos_;
    if (n > left) n = left;
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
}

std::unique_ptr<FileSource> FileSource::Open(const std::filesystem::path& path) {
    std::FILE* f = OpenRegularFile(path);
    if (!f) return nullptr;
    // Stays 0 when fstat fails.
    std::uint64_t size = 0;
    struct stat st;
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0)
        size = static_cast<std::uint64_t>(st.st_size);
    return std::unique_ptr<FileSource>(new FileSource(f, size));
}

FileSource::~FileSource() {
    std::fclose(file_);
}

bool FileSource::Seek(std::uint64_t offset) {
    // fseek takes a long, so a larger offset would not survive the cast. On failure pos_ keeps its
    // old value.
    if (offset > static_cast<std::uint64_t>(LONG_MAX)) return false;
    if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    pos_ = offset;
    return true;
}

std::size_t FileSource::Read(unsigned char* out, std::size_t n) {
    const std::size_t got = std::fread(out, 1, n, file_);
    pos_ += got;
    return got;
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::string FileLine(const std::filesystem::path& file) {
    return "File: " + file.lexically_normal().string();
}

std::string FolderLine(const std::filesystem::path& folder) {
    std::string line =
        "Folder: " + (folder.empty() ? std::string(".") : folder.lexically_normal().string());
    std::error_code ec;
    // With ec, a failed check yields false instead of throwing, so a folder that cannot be
    // examined gets the note too.
    if (!std::filesystem::is_directory(folder.empty() ? "." : folder, ec))
        line += " (there is no such folder)";
    return line;
}

std::filesystem::path FindMarketFile(const std::filesystem::path& directory,
                                     std::string_view name) {
    const std::filesystem::path exact = directory / std::string(name);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    std::filesystem::directory_iterator it(directory.empty() ? "." : directory, ec);
    if (ec) return exact;
    // Iterated with error codes: a directory that changes under us must
    // not throw out of a reader.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Directory order is unspecified, so of two names differing only in case either may be
        // returned.
        if (SameIgnoringCase(it->path().filename().string(), name)) return it->path();
    }
    return exact;
}

} // namespace tavo
