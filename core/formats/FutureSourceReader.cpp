// FutureSource 3.0 binary files (type 9): a fixed header, then records of
// integer prices (or of volume and open interest) in 16 or 32 bits.

#include "formats/MarketReaders.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

namespace tavo {
namespace {

// A longer file gives its last 2500 records, not its first.
constexpr std::int32_t kRowCap = 2500; // the most rows a FutureSource load takes
constexpr std::size_t kKindOffset = 25;
constexpr std::size_t kFlagsOffset = 30;
constexpr std::size_t kHeaderBytes = 32;

enum class Layout { Vi, Bars, Intraday, Ticks };

// Starts and lengths are in bytes, one pair for 16-bit and one for 32-bit values. The column count
// includes the date. The roles count columns from 0, with -1 for a column the layout lacks, while
// the grid counts them from 1.
struct LayoutInfo {
    std::int32_t start16, start32;
    std::int32_t length16, length32;
    std::int32_t columns;
    std::array<const char*, 5> labels; // columns 2 on
    ColumnRoles roles;
};

// The record length covers a 2-byte date, a 2-byte time where there is one, and the values: 16-bit
// bars take 2 + 4 * 2 = 10 bytes, 32-bit intraday records 4 + 4 * 4 = 20.
const LayoutInfo& InfoOf(Layout layout) {
    static const LayoutInfo kVi = {
        147, 150, 7, 10, 3, {"volume", "openint"}, {0, -1, -1, -1, -1, -1, 1, 2}};
    static const LayoutInfo kBars = {
        150, 144, 10, 18, 5, {"open", "high", "low", "close"}, {0, -1, 1, 2, 3, 4, -1, -1}};
    static const LayoutInfo kIntraday = {
        144, 160, 12, 20, 6, {"time", "open", "high", "low", "close"}, {0, 1, 2, 3, 4, 5, -1, -1}};
    static const LayoutInfo kTicks = {
        144, 144, 6, 8, 3, {"time", "close"}, {0, 1, -1, -1, -1, 2, -1, -1}};
    switch (layout) {
    case Layout::Vi:
        return kVi;
    case Layout::Bars:
        return kBars;
    case Layout::Intraday:
        return kIntraday;
    case Layout::Ticks:
        return kTicks;
    }
    return kBars;
}

const char* KindWord(char kind) {
    switch (kind) {
    case 'D':
        return "Daily";
    case 'W':
        return "Weekly";
    case 'M':
        return "Monthly";
    case 'P':
        return "Perpetual";
    case 'V':
        return "Variable";
    case 'T':
        return "Ticks";
    default:
        return nullptr;
    }
}

// Tested on the whole file name, so "x.dvi" and "x.DVI" both match, but "x.Dvi" does not.
bool EndsWithVi(std::string_view name) {
    return name.ends_with("VI") || name.ends_with("vi");
}

// A tab, then the value left-aligned in its width.
void AppendSigned(std::string& out, long long value) {
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "\t%-9lld", value);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}
void AppendUnsigned(std::string& out, unsigned long long value) {
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "\t%-8llu", value);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n));
}

} // namespace

// Four years make 1461 days, the last of them the leap year. Code 365 gives y = 1459 / 1461 = 0
// and day 365, 31 December 1961; code 366 gives y = 1463 / 1461 = 1 and day 366 - 365 = 1, 1
// January 1962.
std::string FutureSourceDate(std::uint16_t dateCode) {
    const std::int32_t d = dateCode;
    const std::int32_t y = (4 * d - 1) / 1461;
    const std::int32_t year = 61 + y;
    std::int32_t day = d - (1461 * y) / 4;
    std::array<std::int32_t, 12> lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year % 4 == 0) lengths[1] = 29;
    int month = 1;
    // The test on month keeps the index inside the twelve lengths whatever the day is.
    while (month < 12 && day > lengths[static_cast<std::size_t>(month - 1)]) {
        day -= lengths[static_cast<std::size_t>(month - 1)];
        ++month;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", static_cast<int>(year), month,
                  static_cast<int>(day));
    return buf;
}

