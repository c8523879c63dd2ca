// The three text readers on in-memory files: the first byte picks the
// reader, whether step messages are on, whether lines are cut at a small
// line limit and whether the rows are also read in small chunks on two
// threads (which must give the same workbook); the rest is the file.

#include "formats/TextReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t pick = data[0];
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto load = [&](tavo::Workbook& wb, const tavo::RowLoading& loading) {
        wb.fileType = (pick % 3 == 0) ? tavo::kFileSynaptrix : tavo::kFileAscii;
        tavo::SilentMessages messages;
        tavo::LoadRequest request;
        request.stepMessages = (pick & 0x80) != 0;
        wb.InitialUpdate([&](tavo::Workbook& w) {
            tavo::TextLines::Limits limits;
            if (pick & 0x04) limits.line = 64;
            tavo::TextLines lines(bytes, limits);
            switch (pick % 3) {
            case 0:
                return tavo::ReadSynaptrixLines(w, lines, request, messages, loading);
            case 1:
                return tavo::ReadTableLines(w, lines, true, request, messages, loading);
            default:
                return tavo::ReadTableLines(w, lines, false, request, messages, loading);
            }
        });
    };
    tavo::Workbook wb;
    load(wb, tavo::RowLoading{1, 0, 0});
    if (pick & 0x40) {
        tavo::Workbook chunked;
        load(chunked, tavo::RowLoading{2, 16 + static_cast<std::size_t>((pick >> 3) & 7) * 64, 0});
        if (chunked.loadResult != wb.loadResult || chunked.rowCount != wb.rowCount ||
            chunked.columnCount != wb.columnCount || chunked.lastUsedColumn != wb.lastUsedColumn ||
            chunked.data.Rows() != wb.data.Rows() || chunked.data.Cols() != wb.data.Cols())
            __builtin_trap();
        for (std::int32_t r = 0; r < wb.data.Rows(); ++r)
            for (std::int32_t c = 0; c < wb.data.Cols(); ++c)
                if (chunked.data.Cell(r, c) != wb.data.Cell(r, c)) __builtin_trap();
    }
    // Whatever was read must be readable back cell by cell.
    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.rowCount; ++r)
        for (std::int32_t c = 0; c <= wb.lastUsedColumn && c < wb.columnCount; ++c)
            total += wb.data.Cell(r, c).size();
    return total > size * 4 + 4096 ? -1 : 0;
}
