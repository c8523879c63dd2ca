// CSI data files (type 3): 32-byte records of scaled integer prices.

#include "formats/MarketReaders.h"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace tavo {
namespace {

using market::AppendFixed;

constexpr std::int32_t kCsiRecord = 32;
constexpr std::int32_t kCsiColumns = 7;
constexpr std::array<const char*, kCsiColumns> kCsiLabels = {"date",  "open", "high", "low",
                                                             "close", "vol",  "oi"};

std::uint16_t CloseOf(const unsigned char* record) {
    return ReadU16(record + 11);
}

// The index of the last record (from record 1 on) whose close is above 0,
// or 0 when there is none. The file is read backwards in large blocks: a
// file of millions of empty records costs one pass, not a seek per record.
// The request's progress hook sees the scan too; cancelled is set when it
// asks to stop.
std::uint64_t LastRecordWithClose(ByteSource& data, std::uint64_t records,
                                  const LoadRequest& request, bool& cancelled) {
    constexpr std::uint64_t kBlockRecords = 32768; // 1 MiB
    std::vector<unsigned char> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(records, kBlockRecords) * kCsiRecord));
    std::uint64_t end = records; // records 1 .. end - 1 are still to look at
    while (end > 1) {
        const std::uint64_t first = end - std::min<std::uint64_t>(end - 1, kBlockRecords);
        const std::size_t bytes = static_cast<std::size_t>((end - first) * kCsiRecord);
        // A block that cannot be read (the file shrank) is passed over, as
        // a record that cannot be read would be.
        const std::size_t got = data.Seek(first * kCsiRecord) ? data.Read(block.data(), bytes) : 0;
        for (std::size_t k = got / kCsiRecord; k-- > 0;)
            if (CloseOf(block.data() + k * kCsiRecord) > 0) return first + k;
        end = first;
        if (request.progress && !request.progress(data.Size() - end * kCsiRecord, data.Size())) {
            cancelled = true;
            return 0;
        }
    }
    return 0;
}

} // namespace

float CsiPrice(std::uint16_t raw, std::int16_t priceCode) {
    const float whole = static_cast<float>(raw);
    switch (priceCode) {
    case -1:
        return static_cast<float>(raw / 10) + static_cast<float>(raw % 10) * 0.125f;
    case -2:
        return static_cast<float>(raw / 100) + static_cast<float>(raw % 100) * 0.0625f;
    case -3:
        return static_cast<float>(raw / 100) + static_cast<float>(raw % 100) * 0.03125f;
    case -4:
        return static_cast<float>(raw / 100) + static_cast<float>(raw % 100) * 0.015625f;
    default:
        break;
    }
    if (priceCode <= 0) return whole;
    float divisor = 1.0f;
    for (std::int16_t k = 0; k < priceCode; ++k)
        divisor *= 10.0f;
    return whole / divisor;
}

bool ReadCsiFrom(Workbook& wb, const LoadRequest& request, ByteSource* data, Messages& messages) {
    Step(request, messages, "Loading CSI data file.");
    wb.lastUsedColumn = kCsiColumns;
    wb.roles = {0, -1, 1, 2, 3, 4, 5, 6};
    for (std::int32_t c = 0; c < kCsiColumns; ++c)
        wb.data.SetCell(0, c + 1, kCsiLabels[c]);
    if (!data) {
        messages.InformAbout(kDataFileMissing,
                             FileLine(FindMarketFile(request.directory, request.dataFileName)));
        return false;
    }
    market::GrowColsTo(wb, kCsiColumns);

    unsigned char record[kCsiRecord];
    const std::uint64_t records = data->Size() / kCsiRecord;
    // The file may end in records without data: the last one with a close
    // ends the table. A file without any holds nothing to load.
    bool cancelled = false;
    const std::uint64_t last = LastRecordWithClose(*data, records, request, cancelled);
    if (cancelled) return false;
    if (last == 0) {
        messages.Inform(kNoCsiClose);
        return false;
    }
    const std::uint64_t total = last + 1;
    // Rows are counted in 32 bits.
    const std::int32_t total32 =
        static_cast<std::int32_t>(std::min<std::uint64_t>(total, INT32_MAX - 16));

    // The grid grows with the rows delivered: a file of mostly empty
    // records must not size a table by its record count.
    const bool loadAll = request.loadAll;
    const std::int32_t wanted = request.rowsToLoad;
    std::int32_t blockRows = 50;
    std::int32_t start = 1;
    if (!loadAll) {
        if (total32 > wanted && wanted > 0) start = total32 - wanted;
        blockRows = std::min(50, wanted);
    }
    data->Seek(static_cast<std::uint64_t>(start) * kCsiRecord);

    market::BlockDelivery delivery(wb, kCsiColumns, blockRows);
    market::LoadProgress progress(request, *data);
    // Nothing after the last record with a close could be delivered.
    for (std::uint64_t index = static_cast<std::uint64_t>(start);
         index <= last && (loadAll || delivery.Delivered() < wanted) &&
         delivery.Delivered() < total32;
         ++index) {
        if (data->Read(record, kCsiRecord) != kCsiRecord) break;
        if (!progress.Tick()) return false;
        if (CloseOf(record) == 0) continue;
        const std::int16_t code = request.priceCode;
        std::string& text = delivery.Text();
        AppendFixed(text, MbfToFloat(record), 0, 6);
        AppendFixed(text, CsiPrice(ReadU16(record + 5), code), 4, 8);
        AppendFixed(text, CsiPrice(ReadU16(record + 7), code), 4, 8);
        AppendFixed(text, CsiPrice(ReadU16(record + 9), code), 4, 8);
        AppendFixed(text, CsiPrice(CloseOf(record), code), 4, 8);
        const float volume = static_cast<float>(ReadU16(record + 17) + 65536 * record[19]);
        const float openInterest = static_cast<float>(ReadU16(record + 20) + 65536 * record[22]);
        AppendFixed(text, volume, 0, 8);
        AppendFixed(text, openInterest, 4, 8);
        text.pop_back(); // the last cell ends the row
        delivery.EndRow();
    }
    delivery.Finish();
    if (delivery.Delivered() < 1) {
        messages.Inform(kNoCsiClose);
        return false;
    }
    wb.rowCount = delivery.Delivered() + 1;
    wb.data.SetRows(wb.rowCount);
    return true;
}

bool ReadCsi(Workbook& wb, const LoadRequest& request, Messages& messages) {
    std::unique_ptr<FileSource> data =
        FileSource::Open(FindMarketFile(request.directory, request.dataFileName));
    return ReadCsiFrom(wb, request, data.get(), messages);
}

} // namespace tavo
