/*
 * Checks how cell numbers are read and printed against independent references. Texts go through
 * two cell rules and an atof-like prefix reader, compared with a table and with std::atof. Floats
 * go through FormatFixed, which must equal snprintf byte for byte, and through FormatFloat, which
 * must give the shortest digits that read back when they fit the precision, else the exact
 * rounding. Small helpers turn a float into a string by each route, so that a test is one string
 * comparison. The random tests use fixed seeds, so a failing value comes up again on the next run.
 */
#include "support/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string_view>

using namespace tavo;

namespace {

// One text with the float expected under each of the two reading rules, which differ only in some
// rows.
struct TextCase {
    const char* text;
    float chart;  // chart and Clipper rule
    float series; // indicator and operation rule
};

// Exact comparison works because this is a finite float: FormatFloat prints it below as a 39-digit
// number. A NaN would never equal itself.
const float E = EMPTY_VALUE;

class CellRules : public ::testing::TestWithParam<TextCase> {};

// Both rules run on the same text, so each row also fixes where they agree and where they part.
TEST_P(CellRules, BothRules) {
    const TextCase& c = GetParam();
    EXPECT_EQ(CellTextToFloat(c.text), c.chart) << '"' << c.text << '"';
    EXPECT_EQ(SeriesTextToFloat(c.text), c.series) << '"' << c.text << '"';
}

// A leading 'e' or '?' means empty under both rules, even in "e1". After leading blanks only the
// series rule still sees it: "  ?" is 0 for a chart but empty for a series, and so is a text of
// blanks. Otherwise the longest numeric prefix counts: "-3.5e2x" gives -350, "1e" gives 1, and
// "abc" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, CellRules,
    ::testing::Values(TextCase{"", E, E}, TextCase{"empty", E, E}, TextCase{"empty   ", E, E},
                      TextCase{"e", E, E}, TextCase{"e1", E, E}, TextCase{"?", E, E},
                      TextCase{"?abc", E, E}, TextCase{"  ?", 0.0f, E}, TextCase{"abc", 0.0f, 0.0f},
                      TextCase{"12.5000  ", 12.5f, 12.5f}, TextCase{"   ", 0.0f, E},
                      TextCase{"  empty", 0.0f, E}, TextCase{"  7.25", 7.25f, 7.25f},
                      TextCase{"-3.5e2x", -350.0f, -350.0f}, TextCase{"+4", 4.0f, 4.0f},
                      TextCase{"+-4", 0.0f, 0.0f}, TextCase{".5", 0.5f, 0.5f},
                      TextCase{"5.", 5.0f, 5.0f}, TextCase{"1e", 1.0f, 1.0f},
                      TextCase{"0x10", 16.0f, 16.0f}, TextCase{"950103", 950103.0f, 950103.0f},
                      TextCase{"1e400", INFINITY, INFINITY}, TextCase{"-", 0.0f, 0.0f}));

// The atof prefix agrees with the C library on awkward texts.
TEST(AtofPrefix, MatchesCLibrary) {
    // Texts where a prefix reader can stop too early or too late: an exponent without digits
    // ("7e+" is 7), a hex mark without digits ("0x" is 0), a second point ("1.2.3" is 1.2), and
    // values beyond the range of double at the small end.
    const char* texts[] = {"1.5",
                           "  -0.25abc",
                           "\t3",
                           "1e5",
                           "1E-5",
                           "inf",
                           "-Infinity",
                           "0x1p3",
                           "0x",
                           "0x.8",
                           "00012",
                           "1.2.3",
                           "9999999999999999999999",
                           "1e-400",
                           "3.4028235e38",
                           "3.40282357e38",
                           "-.5e+2",
                           "e5",
                           ".",
                           "+.",
                           "7e+",
                           "123456789012345678901234567890",
                           "0.1000000000000000055511151231257827"};
    for (const char* t : texts)
        EXPECT_EQ(AtofPrefix(t), std::atof(t)) << t;
    // NaN stands apart from the loop because it compares unequal to itself, so EXPECT_EQ would
    // fail even on a right answer.
    EXPECT_TRUE(std::isnan(AtofPrefix("nan")));
}

