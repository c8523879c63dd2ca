/*
 * Checks how MASTER, XMASTER and QMASTER index files become the lines of a listing. The
 * single-record tests parse bytes made by the fixture helpers and compare the text of one line.
 * The list tests run whole files from memory through the list functions and look at lines, counts
 * and messages. MASTER and XMASTER records parse into one record type, so they share the line and
 * file-name functions and can follow each other in one listing; QMASTER has its own parser and
 * line format.
 */
#include "formats/MasterListing.h"

#include "support/MarketFixtures.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using fixtures::MasterEntry;
using fixtures::QMasterEntry;
using fixtures::XMasterEntry;

struct LineCase {
    char period;
    std::string expected;
};

class MasterLineFormat : public ::testing::TestWithParam<LineCase> {};

// The dates in the expected line are not set here: they are the defaults of the MASTER entry, so
// changing those defaults changes the result.
TEST_P(MasterLineFormat, ByPeriodLetter) {
    MasterEntry e;
    e.name = "IBM";
    e.symbol = "IBM";
    e.period = GetParam().period;
    const fixtures::Bytes r = fixtures::MasterRecord(e);
    const MasterRecord m = ParseMasterRecord(reinterpret_cast<const unsigned char*>(r.data()));
    // The index counts from 0, the printed number from 1 with at least three digits.
    EXPECT_EQ(MasterLine(0, m), GetParam().expected);
}

// The name is padded to 20 characters and the symbol to 16; the dates take at least six.
const std::string kIbm = "IBM                 \tIBM             \t950101\t951231";

INSTANTIATE_TEST_SUITE_P(Periods, MasterLineFormat,
                         ::testing::Values(LineCase{'D', "001 " + kIbm + "\tDaily"},
                                           LineCase{'W', "001 " + kIbm + "\tWeekly"},
                                           LineCase{'M', "001 " + kIbm + "\tMonthly"},
                                           LineCase{'Y', "001 " + kIbm + "\tYearly"},
                                           // Any other letter: a tab after the number
                                           // and no period word.
                                           LineCase{'I', "001\t" + kIbm},
                                           LineCase{'\0', "001\t" + kIbm}));

// Widths of the number and the dates are minimums: index 999 prints as 1000 and 1000321 keeps its
// seven digits, while 0 is padded to six characters. The 13-character symbol gets three blanks.
TEST(MasterListing, LineFieldsAreCutAndPadded) {
    MasterEntry e;
    e.name = "ABCDEFGHIJKLMNO"; // the full 15 bytes, no end byte
    e.symbol = "SYMBOL1234567";
    e.firstDate = 1000321; // from 2000 on: seven digits
    e.lastDate = 0;
    const fixtures::Bytes r = fixtures::MasterRecord(e);
    const MasterRecord m = ParseMasterRecord(reinterpret_cast<const unsigned char*>(r.data()));
    EXPECT_EQ(MasterLine(999, m),
              "1000 ABCDEFGHIJKLMNO     \tSYMBOL1234567   \t1000321\t0     \tDaily");
    // A huge date cannot push a line past the entry size.
    e.firstDate = 1.5e38;
    e.lastDate = 1.5e38;
    const fixtures::Bytes big = fixtures::MasterRecord(e);
    // Equality shows that the overlong line is cut exactly at the limit, not dropped or made
    // shorter still.
    EXPECT_EQ(
        MasterLine(0, ParseMasterRecord(reinterpret_cast<const unsigned char*>(big.data()))).size(),
        kListingLineMax);
}

// tail is what follows the symbol. Stock and Index are padded to 13 characters, but Commodity
// stands without padding.
struct QLineCase {
    char kind, period;
    std::string tail;
};

class QMasterLineFormat : public ::testing::TestWithParam<QLineCase> {};

TEST_P(QMasterLineFormat, ByKindAndPeriod) {
    QMasterEntry e;
    e.name = "CORN";
    e.symbol = "C";
    e.kind = GetParam().kind;
    e.period = GetParam().period;
    // Not const, because parsing a QMASTER record changes its bytes: zeros become blanks in place.
    fixtures::Bytes r = fixtures::QMasterRecord(e);
    const QMasterRecord q = ParseQMasterRecord(reinterpret_cast<unsigned char*>(r.data()));
    EXPECT_EQ(QMasterLine(4, q), "005 CORN                \tC     \t" + GetParam().tail);
}

