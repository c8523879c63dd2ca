#include "formats/TextLines.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace tavo {

std::size_t FindLineEnd(const char* p, std::size_t n) {
    const void* nl = std::memchr(p, '\n', n);
    const std::size_t limit = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - p) : n;
    const void* cr = std::memchr(p, '\r', limit);
    return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - p) : limit;
}

TextLines::TextLines(std::FILE* file, Limits limits)
    : file_(file), lineLimit_(std::max<std::size_t>(limits.line, 1)) {
    // The buffer grows while a line does not fit, up to the line limit.
    capacity_ = std::clamp<std::size_t>(limits.buffer, 16, lineLimit_ + 2);
    owned_.reset(new char[capacity_]);
    data_ = owned_.get();
    struct stat st;
    if (file && ::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
        total_ = static_cast<std::uint64_t>(st.st_size);
    if (!file) eof_ = true;
}

TextLines::TextLines(std::string_view bytes, Limits limits)
    : data_(bytes.data()), size_(bytes.size()), lineLimit_(std::max<std::size_t>(limits.line, 1)),
      eof_(true), total_(bytes.size()) {}

bool TextLines::Fill() {
    if (!file_ || eof_) {
        eof_ = true;
        return false;
    }
    char* buf = owned_.get();
    const std::size_t left = size_ - pos_;
    if (pos_ > 0) {
        if (left > 0) std::memmove(buf, buf + pos_, left);
        size_ = left;
        pos_ = 0;
    }
    if (size_ == capacity_) {
        // A line longer than the buffer: twice the room, up to the limit.
        const std::size_t grown = std::min(capacity_ * 2, lineLimit_ + 2);
        std::unique_ptr<char[]> bigger(new char[grown]);
        std::memcpy(bigger.get(), buf, size_);
        owned_ = std::move(bigger);
        buf = owned_.get();
        data_ = buf;
        capacity_ = grown;
    }
    const std::size_t n = std::fread(buf + size_, 1, capacity_ - size_, file_);
    size_ += n;
    if (n == 0) {
        if (std::ferror(file_)) failed_ = true;
        eof_ = true;
        return false;
    }
    return true;
}

namespace {

// The line at p (a line start) of the avail bytes there, of which the
// first `from` hold no line end: its text length and the bytes it takes
// with its line end, or 0 when more input must be read to tell (never when
// atEnd). The line end is LF, CR LF, or a CR alone (as older systems end
// their lines); a line of more than limit characters is cut after limit.
std::size_t LineAt(const char* p, std::size_t avail, std::size_t limit, bool atEnd,
                   std::size_t from, std::size_t& textLen, bool& cut) {
    cut = false;
    const std::size_t window = avail < limit + 1 ? avail : limit + 1;
    const std::size_t idx = from >= window ? window : from + FindLineEnd(p + from, window - from);
    if (idx < window) {
        // A CR last of what is held may be the first half of CR LF.
        if (p[idx] == '\r' && idx + 1 == avail && !atEnd) return 0;
        textLen = idx;
        return idx + (p[idx] == '\r' && idx + 1 < avail && p[idx + 1] == '\n' ? 2 : 1);
    }
    if (avail > limit) {
        textLen = limit;
        cut = true;
        return limit;
    }
    if (!atEnd) return 0;
    textLen = avail;
    return avail;
}

} // namespace

std::size_t TextLines::HoldLine(std::size_t& textLen, bool& cut) {
    for (;;) {
        const std::size_t avail = size_ - pos_;
        if (avail > 0) {
            const std::size_t raw =
                LineAt(data_ + pos_, avail, lineLimit_, eof_, scanned_, textLen, cut);
            if (raw > 0) {
                scanned_ = 0;
                return raw;
            }
            // Only the last byte (a CR) needs a second look.
            scanned_ = avail - 1;
        } else if (eof_) {
            return 0;
        }
        Fill();
    }
}

std::size_t LineBoundaryBefore(const char* p, std::size_t end, std::size_t avail, bool atEnd) {
    // Every LF, and every CR not followed by LF, ends a line wherever the
    // lines before it started: the last of them before end.
    const void* lf = ::memrchr(p, '\n', end);
    const std::size_t afterLf =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) + 1 : 0;
    std::size_t until = end;
    while (until > afterLf) {
        const void* cr = ::memrchr(p + afterLf, '\r', until - afterLf);
        if (!cr) break;
        const std::size_t i = static_cast<std::size_t>(static_cast<const char*>(cr) - p) + 1;
        if (i < avail ? p[i] != '\n' : atEnd) return i;
        until = i - 1;
    }
    return afterLf;
}

bool TextLines::Next(std::string_view& line) {
    hadText_ = false;
    lastCut_ = false;
    std::size_t textLen = 0;
    bool cut = false;
    const std::size_t rawLen = HoldLine(textLen, cut);
    if (rawLen == 0) return false;
    const char* p = data_ + pos_;
    pos_ += rawLen;
    consumed_ += rawLen;
    lastCut_ = cut;
    std::string_view text(p, textLen);
    // A line's text ends at its first NUL, as a C string would.
    if (const void* z = std::memchr(p, '\0', textLen))
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - p));
    hadText_ = !(textLen > 0 && p[0] == '\0');
    line = text;
    return true;
}

bool TextLines::SkipLineStarting(std::string_view start) {
    std::size_t textLen = 0;
    bool cut = false;
    const std::size_t rawLen = HoldLine(textLen, cut);
    if (rawLen == 0 || textLen < start.size() ||
        std::string_view(data_ + pos_, start.size()) != start)
        return false;
    pos_ += rawLen;
    consumed_ += rawLen;
    return true;
}

bool TextLines::NextBlock(std::string_view& block, std::size_t want) {
    if (want == 0) want = 1;
    lastCut_ = false;
    if (file_) {
        // want bytes and the byte after them, which tells a CR LF apart.
        const std::size_t need = want + 2;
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
    std::size_t cut = avail;
    if (avail > want || !eof_) {
        cut = LineBoundaryBefore(data_ + pos_, want < avail ? want : avail, avail, eof_);
        if (cut == 0) {
            // The first line is longer than want: it alone is the block.
            std::size_t textLen = 0;
            bool lineCut = false;
            scanned_ = 0;
            cut = HoldLine(textLen, lineCut);
            lastCut_ = lineCut;
        }
    }
    block = std::string_view(data_ + pos_, cut);
    pos_ += cut;
    consumed_ += cut;
    scanned_ = 0;
    return true;
}

std::size_t FirstLineBytes(std::string_view text, std::size_t limit, bool* cut) {
    std::size_t textLen = 0;
    bool lineCut = false;
    const std::size_t n =
        text.empty() ? 0 : LineAt(text.data(), text.size(), limit, true, 0, textLen, lineCut);
    if (cut) *cut = lineCut;
    return n;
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