// An hour has 1800 units and a minute 30: 17100 is 9 hours and 900 / 30 = 30 minutes, "09.30". Odd
// seconds are dropped.
std::string FutureSourceTime(std::uint16_t timeCode) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d", timeCode / 1800, (timeCode % 1800) / 30);
    return buf;
}

// Reads the header, picks the layout, sizes the grid, then delivers the rows in blocks and trims
// the grid. A false return can come after labels, roles or some rows are already in the workbook.
bool ReadFutureSourceFrom(Workbook& wb, const LoadRequest& request, ByteSource* file,
                          Messages& messages) {
    Step(request, messages, "Loading FutureSource data file.");
    if (!file) {
        messages.Inform("Error - Cannot open the selected file.");
        return false;
    }
    unsigned char header[kHeaderBytes] = {};
    const std::size_t got = file->Read(header, sizeof header);
    if (got < 2 || header[0] != 0 || header[1] != 0) {
        messages.Inform(kNotFutureSource);
        return false;
    }
    const std::uint64_t length = file->Size();
    // A header cut short has no kind and no flags; it then has no data either.
    const char kind = got > kKindOffset ? static_cast<char>(header[kKindOffset]) : '\0';
    // Both flag bytes must have been read; otherwise the flags are 0, which means 16-bit values
    // and no volume layout.
    const std::uint16_t flags = got >= kFlagsOffset + 2 ? ReadU16(header + kFlagsOffset) : 0;
    const bool wide = (flags & 2) != 0;
    const bool vi = (flags & 1) != 0 && EndsWithVi(request.fileName);

    Layout layout;
    // Goes before the kind letter: a volume file may carry 'D' and would otherwise be read as
    // price bars.
    if (vi) {
        layout = Layout::Vi;
    } else if (kind == 'D' || kind == 'W' || kind == 'M' || kind == 'P') {
        layout = Layout::Bars;
    } else if (kind == 'V') {
        layout = Layout::Intraday;
    } else if (kind == 'T') {
        layout = Layout::Ticks;
    } else if (length < 144) {
        // Too short for any layout: no data, whatever its kind.
        messages.Inform(kNoFutureSourceData);
        return false;
    } else {
        // No record layout is known for this kind.
        messages.Inform(kNotFutureSource);
        return false;
    }
    const LayoutInfo& info = InfoOf(layout);
    const std::int32_t columns = info.columns;
    const std::int32_t recordLength = wide ? info.length32 : info.length16;
    const std::int32_t dataStart = wide ? info.start32 : info.start16;

    wb.data.SetCell(0, 1, "date");
    for (std::int32_t c = 2; c <= columns; ++c)
        wb.data.SetCell(0, c, info.labels[static_cast<std::size_t>(c - 2)]);
    wb.roles = info.roles;
    wb.lastUsedColumn = columns;
    market::GrowColsTo(wb, columns);

    // The comparison keeps the unsigned subtraction from wrapping in a file shorter than its data
    // start. A 16-bit bars file of 1155 bytes has 1005 available, so 100 records; the 5 bytes left
    // over are ignored.
    const std::uint64_t available =
        length > static_cast<std::uint64_t>(dataStart) ? length - dataStart : 0;
    const std::uint64_t totalRecords = available / static_cast<std::uint64_t>(recordLength);
    if (totalRecords < 1) {
        messages.Inform(kNoFutureSourceData);
        return false;
    }
    // Only the cap decides here; the request's own loadAll and rowsToLoad are not consulted.
    const bool loadAll = totalRecords <= static_cast<std::uint64_t>(kRowCap);
    // The clamp keeps the cast within 32 bits. Above the cap, total serves only the step message.
    const std::int32_t total = static_cast<std::int32_t>(
        std::min<std::uint64_t>(totalRecords, static_cast<std::uint64_t>(INT32_MAX - 16)));
    const std::int32_t toLoad = loadAll ? total : kRowCap;

    if (loadAll) {
        file->Seek(static_cast<std::uint64_t>(dataStart));
        // Row 0 holds the labels, so the row count must be greater than the number of records.
        if (wb.rowCount <= total) {
            wb.rowCount = total + 5;
            wb.data.SetRows(wb.rowCount);
        }
    } else {
        // Skips the oldest records: with 3000 intraday records of 12 bytes, reading starts at 144
        // + 12 * 500 = 6144.
        file->Seek(static_cast<std::uint64_t>(dataStart) +
                   static_cast<std::uint64_t>(recordLength) * (totalRecords - kRowCap));
        if (wb.rowCount <= kRowCap) {
            wb.rowCount = kRowCap + 5;
            wb.data.SetRows(wb.rowCount);
        }
    }

    if (vi) Step(request, messages, "Volumn and Open Interest file.");
    Step(request, messages, wide ? "32-bit data file." : "16-bit data file.");
    if (const char* word = KindWord(kind)) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "Type=%s, TotalRowsInFile=%ld, LoadRows=%ld", word,
                      static_cast<long>(total), static_cast<long>(toLoad));
        Step(request, messages, buf);
    }

    market::BlockDelivery delivery(wb, columns, std::min(50, toLoad));
    market::LoadProgress progress(request, *file);
    // Must hold the longest record of the layout table, the 20 bytes of a 32-bit intraday one.
    unsigned char record[20];
    while (delivery.Delivered() < toLoad) {
        // A short read ends the loop without an error; the rows read so far are kept.
        if (file->Read(record, static_cast<std::size_t>(recordLength)) !=
            static_cast<std::size_t>(recordLength))
            break;
        // On a cancel, rows collected since the last full block are not written.
        if (!progress.Tick()) return false;
        std::string& text = delivery.Text();
        text += FutureSourceDate(ReadU16(record));
        const int valueBytes = wide ? 4 : 2;
        // The k-th value after skip bytes, where skip is 2 behind a date and 4 behind a date and
        // time. The 32-bit intraday close is k = 3, at 4 + 12 = 16.
        auto value = [&](int k, int skip) -> std::uint32_t {
            const unsigned char* p = record + skip + k * valueBytes;
            return wide ? ReadU32(p) : ReadU16(p);
        };
        switch (layout) {
        case Layout::Vi:
            // Volume and open interest are signed, so they bypass the unsigned value helper.
            if (wide) {
                AppendSigned(text, ReadI32(record + 2));
                AppendSigned(text, ReadI32(record + 6));
            } else {
                AppendSigned(text, ReadI16(record + 2));
                AppendSigned(text, ReadI16(record + 4));
            }
            break;
        case Layout::Bars:
            for (int k = 0; k < 4; ++k)
                AppendUnsigned(text, value(k, 2));
            break;
        case Layout::Intraday:
            text += '\t';
            text += FutureSourceTime(ReadU16(record + 2));
            for (int k = 0; k < 4; ++k)
                AppendUnsigned(text, value(k, 4));
            break;
        case Layout::Ticks:
            text += '\t';
            text += FutureSourceTime(ReadU16(record + 2));
            AppendUnsigned(text, value(0, 4));
            break;
        }
        delivery.EndRow();
    }
    // Must come before the grid is trimmed, as it writes the last partial block: with 120 rows in
    // blocks of 50, the last 20.
    delivery.Finish();
    if (delivery.Delivered() < 1) {
        messages.Inform(kNoRowRead);
        return false;
    }
    // One more for the label row; this also drops the spare rows added above.
    wb.rowCount = delivery.Delivered() + 1;
    wb.data.SetRows(wb.rowCount);
    return true;
}

// The file stays owned here while the reader borrows it; a null pointer is reported there.
bool ReadFutureSource(Workbook& wb, const LoadRequest& request, Messages& messages) {
    std::unique_ptr<FileSource> file = FileSource::Open(request.directory / request.fileName);
    return ReadFutureSourceFrom(wb, request, file.get(), messages);
}

bool IsFutureSourceHead(std::string_view head) {
    // A 0 in the first two bytes, a known kind letter at offset 25, and a
    // header long enough for the earliest data start.
    if (head.size() < 144) return false;
    if (head[0] != '\0' || head[1] != '\0') return false;
    // strchr also finds the string's closing NUL, so a zero kind byte needs its own test.
    return std::strchr("DWMPVT", head[25]) != nullptr && head[25] != '\0';
}

} // namespace tavo
