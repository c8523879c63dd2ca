/*
 * Holds the state behind two dialogs. A DirectoryPaths starts from a copy of the settings'
 * directories, takes edits by file type, and changes the settings only when Accept copies the
 * directories back. A fixed row table ties each type to its slot in that array. DirectorySelection
 * keeps the path text apart from the directory being browsed, and rebuilds both lists whenever a
 * click moves it.
 */
#include "shell/DirectoryPaths.h"

#include <algorithm>
#include <system_error>

namespace tavo {
namespace {

// In dialog order, which follows neither the type numbers nor the directory slots; lookups go by
// type, never by position.
constexpr DirectoryPaths::Row kRows[] = {
    {4, kDirMetaStock, 1072, 1062, 1067, "MetaStock", "- For MetaStock Data Files:"},
    {3, kDirCsi, 1073, 1063, 1068, "CSI", "- For CSI Files:"},
    {5, kDirComputrac, 1074, 1064, 1069, "Computrac", "- For Computrac Data Files:"},
    {9, kDirFutureSource, 1081, 1082, 1083, "FutureSource", "- For FutureSource Data Files:"},
    {8, kDirSynaptrix, 1075, 1065, 1070, "Synaptrix", "- For SYNX Data Files:"},
    {7, kDirBrainMaker, 1076, 1066, 1071, "BrainMaker", "- For BrainMaker Data Files:"},
    {6, kDirAscii, 1080, 1078, 1079, "ASCII", "- For ASCII Data Files:"},
};

} // namespace

std::span<const DirectoryPaths::Row> DirectoryPaths::Rows() {
    return kRows;
}

const DirectoryPaths::Row* DirectoryPaths::RowOfType(std::int16_t type) {
    // Points into the static table, so the result stays valid; null marks a type without a row,
    // which the callers here use as their validity test.
    for (const Row& r : kRows)
        if (r.type == type) return &r;
    return nullptr;
}

DirectoryPaths::DirectoryPaths(const Settings& settings) : directories_(settings.directories) {
    // Types without a box of their own preselect MetaStock.
    chosen_ = RowOfType(settings.lastFileType) ? settings.lastFileType : std::int16_t{4};
}

void DirectoryPaths::Select(std::int16_t type) {
    if (RowOfType(type)) chosen_ = type;
}

// An unknown type yields a static empty string, so the returned reference never dangles.
const std::string& DirectoryPaths::Directory(std::int16_t type) const {
    static const std::string none;
    const Row* r = RowOfType(type);
    return r ? directories_[static_cast<std::size_t>(r->directory)] : none;
}

void DirectoryPaths::SetDirectory(std::int16_t type, std::string text) {
    if (const Row* r = RowOfType(type))
        directories_[static_cast<std::size_t>(r->directory)] = std::move(text);
}

// The chosen type is not stored here; a caller reads it from ChosenType.
void DirectoryPaths::Accept(Settings& settings) const {
    settings.directories = directories_;
}

DirectorySelection::DirectorySelection(std::string heading, std::string path)
    : heading_(std::move(heading)), path_(std::move(path)) {
    std::error_code ec;
    browsed_ = path_;
    // A path naming a file browses its folder: "/data/ms/x.dat" opens "/data/ms". A bare "x.dat"
    // has an empty parent and falls through to the current directory. path_ keeps the given text
    // either way.
    if (!std::filesystem::is_directory(browsed_, ec)) browsed_ = browsed_.parent_path();
    if (browsed_.empty() || !std::filesystem::is_directory(browsed_, ec))
        browsed_ = std::filesystem::current_path(ec);
    Refresh();
}

void DirectorySelection::Refresh() {
    files_.clear();
    directories_.clear();
    directories_.push_back("..");
    std::error_code ec;
    std::filesystem::directory_iterator it(browsed_, ec), end;
    std::vector<std::string> dirs;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code, because the loop stops on ec: one entry that cannot be examined
        // is skipped without ending the listing.
        std::error_code e2;
        const std::string name = it->path().filename().string();
        if (it->is_directory(e2))
            dirs.push_back(name);
        else if (it->is_regular_file(e2))
            files_.push_back(name);
    }
    std::sort(dirs.begin(), dirs.end());
    std::sort(files_.begin(), files_.end());
    directories_.insert(directories_.end(), dirs.begin(), dirs.end());
    // Where the list once ended with the drives, it ends with the root.
    if (browsed_ != browsed_.root_path()) directories_.push_back(browsed_.root_path().string());
}

void DirectorySelection::SelectDirectory(const std::string& entry) {
    std::error_code ec;
    const std::filesystem::path named(entry);
    std::filesystem::path next = entry == ".."         ? browsed_.parent_path()
                                 : named.is_absolute() ? named
                                                       : browsed_ / named;
    // An entry that is no longer a directory leaves path and lists as they were.
    if (next.empty() || !std::filesystem::is_directory(next, ec)) return;
    browsed_ = std::filesystem::weakly_canonical(next, ec);
    // On failure weakly_canonical returns an empty path, so the unresolved one is used.
    if (ec) browsed_ = next;
    path_ = browsed_.string();
    Refresh();
}

} // namespace tavo
