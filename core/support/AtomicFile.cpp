#include "support/AtomicFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

namespace fs = std::filesystem;

// Follows symbolic links from path to the file they name (which need not
// exist yet). Relative links are taken from the link's own directory.
fs::path FollowLinks(const fs::path& path) {
    fs::path p = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return p;
        const fs::path link(std::string(buf, static_cast<std::size_t>(n)));
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return p;
}

fs::path DirectoryOf(const fs::path& p) {
    return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

std::string RandomPart() {
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(gen() % 1000000));
    return buf;
}

// Removes the temporary files of earlier saves of this target that ended
// before they could clean up: a live save holds a lock on its own file.
void RemoveStaleTemporaries(const fs::path& dir, const std::string& prefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const int dfd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name(e->d_name);
        if (name.size() <= prefix.size() || !name.starts_with(prefix) ||
            !name.ends_with(kTemporaryNameEnd))
            continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

const char* KindOf(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

void SyncDirectory(const fs::path& dir) {
    // Best effort: some file systems refuse fsync on a directory, and the
    // file itself is already complete and in place.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string TemporaryNamePrefix(std::string_view fileName) {
    // Short whatever the target's name: a hash of it stands in for it, so
    // that a name near the system's limit still has a temporary file.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : fileName) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, ".tavo-%016llx-", static_cast<unsigned long long>(h));
    return buf;
}

const char* NotRegularKind(const fs::path& path, LinkAtTarget links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return nullptr;
    if (S_ISLNK(st.st_mode)) {
        if (links == LinkAtTarget::Replace) return nullptr;
        // A dangling link names a file still to be made.
        if (::stat(path.c_str(), &st) != 0) return nullptr;
    }
    return KindOf(st.st_mode);
}

AtomicFile::~AtomicFile() {
    Abandon();
}

bool AtomicFile::Fail(std::string* error, const char* what, int err) {
    if (!failed_) firstError_ = std::string(what) + ": " + std::strerror(err);
    failed_ = true;
    if (error) *error = firstError_;
    return false;
}

bool AtomicFile::Open(const fs::path& path, std::string* error, LinkAtTarget links) {
    Abandon();
    failed_ = false;
    finished_ = false;
    firstError_.clear();
    target_ = links == LinkAtTarget::Replace ? path : FollowLinks(path);
    if (const char* kind = NotRegularKind(target_, LinkAtTarget::Replace)) {
        failed_ = true;
        firstError_ = std::string(kNotRegularError) + ": " + kind;
        if (error) *error = firstError_;
        return false;
    }
    const fs::path dir = DirectoryOf(target_);
    const std::string prefix = TemporaryNamePrefix(target_.filename().string());
    RemoveStaleTemporaries(dir, prefix);

    fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return Fail(error, kCannotCreateError.data(), errno);
    if (fd_ < 0) {
        for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
            tempName_ = dir / (prefix + RandomPart() + std::string(kTemporaryNameEnd));
            fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         0666);
            if (fd_ < 0 && errno != EEXIST) {
                const int err = errno;
                tempName_.clear();
                return Fail(error, kCannotCreateError.data(), err);
            }
        }
        if (fd_ < 0) {
            tempName_.clear();
            return Fail(error, kCannotCreateError.data(), EEXIST);
        }
    }
    // The lock tells a later save that this file is still being written.
    ::flock(fd_, LOCK_EX | LOCK_NB);
    // Keep the permissions of a file being replaced.
    struct stat st;
    // (A link being replaced has no permissions of its own to keep.)
    if (::lstat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd_, st.st_mode & 07777);
    return true;
}

bool AtomicFile::Write(std::string_view bytes, std::string* error) {
    if (failed_ || fd_ < 0) {
        if (error) *error = firstError_;
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail(error, kWriteError.data(), errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A long file goes to the disk while the rest is still being made, so
    // that the sync at the end waits for its last part only.
    unsynced_ += bytes.size();
    if (unsynced_ >= kWriteBackBytes) StartWriteBack();
    return true;
}

void AtomicFile::StartWriteBack() {
    unsynced_ = 0;
    if (fd_ >= 0 && !failed_) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool AtomicFile::Finish(std::string* error) {
    if (failed_ || fd_ < 0) {
        if (error) *error = firstError_;
        Abandon();
        return false;
    }
    if (finished_) return true;
    if (::fsync(fd_) != 0) {
        Fail(error, kWriteError.data(), errno);
        Abandon();
        return false;
    }
    const fs::path dir = DirectoryOf(target_);
    if (tempName_.empty()) {
        // Give the complete file a name beside the target, then rename it
        // over the target as a named temporary file would be.
        const std::string prefix = TemporaryNamePrefix(target_.filename().string());
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        int err = 0;
        for (int attempt = 0; attempt < 16; ++attempt) {
            const fs::path name = dir / (prefix + RandomPart() + std::string(kTemporaryNameEnd));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                tempName_ = name;
                break;
            }
            err = errno;
            if (err != EEXIST) break;
        }
        if (tempName_.empty()) {
            Fail(error, kReplaceError.data(), err);
            Abandon();
            return false;
        }
    }
    finished_ = true;
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (!Finish(error)) return false;
    const fs::path dir = DirectoryOf(target_);
    // What the name holds now is looked at again: a directory or a FIFO
    // put there since Open is not replaced either.
    if (const char* kind = NotRegularKind(target_, LinkAtTarget::Replace)) {
        failed_ = true;
        firstError_ = std::string(kNotRegularError) + ": " + kind;
        if (error) *error = firstError_;
        Abandon();
        return false;
    }
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) {
        Fail(error, kReplaceError.data(), errno);
        Abandon();
        return false;
    }
    tempName_.clear();
    // The data is synced and in place; what close could still report
    // concerns nothing that is not already on disk.
    ::close(fd_);
    fd_ = -1;
    SyncDirectory(dir);
    return true;
}

void AtomicFile::Abandon() {
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    tempName_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    finished_ = false;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string* error,
                         LinkAtTarget links) {
    AtomicFile file;
    return file.Open(path, error, links) && file.Write(bytes, error) && file.Commit(error);
}

} // namespace tavo
