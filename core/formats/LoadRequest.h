#pragma once
// What the Open command and the data-directory browser hand to the readers.

#include "formats/CsvOptions.h"
#include "support/Messages.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

struct LoadRequest {
    std::int16_t type = 0;            // the FileType to read
    std::filesystem::path directory;  // the current data directory: files are opened from it
    std::string fileName;             // types 6-9: the file chosen in the file dialog
    std::string dataFileName;         // types 3-5: "F%d.dat", "F%03d.dta"
    std::string descriptorFileName;   // types 4-5: "F%d.dop"
    std::string title;                // the workbook title with its type tag
    std::int16_t fieldsPerRecord = 0; // types 3-5
    std::int16_t recordLength = 0;    // types 3-5; set by the reader for type 9
    std::int16_t priceCode = 0;       // CSI price format
    bool loadAll = false;             // every row, or only the last rowsToLoad rows
    std::int32_t rowsToLoad = 50;
    bool stepMessages = false;       // "Display message at each step"
    std::int32_t securityEntry = -1; // types 3-5: the entry of the master listing
    // Type 10: how the CSV file is read; detected from the file when unset.
    std::optional<CsvOptions> csv;
    // What of csv the user chose rather than took as detected: the open
    // options a recipe records.
    CsvChoice csvFixed;
    // Called now and then while a long file is read, with the bytes read
    // so far and the file's size (0 when unknown); returning false cancels
    // the load, which then fails without a message of its own.
    std::function<bool(std::uint64_t done, std::uint64_t total)> progress;
};

// Shows a reader's step message when the request asks for them.
inline void Step(const LoadRequest& request, Messages& messages, std::string_view text) {
    if (request.stepMessages) messages.Inform(text);
}

} // namespace tavo
