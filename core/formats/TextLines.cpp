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

bool TextLines::Next(std::string_view& line) {
    hadText_ = false;
    if (!Fill()) return false;
    const char* p = data_ + pos_;
    const std::size_t avail = size_ - pos_;
    const std::size_t window = avail < kMaxLine + 1 ? avail : kMaxLine + 1;
    // The first line end: LF, CR LF, or a CR alone (as older systems end
    // their lines). The text and its line end fit the line buffer.
    std::size_t textLen = 0, rawLen = 0;
    bool found = false;
    const std::size_t idx = FindLineEnd(p, window);
    if (idx < window) {
        const bool crlf = p[idx] == '\r' && idx + 1 < avail && p[idx + 1] == '\n';
        if (idx + 1 <= kMaxLine) {
            textLen = idx;
            rawLen = idx + (crlf ? 2 : 1);
            found = true;
        }
    }
    if (!found) {
        textLen = avail < kMaxLine ? avail : kMaxLine;
        rawLen = textLen;
    }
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
