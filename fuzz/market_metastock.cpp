// The MetaStock reader on an in-memory descriptor and data file. Byte 0:
// fields per record, byte 1: record length, byte 2: options (load all,
// descriptor present, step messages) and rows to load, byte 3: descriptor
// length; then the descriptor, then the data file.

#include "formats/MarketReaders.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    tavo::LoadRequest request;
    request.type = tavo::kFileMetaStock;
    request.fieldsPerRecord = static_cast<std::int16_t>(data[0] % 70);
    request.recordLength = data[1];
    request.loadAll = (data[2] & 1) != 0;
    const bool haveDescriptor = (data[2] & 2) != 0;
    request.stepMessages = (data[2] & 4) != 0;
    request.rowsToLoad = (data[2] >> 3) - 2;
    std::size_t dopLength = data[3];
    if (dopLength > size - 4) dopLength = size - 4;
    const std::string descriptor(reinterpret_cast<const char*>(data + 4), dopLength);
    tavo::MemorySource file(std::string_view(reinterpret_cast<const char*>(data + 4 + dopLength),
                                             size - 4 - dopLength));
    tavo::Workbook wb;
    wb.fileType = tavo::kFileMetaStock;
    tavo::SilentMessages messages;
    wb.InitialUpdate([&](tavo::Workbook& w) {
        return tavo::ReadMetaStockFrom(w, request, haveDescriptor ? &descriptor : nullptr, &file,
                                       messages);
    });
    for (std::int16_t role : wb.roles)
        if (role >= wb.lastUsedColumn) __builtin_trap();
    return 0;
}
