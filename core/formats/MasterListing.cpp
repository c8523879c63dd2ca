/*
 * Turns the entries of market-data master files into numbered text lines for a listing. ListMaster
 * checks the headers of one or two sources, settles how many entries to list, then passes record
 * after record through a parser and MasterLine. ListQMaster has no header to consult and reads up
 * to an end marker instead. The sources are read strictly forward, so a header has to be read
 * before its records. The parsers do no bounds checks and rely on the caller having read a full
 * record; problems reach the user through Messages.
 */
#include "formats/MasterListing.h"

#include "support/NumberText.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tavo {
namespace {

// The bytes of a field up to its first NUL.
std::string CString(const unsigned char* p, std::size_t n) {
    std::size_t len = 0;
    // The length is tested before the byte, so a field filled to its last byte without a NUL is
    // still read only within its n bytes.
    while (len < n && p[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// "%-W.Ws": cut to W characters, padded with blanks to W.
void AppendPadded(std::string& out, const std::string& text, std::size_t width) {
    const std::size_t n = std::min(text.size(), width);
    out.append(text, 0, n);
    // n never exceeds width, so the difference cannot wrap. At width 6, "ABC" gets three blanks
    // and "ABCDEFGH" ends as "ABCDEF".
    out.append(width - n, ' ');
}

// "%-3.3d": at least three digits.
void AppendNumber(std::string& out, int i) {
    char buf[16];
    // Entry 7 gives "007", while 1234 keeps its four digits.
    std::snprintf(buf, sizeof buf, "%-3.3d", i);
    out += buf;
}

void AppendDate(std::string& out, float v) {
    char buf[kMaxFixedChars + 8];
    out.append(buf, static_cast<std::size_t>(FormatFixed(buf, v, 0, 6)));
}

std::string Capped(std::string line) {
    if (line.size() > kListingLineMax) line.resize(kListingLineMax);
    return line;
}

// Null for an unknown letter leaves the fallback to the caller: MasterLine drops the period
// column, QMasterLine prints the letter itself.
const char* PeriodWord(char period) {
    switch (period) {
    case 'D':
        return "Daily";
    case 'W':
        return "Weekly";
    case 'M':
        return "Monthly";
    case 'Y':
        return "Yearly";
    default:
        return nullptr;
    }
}

const char* KindWord(char kind) {
    switch (kind) {
    case 'S':
        return "Stock        ";
    case 'I':
        return "Index        ";
    case 'C':
        return "Commodity";
    default:
        return nullptr;
    }
}

// Two characters read as a signed decimal number, as atoi reads them.
std::int16_t ReadPriceCode(const unsigned char* p) {
    // The field is two bytes with no terminator, so i is checked before each access. "-5" gives
    // -5, " 7" gives 7 and "12" gives 12; "A5" gives 0 because reading stops at the first
    // character that is not a digit.
    std::size_t i = 0;
    while (i < 2 && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < 2 && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    int value = 0;
    while (i < 2 && p[i] >= '0' && p[i] <= '9')
        value = value * 10 + (p[i++] - '0');
    return static_cast<std::int16_t>(negative ? -value : value);
}

} // namespace

MasterRecord ParseMasterRecord(const unsigned char* r) {
    MasterRecord m;
    // The file number is a single byte here, so it cannot exceed 255. The fields reach up to byte
    // 48 of the 53 the caller must supply.
    m.fileNumber = r[0];
    m.recordLength = r[3];
    m.fieldsPerRecord = r[4];
    m.name = CString(r + 7, 15);
    m.firstDate = MbfToFloat(r + 25);
    m.lastDate = MbfToFloat(r + 29);
    m.period = static_cast<char>(r[33]);
    m.symbol = CString(r + 36, 13);
    return m;
}

namespace {

// XMASTER keeps whole YYYYMMDD numbers; MASTER's form is YYMMDD with a
// leading 1 from 2000 on, which is also what the data files hold.
float XMasterDate(std::uint32_t yyyymmdd) {
    // 19991231 becomes 991231 and 20000103 becomes 1000103. Both results lie below 2 to the 24th,
    // so a float holds them exactly, whereas the raw 20000103 would be rounded.
    constexpr std::uint32_t kCentury = 19000000;
    return static_cast<float>(yyyymmdd >= kCentury ? yyyymmdd - kCentury : yyyymmdd);
}

} // namespace

MasterRecord ParseXMasterRecord(const unsigned char* r) {
    MasterRecord m;
    m.extended = true;
    m.symbol = CString(r + 1, 15);
    m.name = CString(r + 16, 46);
    m.period = static_cast<char>(r[62]);
    m.fileNumber = ReadU16(r + 65);
    // The fields stand in the usual order for their count, whichever bits
    // name them.
    m.fieldsPerRecord = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(r[70])));
    // Four bytes per field: a mask of 0x7F has seven bits set, which gives seven fields and a
    // 28-byte record.
    m.recordLength = static_cast<std::uint8_t>(4 * m.fieldsPerRecord);
    m.firstDate = XMasterDate(ReadU32(r + 104));
    m.lastDate = XMasterDate(ReadU32(r + 116));
    return m;
}

std::string MasterDataFileName(const MasterRecord& m) {
    char buf[24];
    std::snprintf(buf, sizeof buf, m.extended ? "F%u.mwd" : "F%u.dat",
                  static_cast<unsigned>(m.fileNumber));
    return buf;
}

std::string MasterDescriptorFileName(const MasterRecord& m) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "F%u.dop", static_cast<unsigned>(m.fileNumber));
    return buf;
}