std::string Reference(float v, int precision, int width) {
    char buf[128];
    int n = std::snprintf(buf, sizeof buf, "%-*.*f", width, precision, static_cast<double>(v));
    return std::string(buf, static_cast<std::size_t>(n));
}

// The string is cut at the returned count, so a wrong count shows up as a wrong text, and no
// terminator is relied on.
std::string Ours(float v, int precision, int width) {
    char buf[kMaxFixedChars + 8];
    int n = FormatFixed(buf, v, precision, width);
    return std::string(buf, static_cast<std::size_t>(n));
}

// Byte-identical to snprintf over special values, random bit patterns and
// values next to the rounding ties of four decimals.
TEST(FormatFixed, MatchesSnprintf) {
    // Includes the sign of negative zero, the smallest subnormal (1e-45f), ties at zero decimals
    // (0.5, 1.5 and 2.5 go to the even 0, 2 and 2), and values just under a carry such as
    // 9.99995f.
    const float specials[] = {0.0f,         -0.0f,    1.0f,      -1.0f,       0.5f,     1.5f,
                              2.5f,         0.00005f, -0.00005f, 0.00015f,    12.5f,    1e-45f,
                              -1e-45f,      1e-10f,   -1e-10f,   123456.789f, 1e20f,    EMPTY_VALUE,
                              -EMPTY_VALUE, INFINITY, -INFINITY, 16777216.0f, 9.99995f, 0.99995f};
    for (float v : specials)
        for (int p : {0, 4}) {
            for (int w : {6, 8}) {
                ASSERT_EQ(Ours(v, p, w), Reference(v, p, w)) << v;
            }
        }

    std::mt19937 rng(12345);
    for (int i = 0; i < 2000000; ++i) {
        // The generator's result type may be wider than 32 bits, and std::bit_cast needs source
        // and target of equal size.
        auto bits = static_cast<std::uint32_t>(rng());
        float v = std::bit_cast<float>(bits);
        // NaN patterns are left out, so the agreement shown covers finite values and infinities
        // only.
        if (std::isnan(v)) continue;
        ASSERT_EQ(Ours(v, 4, 8), Reference(v, 4, 8)) << bits;
        // Zero decimals are tried on every eighth pattern, which keeps the two million rounds
        // shorter.
        if ((i & 7) == 0) {
            ASSERT_EQ(Ours(v, 0, 6), Reference(v, 0, 6)) << bits;
        }
    }
    // Ties and near-ties: k/10000 + 1/20000 and its float neighbours.
    for (int k = -300000; k < 300000; ++k) {
        // For k = 12 this is 0.00125, halfway between 0.0012 and 0.0013. Most such ties have no
        // exact float, so the neighbours on both sides are tried to catch a rounding that goes the
        // wrong way.
        float mid = static_cast<float>((k + 0.5) / 10000.0);
        for (float v : {mid, std::nextafter(mid, INFINITY), std::nextafter(mid, -INFINITY)}) {
            ASSERT_EQ(Ours(v, 4, 8), Reference(v, 4, 8)) << v;
        }
        // A half is exact in a float at this size, so these are true ties: 2.5 must print as "2",
        // the even neighbour.
        float half = static_cast<float>(k) + 0.5f;
        ASSERT_EQ(Ours(half, 0, 6), Reference(half, 0, 6)) << half;
    }
}

