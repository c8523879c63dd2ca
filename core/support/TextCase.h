#pragma once
// Names compared as older systems wrote them, whatever their letter case
// (file names from case-insensitive disks, labels typed by hand).

#include <cctype>
#include <string_view>

namespace tavo {

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Whether TrimBlanks takes the CR and LF around a text as well: lines of
// list and setup files written on another system keep their CR.
enum class LineEnds { Kept, Trimmed };

// The text without the blanks and tabs around it.
inline std::string_view TrimBlanks(std::string_view s, LineEnds ends = LineEnds::Kept) {
    const auto blank = [ends](char c) {
        return c == ' ' || c == '\t' || (ends == LineEnds::Trimmed && (c == '\r' || c == '\n'));
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace tavo
