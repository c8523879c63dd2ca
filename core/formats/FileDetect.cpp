#include "formats/FileDetect.h"

#include "formats/CsvReader.h"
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
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The extensions that name a type, when the content says nothing.
struct ExtensionRow {
    std::string_view extension;
    std::int16_t type;
};
constexpr ExtensionRow kExtensions[] = {
    {".csv", kFileCsv},          {".tsv", kFileCsv},          {".dat", kFileBrainMaker},
    {".dch", kFileFutureSource}, {".wch", kFileFutureSource}, {".mch", kFileFutureSource},
    {".pch", kFileFutureSource}, {".tch", kFileFutureSource}, {".vch", kFileFutureSource},
    {".dvi", kFileFutureSource},
};

// The keywords a Synaptrix header line starts with, by the characters the
// reader compares.
constexpr std::string_view kSynaptrixKeys[] = {"TITLE", "TYPE",  "COLUM", "DATE",
                                               "SERI",  "TARGE", "COMME", "LABE"};

bool HasDataLine(std::string_view head) {
    for (std::size_t pos = 0; pos < head.size();) {
        const std::size_t end = head.find('\n', pos);
        std::string_view line =
            head.substr(pos, end == std::string_view::npos ? head.npos : end - pos);
        const std::size_t a = line.find_first_not_of(" \t\r");
        if (a != std::string_view::npos && line.substr(a, 4) == "DATA") return true;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return false;
}

bool SynaptrixHeader(std::string_view head) {
    if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    // A label line of upper-case names is no header: the DATA line that
    // ends a header must be there too (or the header runs past the bytes
    // looked at).
    if (head.size() < kDetectBytes && !HasDataLine(head)) return false;
    // The first line with text must be a keyword line with a value, and
    // the header must hold the DATA line that ends it or go on past here.
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t end = head.find('\n', pos);
        std::string_view line =
            head.substr(pos, end == std::string_view::npos ? head.npos : end - pos);
        pos = end == std::string_view::npos ? head.size() : end + 1;
        const std::size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string_view::npos) continue;
        line = line.substr(a);
        for (std::string_view key : kSynaptrixKeys) {
            if (!line.starts_with(key)) continue;
            const std::size_t gap = line.find_first_of(" \t");
            return gap != std::string_view::npos &&
                   line.find_first_not_of(" \t\r", gap) != std::string_view::npos;
        }
        return false;
    }
    return false;
}

bool FutureSourceSignature(std::string_view head) {
    // A 0 in the first two bytes, a known kind letter at offset 25, and a
    // header long enough for the earliest data start.
    if (head.size() < 144) return false;
    if (head[0] != '\0' || head[1] != '\0') return false;
    return std::strchr("DWMPVT", head[25]) != nullptr && head[25] != '\0';
}

bool LooksBinary(std::string_view head) {
    return std::memchr(head.data(), '\0', head.size()) != nullptr;
}

bool FindNoCase(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == Lower(name)) {
            std::error_code fec;
            if (it->is_regular_file(fec)) return true;
        }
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
    if (FutureSourceSignature(head)) return kFileFutureSource;
    if (SynaptrixHeader(head)) return kFileSynaptrix;
    const std::size_t dot = fileName.find_last_of('.');
    if (dot != std::string_view::npos) {
        const std::string ext = Lower(fileName.substr(dot));
        for (const ExtensionRow& row : kExtensions)
            if (row.extension == ext) return row.type;
    }
    return kFileAscii;
}

DetectedPath DetectPath(const std::filesystem::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return Refuse(path, ": there is no such file or directory.");
    if (S_ISDIR(st.st_mode)) {
        DetectedPath d;
        if (FindNoCase(path, "QMASTER")) {
            d.kind = DetectedPath::Kind::DataDirectory;
            d.type = kFileCsi;
        } else if (FindNoCase(path, "MASTER")) {
            // MetaStock and Computrac share the layout; MetaStock is the
            // browser's first choice.
            d.kind = DetectedPath::Kind::DataDirectory;
            d.type = kFileMetaStock;
        } else {
            return Refuse(path, " holds no MASTER or QMASTER file: it is not a MetaStock, "
                                "Computrac or CSI data directory.");
        }
        return d;
    }
    if (!S_ISREG(st.st_mode))
        return Refuse(path, " is not a file that can be opened (a pipe, socket or device).");
    if (st.st_size == 0) return Refuse(path, " is empty: there is nothing to open.");
    std::string head;
    if (!ReadFileStart(path, kDetectBytes, head)) return Refuse(path, ": the file cannot be read.");
    const std::int16_t type = DetectFileType(head, path.filename().string());
    if (type != kFileFutureSource && LooksBinary(head))
        return Refuse(path, " holds binary data: it is not a file of a type this program reads.");
    DetectedPath d;
    d.kind = DetectedPath::Kind::File;
    d.type = type;
    return d;
}

} // namespace tavo
