#pragma once
// The files and data directories opened last, newest first, as the File
// menu lists them. Kept in the user's settings (not in tavo.set); an entry
// whose file or directory has gone says so when chosen and is removed.

#include "support/Messages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

struct RecentEntry {
    std::string path;
    std::int16_t type = 0;  // the FileType it was opened as
    bool directory = false; // a data directory: it reopens the browser

    bool operator==(const RecentEntry&) const = default;
};

class RecentFiles {
public:
    static constexpr std::size_t kLimit = 8;

    const std::vector<RecentEntry>& Entries() const { return entries_; }
    // The entry goes first; an older entry of the same path goes, and the
    // list keeps the newest eight.
    void Add(RecentEntry entry);
    bool Remove(std::string_view path);

    // One line per entry ("type directory-flag path"), and back; lines
    // that do not parse are dropped.
    std::vector<std::string> Lines() const;
    static RecentFiles FromLines(const std::vector<std::string>& lines);

    // The menu item: "&1 path (SYNX)", "&2 path (MetaStock directory)";
    // ampersands in the path are doubled, a long path is shortened in
    // the middle.
    static std::string MenuText(std::size_t index, const RecentEntry& entry);
    // The tag naming an entry's type.
    static std::string TypeTag(const RecentEntry& entry);

    // Whether the entry's file or directory is still there.
    static bool Exists(const RecentEntry& entry);
    // Choosing entry index: true when it may be opened; else it has gone,
    // which is said, and it is removed.
    bool Choose(std::size_t index, Messages& messages);

private:
    std::vector<RecentEntry> entries_;
};

} // namespace tavo
