#include "shell/StartDirectory.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace tavo {
namespace {

// The files a start directory gets from the shipped ones.
constexpr const char* kLibrary = "TAVO.LIB";
constexpr const char* kShippedFiles[] = {kLibrary, "USER.LIB", "TALIB.LIB", "TAVO.html"};

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Copied under a temporary name and renamed, so that a failed copy never
// leaves a half library where the next start would take it as whole.
bool CopyShipped(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    std::random_device rd;
    const fs::path temp = to.string() + ".new-" + std::to_string(rd() % 1000000u);
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(temp, ec);
        return false;
    }
    // The user edits these: writable whatever the installed copy's mode.
    fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
    fs::rename(temp, to, ec);
    if (ec) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

fs::path PerUserStartDirectory() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/') return fs::path(data) / "tavoscope";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "tavoscope";
    return {};
}

StartDirectoryChoice ChooseStartDirectory(const fs::path& current, const fs::path& shipped,
                                          const fs::path& perUser) {
    if (IsFile(current / kLibrary) || perUser.empty() || !IsFile(shipped / kLibrary))
        return {current, false};
    std::error_code ec;
    fs::create_directories(perUser, ec);
    const bool hadLibrary = IsFile(perUser / kLibrary);
    for (const char* name : kShippedFiles)
        if (!fs::exists(perUser / name, ec) && IsFile(shipped / name))
            CopyShipped(shipped / name, perUser / name);
    if (!IsFile(perUser / kLibrary)) return {current, false};
    return {perUser, true, !hadLibrary};
}

fs::path ShippedSamples(const fs::path& shipped) {
    return shipped / "samples";
}

bool HasSampleData(const fs::path& shipped) {
    std::error_code ec;
    return fs::is_directory(ShippedSamples(shipped), ec);
}

bool CopySampleData(const fs::path& shipped, const fs::path& startDir) {
    std::error_code ec;
    const fs::path samples = ShippedSamples(shipped);
    bool ok = true;
    for (fs::directory_iterator it(samples, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirEc;
        if (!it->is_directory(dirEc)) continue;
        const fs::path to = startDir / it->path().filename();
        if (fs::exists(to, dirEc)) continue;
        // Copied beside its place and renamed, so that a folder cut short
        // never stands as the data directory.
        std::random_device rd;
        const fs::path temp = to.string() + ".new-" + std::to_string(rd() % 1000000u);
        fs::copy(it->path(), temp, fs::copy_options::recursive, dirEc);
        if (!dirEc) {
            // The user's copies are the user's to change.
            for (fs::recursive_directory_iterator f(temp, dirEc), fend; !dirEc && f != fend;
                 f.increment(dirEc))
                fs::permissions(f->path(), fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::add, dirEc);
        }
        if (!dirEc) fs::rename(temp, to, dirEc);
        if (dirEc) {
            fs::remove_all(temp, dirEc);
            ok = false;
        }
    }
    return ok && !ec;
}

fs::path FindLibraryDirectory(const fs::path& current, const fs::path& shipped,
                              const fs::path& perUser) {
    if (IsFile(current / kLibrary) || !IsFile(shipped / kLibrary)) return current;
    if (!perUser.empty() && IsFile(perUser / kLibrary)) return perUser;
    return shipped;
}

} // namespace tavo
