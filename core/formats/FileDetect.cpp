/*
 * Decides how a path is to be opened. DetectPath asks stat what the path is, looks in a directory
 * for the listing file of a browsed type, and for a regular file passes its first bytes and its
 * name to DetectFileType. That function goes through the FileTypes table by content first, then by
 * extension, and falls back to ASCII. What cannot be opened comes back as a Refused result with
 * its message.
 */
#include "formats/FileDetect.h"

#include "formats/CsvReader.h"
#include "formats/FileTypes.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace tavo {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower takes only unsigned char values or EOF, so a char that may be negative is cast
    // first.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool LooksBinary(std::string_view head) {
    return std::memchr(head.data(), '\0', head.size()) != nullptr;
}

bool FindNoCase(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == Lower(name)) {
            std::error_code fec;
            // The check has its own error code, so an entry that cannot be examined is passed over
            // and the scan goes on. A subdirectory of the wanted name does not count.
            if (it->is_regular_file(fec)) return true;
        }
    }
    return false;
}

// Whether ext (".csv", lower case) is one of the type's name endings.
bool HasExtension(const FileTypeInfo& type, std::string_view ext) {
    // With ".csv .tsv" and ext ".tsv", the first piece is ".csv"; five characters are removed and
    // the rest, having no blank, is compared whole.
    for (std::string_view rest = type.extensions; !rest.empty();) {
        const std::size_t blank = rest.find(' ');
        if (rest.substr(0, blank) == ext) return true;
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return false;
}

DetectedPath Refuse(const std::filesystem::path& path, std::string_view why) {
    DetectedPath d;
    d.kind = DetectedPath::Kind::Refused;
    d.message = path.string();
    d.message.append(why);
    return d;
}

} // namespace

std::int16_t DetectFileType(std::string_view head, std::string_view fileName) {
    // The content first: a type that says what it is in its first bytes.
    for (const FileTypeInfo& t : FileTypes())
        if (t.recognize && t.recognize(head)) return t.code;
    // The last dot counts: "a.b.CSV" gives ".csv". A name without a dot goes straight to ASCII.
    const std::size_t dot = fileName.find_last_of('.');
    if (dot != std::string_view::npos) {
        const std::string ext = Lower(fileName.substr(dot));
        for (const FileTypeInfo& t : FileTypes())
            if (HasExtension(t, ext)) return t.code;
    }
    return kFileAscii;
}

DetectedPath DetectPath(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return Refuse(path, ": there is no such file or directory.");
    if (S_ISDIR(st.st_mode)) {
        // The first type whose listing file is there: MetaStock and
        // Computrac share the layout, and MetaStock is the browser's first
        // choice.
        for (const FileTypeInfo& t : FileTypes()) {
            // The CSI row stands before the two MASTER rows, so a directory with both listing
            // files opens as CSI.
            if (!t.browsed || t.masterFile.empty() || !FindNoCase(path, t.masterFile)) continue;
            DetectedPath d;
            d.kind = DetectedPath::Kind::DataDirectory;
            d.type = t.code;
            return d;
        }
        return Refuse(path, " holds no MASTER or QMASTER file: it is not a MetaStock, "
                            "Computrac or CSI data directory.");
    }
    // Tested before anything is read, since opening a pipe can block until something writes to it.
    if (!S_ISREG(st.st_mode))
        return Refuse(path, " is not a file that can be opened (a pipe, socket or device).");
    if (st.st_size == 0) return Refuse(path, " is empty: there is nothing to open.");
    std::string head;
    if (!ReadFileStart(path, kDetectBytes, head)) return Refuse(path, ": the file cannot be read.");
    const std::int16_t type = DetectFileType(head, path.filename().string());
    const FileTypeInfo* info = FindFileType(type);
    // A text type, often the ASCII fallback, is refused when its first bytes hold a NUL; types
    // marked binary are exempt.
    if (!(info && info->binary) && LooksBinary(head))
        return Refuse(path, " holds binary data: it is not a file of a type this program reads.");
    DetectedPath d;
    d.kind = DetectedPath::Kind::File;
    d.type = type;
    return d;
}

} // namespace tavo