INSTANTIATE_TEST_SUITE_P(Words, QMasterLineFormat,
                         ::testing::Values(QLineCase{'S', 'D', "Stock        \tDaily"},
                                           QLineCase{'I', 'W', "Index        \tWeekly"},
                                           QLineCase{'C', 'M', "Commodity\tMonthly"},
                                           QLineCase{'C', 'Y', "Commodity\tYearly"},
                                           // Other letters show as themselves; a zero
                                           // byte as the blank it became.
                                           QLineCase{'F', 'Q', "F\tQ"},
                                           QLineCase{'\0', '\0', " \t "}));

// The price code is stored as text. A leading blank is skipped, a minus sign counts, and text
// without a number, or no text, gives 0.
TEST(MasterListing, QMasterZeroBytesBecomeBlanksAndPriceCodeReads) {
    for (const auto& [text, code] : std::vector<std::pair<std::string, int>>{
             {" 2", 2}, {"2", 2}, {"-1", -1}, {"-4", -4}, {"12", 12}, {"x", 0}, {"", 0}}) {
        QMasterEntry e;
        e.name = "X";
        e.priceCode = text;
        fixtures::Bytes r = fixtures::QMasterRecord(e);
        const QMasterRecord q = ParseQMasterRecord(reinterpret_cast<unsigned char*>(r.data()));
        EXPECT_EQ(q.priceCode, code) << "'" << text << "'";
        // This looks at the source bytes, not the parsed copy, so it has to come after the parse
        // that rewrites them.
        EXPECT_EQ(r.find('\0'), std::string::npos);
        EXPECT_EQ(q.name, "X                  ");
    }
}

// Records lie back to back in the file: parsing one leaves the next one's
// bytes as they are, zeros and all.
TEST(MasterListing, QMasterRecordParsingStaysInItsRecord) {
    // The second record is all zeros, so a blank written past the end of the first would show.
    QMasterEntry e;
    e.name = "CORN";
    fixtures::Bytes two = fixtures::QMasterRecord(e) + std::string(kQMasterRecord, '\0');
    ASSERT_EQ(two.size(), 2 * kQMasterRecord);
    ParseQMasterRecord(reinterpret_cast<unsigned char*>(two.data()));
    EXPECT_EQ(two.substr(0, kQMasterRecord).find('\0'), std::string::npos);
    EXPECT_EQ(two.substr(kQMasterRecord), std::string(kQMasterRecord, '\0'));
}

// Runs the list functions over bytes in memory. A further call replaces the listing, as the
// falling counts in the limit test show. The message recorder is shared by the whole test, so
// tests call Clear before they compare a complete list.
struct ListFixture : ::testing::Test {
    RecordingMessages messages;
    MasterListing listing;
    bool List(const fixtures::Bytes& bytes, std::int16_t maxListed, bool steps = false) {
        MemorySource src(bytes);
        return ListMaster(&src, maxListed, steps, messages, listing);
    }
    bool ListQ(const fixtures::Bytes& bytes, std::int16_t maxListed) {
        MemorySource src(bytes);
        return ListQMaster(&src, maxListed, messages, listing);
    }
};

// The entry's number is in its file number, name and symbol, so a line shows which entry it came
// from.
std::vector<MasterEntry> Entries(int n) {
    std::vector<MasterEntry> v;
    for (int i = 0; i < n; ++i) {
        MasterEntry e;
        e.fileNumber = static_cast<unsigned>(i + 1);
        e.name = "S" + std::to_string(i + 1);
        e.symbol = e.name;
        v.push_back(e);
    }
    return v;
}

// There is a jump between 10 and 11: a limit of 11 lists 11 entries, but 10 lists 15 and 0 still
// lists 5. Entries left out by the limit raise no message.
TEST_F(ListFixture, CountIsLimitedByMaxListedFiles) {
    const fixtures::Bytes master = fixtures::MasterFile(Entries(255));
    struct {
        std::int16_t maxListed;
        std::size_t listed;
    } cases[] = {{500, 255},
                 {100, 100},
                 {11, 11},
                 // At 10 or below the setting does not cut the count, but
                 // the listing still holds only maxListedFiles + 5 entries.
                 {10, 15},
                 {5, 10},
                 {0, 5}};
    for (const auto& c : cases) {
        ASSERT_TRUE(List(master, c.maxListed)) << c.maxListed;
        EXPECT_EQ(listing.lines.size(), c.listed) << c.maxListed;
        EXPECT_EQ(listing.count, static_cast<std::int16_t>(c.listed));
    }
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(listing.lines[4].substr(0, 7), "005 S5 ");
}

