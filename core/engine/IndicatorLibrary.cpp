#include "engine/IndicatorLibrary.h"

#include "support/NumberText.h"
#include "support/RegularFile.h"
#include "support/TextCase.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tavo {
namespace {

// Reads a library file in pieces of at most 144 characters. A line ending
// right after a full piece belongs to that piece, so a line of exactly 144
// characters is one line and not a line and an empty one.
class PieceReader {
public:
    // Only a regular file is read: a FIFO or device of that name would
    // block or never end, and a directory is no library.
    explicit PieceReader(const std::filesystem::path& path) : in_(OpenRegularFile(path)) {
        // Editors that save UTF-8 may put a byte-order mark before the first
        // line; it would turn a first comment line into an entry.
        if (in_ && Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF) pos_ += 3;
    }
    ~PieceReader() {
        if (in_) std::fclose(in_);
    }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;
    bool IsOpen() const { return in_ != nullptr; }

    // The next piece without its LF; false at the end of the file.
    bool Next(std::string& piece) {
        piece.clear();
        bool any = false;
        while (piece.size() < kLibraryPieceChars) {
            const int c = Peek(0);
            if (c == EOF) return any;
            ++pos_;
            any = true;
            if (c == '\n') return true;
            piece.push_back(static_cast<char>(c));
        }
        if (Peek(0) == '\n') {
            ++pos_;
        } else if (Peek(0) == '\r' && Peek(1) == '\n') {
            pos_ += 2;
        }
        return true;
    }

private:
    // The byte k places ahead, or EOF.
    int Peek(std::size_t k) {
        if (pos_ + k >= size_) {
            std::memmove(buf_, buf_ + pos_, size_ - pos_);
            size_ -= pos_;
            pos_ = 0;
            size_ += std::fread(buf_ + size_, 1, sizeof buf_ - size_, in_);
            if (k >= size_) return EOF;
        }
        return static_cast<unsigned char>(buf_[pos_ + k]);
    }

    std::FILE* in_;
    char buf_[4096];
    std::size_t pos_ = 0, size_ = 0;
};

inline bool IsLineEnd(char c) {
    return c == '\0' || c == '\r' || c == '\n';
}

// The line up to its end: NUL, CR or LF.
std::string_view LineText(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && !IsLineEnd(line[n]))
        ++n;
    return line.substr(0, n);
}

enum class LineKind { Comment, EndMarker, Entry };

LineKind KindOf(std::string_view piece) {
    if (!piece.empty() && piece[0] == '/') return LineKind::Comment;
    if (!piece.empty() && piece[0] == '*') return LineKind::EndMarker;
    return LineKind::Entry;
}

// Scans by index within the line; every look checks the end first.
class Scanner {
public:
    explicit Scanner(std::string_view text) : s_(text) {}
    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek() const { return s_[i_]; }
    void Skip() { ++i_; }
    void SkipSpaces() {
        while (!AtEnd() && s_[i_] == ' ')
            ++i_;
    }
    // Moves past the next c; false (at the end) when there is none.
    bool SkipPast(char c) {
        while (!AtEnd() && s_[i_] != c)
            ++i_;
        if (AtEnd()) return false;
        ++i_;
        return true;
    }
    // The run of characters up to one of the stop characters or the end.
    std::string_view Word(std::string_view stops) {
        const std::size_t start = i_;
        while (!AtEnd() && stops.find(s_[i_]) == std::string_view::npos)
            ++i_;
        return s_.substr(start, i_ - start);
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
};

// Labels separated by spaces up to a ',' or the end; the ',' is consumed.
// Returns whether the list ended at a ','.
bool ReadLabels(Scanner& sc, std::vector<std::string>& labels, std::size_t limit) {
    for (;;) {
        sc.SkipSpaces();
        if (sc.AtEnd()) return false;
        if (sc.Peek() == ',') {
            sc.Skip();
            return true;
        }
        std::string_view label = sc.Word(" ,");
        if (labels.size() < limit) labels.emplace_back(label);
    }
}

} // namespace

const char* LibraryFileNamed(std::string_view name) {
    for (const LibraryFile& f : kLibraryFiles)
        if (f.name == name) return f.fileName;
    return nullptr;
}

std::string_view LibraryNameOfFile(std::string_view fileName) {
    for (const LibraryFile& f : kLibraryFiles)
        if (EqualsIgnoringCase(fileName, f.fileName)) return f.name;
    return kLibraryFiles[0].name;
}

