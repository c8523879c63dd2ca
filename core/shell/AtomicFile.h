#pragma once
// Writing a file so that a failure never leaves a half-written file in place
// of a good one: the text goes to a temporary file beside the target, every
// write is checked, and only a complete, synced file replaces the target.
//
// A target that is a symbolic link is written through: the file it names
// is replaced, in that file's own directory, and the link stays. Where the
// system allows it the temporary file has no name until it is complete
// (O_TMPFILE), so a crash cannot leave it behind; otherwise it has a short
// name of our own pattern, and a later save of the same file removes any
// such file that no running save holds.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An uncommitted file is abandoned: the target stays as it was.
    ~AtomicFile();

    // Creates the temporary file for path. False (error set) when it cannot.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr);
    // Appends bytes; false once any write has failed (error set).
    bool Write(std::string_view bytes, std::string* error = nullptr);
    // Syncs the file, puts it in place of the target and syncs the
    // directory. On failure the target is unchanged and nothing is left.
    bool Commit(std::string* error = nullptr);
    // Drops the temporary file; the target stays as it was.
    void Abandon();

    // The file that is replaced: the path with symbolic links followed.
    const std::filesystem::path& Target() const { return target_; }

private:
    bool Fail(std::string* error, const char* what, int err);

    std::filesystem::path target_;
    std::filesystem::path tempName_; // empty while the file has no name
    int fd_ = -1;
    bool failed_ = false;
    std::string firstError_;
};

// Writes the bytes to path atomically. On failure the target is unchanged,
// the temporary file is removed, and error (if given) says what failed.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// The name a temporary file for the target named fileName starts with, and
// the end every such name has.
std::string TemporaryNamePrefix(std::string_view fileName);
inline constexpr std::string_view kTemporaryNameEnd = ".tmp";

} // namespace tavo
