/*
 * Checks the conversion of four-byte numbers, with their exponent in the last byte, to IEEE
 * singles, and the little-endian reads, memory source and file lookup that go with it. A table of
 * literal byte patterns pins the conversion by itself. The round trip then pairs it with the
 * fixture encoder, so an error shared by both would still show in the table.
 */
#include "formats/MbfBytes.h"

#include "support/MarketFixtures.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavo {
namespace {

// The low mantissa byte comes first, the top bit of the third byte is the sign, and the last byte
// is the exponent plus 128. For 10.0, 0x84 gives 2^4 and 0x20 a fraction of 0.625, hence 0.625 x
// 16.
struct MbfCase {
    unsigned char bytes[4];
    float expected;
};

class MbfConversion : public ::testing::TestWithParam<MbfCase> {};

TEST_P(MbfConversion, GivesTheIeeeSingle) {
    const MbfCase& c = GetParam();
    const float v = MbfToFloat(c.bytes);
    EXPECT_EQ(v, c.expected);
    // EXPECT_EQ takes -0.0f and 0.0f as equal, so the sign needs its own check; the entry ending
    // in 0x80, 0x02 has its sign bit set.
    EXPECT_FALSE(std::signbit(v) && c.expected == 0.0f) << "zero comes back positive";
}

INSTANTIATE_TEST_SUITE_P(
    Table, MbfConversion,
    ::testing::Values(
        MbfCase{{0x00, 0x00, 0x00, 0x81}, 1.0f}, MbfCase{{0x00, 0x00, 0x80, 0x81}, -1.0f},
        MbfCase{{0x00, 0x00, 0x00, 0x82}, 2.0f}, MbfCase{{0x00, 0x00, 0x20, 0x84}, 10.0f},
        MbfCase{{0x00, 0x00, 0x00, 0x80}, 0.5f}, MbfCase{{0x00, 0x00, 0x40, 0x82}, 3.0f},
        // 950321 = 0.90630054... x 2^20
        MbfCase{{0x10, 0x03, 0x68, 0x94}, 950321.0f},
        // Exponents 0, 1 and 2 give 0.0 whatever the mantissa and sign.
        MbfCase{{0x00, 0x00, 0x00, 0x00}, 0.0f}, MbfCase{{0xFF, 0xFF, 0xFF, 0x00}, 0.0f},
        MbfCase{{0x12, 0x34, 0xD6, 0x01}, 0.0f}, MbfCase{{0x00, 0x00, 0x80, 0x02}, 0.0f},
        MbfCase{{0xFF, 0xFF, 0x7F, 0x02}, 0.0f},
        // Exponent 3 is the smallest normal single, 255 stays finite.
        MbfCase{{0x00, 0x00, 0x00, 0x03}, std::numeric_limits<float>::min()},
        MbfCase{{0xFF, 0xFF, 0x7F, 0xFF}, 0x1.FFFFFEp+126f}));

TEST(MbfBytes, FixtureEncoderRoundTripsThroughTheReader) {
    // Each value is exact as a float, so equality needs no tolerance; 16777215 is 2^24 - 1 and
    // fills the whole mantissa.
    for (double v : {1.0, -1.0, 0.125, 950321.0, 1000321.0, 1210928.0, 166.47999572753906, -3.75,
                     16777215.0}) {
        const fixtures::Bytes b = fixtures::Mbf(v);
        EXPECT_EQ(MbfToFloat(reinterpret_cast<const unsigned char*>(b.data())),
                  static_cast<float>(v))
            << v;
    }
}

TEST(MbfBytes, LittleEndianFields) {
    const unsigned char b[] = {0xFF, 0xFF, 0x34, 0x12, 0x78, 0x56, 0x34, 0x82};
    EXPECT_EQ(ReadU16(b), 0xFFFF);
    EXPECT_EQ(ReadI16(b), -1);
    EXPECT_EQ(ReadU16(b + 2), 0x1234);
    EXPECT_EQ(ReadU32(b + 4), 0x82345678u);
    EXPECT_EQ(ReadI32(b + 4), static_cast<std::int32_t>(0x82345678u));
}

TEST(MbfBytes, MemorySourceNeverReadsPastItsEnd) {
    const std::string bytes = "abcdef";
    MemorySource src(bytes);
    unsigned char out[8] = {};
    EXPECT_EQ(src.Read(out, 4), 4u);
    EXPECT_EQ(src.Read(out, 4), 2u);
    EXPECT_EQ(src.Read(out, 4), 0u);
    // A refused seek leaves the position at the end, so the next read still gives nothing.
    EXPECT_FALSE(src.Seek(7));
    EXPECT_EQ(src.Read(out, 1), 0u);
    EXPECT_TRUE(src.Seek(5));
    EXPECT_EQ(src.Read(out, 4), 1u);
    EXPECT_EQ(out[0], 'f');
}

TEST(MbfBytes, FindsFilesWhateverTheirCase) {
    fixtures::TempDir dir;
    fixtures::WriteBytes(dir / "MASTER", "x");
    fixtures::WriteBytes(dir / "f3.DoP", "y");
    EXPECT_EQ(FindMarketFile(dir.Path(), "master").filename(), "MASTER");
    EXPECT_EQ(FindMarketFile(dir.Path(), "F3.dop").filename(), "f3.DoP");
    EXPECT_EQ(FindMarketFile(dir.Path(), "MASTER").filename(), "MASTER");
    // Not there at all: the name as asked, which then fails to open.
    EXPECT_EQ(FindMarketFile(dir.Path(), "F9.dat"), dir / "F9.dat");
    EXPECT_EQ(FileSource::Open(FindMarketFile(dir.Path(), "F9.dat")), nullptr);
    EXPECT_EQ(FileSource::Open(dir.Path()), nullptr) << "a directory is no file";
}

} // namespace
} // namespace tavo