std::filesystem::path IndicatorLibrary::PathIn(const std::filesystem::path& startDir,
                                               std::string_view fileName) {
    std::filesystem::path exact = startDir / std::string(fileName);
    std::error_code ec;
    if (std::filesystem::exists(exact, ec)) return exact;
    for (std::filesystem::directory_iterator it(startDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (EqualsIgnoringCase(it->path().filename().string(), fileName)) return it->path();
    }
    return exact;
}

std::string IndicatorLibrary::DisplayText(std::string_view line) {
    line = LineText(line);
    std::string text;
    bool tabbed = false;
    for (char c : line) {
        if (c == ',') break;
        if (c == '-' && !tabbed && text.size() < kCatalogueTabColumn) {
            text.append(kCatalogueTabColumn - text.size(), ' ');
            text.push_back('\t');
            tabbed = true;
        }
        text.push_back(c);
    }
    if (text.size() > kCatalogueMaxChars) text.resize(kCatalogueMaxChars);
    return text;
}

LibraryEntry IndicatorLibrary::ParseEntry(std::string_view line) {
    LibraryEntry entry;
    Scanner sc(LineText(line));
    sc.SkipSpaces();
    if (sc.AtEnd()) return entry;
    // The first character always belongs to the keyword.
    entry.keyword.push_back(sc.Peek());
    sc.Skip();
    entry.keyword.append(sc.Word(" -"));

    if (!sc.SkipPast('=')) return entry;
    if (!ReadLabels(sc, entry.inputLabels, kMaxInputLabels)) return entry;

    if (!sc.SkipPast('=')) return entry;
    if (!ReadLabels(sc, entry.outputLabels, kMaxOutputLabels)) return entry;

    for (;;) {
        sc.SkipSpaces();
        if (sc.AtEnd()) break;
        std::string_view name = sc.Word(" =");
        while (!sc.AtEnd() && (sc.Peek() == ' ' || sc.Peek() == '='))
            sc.Skip();
        if (sc.AtEnd()) break; // a name without a value is dropped
        std::string_view value = sc.Word(" ");
        if (entry.parameterNames.size() < kMaxParameters) {
            entry.parameterNames.emplace_back(name);
            // A value that is not a number reads as 0.
            entry.parameterDefaults.push_back(static_cast<float>(AtofPrefix(value)));
        }
    }
    return entry;
}

LibraryResult IndicatorLibrary::LoadCatalogue(const std::filesystem::path& path,
                                              IndicatorCatalogue& catalogue) {
    catalogue.clear();
    PieceReader reader(path);
    if (!reader.IsOpen()) return LibraryResult::FileMissing;
    std::string piece;
    while (catalogue.size() < kCatalogueMaxEntries && reader.Next(piece)) {
        const LineKind kind = KindOf(piece);
        if (kind == LineKind::Comment) continue;
        if (kind == LineKind::EndMarker) break;
        catalogue.push_back(DisplayText(piece));
    }
    return LibraryResult::Ok;
}

LibraryResult IndicatorLibrary::LoadEntry(const std::filesystem::path& path, std::int32_t k,
                                          LibraryEntry& entry) {
    PieceReader reader(path);
    if (!reader.IsOpen()) return LibraryResult::FileMissing;
    // Entries past the catalogue's limit are never listed, so never loaded.
    if (k < 0 || k >= static_cast<std::int32_t>(kCatalogueMaxEntries))
        return LibraryResult::NoSuchEntry;
    std::string piece;
    std::int32_t number = 0;
    while (reader.Next(piece)) {
        const LineKind kind = KindOf(piece);
        if (kind == LineKind::Comment) continue;
        if (kind == LineKind::EndMarker) break;
        if (number++ == k) {
            entry = ParseEntry(piece);
            return LibraryResult::Ok;
        }
    }
    return LibraryResult::NoSuchEntry;
}

std::int32_t IndicatorLibrary::FindKeyword(const std::filesystem::path& path,
                                           std::string_view keyword) {
    // One pass over the file, however many entries come before the match.
    PieceReader reader(path);
    if (!reader.IsOpen()) return -1;
    std::string piece;
    std::int32_t number = 0;
    while (number < static_cast<std::int32_t>(kCatalogueMaxEntries) && reader.Next(piece)) {
        const LineKind kind = KindOf(piece);
        if (kind == LineKind::Comment) continue;
        if (kind == LineKind::EndMarker) break;
        if (ParseEntry(piece).keyword == keyword) return number;
        ++number;
    }
    return -1;
}

} // namespace tavo
