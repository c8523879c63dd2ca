// CSI data files (type 3): 32-byte records of scaled integer prices.

#include "formats/MarketReaders.h"

#include <algorithm>
#include <array>
#include <climits>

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
    market::Step(request, messages, "Loading CSI data file.");
    wb.lastUsedColumn = kCsiColumns;
    wb.roles = {0, -1, 1, 2, 3, 4, 5, 6};
    for (std::int32_t c = 0; c < kCsiColumns; ++c)
        wb.data.SetCell(0, c + 1, kCsiLabels[c]);
    if (!data) {
        messages.Inform(kDataFileMissing);
        return false;
    }
    market::GrowColsTo(wb, kCsiColumns);

    unsigned char record[kCsiRecord];
    const std::uint64_t records = data->Size() / kCsiRecord;
    // The file may end in records without data: the last one with a close
    // ends the table.
    std::uint64_t total = records;
    for (std::uint64_t k = records; k-- > 1;) {
        if (!data->Seek(k * kCsiRecord) || data->Read(record, kCsiRecord) != kCsiRecord) continue;
        if (CloseOf(record) > 0) {
            total = k + 1;
            break;
        }
    }
    // Rows are counted in 32 bits.
    const std::int32_t total32 =
        static_cast<std::int32_t>(std::min<std::uint64_t>(total, INT32_MAX - 16));

    const bool loadAll = request.loadAll;
    const std::int32_t wanted = request.rowsToLoad;
    std::int32_t blockRows = 50;
    std::int32_t start = 1;
    if (loadAll) {
        if (wb.rowCount <= total32) {
            wb.rowCount = total32 + 5;
            wb.data.SetRows(wb.rowCount);
        }
    } else {
        if (total32 > wanted && wanted > 0) start = total32 - wanted;
        blockRows = std::min(50, wanted);
        if (wb.rowCount <= wanted) {
            wb.rowCount = std::min(wanted, total32) + 5;
            wb.data.SetRows(wb.rowCount);
        }
    }
    data->Seek(static_cast<std::uint64_t>(start) * kCsiRecord);

    market::BlockDelivery delivery(wb, kCsiColumns, blockRows);
    market::LoadProgress progress(request, *data);
    while ((loadAll || delivery.Delivered() < wanted) && delivery.Delivered() < total32) {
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
    if (delivery.Delivered() < 1) return false;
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