TEST_F(ListFixture, StepMessagesAroundTheListing) {
    ASSERT_TRUE(List(fixtures::MasterFile(Entries(3)), 500, true));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Total number of files =3",
                                        "Master file OK - Total number of files =3"}));
}

// Two outcomes are kept apart. A missing file or a header that cannot be read returns false. A
// count of zero, or records missing at the end, gives a message but returns true with the entries
// that could be read.
TEST_F(ListFixture, MasterFailures) {
    // A null source means the file is not there; an empty file, further down, counts as corrupted
    // instead.
    EXPECT_FALSE(ListMaster(nullptr, 500, false, messages, listing));
    EXPECT_EQ(messages.Texts().back(), kMasterMissing);

    // A header record cut short.
    EXPECT_FALSE(List(fixtures::Bytes(52, '\x03'), 500));
    EXPECT_EQ(messages.Texts().back(), kMasterCorrupted);
    EXPECT_FALSE(List("", 500));
    EXPECT_EQ(messages.Texts().back(), kMasterCorrupted);

    // A count of zero: the listing opens empty.
    messages.Clear();
    // The second argument sets the count in the header. Two records follow it, yet none is listed:
    // the count decides, not the file's length.
    EXPECT_TRUE(List(fixtures::MasterFile(Entries(2), 0), 500));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterEmpty});
    EXPECT_EQ(listing.count, 0);

    // More entries counted than the file holds, the last one cut short.
    messages.Clear();
    // The header counts nine, three records are present and the last loses ten bytes, so two are
    // listed. One message covers the whole shortfall.
    fixtures::Bytes cut = fixtures::MasterFile(Entries(3), 9);
    cut.resize(cut.size() - 10);
    EXPECT_TRUE(List(cut, 500));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterErrors});
    EXPECT_EQ(listing.count, 2);
    EXPECT_EQ(listing.lines.size(), 2u);
}

// A marker record ends the list here, so Q3, which lies behind it, stays unlisted.
TEST_F(ListFixture, QMasterEndsAtTheMarker) {
    std::vector<QMasterEntry> q(5);
    for (int i = 0; i < 5; ++i)
        q[static_cast<std::size_t>(i)].name = "Q" + std::to_string(i);
    fixtures::Bytes bytes = fixtures::QMasterRecord(q[0]) + fixtures::QMasterRecord(q[1]) +
                            fixtures::QMasterEnd() + fixtures::QMasterRecord(q[3]);
    ASSERT_TRUE(ListQ(bytes, 500));
    EXPECT_EQ(listing.count, 2);
    EXPECT_EQ(listing.lines[1].substr(0, 7), "002 Q1 ");

    // The listing holds maxListedFiles + 5 entries; the rest go unlisted.
    ASSERT_TRUE(ListQ(fixtures::QMasterFile(std::vector<QMasterEntry>(30, q[0])), 10));
    EXPECT_EQ(listing.count, 15);
    EXPECT_TRUE(messages.entries.empty());
}

// QMASTER is treated more strictly than MASTER: a file cut short returns false, where a MASTER cut
// in its records still opens.
TEST_F(ListFixture, QMasterFailures) {
    EXPECT_FALSE(ListQMaster(nullptr, 500, messages, listing));
    EXPECT_EQ(messages.Texts().back(), kQMasterMissing);
    for (const fixtures::Bytes& bad :
         {fixtures::QMasterFile({QMasterEntry{}}, false), fixtures::Bytes(),
          fixtures::QMasterFile({QMasterEntry{}}).substr(0, 100)}) {
        messages.Clear();
        EXPECT_FALSE(ListQ(bad, 500));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kQMasterErrors});
    }
}

