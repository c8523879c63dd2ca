#pragma once
// Writing a file so that a failure never leaves a half-written file in place
// of a good one: the text goes to a temporary file beside the target, every
// write is checked, and only a complete, synced file replaces the target.
//
// A target that is a symbolic link is written through: the file it names
// is replaced, in that file's own directory, and the link stays (unless the
// caller asks for the link itself to be replaced). A target that exists and
// is not a regular file (a device, a FIFO, a directory, or a link to one) is
// refused before anything is created: renaming over it would put a file in
// place of the device, and its readers would get nothing. Where the
// system allows it the temporary file has no name until it is complete
// (O_TMPFILE), so a crash cannot leave it behind; otherwise it has a short
// name of our own pattern, and a later save of the same file removes any
// such file that no running save holds.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavo {

// What a symbolic link at the target's name means.
enum class LinkAtTarget {
    WriteThrough, // the file it names is replaced, the link stays
    Replace,      // the link itself is replaced: for folders others can write to
};

class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // An uncommitted file is abandoned: the target stays as it was.
    ~AtomicFile();

    // Creates the temporary file for path. False (error set) when it cannot.
    bool Open(const std::filesystem::path& path, std::string* error = nullptr,
              LinkAtTarget links = LinkAtTarget::WriteThrough);
    // Appends bytes; false once any write has failed (error set). Every
    // kWriteBackBytes written start their way to the disk (StartWriteBack).
    bool Write(std::string_view bytes, std::string* error = nullptr);
    // Starts putting what was written on the disk without waiting for it:
    // a long file's final sync then has little left to do.
    void StartWriteBack();
    // Syncs the complete file and gives it its temporary name beside the
    // target, which is still unchanged: a set of files is finished one by
    // one, then committed when every one of them is complete.
    bool Finish(std::string* error = nullptr);
    // Finishes the file (if not yet done), puts it in place of the target
    // and syncs the directory. On failure the target is unchanged and
    // nothing is left.
    bool Commit(std::string* error = nullptr);
    // Drops the temporary file; the target stays as it was.
    void Abandon();

    // The file that is replaced: the path with symbolic links followed.
    const std::filesystem::path& Target() const { return target_; }

private:
    bool Fail(std::string* error, const char* what, int err);
    static constexpr std::size_t kWriteBackBytes = std::size_t{16} << 20;

    std::filesystem::path target_;
    std::filesystem::path tempName_; // empty while the file has no name
    int fd_ = -1;
    bool failed_ = false;
    bool finished_ = false;
    std::size_t unsynced_ = 0; // bytes written since the last StartWriteBack
    std::string firstError_;
};

// Writes the bytes to path atomically. On failure the target is unchanged,
// the temporary file is removed, and error (if given) says what failed.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr,
                         LinkAtTarget links = LinkAtTarget::WriteThrough);

// How the errors begin: the file could not be created (or was refused), or
// it was created and a write or the final rename failed. What follows the
// ": " is the system's reason.
inline constexpr std::string_view kCannotCreateError = "cannot create a temporary file";
inline constexpr std::string_view kNotRegularError = "not a regular file";
inline constexpr std::string_view kWriteError = "write failed";
inline constexpr std::string_view kReplaceError = "cannot replace the file";

// What a path names that a save must not replace ("a directory", "a FIFO",
// "a device", "a socket"), or nothing for a regular file, a link to one, or
// a name not in use. Links are followed unless `links` is Replace.
const char* NotRegularKind(const std::filesystem::path& path,
                           LinkAtTarget links = LinkAtTarget::WriteThrough);

// The name a temporary file for the target named fileName starts with, and
// the end every such name has.
std::string TemporaryNamePrefix(std::string_view fileName);
inline constexpr std::string_view kTemporaryNameEnd = ".tmp";

} // namespace tavo