TEST(FormatFixed, CellTexts) {
    // The width is a minimum: "12.5000" gets one blank to reach eight, while "1234.5000" already
    // has nine characters and stays unpadded.
    EXPECT_EQ(FormatValue(12.5f), "12.5000 ");
    EXPECT_EQ(FormatValue(1234.5f), "1234.5000");
    EXPECT_EQ(FormatDate(950103.0f), "950103");
    EXPECT_EQ(FormatDate(1050103.0f), "1050103");
    EXPECT_EQ(FormatVolume(1200.0f), "1200    ");
    EXPECT_EQ(FormatSeriesValue(EMPTY_VALUE), "empty");
    EXPECT_EQ(FormatSeriesValue(-0.25f), "-0.2500 ");
}

// Like Ours, but through FormatFloat, which may drop digits that the float does not hold.
std::string Float(float v, int precision, int width) {
    char buf[kMaxFixedChars + 8];
    int n = FormatFloat(buf, v, precision, width);
    return std::string(buf, static_cast<std::size_t>(n));
}

// The significant digits of a number text: no sign, point, leading zeros
// or trailing zeros.
std::string Significant(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    // "6975.2000" becomes "69752" and "0.1000" becomes "1". A text of zeros alone has no first
    // digit and gives an empty string.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return "";
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

std::string Shortest(float v) {
    char buf[64];
    // Without a format or precision, std::to_chars writes the fewest digits that read back to v.
    // It adds no terminator, so r.ptr marks the end.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// 1,000 random prices of up to four decimals at every magnitude a price
// file holds, as the 32-bit floats of a market file keep them: the cell
// text reads back to the same float and shows no more digits than the
// float's shortest form; where the exact binary value already rounds to
// that text, the text is as before.
TEST(FormatFloat, ShowsNoDigitsTheFloatDoesNotHold) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> decimals(0, 4), magnitude(0, 7);
    int changed = 0;
    for (int i = 0; i < 1000; ++i) {
        const int d = decimals(rng);
        // With d = 2 and magnitude 3 the bound is 100000, so k = 12345 stands for the price
        // 123.45. Odd rounds make it negative.
        const double top = std::pow(10.0, magnitude(rng) + d);
        const double k = std::floor(std::uniform_real_distribution<double>(0, top)(rng));
        const float v = static_cast<float>((i % 2 ? -k : k) / std::pow(10.0, d));
        const std::string text = Float(v, 4, 8);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
        EXPECT_LE(Significant(text).size(), Significant(Shortest(v)).size())
            << text << " against " << Shortest(v);
        EXPECT_GE(text.size(), 8u);
        EXPECT_EQ(text.substr(text.find('.') + 1).substr(0, 4).size(), 4u) << text;
        const std::string before = Reference(v, 4, 8);
        // The old text counts as right when it reads back to v and shows no surplus digits; only
        // then must the new text equal it.
        if (std::strtof(before.c_str(), nullptr) == v &&
            Significant(before).size() <= Significant(Shortest(v)).size()) {
            EXPECT_EQ(text, before) << "a right text changed";
        } else {
            ++changed;
        }
    }
    EXPECT_GT(changed, 50); // the larger prices, which printed noise before
}

// Floats holding more decimals than shown round as before, and so does
// every float the exact rounding already shows rightly.
TEST(FormatFloat, KeepsTheExactRoundingWhereTheFloatHoldsMore) {
    std::mt19937 rng(99);
    for (int i = 0; i < 100000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isnan(v)) continue;
        for (int p : {0, 4, 6}) {
            const std::string text = Float(v, p, 8);
            const std::string exact = Reference(v, p, 8);
            const std::string shortest = Shortest(v);
            const std::size_t e = shortest.find('e');
            // std::to_chars writes a sign after the 'e', which tells 1e-10 from 1e+20.
            if (e != std::string::npos && shortest[e + 1] == '-') {
                ASSERT_EQ(text, exact) << v; // far more decimals than shown
                continue;
            }
            // A text that does not read back means that the float holds more decimals than p, so
            // only the exact rounding is acceptable.
            if (std::strtof(text.c_str(), nullptr) != v) {
                ASSERT_EQ(text, exact) << v;
            }
        }
    }
}

