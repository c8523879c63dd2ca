/*
 * Copies the bytes into a new file beside the target, syncs and closes it, and only then renames
 * it over the target. The target is not touched before the rename, so a failure on the way needs
 * only the temporary file removed.
 */
#include "shell/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](const char* what, int err) {
        if (error) *error = std::string(what) + ": " + std::strerror(err);
        return false;
    };
    // Same directory as the target, because rename cannot cross file systems; a bare name has no
    // parent path and uses ".".
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::random_device rd;
    fs::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        std::string name(1, '.');
        name.append(path.filename().string());
        name.push_back('.');
        name.append(std::to_string(rd() % 1000000));
        name.append(".tmp");
        tmp = dir / name;
        // O_EXCL refuses a name already taken; only that failure tries another random number, at
        // most 16 times.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail("cannot create a temporary file", errno);
    }
    if (fd < 0) return fail("cannot create a temporary file", EEXIST);
    // Keep the permissions of a file being replaced.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept first, because close and unlink can overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail("write failed", err);
        }
        // write may take fewer bytes than asked: if 60 of 100 went out, the loop goes on with 40.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Synced before the rename, so that the new name cannot reach the disk ahead of its data.
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail("write failed", err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("write failed", err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return fail("cannot replace the file", err);
    }
    return true;
}

} // namespace tavo
