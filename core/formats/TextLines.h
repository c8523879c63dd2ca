#pragma once
// Line-by-line reading of the text formats, from a file or from memory.
// CR LF counts as one line feed, and so does a CR alone (the line end of
// older systems); a line's text ends at its first NUL byte. Lines are read
// whole, so that a table of any width the writers produce reads back as
// written; a line longer than the line limit (64 MiB, the bound of a CSV
// record) is cut there and its rest comes back as the next line, which the
// readers report.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tavo {

class TextLines {
public:
    static constexpr std::size_t kLineLimit = std::size_t{64} << 20;

    // The first buffer and the line limit; tests and fuzz targets make them
    // small so that short inputs reach the paths of long lines.
    struct Limits {
        std::size_t buffer = std::size_t{1} << 20;
        std::size_t line = kLineLimit;
    };

    // Reads from an open file (not owned; closed by the caller).
    explicit TextLines(std::FILE* file) : TextLines(file, Limits{}) {}
    TextLines(std::FILE* file, Limits limits);
    // Reads from bytes that outlive the reader.
    explicit TextLines(std::string_view bytes) : TextLines(bytes, Limits{}) {}
    TextLines(std::string_view bytes, Limits limits);

    // The next line without its line end. False at end of input (or on a
    // read error, see Failed). A line that held nothing before a NUL byte
    // comes back as an empty text with hadText false.
    bool Next(std::string_view& line);
    // Passes over the next line when its text starts with start; whether
    // it did.
    bool SkipLineStarting(std::string_view start);
    // The next whole lines, about want bytes of them: the bytes from here
    // to a line end at or before want bytes on (or the first line, when it
    // is longer). The bytes stay valid until the next call. False at the
    // end of input. Lines read from the block one by one (with the same
    // line limit) are the lines Next would have given.
    bool NextBlock(std::string_view& block, std::size_t want);
    // Whether the last line (of Next), or the one line of the last block,
    // was cut at the line limit.
    bool LastCut() const { return lastCut_; }
    std::size_t LineLimit() const { return lineLimit_; }
    // Bytes left to read, when the total is known (0 otherwise).
    std::uint64_t Remaining() const { return total_ > consumed_ ? total_ - consumed_ : 0; }
    // Whether the last line held at least one character before a NUL byte
    // or its line end counted (a line starting with NUL does not).
    bool HadText() const { return hadText_; }
    bool Failed() const { return failed_; }
    // Bytes consumed so far, and the total when known (0 otherwise).
    std::uint64_t Consumed() const { return consumed_; }
    std::uint64_t Total() const { return total_; }

private:
    // Reads more of the file behind what is held; grows the buffer when it
    // is full. False when nothing more can come.
    bool Fill();
    // Holds the line at pos_ whole (or up to the limit, or to the end of
    // input) and returns its text length and the bytes it takes.
    // Returns 0 at the end of input.
    std::size_t HoldLine(std::size_t& textLen, bool& cut);

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> owned_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    std::size_t capacity_ = 0;
    std::size_t lineLimit_ = kLineLimit;
    std::size_t scanned_ = 0; // bytes after pos_ known to hold no line end
    bool eof_ = false;
    bool failed_ = false;
    bool hadText_ = false;
    bool lastCut_ = false;
    std::uint64_t consumed_ = 0;
    std::uint64_t total_ = 0;
};

// The index of the first CR or LF in p[0, n), or n when there is none.
std::size_t FindLineEnd(const char* p, std::size_t n);

// The end of the last line that ends at or before p + end, for lines that
// start at p, of avail bytes there (atEnd: nothing follows them); 0 when no
// line ends there.
std::size_t LineBoundaryBefore(const char* p, std::size_t end, std::size_t avail, bool atEnd);
// The bytes the first line of text takes with its line end, at the given
// line limit; cut says it was cut there (more text follows it).
std::size_t FirstLineBytes(std::string_view text, std::size_t limit = TextLines::kLineLimit,
                           bool* cut = nullptr);

// Splits a text into tokens at the characters for which isDelim is true,
// as strtok does: empty tokens are skipped. Calls visit(token) for each;
// stops early when visit returns false.
template <class D, class F> void ForEachTokenIf(std::string_view text, D&& isDelim, F&& visit) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        while (p != end && isDelim(*p))
            ++p;
        if (p == end) break;
        const char* q = p;
        while (q != end && !isDelim(*q))
            ++q;
        if (!visit(std::string_view(p, static_cast<std::size_t>(q - p)))) return;
        p = q;
    }
}

template <class F> void ForEachToken(std::string_view text, std::string_view delims, F&& visit) {
    ForEachTokenIf(
        text, [delims](char c) { return delims.find(c) != std::string_view::npos; }, visit);
}

// The data lines' delimiters: blank, tab, line feed.
inline bool IsDataDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The first token of a text at the delimiters and the text after the one
// delimiter that ended it (as a following strtok(NULL, ...) would see it).
struct FirstToken {
    std::string_view token;
    std::string_view rest;
};
FirstToken SplitFirstToken(std::string_view text, std::string_view delims);

// atoi and atol on a token, saturating instead of overflowing.
long TokenToLong(std::string_view token);

} // namespace tavo
