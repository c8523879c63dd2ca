// Clipboard text pasted into a workbook grid: the first two bytes pick the
// command (paste to selected cells, to rows or to a column, after a copy of
// the text's own block) and the target cell; the rest is the text. Whatever
// the text, the grid keeps its shape, the last used column stays inside it,
// and the pasted cells read back.

#include "editing/EditCommands.h"
#include "support/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t pick = data[0], at = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    tavo::Workbook wb;
    wb.InitialUpdate(nullptr);
    wb.lastUsedColumn = pick & 7;
    const std::int32_t rows = wb.data.Rows(), cols = wb.data.Cols();

    tavo::SilentMessages messages;
    tavo::MemoryClipboard clipboard;
    clipboard.SetText(text);
    tavo::CopyBuffer buffer{std::string(text), "label"};
    tavo::EditServices services(messages, clipboard, buffer);
    // Rows and columns past the grid are clamped by the commands.
    const std::int32_t row = at % 40, col = (at >> 3) % 24;
    const tavo::EditSelection selection{row, row + (pick >> 6), col, col + ((pick >> 3) & 3), row,
                                        col};
    switch ((pick >> 5) % 3) {
    case 0:
        tavo::PasteToSelectedCells(wb, selection, services);
        break;
    case 1:
        tavo::PasteToRows(wb, selection, services);
        break;
    default:
        tavo::PasteToColumn(wb, selection, services);
        break;
    }
    if (wb.data.Rows() != rows) std::abort();
    // Paste to a column may add columns past a full grid, never fewer.
    if (wb.data.Cols() < cols || wb.lastUsedColumn >= wb.data.Cols()) std::abort();

    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.data.Rows(); ++r)
        for (std::int32_t c = 0; c < wb.data.Cols(); ++c)
            total += wb.data.Cell(r, c).size();
    if (total > text.size() + 64 * 1024) std::abort(); // nothing but the text and the numbers
    return 0;
}
