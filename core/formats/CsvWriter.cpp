#include "formats/CsvWriter.h"

#include "formats/TextReaders.h"
#include "formats/SaveFile.h"
#include "shell/AtomicFile.h"

#include <new>
#include <unistd.h>

namespace tavo {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsMissingCell(std::string_view cell) {
    return cell.empty() || cell == "empty" || cell[0] == '?';
}

void AppendField(std::string& out, std::string_view text) {
    bool quote = false;
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace

std::string CsvFileBytes(const Workbook& wb, const std::vector<RowRange>* rows, bool note) {
    const std::int32_t n = wb.lastUsedColumn > 0 ? wb.lastUsedColumn : 0;
    std::string out;
    if (note) {
        const std::string ahead = LookAheadColumns(wb);
        if (!ahead.empty()) out.append("# columns that look ahead: ").append(ahead).append("\r\n");
    }
    std::size_t estimate = 64;
    for (std::int32_t r = 0; r < wb.rowCount; r += 97)
        for (std::int32_t c = 1; c <= n; ++c)
            estimate += (wb.data.Cell(r, c).size() + 1) * 97;
    out.reserve(estimate + static_cast<std::size_t>(wb.rowCount) * 2);

    for (std::int32_t c = 1; c <= n; ++c) {
        if (c > 1) out.push_back(',');
        std::string_view label = TrimBlanks(wb.data.Cell(0, c));
        // A header without a name would be read as "Unnamed: k".
        const std::string letters = label.empty() ? ColumnLetters(c) : std::string();
        AppendField(out, label.empty() ? std::string_view(letters) : label);
    }
    out.append("\r\n");
    const std::vector<RowRange> all = {RowRange{1, wb.rowCount - 1}};
    for (const RowRange& range : rows ? *rows : all)
        for (std::int32_t r = std::max(range.first, 1); r <= range.last && r < wb.rowCount; ++r) {
            const std::size_t start = out.size();
            bool any = false;
            for (std::int32_t c = 1; c <= n; ++c) {
                if (c > 1) out.push_back(',');
                const std::string_view cell = TrimBlanks(wb.data.Cell(r, c));
                if (IsMissingCell(cell)) continue;
                any = true;
                AppendField(out, cell);
            }
            if (any)
                out.append("\r\n");
            else
                out.resize(start);
        }
    return out;
}

bool WriteCsvFile(const Workbook& workbook, const std::filesystem::path& path, Messages& messages,
                  const std::vector<RowRange>* rows, bool note) {
    WaitScope wait(messages);
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        messages.Inform(SaveFailureMessage(path, UnwritableError()));
        return false;
    }
    std::string bytes;
    try {
        bytes = CsvFileBytes(workbook, rows, note);
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to write the file.  The file was not saved.");
        return false;
    }
    std::string error;
    if (WriteFileAtomically(path, bytes, &error)) return true;
    messages.Inform(SaveFailureMessage(path, error));
    return false;
}

} // namespace tavo
