#pragma once
// Helpers of the text-format tests: a scratch directory, and loading a
// file into a fresh workbook as a workbook window's first update does.

#include "formats/OpenFlow.h"
#include "formats/ReadDataFile.h"
#include "support/RecordingMessages.h"
#include "support/ScratchDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tavo::testing {

using ::tavo_test::ScratchDir;

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Loaded {
    std::unique_ptr<Workbook> wb;
    bool ok = false;
};

// Loads a file of the given type from its path.
inline Loaded LoadFile(std::int16_t type, const std::filesystem::path& path,
                       RecordingMessages& messages, bool stepMessages = false) {
    Loaded out;
    out.wb = MakeTextWorkbook(type, path.filename().string(), 0);
    LoadRequest request =
        MakeFileRequest(type, path.parent_path(), path.filename().string(), stepMessages);
    out.wb->InitialUpdate([&](Workbook& wb) { return ReadDataFile(wb, request, messages); });
    out.ok = out.wb->loadResult;
    return out;
}

// Loads text written to a scratch file.
inline Loaded LoadText(std::int16_t type, const std::string& bytes, RecordingMessages& messages,
                       bool stepMessages = false) {
    ScratchDir dir;
    return LoadFile(type, dir.Write("in.txt", bytes), messages, stepMessages);
}

// A workbook of the given labels (row 0 from column 1 on) and rows of
// cells, as a user's edits would leave it.
inline std::unique_ptr<Workbook> TableOf(const std::vector<std::string>& labels,
                                         const std::vector<std::vector<std::string>>& rows) {
    auto wb = std::make_unique<Workbook>();
    wb->InitialUpdate(nullptr);
    wb->data.SetRows(static_cast<std::int32_t>(rows.size()) + 1);
    for (std::size_t c = 0; c < labels.size(); ++c)
        wb->data.SetCell(0, static_cast<std::int32_t>(c + 1), labels[c]);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            wb->data.SetCell(static_cast<std::int32_t>(r + 1), static_cast<std::int32_t>(c + 1),
                             rows[r][c]);
    wb->lastUsedColumn = static_cast<std::int32_t>(labels.size());
    wb->SyncCounts();
    return wb;
}

inline std::string Cell(const Workbook& wb, int r, int c) {
    return std::string(wb.data.Cell(r, c));
}
inline std::string HeaderCell(const Workbook& wb, int r, int c) {
    return std::string(wb.header.Cell(r, c));
}

} // namespace tavo::testing
