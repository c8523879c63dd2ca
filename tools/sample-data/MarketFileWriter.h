#pragma once
// Writers of market-data files from their byte layouts: MBF singles, MASTER,
// XMASTER and F<n>.dat (MetaStock and Computrac), QMASTER and F<nnn>.dta (CSI),
// FutureSource 3.0 files. The workbench only reads these formats; the
// sample-data tool, the tests, benchmarks and fuzz seeds write them here.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::fixtures {

using Bytes = std::string;

inline void PutU8(Bytes& b, std::size_t at, unsigned v) {
    if (b.size() <= at) b.resize(at + 1, '\0');
    b[at] = static_cast<char>(v & 0xFF);
}
inline void PutU16(Bytes& b, std::size_t at, unsigned v) {
    PutU8(b, at, v);
    PutU8(b, at + 1, v >> 8);
}
inline void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    PutU16(b, at, v & 0xFFFF);
    PutU16(b, at + 2, v >> 16);
}
inline void PutText(Bytes& b, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        PutU8(b, at + i, static_cast<unsigned char>(text[i]));
}

// An MBF single: value = 0.1mmm... (binary) x 2^(e - 128); byte 3 holds e,
// byte 2 the sign (bit 7) and the top 7 mantissa bits after the implied 1,
// bytes 1 and 0 the rest. Zero is four zero bytes.
inline void PutMbf(Bytes& b, std::size_t at, double value) {
    if (value == 0.0) {
        PutU32(b, at, 0);
        return;
    }
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    const auto bits = static_cast<std::uint32_t>(std::ldexp(fraction, 24)) & 0x7FFFFF;
    PutU8(b, at, bits);
    PutU8(b, at + 1, bits >> 8);
    PutU8(b, at + 2, (bits >> 16) | (value < 0 ? 0x80 : 0));
    PutU8(b, at + 3, static_cast<unsigned>(exponent + 128));
}
inline Bytes Mbf(double value) {
    Bytes b;
    PutMbf(b, 0, value);
    return b;
}

// MASTER: a 53-byte header record (byte 0: the count), then one 53-byte
// record per security.
struct MasterEntry {
    unsigned fileNumber = 1;
    unsigned recordLength = 28;
    unsigned fields = 7;
    std::string name;   // at most 15 bytes at offset 7
    std::string symbol; // at most 13 bytes at offset 36
    double firstDate = 950101, lastDate = 951231;
    char period = 'D';
};
inline Bytes MasterRecord(const MasterEntry& e) {
    Bytes r(53, '\0');
    PutU8(r, 0, e.fileNumber);
    PutU8(r, 3, e.recordLength);
    PutU8(r, 4, e.fields);
    PutText(r, 7, e.name.substr(0, 15));
    PutMbf(r, 25, e.firstDate);
    PutMbf(r, 29, e.lastDate);
    PutU8(r, 33, static_cast<unsigned char>(e.period));
    PutText(r, 36, e.symbol.substr(0, 13));
    r.resize(53);
    return r;
}
inline Bytes MasterFile(const std::vector<MasterEntry>& entries, int countByte = -1) {
    Bytes b(53, '\0');
    PutU8(b, 0,
          countByte < 0 ? static_cast<unsigned>(entries.size()) : static_cast<unsigned>(countByte));
    for (const MasterEntry& e : entries)
        b += MasterRecord(e);
    return b;
}

// XMASTER: a 150-byte header record (bytes 0-1 5D FE, "XM" at 2, the
// count at 10, again at 14, the next file number at 18), then one 150-byte
// record per security: 01, the symbol at 1 (15 bytes), the name at 16 (46
// bytes), both NUL-ended; the period letter at 62, the file number at 65
// (F<n>.mwd, laid out as F<n>.dat), a bit per field at 70, the first and
// the last date as whole YYYYMMDD numbers at 104 and 116.
struct XMasterEntry {
    unsigned fileNumber = 256;
    unsigned fieldBits = 0x7F; // seven fields
    std::string name;
    std::string symbol;
    std::uint32_t firstDate = 20240102, lastDate = 20241231;
    char period = 'D';
};
inline Bytes XMasterRecord(const XMasterEntry& e) {
    Bytes r(150, '\0');
    PutU8(r, 0, 1);
    PutText(r, 1, e.symbol.substr(0, 14));
    PutText(r, 16, e.name.substr(0, 45));
    PutU8(r, 62, static_cast<unsigned char>(e.period));
    PutU16(r, 65, e.fileNumber);
    PutU8(r, 70, e.fieldBits);
    PutU32(r, 104, e.firstDate);
    PutU32(r, 108, e.firstDate);
    PutU32(r, 116, e.lastDate);
    r.resize(150);
    return r;
}
inline Bytes XMasterFile(const std::vector<XMasterEntry>& entries, int count = -1) {
    Bytes b(150, '\0');
    PutU8(b, 0, 0x5D);
    PutU8(b, 1, 0xFE);
    PutText(b, 2, "XM");
    const unsigned n =
        count < 0 ? static_cast<unsigned>(entries.size()) : static_cast<unsigned>(count);
    PutU16(b, 10, n);
    PutU16(b, 14, n);
    unsigned next = 256;
    for (const XMasterEntry& e : entries)
        next = std::max(next, e.fileNumber + 1);
    PutU16(b, 18, next);
    for (const XMasterEntry& e : entries)
        b += XMasterRecord(e);
    return b;
}

