/*
 * Joins paths, measures free space, makes directories and copies files through POSIX calls. The
 * calls share no state. MakeDirectories builds on MakeDirectory level by level, and CopyFile moves
 * whole blocks through ReadBlock and WriteAll into a temporary file that takes the destination's
 * name only at the last step. Failures come back as false, an empty or zero value, or a
 * COPYFILE_ERROR for the caller to put to the user.
 */
#include "SetupFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace tavo::setup {
namespace {

// A backslash counts too, so a base that ends in one gets no second separator.
bool EndsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '/' || s.back() == '\\');
}

// Owns one descriptor and closes it on whichever way the scope is left. It cannot be copied, as
// two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor over, so that the caller can check the result of close(); the
    // destructor then has nothing to do.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// read() until the block is full or the file ends; -1 on an error.
ssize_t ReadBlock(int fd, char* buf, std::size_t size) {
    std::size_t got = 0;
    // read() may return less than asked before the end of the file. Looping makes a short block
    // mean the end, which CopyFile relies on to stop.
    while (got < size) {
        const ssize_t n = ::read(fd, buf + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool WriteAll(int fd, const char* buf, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Taken as a failure, since repeating a write that makes no progress could loop for ever.
        if (n == 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string ComposePath(const std::string& base, const std::string& name) {
    if (name.empty() || name == "." || name == "./") return base;
    return base + (EndsWithSeparator(base) ? "" : "/") + name;
}

std::string ComposeFilePath(const std::string& base, const std::string& dir,
                            const std::string& file) {
    return ComposePath(ComposePath(base, dir), file);
}

std::string MakeFullPath(const std::string& typed) {
    if (typed.empty()) return {};
    std::string text = typed;
    // Only "~" alone or before a slash is replaced; "~other/x" stays an ordinary relative name.
    if (text == "~" || text.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        text = std::string(home) + text.substr(1);
    }
    std::error_code ec;
    fs::path full = fs::absolute(fs::path(text), ec);
    if (ec) return {};
    // This works on the text alone: ".." removes the part before it without looking at links on
    // the disk.
    full = full.lexically_normal();
    std::string out = full.string();
    // A trailing separator stays as typed; composition handles both forms.
    return out;
}

uint64_t FreeSpaceK(const DiskFree& d) {
    return d.availableClusters * d.sectorsPerCluster * d.bytesPerSector / 1024;
}

DiskFree GetDiskFreeSpace(const std::string& path) {
    fs::path p = path.empty() ? fs::path(".") : fs::path(path);
    std::error_code ec;
    p = fs::absolute(p, ec);
    // Climbs until a directory answers: for a missing /opt/new/app it tries /opt/new, then /opt.
    // The root is its own parent, so the climb must stop there.
    while (!p.empty()) {
        struct statvfs s {};
        // f_bavail leaves out the blocks reserved for the superuser. A block is passed on as one
        // cluster of one sector, so FreeSpaceK's product still holds.
        if (::statvfs(p.c_str(), &s) == 0)
            return DiskFree{static_cast<uint64_t>(s.f_bavail), 1,
                            static_cast<uint64_t>(s.f_frsize ? s.f_frsize : s.f_bsize)};
        if (p == p.root_path() || !p.has_parent_path()) break;
        p = p.parent_path();
    }
    return {};
}

bool MakeDirectory(const std::string& path) {
    if (IsDirectory(path)) return true;
    if (::mkdir(path.c_str(), 0777 & ~S_IWOTH) != 0) return false;
    // The umask may still have left it writable by everyone.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWOTH))
        ::chmod(path.c_str(), st.st_mode & 07777 & ~S_IWOTH);
    return IsDirectory(path);
}

bool MakeDirectories(const std::string& path) {
    if (IsDirectory(path)) return true;
    const fs::path full = fs::path(path).lexically_normal();
    fs::path at;
    for (const fs::path& part : full) {
        // A trailing separator gives an empty last part, which names no further level.
        if (part.empty()) continue;
        at /= part;
        if (at == at.root_path()) continue;
        if (!MakeDirectory(at.string())) return false;
    }
    return IsDirectory(path);
}

std::string LinkBelow(const std::string& base, const std::string& relative) {
    fs::path at(base);
    for (const fs::path& part : fs::path(relative).lexically_normal()) {
        if (part.empty() || part == ".") continue;
        at /= part;
        struct stat st {};
        // lstat() sees the link itself, where stat() would follow it to its target. Below a
        // missing part nothing can exist, so the walk ends.
        if (::lstat(at.c_str(), &st) != 0) return {}; // not there yet: nothing planted
        if (S_ISLNK(st.st_mode)) return at.string();
    }
    return {};
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

COPYFILE_ERROR CopyFile(const std::string& source, const std::string& destination) {
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kCopyBlockSize]);
    if (!buf) return COPYFILE_NOMEMORY;

    Fd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The check is made on the open descriptor, so it describes the very file that is read.
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return COPYFILE_NOSOURCE;

    // A fresh name beside the destination, so that a failed copy never
    // replaces a good file there.
    std::random_device rd;
    const std::string temp = destination + ".setup-" + std::to_string(rd() % 1000000u);
    const mode_t mode = st.st_mode & 0777 & ~S_IWOTH;
    // O_EXCL refuses a name that already exists, even as a link, so nothing else is written
    // through it.
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (out.get() < 0) return COPYFILE_NODEST;
    // Gives up the descriptor before the return, so that Fd does not close it again, and removes
    // the partial file.
    const auto fail = [&](COPYFILE_ERROR e) {
        ::close(out.release());
        ::unlink(temp.c_str());
        return e;
    };

    uint64_t copied = 0;
    while (true) {
        const ssize_t n = ReadBlock(in.get(), buf.get(), kCopyBlockSize);
        if (n < 0) return fail(COPYFILE_INCOMPLETE);
        if (n > 0 && !WriteAll(out.get(), buf.get(), static_cast<std::size_t>(n)))
            return fail(COPYFILE_INCOMPLETE);
        copied += static_cast<uint64_t>(n);
        // A source of exactly 65535 bytes takes a second read, which returns 0 and ends the loop
        // here.
        if (static_cast<std::size_t>(n) < kCopyBlockSize) break;
    }
    // The source may have changed size while it was copied.
    if (copied != static_cast<uint64_t>(st.st_size)) return fail(COPYFILE_INCOMPLETE);

    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Set after the last write, because writing would change the modification time again.
    if (::futimens(out.get(), times) != 0) return fail(COPYFILE_INCOMPLETE);
    // On the disk before the rename, so that a crash leaves the old file or
    // the whole new one, never an empty one under the destination's name.
    if (::fsync(out.get()) != 0) return fail(COPYFILE_INCOMPLETE);
    // close() can still report a failed write, so its result is checked before the rename.
    if (::close(out.release()) != 0) {
        ::unlink(temp.c_str());
        return COPYFILE_INCOMPLETE;
    }
    // Both names are in one directory, so the rename replaces the old file in one step.
    if (::rename(temp.c_str(), destination.c_str()) != 0) {
        ::unlink(temp.c_str());
        return COPYFILE_NODEST;
    }
    return COPYFILE_OK;
}

std::string OwnDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without the link the current directory stands in; "setup" is only a last part for
    // parent_path() to take off.
    if (ec) exe = fs::current_path(ec) / "setup";
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

} // namespace tavo::setup