// Dates arrive with the full year and lose 19000000: 20240102 becomes 1240102 and 19991231 becomes
// 991231, while 0 stays 0.
TEST(XMasterRecord, FieldsOfARecord) {
    struct Case {
        XMasterEntry entry;
        std::string line, data;
        // One field for each set bit: 0x7F has seven, 0xFF eight, and 0x39 | 0x02 = 0x3B five. At
        // four bytes a field, five fields make a 20-byte record.
        int fields;
    } cases[] = {
        // Seven fields (no time); dates from 2000 on with their leading 1.
        {{.fileNumber = 256,
          .fieldBits = 0x7F,
          .name = "Crude Oil 2024",
          .symbol = "CL2024",
          .firstDate = 20240102,
          .lastDate = 20241231,
          .period = 'D'},
         "256 Crude Oil 2024      \tCL2024          \t1240102\t1241231\tDaily",
         "F256.mwd",
         7},
        // Intraday with time: no period word; a name longer than the
        // listing's 20 characters is cut there.
        {{.fileNumber = 4000,
          .fieldBits = 0xFF,
          .name = "A name of forty-five characters, cut at twen",
          .symbol = "ABCDEFGHIJKLMN",
          .firstDate = 19991231,
          .lastDate = 20000103,
          .period = 'I'},
         "256\tA name of forty-five\tABCDEFGHIJKLMN  \t991231\t1000103",
         "F4000.mwd",
         8},
        // Five fields by their bits; a date before the century as stored.
        {{.fileNumber = 65535,
          .fieldBits = 0x39 | 0x02,
          .name = "X",
          .symbol = "X",
          .firstDate = 0,
          .lastDate = 19000101,
          .period = 'W'},
         "256 X                   \tX               \t0     \t101   \tWeekly",
         "F65535.mwd",
         5},
    };
    // The number in the line is the place in the listing, here always 256; the one in the file
    // names comes from the record, so 4000 gives F4000.mwd.
    for (const Case& c : cases) {
        const fixtures::Bytes r = fixtures::XMasterRecord(c.entry);
        const MasterRecord m = ParseXMasterRecord(reinterpret_cast<const unsigned char*>(r.data()));
        EXPECT_EQ(MasterLine(255, m), c.line);
        EXPECT_EQ(MasterDataFileName(m), c.data);
        EXPECT_EQ(MasterDescriptorFileName(m), "F" + std::to_string(c.entry.fileNumber) + ".dop");
        EXPECT_EQ(m.fieldsPerRecord, c.fields);
        EXPECT_EQ(m.recordLength, 4 * c.fields);
        // The parsed name keeps its full text; it is cut to 20 characters only in the line.
        EXPECT_EQ(m.name, c.entry.name);
    }
    // A MASTER record keeps its ".dat".
    MasterEntry e;
    e.fileNumber = 255;
    const fixtures::Bytes r = fixtures::MasterRecord(e);
    EXPECT_EQ(
        MasterDataFileName(ParseMasterRecord(reinterpret_cast<const unsigned char*>(r.data()))),
        "F255.dat");
}

// File numbers start by default at 256, just above the highest one Entries(255) gives.
std::vector<XMasterEntry> XEntries(int n, unsigned firstFile = 256) {
    std::vector<XMasterEntry> v;
    for (int i = 0; i < n; ++i) {
        XMasterEntry e;
        e.fileNumber = firstFile + static_cast<unsigned>(i);
        e.name = "X" + std::to_string(i + 1);
        e.symbol = e.name;
        v.push_back(e);
    }
    return v;
}

struct XListFixture : ListFixture {
    // A null pointer means the file is absent and is passed on as a null source. A pointer to
    // empty bytes means a file with nothing in it, which leads to other messages.
    bool ListBoth(const fixtures::Bytes* master, const fixtures::Bytes* xmaster,
                  std::int16_t maxListed, bool steps = false) {
        const fixtures::Bytes none;
        MemorySource m(master ? *master : none);
        MemorySource x(xmaster ? *xmaster : none);
        return ListMaster(master ? &m : nullptr, xmaster ? &x : nullptr, maxListed, steps, messages,
                          listing);
    }
};

