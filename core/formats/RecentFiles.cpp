/*
 * Keeps the list of recently opened paths, turns it into settings lines and back, and words its
 * menu items. Add puts an entry in front after removing its older twin, so a path occurs once and
 * the order is by last use. Choose checks the disk first and drops an entry that has gone.
 */
#include "formats/RecentFiles.h"

#include "formats/FileTypes.h"

#include <algorithm>
#include <charconv>
#include <sys/stat.h>

namespace tavo {

void RecentFiles::Add(RecentEntry entry) {
    if (entry.path.empty()) return;
    // The older entry goes before the insert, so reopening a path as another type replaces its
    // type and a full list loses nothing.
    Remove(entry.path);
    entries_.insert(entries_.begin(), std::move(entry));
    if (entries_.size() > kLimit) entries_.resize(kLimit);
}

bool RecentFiles::Remove(std::string_view path) {
    const auto it = std::remove_if(entries_.begin(), entries_.end(),
                                   [&](const RecentEntry& e) { return e.path == path; });
    const bool removed = it != entries_.end();
    entries_.erase(it, entries_.end());
    return removed;
}

std::vector<std::string> RecentFiles::Lines() const {
    std::vector<std::string> out;
    // The path comes last because it may contain blanks itself.
    for (const RecentEntry& e : entries_)
        out.push_back(std::to_string(e.type) + (e.directory ? " 1 " : " 0 ") + e.path);
    return out;
}

RecentFiles RecentFiles::FromLines(const std::vector<std::string>& lines) {
    RecentFiles r;
    for (const std::string& line : lines) {
        int type = 0;
        const char* b = line.data();
        const char* e = b + line.size();
        auto [p, ec] = std::from_chars(b, e, type);
        // At least four characters must follow the number: blank, flag, blank and one of the path.
        // In "6 0 /a" p stands at the first blank and the path starts at p + 3.
        if (ec != std::errc() || e - p < 4 || p[0] != ' ' || (p[1] != '0' && p[1] != '1') ||
            p[2] != ' ')
            continue;
        const FileTypeInfo* info = FindFileType(static_cast<std::int16_t>(type));
        const bool directory = p[1] == '1';
        // The directory flag must agree with the type, as OpenNamedPath would refuse the pair
        // otherwise.
        if (!info || !info->reader || info->browsed != directory) continue;
        // Dropped lines do not count towards the limit. Of two lines with the same path the first,
        // and so the newer, stays.
        if (r.entries_.size() >= kLimit) break;
        RecentEntry entry{std::string(p + 3, e), static_cast<std::int16_t>(type), directory};
        if (std::none_of(r.entries_.begin(), r.entries_.end(),
                         [&](const RecentEntry& x) { return x.path == entry.path; }))
            r.entries_.push_back(std::move(entry));
    }
    return r;
}

std::string RecentFiles::TypeTag(const RecentEntry& entry) {
    if (entry.directory) {
        const FileTypeInfo* info = FindFileType(entry.type);
        return info && !info->directoryTag.empty() ? std::string(info->directoryTag)
                                                   : std::string("(directory)");
    }
    const FileTypeInfo* info = FindFileType(entry.type);
    return info && !info->titleTag.empty() ? std::string(info->titleTag) : std::string("(ascii)");
}

std::string RecentFiles::MenuText(std::size_t index, const RecentEntry& entry) {
    constexpr std::size_t kLongest = 60;
    std::string path = entry.path;
    if (path.size() > kLongest) {
        // Keep the start and the file name end: "/home/ann/.../F1.DAT".
        const std::size_t tail = kLongest / 2;
        // This leaves 27 characters of the start, three dots and the last 30, which makes 60.
        path = path.substr(0, kLongest - tail - 3) + "..." + path.substr(path.size() - tail);
    }
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : path) {
        // Doubling comes after the shortening, so the cut cannot split a pair.
        if (c == '&') text.push_back('&');
        text.push_back(c);
    }
    return text + " " + TypeTag(entry);
}

bool RecentFiles::Exists(const RecentEntry& entry) {
    struct stat st;
    if (::stat(entry.path.c_str(), &st) != 0) return false;
    // The kind must match too: a plain file now standing where the directory was counts as gone.
    return entry.directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool RecentFiles::Choose(std::size_t index, Messages& messages) {
    if (index >= entries_.size()) return false;
    // A copy, because Remove compares against a view of the path while it moves the entries about.
    const RecentEntry entry = entries_[index];
    if (Exists(entry)) return true;
    messages.Inform((entry.directory ? "The directory " : "The file ") + entry.path +
                    " is no longer there.  It is removed from the list of recent files.");
    Remove(entry.path);
    return false;
}

} // namespace tavo
