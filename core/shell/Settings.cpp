#include "shell/Settings.h"

#include "shell/AtomicFile.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace tavo {
namespace {

// The fixed offsets of line 2, subtracted on writing and added back on
// reading (display-charts, header, loadAll, last type, rowsToLoad).
constexpr long kOffsets[5] = {317, 4211, 905, 6143, 77003};

const char* const kDirNames[kDirCount] = {"MS", "CPT", "CSI", "SYNX", "BRAINMAK", "ASCII", "FSDATA"};

// Reads whitespace-separated integers from a line; false unless exactly
// `count` leading integers were found.
bool ReadIntegers(const std::string& line, std::size_t count, std::vector<long>& out) {
    out.clear();
    const char* p = line.data();
    const char* end = p + line.size();
    while (out.size() < count) {
        while (p != end && (*p == ' ' || *p == '\t')) ++p;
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

bool GetLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

} // namespace

std::string Settings::DefaultDirectory(const std::filesystem::path& startDir, int which) {
    return (startDir / kDirNames[which]).string();
}

Settings Settings::Defaults(const std::filesystem::path& startDir) {
    Settings s;
    for (int i = 0; i < kDirCount; ++i) s.directories[i] = DefaultDirectory(startDir, i);
    return s;
}

int Settings::DirectoryOfType(int fileType) {
    switch (fileType) {
    case 3: return kDirCsi;
    case 4: return kDirMetaStock;
    case 5: return kDirComputrac;
    case 6: return kDirAscii;
    case 7: return kDirBrainMaker;
    case 8: return kDirSynaptrix;
    case 9: return kDirFutureSource;
    default: return -1;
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
    settings = Settings::Defaults(startDir);
    std::ifstream in(startDir / kSettingsFileName, std::ios::binary);
    if (!in) return false;
    std::string line1, line2, line3;
    std::vector<long> n2, n3;
    if (!GetLine(in, line1) || !GetLine(in, line2) || !GetLine(in, line3)) return false;
    if (!ReadIntegers(line2, 6, n2) || !ReadIntegers(line3, 9, n3)) return false;

    // Values far outside 16 bits cannot come from a file we wrote; they
    // read as out of range rather than wrapping into range.
    auto narrow16 = [](long v) -> std::int16_t {
        return (v < -32768 || v > 32767) ? std::int16_t{-1} : static_cast<std::int16_t>(v);
    };
    settings.displayCharts = narrow16(n2[1] + kOffsets[0]);
    settings.header = narrow16(n2[2] + kOffsets[1]);
    settings.loadAll = narrow16(n2[3] + kOffsets[2]);
    settings.lastFileType = narrow16(n2[4] + kOffsets[3]);
    const long rows = n2[5] + kOffsets[4];
    settings.rowsToLoad = (rows < INT32_MIN || rows > INT32_MAX) ? -1 : static_cast<std::int32_t>(rows);
    settings.maxListedFiles = narrow16(n3[4]);

    // The directories: one line each. A whole line is taken (not just its
    // first word) so that paths with blanks survive; a missing line keeps
    // the default under the start directory.
    std::string line;
    for (int i = 0; i < kDirCount && GetLine(in, line); ++i) {
        std::string dir = Trim(line);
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
    for (const std::string& d : s.directories) out << "\r\n" << d;
    return out.str();
}

bool WriteSettings(const std::filesystem::path& startDir, const Settings& settings,
                   std::string* error) {
    return WriteFileAtomically(startDir / kSettingsFileName, SettingsText(settings), error);
}

} // namespace tavo
