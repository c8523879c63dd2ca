#include "formats/TextLines.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace tavo {
namespace {
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
} // namespace

std::size_t FindLineEnd(const char* p, std::size_t n) {
    const void* nl = std::memchr(p, '\n', n);
    const std::size_t limit = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
    const void* cr = std::memchr(p, '\r', limit);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : limit;
}

TextLines::TextLines(std::FILE* file) : file_(file) {
    owned_.reset(new char[kBufferSize]);
    data_ = owned_.get();
    capacity_ = kBufferSize;
    struct stat st;
    if (file && ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
        total_ = static_cast<std::uint64_t>(st.st_size);
    if (!file) eof_ = true;
}

TextLines::TextLines(std::string_view bytes)
    : data_(bytes.data()), size_(bytes.size()), eof_(true), total_(bytes.size()) {}

bool TextLines::Fill() {
    // Keep at least one whole line buffer and one byte of lookahead.
    if (eof_ || size_ - pos_ > kMaxLine + 2) return size_ > pos_;
    char* buf = owned_.get();
    const std::size_t left = size_ - pos_;
    if (pos_ > 0 && left > 0) std::memmove(buf, buf + pos_, left);
    size_ = left;
    pos_ = 0;
    while (!eof_ && size_ < capacity_) {
        std::size_t n = std::fread(buf + size_, 1, capacity_ - size_, file_);
        size_ += n;
        if (n == 0) {
            if (std::ferror(file_)) failed_ = true;
            eof_ = true;
        }
        if (size_ > kMaxLine + 2) break;
    }
    return size_ > pos_;
}

namespace {

// The line at p (a line start) of the avail bytes there: its text length
// and the bytes it takes with its line end. The first line end is LF, CR
// LF, or a CR alone (as older systems end their lines); the text and its
// line end fit the line buffer, else the line is its first 999 bytes.
// A CR at the end of the bytes counts as alone: the caller keeps enough
// lookahead or is at the end of input.
std::size_t LineAt(const char* p, std::size_t avail, std::size_t& textLen) {
    const std::size_t window = avail < TextLines::kMaxLine + 1 ? avail : TextLines::kMaxLine + 1;
    const std::size_t idx = FindLineEnd(p, window);
    if (idx < window && idx + 1 <= TextLines::kMaxLine) {
        const bool crlf = p[idx] == '\r' && idx + 1 < avail && p[idx + 1] == '\n';
        textLen = idx;
        return idx + (crlf ? 2 : 1);
    }
    textLen = avail < TextLines::kMaxLine ? avail : TextLines::kMaxLine;
    return textLen;
}

} // namespace

std::size_t LineBoundaryBefore(const char* p, std::size_t end, std::size_t avail, bool atEnd) {
    // Every LF, and every CR not followed by LF, ends a line wherever the
    // lines before it started.
    for (std::size_t i = end; i > 0; --i) {
        const char c = p[i - 1];
        if (c == '\n') return i;
        if (c == '\r' && (i < avail ? p[i] != '\n' : atEnd)) return i;
    }
    // No line end at all: lines of 999 bytes each.
    return end / TextLines::kMaxLine * TextLines::kMaxLine;
}

bool TextLines::Next(std::string_view& line) {
    hadText_ = false;
    if (!Fill()) return false;
    const char* p = data_ + pos_;
    const std::size_t avail = size_ - pos_;
    std::size_t textLen = 0;
    const std::size_t rawLen = LineAt(p, avail, textLen);
    pos_ += rawLen;
    consumed_ += rawLen;
    std::string_view text(p, textLen);
    // A line's text ends at its first NUL, as a C string would.
    if (const void* z = std::memchr(p, '\0', textLen))
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - p));
    hadText_ = !(textLen > 0 && p[0] == '\0');
    line = text;
    return true;
}

bool TextLines::NextBlock(std::string_view& block, std::size_t want) {
    if (want == 0) want = 1;
    if (file_) {
        const std::size_t need = want + kMaxLine + 2;
        char* buf = owned_.get();
        const std::size_t left = size_ - pos_;
        if (capacity_ < need) {
            std::unique_ptr<char[]> bigger(new char[need]);
            if (left) std::memcpy(bigger.get(), buf + pos_, left);
            owned_ = std::move(bigger);
            buf = owned_.get();
            data_ = buf;
            capacity_ = need;
        } else if (pos_ > 0 && left > 0) {
            std::memmove(buf, buf + pos_, left);
        }
        size_ = left;
        pos_ = 0;
        while (!eof_ && size_ < need) {
            const std::size_t n = std::fread(buf + size_, 1, capacity_ - size_, file_);
            size_ += n;
            if (n == 0) {
                if (std::ferror(file_)) failed_ = true;
                eof_ = true;
            }
        }
    }
    const std::size_t avail = size_ - pos_;
    if (avail == 0) return false;
    const char* p = data_ + pos_;
    std::size_t cut = avail;
    if (avail > want || !eof_) {
        cut = LineBoundaryBefore(p, want < avail ? want : avail, avail, eof_);
        if (cut == 0) {
            std::size_t textLen = 0;
            cut = LineAt(p, avail, textLen);
        }
    }
    block = std::string_view(p, cut);
    pos_ += cut;
    consumed_ += cut;
    return true;
}

std::size_t FirstLineBytes(std::string_view text) {
    std::size_t textLen = 0;
    return text.empty() ? 0 : LineAt(text.data(), text.size(), textLen);
}

FirstToken SplitFirstToken(std::string_view text, std::string_view delims) {
    FirstToken out;
    std::size_t i = text.find_first_not_of(delims);
    if (i == std::string_view::npos) return out;
    std::size_t j = text.find_first_of(delims, i);
    if (j == std::string_view::npos) {
        out.token = text.substr(i);
        return out;
    }
    out.token = text.substr(i, j - i);
    out.rest = text.substr(j + 1);
    return out;
}

long TokenToLong(std::string_view token) {
    char buf[64];
    const std::size_t n = token.size() < sizeof buf - 1 ? token.size() : sizeof buf - 1;
    std::memcpy(buf, token.data(), n);
    buf[n] = '\0';
    errno = 0;
    long v = std::strtol(buf, nullptr, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return v;
}

} // namespace tavo
