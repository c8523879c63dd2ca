#pragma once
// Loading a workbook from a market-data request as a new workbook window
// does, and reading its cells back, for the tests.

#include "formats/ReadDataFile.h"
#include "support/RecordingMessages.h"
#include "workbook/Workbook.h"

#include <memory>
#include <string>

namespace tavo::fixtures {

struct LoadedWorkbook {
    std::unique_ptr<Workbook> wb = std::make_unique<Workbook>();
    RecordingMessages messages;
    bool ok = false;

    // The cells of a row, columns 1 to the last used, joined by tabs.
    std::string Row(std::int32_t r) const {
        std::string out;
        for (std::int32_t c = 1; c <= wb->lastUsedColumn; ++c) {
            if (c > 1) out += '\t';
            out += wb->data.Cell(r, c);
        }
        return out;
    }
};

inline void Load(LoadedWorkbook& l, const LoadRequest& request) {
    l.wb->fileType = request.type;
    l.wb->InitialUpdate([&](Workbook& w) { return ReadDataFile(w, request, l.messages); });
    l.ok = l.wb->loadResult;
}

} // namespace tavo::fixtures
