#include "support/NumberText.h"

#include <charconv>
#include <cstring>
#include <fast_float/fast_float.h>

namespace tavo {
namespace {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Parses an unsigned number at [p, end) the way strtod does after its sign.
double ParseUnsigned(const char* p, const char* end) {
    if (p == end) return 0.0;
    // Hexadecimal: fast_float knows only decimal, std::from_chars takes the
    // digits without the prefix.
    if (p[0] == '0' && end - p > 2 && (p[1] == 'x' || p[1] == 'X') &&
        (IsHexDigit(p[2]) || (p[2] == '.' && end - p > 3 && IsHexDigit(p[3])))) {
        double v = 0.0;
        auto r = std::from_chars(p + 2, end, v, std::chars_format::hex);
        if (r.ec == std::errc() || r.ec == std::errc::result_out_of_range) return v;
        return 0.0;
    }
    double v = 0.0;
    auto r = fast_float::from_chars(p, end, v);
    if (r.ec != std::errc()) return 0.0;
    return v;
}

} // namespace

double AtofPrefix(std::string_view text) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end && IsSpace(*p)) ++p;
    if (p == end) return 0.0;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        if (p == end || *p == '+' || *p == '-') return 0.0;
    }
    double v = ParseUnsigned(p, end);
    return negative ? -v : v;
}

namespace {

// The common cell, a plain decimal number: straight to the parser, with no
// white space, sign or hexadecimal prefix to look for.
inline bool PlainDecimal(std::string_view text, float& out) {
    const char c = text[0];
    if (c < '0' || c > '9') return false;
    if (c == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return false;
    double v = 0.0;
    fast_float::from_chars(text.data(), text.data() + text.size(), v);
    out = static_cast<float>(v);
    return true;
}

} // namespace

float CellTextToFloat(std::string_view text) {
    if (text.empty() || text[0] == 'e' || text[0] == '?') return EMPTY_VALUE;
    float v;
    if (PlainDecimal(text, v)) return v;
    return static_cast<float>(AtofPrefix(text));
}

float SeriesTextToFloat(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // The writers' own missing marks: a saved "?" must not come back as 0.
    if (i == text.size() || text[i] == 'e' || text[i] == '?') return EMPTY_VALUE;
    text.remove_prefix(i);
    float v;
    if (PlainDecimal(text, v)) return v;
    return static_cast<float>(AtofPrefix(text));
}

namespace {

constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

// Writes the decimal digits of v at the end of buf (which ends at *end);
// returns the start.
char* UnsignedDigits(char* end, unsigned __int128 v) {
    char* p = end;
    while (v > UINT64_MAX) {
        unsigned __int128 q = v / 10;
        *--p = static_cast<char>('0' + static_cast<unsigned>(v - q * 10));
        v = q;
    }
    std::uint64_t w = static_cast<std::uint64_t>(v);
    do {
        *--p = static_cast<char>('0' + w % 10);
        w /= 10;
    } while (w != 0);
    return p;
}

} // namespace

int FormatFixed(char* out, float v, int precision, int width) {
    if (precision < 0) precision = 0;
    if (precision > 9) precision = 9;
    if (width > kMaxFixedChars) width = kMaxFixedChars;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const bool negative = (bits >> 31) != 0;
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    char* o = out;
    if (negative) *o++ = '-';

    if (exponent == 0xFF) {
        std::memcpy(o, fraction == 0 ? "inf" : "nan", 3);
        o += 3;
    } else {
        // v = m * 2^e exactly.
        std::uint64_t m = exponent == 0 ? fraction : (fraction | 0x800000u);
        int e = exponent == 0 ? -149 : exponent - 150;
        unsigned __int128 intPart = 0;
        std::uint64_t fracPart = 0;
        const std::uint64_t scale = kPow10[precision];
        if (e >= 0) {
            intPart = static_cast<unsigned __int128>(m) << e;
        } else {
            const int s = -e;
            // m * scale < 2^24 * 10^9 < 2^54: fits, and for s >= 64 it is
            // below one half of the last place, so the result is zero.
            std::uint64_t q = 0;
            if (s < 64) {
                const std::uint64_t num = m * scale;
                q = num >> s;
                const std::uint64_t rem = num & ((std::uint64_t{1} << s) - 1);
                const std::uint64_t half = std::uint64_t{1} << (s - 1);
                if (rem > half || (rem == half && (q & 1))) ++q;
            }
            intPart = q / scale;
            fracPart = q % scale;
        }
        char digits[48];
        char* dEnd = digits + sizeof digits;
        char* d = UnsignedDigits(dEnd, intPart);
        std::memcpy(o, d, static_cast<std::size_t>(dEnd - d));
        o += dEnd - d;
        if (precision > 0) {
            *o++ = '.';
            for (int i = precision - 1; i >= 0; --i) {
                o[i] = static_cast<char>('0' + fracPart % 10);
                fracPart /= 10;
            }
            o += precision;
        }
    }
    int len = static_cast<int>(o - out);
    while (len < width) out[len++] = ' ';
    return len;
}

namespace {

// The largest binary exponent at which a float's spacing is still below one
// unit of the last of `precision` decimals: then at most one such decimal
// reads back to the float, the nearest one, and the exact rounding is the
// shortest text already.
constexpr int kExactBelow[] = {22, 19, 16, 13, 9, 6, 3, -1, -4, -7};

} // namespace

int FormatFloat(char* out, float v, int precision, int width) {
    if (precision < 0) precision = 0;
    if (precision > 9) precision = 9;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    if (exponent == 0xFF || exponent - 127 <= kExactBelow[precision])
        return FormatFixed(out, v, precision, width);
    // The shortest form: at most 39 integer digits for a finite float, and
    // no more than 9 + 1 decimals matter here.
    char shortest[80];
    const auto r = std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return FormatFixed(out, v, precision, width);
    const char* point = static_cast<const char*>(
        std::memchr(shortest, '.', static_cast<std::size_t>(r.ptr - shortest)));
    const int decimals = point ? static_cast<int>(r.ptr - point - 1) : 0;
    if (decimals > precision) return FormatFixed(out, v, precision, width);
    const int length = static_cast<int>(r.ptr - shortest);
    if (length + 1 + precision > kMaxFixedChars) return FormatFixed(out, v, precision, width);
    std::memcpy(out, shortest, static_cast<std::size_t>(length));
    char* o = out + length;
    if (precision > 0) {
        if (!point) *o++ = '.';
        for (int i = decimals; i < precision; ++i) *o++ = '0';
    }
    int len = static_cast<int>(o - out);
    if (width > kMaxFixedChars) width = kMaxFixedChars;
    while (len < width) out[len++] = ' ';
    return len;
}

namespace {
std::string Fixed(float v, int precision, int width) {
    char buf[kMaxFixedChars + 8];
    int n = FormatFloat(buf, v, precision, width);
    return std::string(buf, static_cast<std::size_t>(n));
}
} // namespace

std::string FormatValue(float v) { return Fixed(v, 4, 8); }
std::string FormatDate(float v) { return Fixed(v, 0, 6); }
std::string FormatVolume(float v) { return Fixed(v, 0, 8); }
std::string FormatSeriesValue(float v) { return v == EMPTY_VALUE ? std::string("empty") : FormatValue(v); }

std::string FormatSixDecimals(float v) {
    char buf[kMaxFixedChars + 8];
    const int n = FormatFloat(buf, v, 6, 1); // "%f" gives one character at least
    return std::string(buf, static_cast<std::size_t>(n));
}

} // namespace tavo