// The rule by its definition: the shortest fixed form of std::to_chars,
// padded, when it has no more decimals than asked for; else the exact
// rounding of snprintf.
std::string ShortestRule(float v, int precision, int width) {
    // Infinities take the snprintf route, which pads them: "inf" becomes "inf     " at width 8.
    if (!std::isfinite(v)) return Reference(v, precision, width);
    char buf[96];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return Reference(v, precision, width);
    std::string text(buf, r.ptr);
    const std::size_t point = text.find('.');
    // "6975.2" has one decimal; a whole number has no point and counts as none.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    // 1.00005f needs five decimals, so at precision 4 it falls to the exact rounding, "1.0000".
    if (decimals > precision) return Reference(v, precision, width);
    // For 12 at precision 4 and width 8 the steps give "12", "12.", "12.0000" and then one blank.
    // The point must come before the zeros, or they would change the value.
    if (precision > 0 && point == std::string::npos) text += '.';
    text.append(static_cast<std::size_t>(precision - decimals), '0');
    if (static_cast<int>(text.size()) < width) text.append(width - text.size(), ' ');
    return text;
}

TEST(FormatFloat, IsTheShortestFormPaddedOrTheExactRounding) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 100000; ++i) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isnan(v)) continue;
        for (int p : {0, 2, 4, 6, 9})
            ASSERT_EQ(Float(v, p, 8), ShortestRule(v, p, 8)) << v << " " << p;
    }
    // Prices of up to four decimals and their float neighbours, powers of
    // two (a narrower gap below) and values next to them.
    for (std::int64_t k = 0; k < 3000000; k += 31) {
        // The multiplier scatters the prices over 0 to 20000: k = 31 gives 10447, hence 1.0447.
        const float price = static_cast<float>(static_cast<double>(k * 337 % 200000000) / 10000.0);
        for (float v : {price, std::nextafter(price, INFINITY), std::nextafter(price, 0.0f)})
            ASSERT_EQ(Float(v, 4, 8), ShortestRule(v, 4, 8)) << v;
    }
    for (int e = -10; e < 30; ++e) {
        const float two = std::ldexp(1.0f, e);
        for (float v : {two, std::nextafter(two, INFINITY), std::nextafter(two, 0.0f), -two})
            for (int p : {0, 4, 6})
                ASSERT_EQ(Float(v, p, 8), ShortestRule(v, p, 8)) << v << " " << p;
    }
}

// The float nearest 6975.2 is exactly 6975.2001953125, which snprintf shows as 6975.2002; the text
// wanted is 6975.2000. Floats near 2048 lie more than 0.0002 apart, so 2048.0001f is already 2048.
TEST(FormatFloat, CellTexts) {
    struct Case {
        float v;
        int precision, width;
        const char* text;
    } cases[] = {
        {6975.2f, 4, 8, "6975.2000"},
        {-6975.2f, 4, 8, "-6975.2000"},
        {123456.78f, 4, 8, "123456.7800"},
        {1234.5f, 4, 8, "1234.5000"},
        {12.5f, 4, 8, "12.5000 "},
        {0.1f, 4, 8, "0.1000  "},
        {1.00005f, 4, 8, "1.0000  "},
        {2048.0001f, 4, 8, "2048.0000"},
        {1e20f, 4, 8, "100000002004087734272.0000"},
        {6975.2f, 6, 1, "6975.200000"},
        {16777216.0f, 0, 8, "16777216"},
        {950103.0f, 0, 6, "950103"},
        {EMPTY_VALUE, 4, 8, "340282346638528859811704183484516925440.0000"},
        {INFINITY, 4, 8, "inf     "},
        {-0.0f, 4, 8, "-0.0000 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Float(c.v, c.precision, c.width), c.text) << c.text;
    EXPECT_EQ(FormatValue(6975.2f), "6975.2000");
    EXPECT_EQ(FormatSixDecimals(6975.2f), "6975.200000");
}

} // namespace