// MASTER entries take their places first and XMASTER gets the rest: a limit of 500 gives 255 +
// 245, 300 gives 255 + 45, and 100 leaves no room for XMASTER.
TEST_F(XListFixture, XMasterEntriesFollowMasterUnderOneLimit) {
    const fixtures::Bytes master = fixtures::MasterFile(Entries(255));
    const fixtures::Bytes xmaster = fixtures::XMasterFile(XEntries(342));
    // 32767 is the largest 16-bit limit. Adding the five spare entries gives 32772, which would
    // turn negative if kept in 16 bits, yet all 597 entries must be listed.
    struct {
        std::int16_t maxListed;
        std::size_t listed, fromMaster;
    } cases[] = {{500, 500, 255}, {1000, 597, 255}, {300, 300, 255},
                 {100, 100, 100}, {10, 15, 15},     {32767, 597, 255}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ListBoth(&master, &xmaster, c.maxListed)) << c.maxListed;
        EXPECT_EQ(listing.lines.size(), c.listed) << c.maxListed;
        EXPECT_EQ(listing.count, static_cast<std::int16_t>(c.listed));
        EXPECT_EQ(listing.masterEntries, static_cast<std::int16_t>(c.fromMaster));
    }
    EXPECT_TRUE(messages.entries.empty());
    // These lines come from the last case, which therefore has to be one that lists all 597
    // entries.
    EXPECT_EQ(listing.lines[254].substr(0, 9), "255 S255 ");
    EXPECT_EQ(listing.lines[255].substr(0, 7), "256 X1 ");
    EXPECT_EQ(listing.lines[596].substr(0, 9), "597 X342 ");

    // Steps count both files.
    messages.Clear();
    ASSERT_TRUE(ListBoth(&master, &xmaster, 1000, true));
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"Total number of files =597",
                                        "Master file OK - Total number of files =597"}));
}

// Damage to XMASTER does not stop the listing: the call returns true with one message, all MASTER
// entries and the XMASTER records that could be read whole.
TEST_F(XListFixture, XMasterAloneAndDamaged) {
    const fixtures::Bytes master = fixtures::MasterFile(Entries(3));
    const fixtures::Bytes xmaster = fixtures::XMasterFile(XEntries(4));

    // Without MASTER the XMASTER entries are the whole listing.
    ASSERT_TRUE(ListBoth(nullptr, &xmaster, 500));
    EXPECT_EQ(listing.count, 4);
    EXPECT_EQ(listing.masterEntries, 0);
    EXPECT_EQ(listing.lines[0].substr(0, 7), "001 X1 ");
    // An absent MASTER is not reported while XMASTER is there; the missing message comes when both
    // are absent.
    EXPECT_TRUE(messages.entries.empty());

    // The cut keeps the 150-byte header, two records and 20 bytes of a third, so 3 + 2 = 5 lines.
    // A count of nine over four records gives 3 + 4 = 7.
    struct Case {
        fixtures::Bytes xmaster;
        std::size_t listed;
    } cases[] = {
        {fixtures::Bytes(), 3},                     // no header
        {fixtures::Bytes(150, 'X'), 3},             // no signature
        {xmaster.substr(0, 150 + 2 * 150 + 20), 5}, // a record cut short
        {fixtures::XMasterFile(XEntries(4), 9), 7}, // more counted than held
    };
    for (const Case& c : cases) {
        messages.Clear();
        ASSERT_TRUE(ListBoth(&master, &c.xmaster, 500));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kXMasterErrors}) << c.listed;
        EXPECT_EQ(listing.lines.size(), c.listed);
        EXPECT_EQ(listing.count, static_cast<std::int16_t>(c.listed));
        EXPECT_EQ(listing.masterEntries, 3);
    }

    // A MASTER cut short still lets XMASTER's entries follow.
    messages.Clear();
    fixtures::Bytes cut = fixtures::MasterFile(Entries(3), 9);
    ASSERT_TRUE(ListBoth(&cut, &xmaster, 500));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterErrors});
    EXPECT_EQ(listing.masterEntries, 3);
    EXPECT_EQ(listing.count, 7);
    EXPECT_EQ(listing.lines[3].substr(0, 7), "004 X1 ");

    // Neither file.
    messages.Clear();
    EXPECT_FALSE(ListBoth(nullptr, nullptr, 500));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterMissing});
    // An empty XMASTER beside an empty MASTER.
    messages.Clear();
    // With both files present but without entries the call still succeeds, and a single message
    // covers the two.
    const fixtures::Bytes none = fixtures::MasterFile({});
    const fixtures::Bytes xnone = fixtures::XMasterFile({});
    EXPECT_TRUE(ListBoth(&none, &xnone, 500));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kMasterEmpty});
}

} // namespace
} // namespace tavo
