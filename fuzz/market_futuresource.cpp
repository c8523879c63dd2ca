// The FutureSource reader on an in-memory file. Byte 0 picks the file
// name (a VI name or not) and step messages; the rest is the file.

#include "formats/MarketReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    tavo::LoadRequest request;
    request.type = tavo::kFileFutureSource;
    request.fileName = (data[0] & 1) ? "CORN.DVI" : "CORN.DCH";
    request.stepMessages = (data[0] & 2) != 0;
    tavo::MemorySource file(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    tavo::Workbook wb;
    wb.fileType = tavo::kFileFutureSource;
    tavo::SilentMessages messages;
    wb.InitialUpdate(
        [&](tavo::Workbook& w) { return tavo::ReadFutureSourceFrom(w, request, &file, messages); });
    if (wb.loadResult && wb.rowCount > 2501) __builtin_trap();
    return 0;
}
