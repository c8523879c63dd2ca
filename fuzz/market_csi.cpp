// The CSI reader on an in-memory data file. Byte 0: the price code (as a
// signed byte), byte 1: load all (bit 0) and rows to load; the rest is the file.

#include "formats/MarketReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    tavo::LoadRequest request;
    request.type = tavo::kFileCsi;
    request.fieldsPerRecord = 7;
    request.recordLength = 32;
    request.priceCode = static_cast<std::int8_t>(data[0]);
    request.loadAll = (data[1] & 1) != 0;
    request.rowsToLoad = (data[1] >> 1) - 4;
    tavo::MemorySource file(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
    tavo::Workbook wb;
    wb.fileType = tavo::kFileCsi;
    tavo::SilentMessages messages;
    wb.InitialUpdate(
        [&](tavo::Workbook& w) { return tavo::ReadCsiFrom(w, request, &file, messages); });
    return 0;
}
