#pragma once
// Bytes of the market-data files: Microsoft Binary Format singles, little-
// endian integer fields read one byte at a time, and a bounded byte source
// (a file or memory) the readers and master listings read from.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

// A 4-byte MBF single as an IEEE single: sign and mantissa kept, exponent
// lowered by 2. Exponents 0, 1 and 2 give 0.0.
float MbfToFloat(const unsigned char* bytes);

inline std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::int16_t ReadI16(const unsigned char* p) {
    return static_cast<std::int16_t>(ReadU16(p));
}
inline std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t ReadI32(const unsigned char* p) {
    return static_cast<std::int32_t>(ReadU32(p));
}

// Sequential reading with seeks, from a file or from memory. Reads never
// go past the end: a short read returns what there was.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool Seek(std::uint64_t offset) = 0;
    virtual std::size_t Read(unsigned char* out, std::size_t n) = 0;
    // Bytes read or skipped so far (for progress).
    virtual std::uint64_t Position() const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    explicit MemorySource(std::string_view bytes)
        : bytes_(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool Seek(std::uint64_t offset) override;
    std::size_t Read(unsigned char* out, std::size_t n) override;
    std::uint64_t Position() const override { return pos_; }

private:
    std::span<const unsigned char> bytes_;
    std::size_t pos_ = 0;
};

class FileSource : public ByteSource {
public:
    // nullptr when the file cannot be opened for reading.
    static std::unique_ptr<FileSource> Open(const std::filesystem::path& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    std::uint64_t Size() const override { return size_; }
    bool Seek(std::uint64_t offset) override;
    std::size_t Read(unsigned char* out, std::size_t n) override;
    std::uint64_t Position() const override { return pos_; }

private:
    FileSource(std::FILE* f, std::uint64_t size) : file_(f), size_(size) {}
    std::FILE* file_;
    std::uint64_t size_;
    std::uint64_t pos_ = 0;
};

// The path of a file of a market-data directory whatever the letter case
// of its name on disk ("MASTER", "master", "F1.DAT", "f1.dat"): the exact
// name when it exists, else the first entry whose name matches ignoring
// ASCII case, else the exact name (which then fails to open).
std::filesystem::path FindMarketFile(const std::filesystem::path& directory, std::string_view name);

// The line under a message that names the file or folder it is about; a
// folder that does not exist says so.
std::string FileLine(const std::filesystem::path& file);
std::string FolderLine(const std::filesystem::path& folder);

} // namespace tavo
