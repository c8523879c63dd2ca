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
    while (p != end && IsSpace(*p))
        ++p;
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
    while (i < text.size() && text[i] == ' ')
        ++i;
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

// FormatFixed for P decimals, P known to the compiler so that its divisions
// by powers of ten are products.
template <int P> int FixedText(char* out, std::uint32_t bits, int width) {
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
        constexpr std::uint64_t scale = kPow10[P];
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
        if constexpr (P > 0) {
            *o++ = '.';
            for (int i = P - 1; i >= 0; --i) {
                o[i] = static_cast<char>('0' + fracPart % 10);
                fracPart /= 10;
            }
            o += P;
        }
    }
    int len = static_cast<int>(o - out);
    while (len < width)
        out[len++] = ' ';
    return len;
}

} // namespace

int FormatFixed(char* out, float v, int precision, int width) {
    if (width > kMaxFixedChars) width = kMaxFixedChars;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    switch (precision < 0 ? 0 : precision) {
    case 0:
        return FixedText<0>(out, bits, width);
    case 1:
        return FixedText<1>(out, bits, width);
    case 2:
        return FixedText<2>(out, bits, width);
    case 3:
        return FixedText<3>(out, bits, width);
    case 4:
        return FixedText<4>(out, bits, width);
    case 5:
        return FixedText<5>(out, bits, width);
    case 6:
        return FixedText<6>(out, bits, width);
    case 7:
        return FixedText<7>(out, bits, width);
    case 8:
        return FixedText<8>(out, bits, width);
    default:
        return FixedText<9>(out, bits, width);
    }
}

namespace {

// The largest binary exponent at which a float's spacing is still below one
// unit of the last of `precision` decimals: then at most one such decimal
// reads back to the float, the nearest one, and the exact rounding is the
// shortest text already.
constexpr int kExactBelow[] = {22, 19, 16, 13, 9, 6, 3, -1, -4, -7};

// The longer way of FormatFloat for a float with 1 <= -e <= 29 (v = m * 2^e)
// and P decimals, P known to the compiler so that its divisions by powers
// of ten are products. Returns 0 when no text of P decimals reads back.
template <int P> int ShortestFixed(char* out, std::uint32_t bits, int width) {
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    // In units of 10^-P, scaled by 2^(2 - e), the float is `center` and the
    // reals that read back as it lie from `low` to `high` (the gap below is
    // half as wide at a power of two); their ends read back as it when m is
    // even.
    const int shift = 152 - exponent;
    const std::uint64_t m = fraction | 0x800000u;
    constexpr std::uint64_t unit = kPow10[P];
    const std::uint64_t center = 4 * m * unit;
    const std::uint64_t low = center - (fraction == 0 && exponent > 1 ? unit : 2 * unit);
    const std::uint64_t high = center + 2 * unit;
    const std::uint64_t scale = std::uint64_t{1} << shift;
    std::uint64_t first = (low + scale - 1) >> shift, last = high >> shift;
    if ((m & 1) != 0) {
        if ((first << shift) == low) ++first;
        if ((last << shift) == high) --last;
    }
    if (first > last) return 0;
    // The text with the fewest decimals, and of those the one nearest the
    // float (an even last digit on a tie), as the shortest form is: the
    // most trailing zeros k that a number of the range has. Any 10^k
    // numbers in a row hold a multiple of 10^k; past that, a multiple of
    // 10^(k+1) is one of 10^k as well, so the search ends at the first miss.
    const std::uint64_t count = last - first + 1;
    const std::uint64_t whole = center >> shift;
    int k = 0;
    bool more = true;
    for (int j = 1; j <= P; ++j) {
        if (more && (kPow10[j] <= count || (last / kPow10[j]) * kPow10[j] >= first))
            k = j;
        else
            more = false;
    }
    std::uint64_t q = 0;
    for (int j = 0; j <= P; ++j) {
        if (j != k) continue;
        const std::uint64_t step = kPow10[j];
        const std::uint64_t below = whole / step;
        const std::uint64_t a = below * step, b = a + step;
        const bool aIn = a >= first, bIn = b <= last; // one of them is in the range
        q = aIn ? a : b;
        if (aIn && bIn) {
            const std::uint64_t da = center - (a << shift), db = (b << shift) - center;
            q = da < db ? a : (db < da ? b : ((below & 1) != 0 ? b : a));
        }
    }
    char* o = out;
    if ((bits >> 31) != 0) *o++ = '-';
    std::uint64_t intPart = q / unit;
    std::uint64_t fracPart = q - intPart * unit;
    char digits[24];
    char* d = digits + sizeof digits;
    do {
        *--d = static_cast<char>('0' + intPart % 10);
        intPart /= 10;
    } while (intPart != 0);
    const std::size_t n = static_cast<std::size_t>(digits + sizeof digits - d);
    std::memcpy(o, d, n);
    o += n;
    if constexpr (P > 0) {
        *o++ = '.';
        for (int i = P - 1; i >= 0; --i) {
            o[i] = static_cast<char>('0' + fracPart % 10);
            fracPart /= 10;
        }
        o += P;
    }
    int len = static_cast<int>(o - out);
    if (width > kMaxFixedChars) width = kMaxFixedChars;
    while (len < width)
        out[len++] = ' ';
    return len;
}

} // namespace