QMasterRecord ParseQMasterRecord(unsigned char* r) {
    // This must come before the strings are taken, because they are copied at fixed length and
    // zero bytes would end up inside the listing lines. The caller's buffer is changed.
    for (std::size_t k = 0; k < kQMasterRecord; ++k)
        if (r[k] == 0) r[k] = ' ';
    QMasterRecord q;
    // The marker sits in the first bytes of the name, so in an end record q.name holds it as well;
    // test end before using the other fields.
    q.end = std::memcmp(r + 4, "99999", 5) == 0;
    q.name.assign(reinterpret_cast<const char*>(r + 4), 19);
    q.period = static_cast<char>(r[24]);
    q.priceCode = ReadPriceCode(r + 29);
    q.kind = static_cast<char>(r[38]);
    q.symbol.assign(reinterpret_cast<const char*>(r + 45), 5);
    return q;
}

std::string MasterLine(int i, const MasterRecord& m) {
    std::string line;
    AppendNumber(line, i + 1);
    const char* period = PeriodWord(m.period);
    // The number is followed by a blank when a period word will close the line, and by a tab when
    // the letter is unknown and that last column is left off.
    line += period ? ' ' : '\t';
    AppendPadded(line, m.name, 20);
    line += '\t';
    AppendPadded(line, m.symbol, 16);
    line += '\t';
    AppendDate(line, m.firstDate);
    line += '\t';
    AppendDate(line, m.lastDate);
    if (period) {
        line += '\t';
        line += period;
    }
    return Capped(std::move(line));
}

std::string QMasterLine(int i, const QMasterRecord& q) {
    std::string line;
    AppendNumber(line, i + 1);
    line += ' ';
    AppendPadded(line, q.name, 20);
    line += '\t';
    AppendPadded(line, q.symbol, 6);
    line += '\t';
    // Another letter shows as itself.
    if (const char* kind = KindWord(q.kind))
        line += kind;
    else
        line += q.kind;
    line += '\t';
    if (const char* period = PeriodWord(q.period))
        line += period;
    else
        line += q.period;
    return Capped(std::move(line));
}

std::int32_t ListingCapacity(std::int16_t maxListedFiles) {
    // Widened to 32 bits before adding, so 32767 gives 32772 and is clamped to 32767, and a
    // setting of -10 gives 0. The upper bound keeps entry counts within the int16_t members of
    // MasterListing.
    return std::clamp<std::int32_t>(std::int32_t{maxListedFiles} + 5, 0, INT16_MAX);
}

