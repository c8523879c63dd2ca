/*
 * Parses the text of SETUP.INF into fixed-size records and answers numbered queries about them.
 * ParseSetupInf fills the records in one pass and notes the lines it could not store; SetupInfoSys
 * then reads them by code and index, passing texts through its buffer. A file names its directory
 * and disk by the number written in the text, not by position, and FindEntry resolves that number
 * only when asked, so the sections may come in any order. CheckSetupInfo runs after a parse and
 * turns the noted lines, refused names and unresolved numbers into messages.
 */
#include "SetupInf.h"

#include "SetupStrings.h"
#include "support/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace tavo::setup {
namespace {

// SETUP.INF lines may come with the CR of another system.
std::string_view Trim(std::string_view s) {
    return TrimBlanks(s, LineEnds::Trimmed);
}

// Copies a text into a field, cut to the field's size (one less character
// usable) and never in the middle of a UTF-8 sequence.
template <std::size_t N> void CopyCut(char (&field)[N], std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    // The byte at n is the first one left out. For "a" and a two-byte letter in a field of 3, n is
    // 2 and that byte is a continuation byte; k goes back to 1, the start of the letter, and only
    // "a" is stored.
    if (n < text.size()) {
        // Back off over continuation bytes to the start of the cut sequence.
        std::size_t k = n;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80)
            --k;
        if (k < n || (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n = k;
    }
    // An empty view may have a null data pointer, which memcpy must not be given.
    if (n) std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Empty fields are kept, so positions stay fixed: "a,,b" gives three fields and "a," gives two.
// The views point into the line and are valid only while its bytes are.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(Trim(line.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return fields;
}

// None stands for the lines before the first title and those under an unknown one. The values also
// index overflowNoted in ParseSetupInf, so a new section needs a larger array there.
enum class Section { None, Application, Disks, Dirs, Files, PMInfo };

struct SectionName {
    const char* name;
    Section section;
};

// The titles include their brackets because the whole trimmed line is compared with them.
constexpr SectionName kSections[] = {
    {"[Application]", Section::Application},
    {"[Disks]", Section::Disks},
    {"[Dirs]", Section::Dirs},
    {"[Files]", Section::Files},
    {"[PM Info]", Section::PMInfo},
};

std::string_view SectionTitle(Section s) {
    for (const SectionName& n : kSections)
        if (n.section == s) return n.name;
    return "";
}

// Keeps the low 16 bits as a signed number, so that "not found" remains -1.
int16_t ShortResult(int32_t v) {
    return static_cast<int16_t>(v);
}

// Returns the position of the entry with this number, or -1. The search runs backwards, so of two
// entries with the same number the later one counts: for the numbers 1, 2, 2 a search for 2 gives
// position 2. The count is held to the table's size, so the subscript stays inside it.
int32_t FindEntry(const auto& table, uint16_t used, long number) {
    for (int i = static_cast<int>(std::min<std::size_t>(used, table.size())) - 1; i >= 0; --i)
        if (table[static_cast<std::size_t>(i)].wNum == static_cast<uint16_t>(number)) return i;
    return -1;
}

// The first file with this name decides, whatever the case of its letters. The result is -1 both
// when no file has the name and when that file's directory number is not listed; callers cannot
// tell the two apart.
int32_t FindFileDir(const SetupRecords& r, std::string_view name) {
    const std::size_t n = std::min<std::size_t>(r.SetupInfo.wNumFiles, kMaxFiles);
    for (std::size_t i = 0; i < n; ++i)
        if (EqualsIgnoringCase(r.FileInfo[i].szFileName, name))
            return FindEntry(r.DirInfo, r.SetupInfo.wNumDirs, r.FileInfo[i].wDirNum);
    return -1;
}

} // namespace

long latoi(std::string_view text) {
    // Accumulated unsigned so that a long run of digits wraps rather than
    // overflowing; the records take 16 bits of it anyway.
    unsigned long v = 0;
    for (char c : text) {
        // The first character that is not a digit ends the number: "12K" gives 12, while "-5" and
        // an empty text give 0.
        if (c < '0' || c > '9') break;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    // The mask keeps 31 bits, so the result is never negative.
    return static_cast<long>(v & 0x7FFFFFFFUL);
}

void ParseSetupInf(std::string_view bytes, SetupRecords& r) {
    // Starts from empty records, as the counts below only grow and a second parse would otherwise
    // add to the first.
    r = SetupRecords{};
    if (bytes.size() > kSetupInfMaxBytes) bytes = bytes.substr(0, kSetupInfMaxBytes);
    // The buffer was a zero-terminated text: a NUL ends it.
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);

    SETUPINFO& info = r.SetupInfo;
    Section section = Section::None;
    int lineNo = 0;
    std::size_t pos = 0;
    bool overflowNoted[6] = {};
    // Notes only the first entry too many in each section, with its line, so that a long list does
    // not fill the message box.
    const auto tooMany = [&](Section s) {
        const auto k = static_cast<std::size_t>(s);
        if (!overflowNoted[k])
            r.problems.push_back(
                {SetupInfProblem::TooManyEntries, lineNo, std::string(SectionTitle(s))});
        overflowNoted[k] = true;
    };

    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        // The last line needs no line end.
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = Trim(bytes.substr(pos, end - pos));
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so that the numbers in the messages
        // match those of an editor.
        ++lineNo;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            // Whatever follows this title is not read at all.
            if (EqualsIgnoringCase(line, "[End]")) break;
            // Reset first, so that lines under an unknown title are dropped and not added to the
            // section before it.
            section = Section::None;
            for (const SectionName& n : kSections)
                if (EqualsIgnoringCase(line, n.name)) section = n.section;
            continue;
        }
        const std::size_t eq = line.find('=');
        // Without "=" the key is the whole line. The [Files] and [PM Info] cases ignore both parts
        // and split the line at its commas.
        const std::string_view key = Trim(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
        switch (section) {
        case Section::None:
            break;
        case Section::Application:
            if (eq == std::string_view::npos) break;
            if (EqualsIgnoringCase(key, "AppName")) {
                CopyCut(info.szAppName, value);
            } else if (EqualsIgnoringCase(key, "DefDir")) {
                CopyCut(info.szDefDir, value);
            } else if (EqualsIgnoringCase(key, "SpaceNeeded")) {
                info.wSpaceNeeded = static_cast<uint16_t>(latoi(value));
            } else if (EqualsIgnoringCase(key, "DefPMGroup")) {
                // The group file comes before the first comma and the group name after it; further
                // commas belong to the name.
                const std::size_t comma = value.find(',');
                if (comma == std::string_view::npos) {
                    // A group without a group file.
                    CopyCut(info.szPMGroupFileName, "");
                    CopyCut(info.szPMGroupName, value);
                } else {
                    CopyCut(info.szPMGroupFileName, Trim(value.substr(0, comma)));
                    CopyCut(info.szPMGroupName, Trim(value.substr(comma + 1)));
                }
            }
            break;
        case Section::Disks:
            if (eq == std::string_view::npos) break;
            // Tested before the subscript is used: an entry beyond the table is noted and dropped,
            // and parsing goes on.
            if (info.wNumDisks >= kMaxDisks) {
                tooMany(section);
                break;
            }
            // The key is the number by which [Files] lines refer to this disk; numbers need be
            // neither in order nor without gaps.
            r.DiskInfo[info.wNumDisks].wNum = static_cast<uint16_t>(latoi(key));
            CopyCut(r.DiskInfo[info.wNumDisks].szDesc, value);
            ++info.wNumDisks;
            break;
        case Section::Dirs:
            if (eq == std::string_view::npos) break;
            if (info.wNumDirs >= kMaxDirs) {
                tooMany(section);
                break;
            }
            r.DirInfo[info.wNumDirs].wNum = static_cast<uint16_t>(latoi(key));
            CopyCut(r.DirInfo[info.wNumDirs].szDesc, value);
            ++info.wNumDirs;
            break;
        case Section::Files: {
            const std::vector<std::string_view> f = SplitFields(line);
            // Tested before the table's limit, so a short line is reported as such even when the
            // table is full. Fields after the fifth are ignored.
            if (f.size() < 5) {
                r.problems.push_back({SetupInfProblem::ShortFilesLine, lineNo, "[Files]"});
                break;
            }
            if (info.wNumFiles >= kMaxFiles) {
                tooMany(section);
                break;
            }
            FILEINFO& e = r.FileInfo[info.wNumFiles];
            CopyCut(e.szDesc, f[0]);
            CopyCut(e.szFileName, f[1]);
            e.wDirNum = static_cast<uint16_t>(latoi(f[2]));
            e.wDiskNum = static_cast<uint16_t>(latoi(f[3]));
            // Only the first letter counts, so "Yes" and "y" both set the flag; an empty field or
            // any other text leaves it clear.
            e.fCompressed = !f[4].empty() && (f[4].front() == 'Y' || f[4].front() == 'y');
            ++info.wNumFiles;
            break;
        }
        case Section::PMInfo: {
            const std::vector<std::string_view> f = SplitFields(line);
            if (f.size() < 2) {
                r.problems.push_back({SetupInfProblem::ShortPMLine, lineNo, "[PM Info]"});
                break;
            }
            if (info.wNumPMFiles >= kMaxPMFiles) {
                tooMany(section);
                break;
            }
            PMINFO& e = r.PMInfo[info.wNumPMFiles];
            CopyCut(e.szFileName, f[0]);
            CopyCut(e.szDesc, f[1]);
            // The icon file and its position may be left out. An empty icon name makes SI_PMICON
            // fall back to the program file.
            CopyCut(e.szIconFileName, f.size() > 2 ? f[2] : std::string_view{});
            e.wIconPos = f.size() > 3 ? static_cast<uint16_t>(latoi(f[3])) : 0;
            ++info.wNumPMFiles;
            break;
        }
        }
    }
}