int FormatFloat(char* out, float v, int precision, int width) {
    if (precision < 0) precision = 0;
    if (precision > 9) precision = 9;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    // Infinities and NaN, floats whose spacing is below the last decimal
    // shown, and whole floats (|v| >= 2^23, whose exact digits are their
    // shortest form) print as the exact rounding does.
    if (exponent == 0xFF || exponent - 127 <= kExactBelow[precision] || exponent >= 150)
        return FormatFixed(out, v, precision, width);
    int n = 0;
    switch (precision) {
    case 0:
        n = ShortestFixed<0>(out, bits, width);
        break;
    case 1:
        n = ShortestFixed<1>(out, bits, width);
        break;
    case 2:
        n = ShortestFixed<2>(out, bits, width);
        break;
    case 3:
        n = ShortestFixed<3>(out, bits, width);
        break;
    case 4:
        n = ShortestFixed<4>(out, bits, width);
        break;
    case 5:
        n = ShortestFixed<5>(out, bits, width);
        break;
    case 6:
        n = ShortestFixed<6>(out, bits, width);
        break;
    case 7:
        n = ShortestFixed<7>(out, bits, width);
        break;
    case 8:
        n = ShortestFixed<8>(out, bits, width);
        break;
    default:
        n = ShortestFixed<9>(out, bits, width);
        break;
    }
    // No text of that many decimals reads back: the float holds more.
    return n > 0 ? n : FormatFixed(out, v, precision, width);
}

namespace {
std::string Fixed(float v, int precision, int width) {
    char buf[kMaxFixedChars + 8];
    int n = FormatFloat(buf, v, precision, width);
    return std::string(buf, static_cast<std::size_t>(n));
}
} // namespace

std::string FormatValue(float v) {
    return Fixed(v, 4, 8);
}
std::string FormatDate(float v) {
    return Fixed(v, 0, 6);
}
std::string FormatVolume(float v) {
    return Fixed(v, 0, 8);
}
int FormatResultValue(char* out, float v, int decimals, int width) {
    if (v == EMPTY_VALUE) {
        std::memcpy(out, "empty", 5);
        return 5;
    }
    if (decimals != kShortestDecimals) return FormatFloat(out, v, decimals, width);
    const auto r = std::to_chars(out, out + kMaxFixedChars, v, std::chars_format::fixed);
    int n = r.ec == std::errc() ? static_cast<int>(r.ptr - out) : FormatFixed(out, v, 9, 0);
    while (n < width)
        out[n++] = ' ';
    return n;
}

std::string FormatSeriesValue(float v) {
    return v == EMPTY_VALUE ? std::string("empty") : FormatValue(v);
}

std::string FormatSixDecimals(float v) {
    char buf[kMaxFixedChars + 8];
    const int n = FormatFloat(buf, v, 6, 1); // "%f" gives one character at least
    return std::string(buf, static_cast<std::size_t>(n));
}

} // namespace tavo