bool ListMaster(ByteSource* master, ByteSource* xmaster, std::int16_t maxListedFiles,
                bool stepMessages, Messages& messages, MasterListing& listing) {
    listing.lines.clear();
    listing.masterEntries = 0;
    if (!master && !xmaster) {
        messages.Inform(kMasterMissing);
        return false;
    }
    // One buffer serves both files, so it has the size of the larger record.
    unsigned char record[kXMasterRecord];
    std::int32_t masterCount = 0;
    if (master) {
        // Reading the header as a whole record also leaves the source at the first entry, where
        // the loop below goes on.
        if (master->Read(record, kMasterRecord) != kMasterRecord) {
            messages.Inform(kMasterCorrupted);
            return false;
        }
        masterCount = record[0];
    }
    std::int32_t xmasterCount = 0;
    if (xmaster) {
        // A header without its signature is no XMASTER: MASTER's entries
        // are still listed.
        if (xmaster->Read(record, kXMasterRecord) != kXMasterRecord ||
            std::memcmp(record + 2, "XM", 2) != 0)
            messages.Inform(kXMasterErrors);
        else
            xmasterCount = ReadU16(record + 10);
    }
    std::int32_t count = masterCount + xmasterCount;
    // A setting of 10 or less does not cut the count here, only through the capacity below: of 40
    // entries, a setting of 11 lists 11, but 10 lists 15.
    if (maxListedFiles > 10 && maxListedFiles < count) count = maxListedFiles;
    // Never more entries than the listing holds, whatever the setting.
    count = std::min(count, ListingCapacity(maxListedFiles));
    // A count of zero is reported but is not a failure: both loops are skipped and the result is
    // still true.
    if (count < 1) messages.Inform(kMasterEmpty);
    char buf[80];
    if (stepMessages) {
        std::snprintf(buf, sizeof buf, "Total number of files =%d", static_cast<int>(count));
        messages.Inform(buf);
    }
    listing.count = static_cast<std::int16_t>(count);
    // MASTER's entries take the places first. Without a master, masterCount is 0 and the first
    // loop does not run; the second runs only when xmasterCount is above 0, so neither loop
    // touches a null source.
    const std::int32_t fromMaster = std::min(masterCount, count);
    for (std::int32_t i = 0; i < fromMaster; ++i) {
        if (master->Read(record, kMasterRecord) != kMasterRecord) {
            messages.Inform(kMasterErrors);
            break;
        }
        listing.lines.push_back(MasterLine(i, ParseMasterRecord(record)));
    }
    // Taken from the lines built, not from the header, so it marks where XMASTER's entries begin
    // even when MASTER ended early.
    listing.masterEntries = static_cast<std::int16_t>(listing.lines.size());
    // XMASTER's records are another file's: a MASTER cut short does not
    // hide them.
    for (std::int32_t k = 0; k < count - fromMaster; ++k) {
        if (xmaster->Read(record, kXMasterRecord) != kXMasterRecord) {
            messages.Inform(kXMasterErrors);
            break;
        }
        // Numbering continues from the lines present: if only 3 of 10 MASTER entries could be
        // read, the first XMASTER entry is number 4.
        listing.lines.push_back(
            MasterLine(static_cast<int>(listing.lines.size()), ParseXMasterRecord(record)));
    }
    // Replaces the announced count with the number of lines, which is smaller when a read fell
    // short.
    listing.count = static_cast<std::int16_t>(listing.lines.size());
    if (stepMessages) {
        std::snprintf(buf, sizeof buf, "Master file OK - Total number of files =%d",
                      static_cast<int>(listing.count));
        messages.Inform(buf);
    }
    return true;
}

bool ListQMaster(ByteSource* qmaster, std::int16_t maxListedFiles, Messages& messages,
                 MasterListing& listing) {
    listing.lines.clear();
    if (!qmaster) {
        messages.Inform(kQMasterMissing);
        return false;
    }
    const std::int32_t capacity = ListingCapacity(maxListedFiles);
    unsigned char record[kQMasterRecord];
    std::int32_t count = 0;
    while (true) {
        // Running out of data before the end marker is a failure, though the lines built so far
        // stay in the listing.
        if (qmaster->Read(record, kQMasterRecord) != kQMasterRecord) {
            messages.Inform(kQMasterErrors);
            return false;
        }
        const QMasterRecord q = ParseQMasterRecord(record);
        if (q.end) break;
        // A full listing takes no more entries; the rest are not listed.
        if (count >= capacity) break;
        listing.lines.push_back(QMasterLine(count, q));
        ++count;
    }
    listing.count = static_cast<std::int16_t>(count);
    return true;
}

} // namespace tavo