// The meaning of the result depends on the code: a read status, a count, a position, a flag or
// just 0. The buffer is input for SI_READFILE and SI_FINDFILEDIR and output for the text queries,
// which empty it when the index is out of range. The count and number queries leave it as it was.
int32_t SetupInfoSys(SetupRecords& r, int code, int index, std::string& buffer) {
    const SETUPINFO& info = r.SetupInfo;
    const auto in = [index](uint16_t used, std::size_t capacity) {
        return index >= 0 &&
               static_cast<std::size_t>(index) < std::min<std::size_t>(used, capacity);
    };
    // A negative index becomes a huge value here, so i may be used only after in() has accepted
    // the index.
    const auto i = static_cast<std::size_t>(index);
    switch (code) {
    case SI_READFILE: {
        std::error_code ec;
        // On Linux a directory can be opened as a stream and fails only when read, so the kind of
        // file is checked first.
        if (!std::filesystem::is_regular_file(buffer, ec)) return kReadCannotOpen;
        std::ifstream file(buffer, std::ios::binary);
        if (!file) return kReadCannotOpen;
        std::string bytes;
        try {
            // One byte more than the limit tells a file that is too long.
            bytes.resize(kSetupInfMaxBytes + 1);
        } catch (const std::bad_alloc&) {
            return kReadNoMemory;
        }
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<std::size_t>(file.gcount()));
        // Reaching the end before the buffer is full is the normal case and sets only the end and
        // fail flags; bad() is left for a real read error.
        if (file.bad()) return kReadCannotOpen;
        // A file of exactly the limit is accepted. For a longer one the records are emptied, so
        // that no earlier contents are mistaken for this file's.
        if (bytes.size() > kSetupInfMaxBytes) {
            r = SetupRecords{};
            return kReadTooLong;
        }
        ParseSetupInf(bytes, r);
        return kReadDone;
    }
    case SI_APPNAME:
        buffer = info.szAppName;
        return 0;
    case SI_DEFDIR:
        buffer = info.szDefDir;
        return 0;
    case SI_SPACENEEDED:
        return info.wSpaceNeeded;
    case SI_NUMDISKS:
        return info.wNumDisks;
    case SI_DISKDESC:
        buffer = in(info.wNumDisks, kMaxDisks) ? r.DiskInfo[i].szDesc : "";
        return 0;
    // Here the index is an entry's number as written in the text, and the result is its position.
    case SI_DISKPOS:
        return FindEntry(r.DiskInfo, info.wNumDisks, index);
    case SI_NUMDIRS:
        return info.wNumDirs;
    case SI_DIRDESC:
        buffer = in(info.wNumDirs, kMaxDirs) ? r.DirInfo[i].szDesc : "";
        return 0;
    case SI_DIRPOS:
        return FindEntry(r.DirInfo, info.wNumDirs, index);
    case SI_NUMFILES:
        return info.wNumFiles;
    case SI_FILEDESC:
        buffer = in(info.wNumFiles, kMaxFiles) ? r.FileInfo[i].szDesc : "";
        return 0;
    case SI_FILENAME:
        buffer = in(info.wNumFiles, kMaxFiles) ? r.FileInfo[i].szFileName : "";
        return 0;
    // Goes from the file's directory number to the entry's text: number 3 with the line "3=BIN"
    // gives "BIN". An unlisted number leaves the buffer empty, which ComposePath takes as the
    // destination itself.
    case SI_FILEDIR: {
        buffer.clear();
        if (!in(info.wNumFiles, kMaxFiles)) return 0;
        const int32_t d = FindEntry(r.DirInfo, info.wNumDirs, r.FileInfo[i].wDirNum);
        if (d >= 0) buffer = r.DirInfo[static_cast<std::size_t>(d)].szDesc;
        return 0;
    }
    case SI_FILEDISK: {
        buffer.clear();
        if (!in(info.wNumFiles, kMaxFiles)) return 0;
        const int32_t d = FindEntry(r.DiskInfo, info.wNumDisks, r.FileInfo[i].wDiskNum);
        if (d >= 0) buffer = r.DiskInfo[static_cast<std::size_t>(d)].szDesc;
        return 0;
    }
    case SI_FILECOMPRESSED:
        return in(info.wNumFiles, kMaxFiles) ? r.FileInfo[i].fCompressed : 0;
    case SI_FINDFILEDIR:
        return FindFileDir(r, buffer);
    case SI_PMGROUPNAME:
        buffer = info.szPMGroupName;
        return 0;
    case SI_PMGROUPFILENAME:
        buffer = info.szPMGroupFileName;
        return 0;
    case SI_NUMPMFILES:
        return info.wNumPMFiles;
    case SI_PMFILENAME:
        // An index outside the list gives the same -1 as a program that is not found, but with an
        // empty name.
        if (!in(info.wNumPMFiles, kMaxPMFiles)) {
            buffer.clear();
            return -1;
        }
        buffer = r.PMInfo[i].szFileName;
        return FindFileDir(r, buffer);
    case SI_PMDESC:
        buffer = in(info.wNumPMFiles, kMaxPMFiles) ? r.PMInfo[i].szDesc : "";
        return 0;
    case SI_PMICON: {
        if (!in(info.wNumPMFiles, kMaxPMFiles)) {
            buffer.clear();
            // The low half is the "not found" value that a missing icon file gives too, and the
            // icon position is 0.
            return 0xFFFF;
        }
        const PMINFO& e = r.PMInfo[i];
        buffer = e.szIconFileName[0] ? e.szIconFileName : e.szFileName;
        // Cut to 16 bits unsigned before it is combined; a plain -1 would set the upper half as
        // well and destroy the icon position.
        const auto dir = static_cast<uint16_t>(ShortResult(FindFileDir(r, buffer)));
        // The icon position goes into the upper 16 bits and the directory's position into the
        // lower: icon 2 in directory position 1 gives 0x00020001.
        return static_cast<int32_t>((static_cast<uint32_t>(e.wIconPos) << 16) | dir);
    }
    default:
        return 0;
    }
}