// F<n>.dat: a header record (bytes 2-3: the record count, header
// included, signed 16-bit), then records of fields MBF singles, 4 bytes
// each, padded to the record length.
inline Bytes MetaStockData(unsigned recordLength, const std::vector<std::vector<double>>& rows,
                           int totalOverride = INT32_MIN) {
    Bytes b(recordLength, '\0');
    const int total =
        totalOverride == INT32_MIN ? static_cast<int>(rows.size()) + 1 : totalOverride;
    PutU16(b, 2, static_cast<unsigned>(total) & 0xFFFF);
    for (const auto& row : rows) {
        Bytes r(recordLength, '\0');
        for (std::size_t k = 0; k < row.size(); ++k)
            PutMbf(r, 4 * k, row[k]);
        r.resize(recordLength);
        b += r;
    }
    return b;
}
// QMASTER: 64-byte records, no header; "99999" at offset 4 ends the list.
struct QMasterEntry {
    std::string name;             // 19 bytes at 4
    char period = 'D';            // 24
    std::string priceCode = " 2"; // 2 characters at 29
    char kind = 'C';              // 38
    std::string symbol;           // 5 bytes at 45
};
inline Bytes QMasterRecord(const QMasterEntry& e) {
    Bytes r(64, '\0');
    PutText(r, 4, e.name.substr(0, 19));
    PutU8(r, 24, static_cast<unsigned char>(e.period));
    PutText(r, 29, e.priceCode.substr(0, 2));
    PutU8(r, 38, static_cast<unsigned char>(e.kind));
    PutText(r, 45, e.symbol.substr(0, 5));
    r.resize(64);
    return r;
}
inline Bytes QMasterEnd() {
    Bytes r(64, '\0');
    PutText(r, 4, "99999");
    return r;
}
inline Bytes QMasterFile(const std::vector<QMasterEntry>& entries, bool endMarker = true) {
    Bytes b;
    for (const auto& e : entries)
        b += QMasterRecord(e);
    if (endMarker) b += QMasterEnd();
    return b;
}

// F<nnn>.dta: 32-byte records, record 0 not data. Date MBF at 0, open,
// high, low, close unsigned 16-bit at 5, 7, 9, 11, volume low 16 bits at
// 17 and high 8 bits at 19, open interest at 20 and 22.
struct CsiBar {
    double date = 950101;
    unsigned open = 0, high = 0, low = 0, close = 0;
    std::uint32_t volume = 0, openInterest = 0; // 24 bits each
};
inline Bytes CsiRecord(const CsiBar& bar) {
    Bytes r(32, '\0');
    PutMbf(r, 0, bar.date);
    PutU16(r, 5, bar.open);
    PutU16(r, 7, bar.high);
    PutU16(r, 9, bar.low);
    PutU16(r, 11, bar.close);
    PutU16(r, 17, bar.volume & 0xFFFF);
    PutU8(r, 19, bar.volume >> 16);
    PutU16(r, 20, bar.openInterest & 0xFFFF);
    PutU8(r, 22, bar.openInterest >> 16);
    r.resize(32);
    return r;
}
inline Bytes CsiData(const std::vector<CsiBar>& bars) {
    Bytes b(32, '\0');
    for (const auto& bar : bars)
        b += CsiRecord(bar);
    return b;
}

// FutureSource 3.0: bytes 0-1 zero, the kind letter at 25, the flags at
// 30 (bit 0 volume and open interest, bit 1 32-bit values), records from
// the data start on.
inline Bytes FutureSourceHeader(char kind, unsigned flags, std::size_t dataStart) {
    Bytes b(dataStart, '\0');
    PutU8(b, 25, static_cast<unsigned char>(kind));
    PutU16(b, 30, flags);
    return b;
}
// One record: the 16-bit codes first, then the values in 16 or 32 bits,
// then padding to the record length.
inline Bytes FutureSourceRecord(const std::vector<unsigned>& codes,
                                const std::vector<std::int64_t>& values, bool wide,
                                std::size_t recordLength) {
    Bytes r;
    std::size_t at = 0;
    for (unsigned c : codes) {
        PutU16(r, at, c);
        at += 2;
    }
    for (std::int64_t v : values) {
        if (wide) {
            PutU32(r, at, static_cast<std::uint32_t>(v));
            at += 4;
        } else {
            PutU16(r, at, static_cast<unsigned>(v) & 0xFFFF);
            at += 2;
        }
    }
    r.resize(recordLength, '\0');
    return r;
}

} // namespace tavo::fixtures
