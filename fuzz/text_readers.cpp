// The three text readers on in-memory files: the first byte picks the
// reader and whether step messages are on, the rest is the file.

#include "formats/TextReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pick = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    tavo::Workbook wb;
    wb.fileType = (pick % 3 == 0) ? tavo::kFileSynaptrix : tavo::kFileAscii;
    tavo::SilentMessages messages;
    tavo::LoadRequest request;
    request.stepMessages = (pick & 0x80) != 0;
    wb.InitialUpdate([&](tavo::Workbook& w) {
        tavo::TextLines lines(bytes);
        switch (pick % 3) {
        case 0: return tavo::ReadSynaptrixLines(w, lines, request, messages);
        case 1: return tavo::ReadTableLines(w, lines, true, request, messages);
        default: return tavo::ReadTableLines(w, lines, false, request, messages);
        }
    });
    // Whatever was read must be readable back cell by cell.
    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.rowCount; ++r)
        for (std::int32_t c = 0; c <= wb.lastUsedColumn && c < wb.columnCount; ++c)
            total += wb.data.Cell(r, c).size();
    return total > size * 4 + 4096 ? -1 : 0;
}