std::string NormaliseInfName(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Looks at whole parts between separators of either kind: "BIN\..\X" is refused, while "A..B"
// passes. An empty name passes too, since for a directory it means the destination itself; file
// names are checked for that separately.
bool IsContainedName(std::string_view name) {
    const std::string n = NormaliseInfName(name);
    if (!n.empty() && n.front() == '/') return false;
    std::size_t start = 0;
    // With "<=" an empty name or an empty last part still gets its pass. The step past the end of
    // the text then ends the loop.
    while (start <= n.size()) {
        std::size_t slash = n.find('/', start);
        if (slash == std::string::npos) slash = n.size();
        if (std::string_view(n).substr(start, slash - start) == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Gathers every problem instead of stopping at the first, so that the user sees them together. An
// empty list means the installation may go on.
std::vector<std::string> CheckSetupInfo(SetupRecords& r) {
    std::vector<std::string> out;
    for (const SetupInfProblem& p : r.problems) {
        const std::string where = "Line " + std::to_string(p.line) + " of " + p.section + ": ";
        switch (p.kind) {
        case SetupInfProblem::ShortFilesLine:
            out.push_back(where + "a file needs five fields (description, file name, "
                                  "directory number, disk number, Y or N).");
            break;
        case SetupInfProblem::ShortPMLine:
            out.push_back(where + "an item needs a program file and a title.");
            break;
        case SetupInfProblem::TooManyEntries:
            out.push_back(where + "more entries than the section can hold.");
            break;
        }
    }
    const SETUPINFO& info = r.SetupInfo;
    const auto refused = [](const std::string& name) {
        return "The name \"" + name +
               "\" is not inside the destination: absolute names and names with \"..\" are "
               "refused.";
    };
    for (std::size_t d = 0; d < info.wNumDirs; ++d)
        if (!IsContainedName(r.DirInfo[d].szDesc)) out.push_back(refused(r.DirInfo[d].szDesc));
    for (std::size_t f = 0; f < info.wNumFiles; ++f) {
        const FILEINFO& e = r.FileInfo[f];
        // An empty file name would compose to the directory itself, so it is refused here. The
        // number checks are skipped for a refused entry, which keeps it to one message.
        if (!IsContainedName(e.szFileName) || e.szFileName[0] == '\0') {
            out.push_back(refused(e.szFileName));
            continue;
        }
        // Without this check such a file would end up in the destination itself, because
        // SI_FILEDIR gives an empty text for an unknown number.
        if (FindEntry(r.DirInfo, info.wNumDirs, e.wDirNum) < 0)
            out.push_back("The file " + std::string(e.szFileName) + " names directory " +
                          std::to_string(e.wDirNum) + ", which [Dirs] does not list.");
        if (FindEntry(r.DiskInfo, info.wNumDisks, e.wDiskNum) < 0)
            out.push_back("The file " + std::string(e.szFileName) + " names disk " +
                          std::to_string(e.wDiskNum) + ", which [Disks] does not list.");
    }
    for (std::size_t p = 0; p < info.wNumPMFiles; ++p) {
        std::string name;
        // The query also fills name with the program file, which the message then shows.
        if (SetupInfoSys(r, SI_PMFILENAME, static_cast<int>(p), name) < 0)
            out.push_back("The item " + std::string(r.PMInfo[p].szDesc) + " starts " + name +
                          ", which [Files] does not install.");
        const int32_t icon = SetupInfoSys(r, SI_PMICON, static_cast<int>(p), name);
        // The low half 0xFFFF reads as -1 when signed. Only an icon file named in the item is
        // reported; otherwise the icon is the program's own and the check above has already
        // covered it.
        if (static_cast<int16_t>(icon & 0xFFFF) < 0 && r.PMInfo[p].szIconFileName[0])
            out.push_back("The item " + std::string(r.PMInfo[p].szDesc) + " shows the icon " +
                          name + ", which [Files] does not install.");
    }
    return out;
}

} // namespace tavo::setup
