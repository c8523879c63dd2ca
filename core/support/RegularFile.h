#pragma once
// Opening outside files for reading. Only a regular file (a symbolic link
// is followed) is opened: a FIFO would block the program in open() until
// some writer came, a device such as /dev/zero never ends, and a directory
// is no file. Those are refused without reading a byte and without
// blocking, so that each caller reports them as a file it cannot open.

#include <cstdio>
#include <filesystem>

namespace tavo {

// A descriptor open for reading, or -1 (errno set: EISDIR for a directory,
// EINVAL for another kind of file that is not a regular one).
int OpenRegularFileDescriptor(const std::filesystem::path& path);

// The same as a C stream in binary mode ("rb"), or nullptr.
std::FILE* OpenRegularFile(const std::filesystem::path& path);

} // namespace tavo
