#pragma once
// The file, directory and disk-space services of the installer.

#include <cstdint>
#include <optional>
#include <string>

namespace tavo::setup {

// "%s%s%s": the base, a separator unless it already ends with one, and the
// name. An empty name or "." names the base itself.
std::string ComposePath(const std::string& base, const std::string& name);
// The destination or source directory, a directory entry and a file name.
std::string ComposeFilePath(const std::string& base, const std::string& dir,
                            const std::string& file);

// The welcome dialog's text as a full path: a leading "~" is the home
// directory, a relative path is taken from the current directory, and "."
// and ".." parts are resolved. Empty when there is no such path.
std::string MakeFullPath(const std::string& typed);

// A drive's free space in the terms the installer computes it in.
struct DiskFree {
    uint64_t availableClusters = 0;
    uint64_t sectorsPerCluster = 0;
    uint64_t bytesPerSector = 0;
};

// Free space in K (1024 bytes): clusters x sectors x bytes / 1024, in 64
// bits so that today's disks do not wrap.
uint64_t FreeSpaceK(const DiskFree& d);

// The free space of the file system that holds path (or, while it does not
// exist yet, its nearest existing parent); zero when none can be found.
DiskFree GetDiskFreeSpace(const std::string& path);

// Creates one directory level: with the user's umask, and never writable by
// everyone whatever the umask says. True when it exists as a directory.
bool MakeDirectory(const std::string& path);

// Creates the directory and whichever of its parents are missing, each as
// MakeDirectory does. True when it exists as a directory.
bool MakeDirectories(const std::string& path);

// A directory that exists (or a symbolic link to one).
bool IsDirectory(const std::string& path);

// The first part of `relative` below base (base itself is the user's
// choice and not looked at) that is a symbolic link, as a full path; empty
// when none is. Something planted in the destination must not send the
// copy elsewhere.
std::string LinkBelow(const std::string& base, const std::string& relative);

enum COPYFILE_ERROR : int {
    COPYFILE_OK = 0,
    COPYFILE_NOMEMORY = 1,
    COPYFILE_NOSOURCE = 2,
    COPYFILE_NODEST = 3,
    // A read or a write failed part way: nothing replaced the destination.
    COPYFILE_INCOMPLETE = 4,
};

inline constexpr std::size_t kCopyBlockSize = 65535;

// Copies in blocks of kCopyBlockSize bytes into a new file beside the
// destination, checks every write, gives it the source's modification time
// and permission bits (less the umask, never writable by everyone) and only
// then renames it over the destination.
COPYFILE_ERROR CopyFile(const std::string& source, const std::string& destination);

// The directory of the running program, with a trailing separator.
std::string OwnDirectory();

} // namespace tavo::setup
