#include "support/Settings.h"

#include "support/AtomicFile.h"
#include "support/RegularFile.h"
#include "support/TextCase.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

namespace tavo {
namespace {

// The fixed offsets of line 2, subtracted on writing and added back on
// reading (display-charts, header, loadAll, last type, rowsToLoad).
constexpr long kOffsets[5] = {317, 4211, 905, 6143, 77003};

const char* const kDirNames[kDirCount] = {"MS",       "CPT",   "CSI",   "SYNX",
                                          "BRAINMAK", "ASCII", "FSDATA"};

// Reads whitespace-separated integers from a line; false unless exactly
// `count` leading integers were found.
bool ReadIntegers(const std::string& line, std::size_t count, std::vector<long>& out) {
    out.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    while (out.size() < count) {
        while (p != end && (*p == ' ' || *p == '\t'))
            ++p;
        if (p == end) return false;
        if (*p == '+') ++p;
        long v = 0;
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) return false;
        p = r.ptr;
        out.push_back(v);
    }
    return true;
}

// Lines are read with a bound: a settings file that is one huge line, or
// that names a device, must not cost more than the format needs. False at
// the end of the file or for a line longer than limit (which is not read
// further).
bool GetLine(std::FILE* in, std::string& line, std::size_t limit) {
    line.clear();
    int c = std::getc(in);
    if (c == EOF) return false;
    // limit characters and the CR of a CR LF.
    for (; c != EOF && c != '\n'; c = std::getc(in)) {
        if (line.size() > limit) return false;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() <= limit;
}

// Line 1 is read up to 150 characters; lines 2 and 3 hold numbers only; a
// directory line holds a path.
constexpr std::size_t kFirstLineLimit = 150;
constexpr std::size_t kNumberLineLimit = 512;
constexpr std::size_t kDirectoryLineLimit = 4096;

// A stored value plus its offset, or nothing when the sum would not fit
// (such a value is out of range whatever its field).
std::optional<long> WithOffset(long stored, long offset) {
    long sum = 0;
    if (__builtin_add_overflow(stored, offset, &sum)) return std::nullopt;
    return sum;
}

} // namespace

std::string Settings::DefaultDirectory(const std::filesystem::path& startDir, int which) {
    return (startDir / kDirNames[which]).string();
}

Settings Settings::Defaults(const std::filesystem::path& startDir) {
    Settings s;
    for (int i = 0; i < kDirCount; ++i)
        s.directories[i] = DefaultDirectory(startDir, i);
    return s;
}

int Settings::DirectoryOfType(int fileType) {
    switch (fileType) {
    case 3:
        return kDirCsi;
    case 4:
        return kDirMetaStock;
    case 5:
        return kDirComputrac;
    case 6:
        return kDirAscii;
    case 7:
        return kDirBrainMaker;
    case 8:
        return kDirSynaptrix;
    case 9:
        return kDirFutureSource;
    default:
        return -1;
    }
}

void Settings::Validate() {
    if (displayCharts != 1) displayCharts = 0;
    if (header != 1) header = 0;
    if (loadAll != 1) loadAll = 0;
    if (lastFileType < 0 || lastFileType > 8) lastFileType = 4;
    if (rowsToLoad < 10 || rowsToLoad > 1000) rowsToLoad = 50;
    if (maxListedFiles < 10 || maxListedFiles > 500) maxListedFiles = 500;
}

bool ReadSettings(const std::filesystem::path& startDir, Settings& settings) {
    std::FILE* in = OpenRegularFile(startDir / kSettingsFileName);
    if (!in) {
        settings = Settings::Defaults(startDir);
        return false;
    }
    const bool ok = ReadSettingsFrom(in, startDir, settings);
    std::fclose(in);
    return ok;
}

bool ReadSettingsFrom(std::FILE* in, const std::filesystem::path& startDir, Settings& settings) {
    settings = Settings::Defaults(startDir);
    std::string line1, line2, line3;
    std::vector<long> n2, n3;
    if (!GetLine(in, line1, kFirstLineLimit) || !GetLine(in, line2, kNumberLineLimit) ||
        !GetLine(in, line3, kNumberLineLimit))
        return false;
    if (!ReadIntegers(line2, 6, n2) || !ReadIntegers(line3, 9, n3)) return false;

    // Values far outside 16 bits cannot come from a file we wrote; they
    // read as out of range rather than wrapping into range.
    auto narrow16 = [](std::optional<long> v) -> std::int16_t {
        return (!v || *v < -32768 || *v > 32767) ? std::int16_t{-1} : static_cast<std::int16_t>(*v);
    };
    settings.displayCharts = narrow16(WithOffset(n2[1], kOffsets[0]));
    settings.header = narrow16(WithOffset(n2[2], kOffsets[1]));
    settings.loadAll = narrow16(WithOffset(n2[3], kOffsets[2]));
    settings.lastFileType = narrow16(WithOffset(n2[4], kOffsets[3]));
    const std::optional<long> rows = WithOffset(n2[5], kOffsets[4]);
    settings.rowsToLoad =
        (!rows || *rows < INT32_MIN || *rows > INT32_MAX) ? -1 : static_cast<std::int32_t>(*rows);
    settings.maxListedFiles = narrow16(n3[4]);

    // The directories: one line each. A whole line is taken (not just its
    // first word) so that paths with blanks survive; a missing line keeps
    // the default under the start directory, and so does a line too long
    // for a path (the lines after it are not read).
    std::string line;
    for (int i = 0; i < kDirCount && GetLine(in, line, kDirectoryLineLimit); ++i) {
        std::string dir(TrimBlanks(line));
        if (!dir.empty()) settings.directories[i] = dir;
    }
    settings.Validate();
    return true;
}

std::string SettingsText(const Settings& s) {
    std::ostringstream out;
    out << kSettingsFirstLine << "\r\n";
    out << s.rowsToLoad << ' ' << (s.displayCharts - kOffsets[0]) << ' ' << (s.header - kOffsets[1])
        << ' ' << (s.loadAll - kOffsets[2]) << ' ' << (s.lastFileType - kOffsets[3]) << ' '
        << (s.rowsToLoad - kOffsets[4]) << "\r\n";
    out << "100 200 300 400 " << s.maxListedFiles << " 600 700 800 900";
    for (const std::string& d : s.directories)
        out << "\r\n" << d;
    return out.str();
}

bool WriteSettings(const std::filesystem::path& startDir, const Settings& settings,
                   std::string* error) {
    return WriteFileAtomically(startDir / kSettingsFileName, SettingsText(settings), error);
}

} // namespace tavo
