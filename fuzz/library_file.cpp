// The indicator library file: its pieces, the entry grammar and the
// catalogue, read from a real file as the Indicators dialog reads it, and
// then one entry run through the Indicator Input dialog's OK with
// parameter texts of the input's own, into the run and its outputs.
//
// Input: the library text, then optionally two NUL bytes, one byte that
// picks the entry, and up to five parameter texts separated by LF.

#include "engine/IndicatorDialogs.h"
#include "engine/IndicatorLibrary.h"
#include "engine/RunIndicator.h"
#include "support/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const std::filesystem::path& LibraryPath() {
    static const std::filesystem::path path = [] {
        // Memory-backed when the system offers it: a file is written per input.
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        return dir / ("tavo-fuzz-library-" + std::to_string(::getpid()) + ".lib");
    }();
    return path;
}

bool WriteLibrary(std::string_view text) {
    std::FILE* f = std::fopen(LibraryPath().c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// Forty bars with the usual labels, so that inputs bind by label.
void FillPrices(tavo::Workbook& wb) {
    static const char* kLabels[] = {"date", "open", "high", "low", "close", "vol", "oi"};
    wb.fileName = "fuzz.txt";
    wb.data.SetCols(12);
    wb.data.SetRows(41);
    for (int c = 0; c < 7; ++c)
        wb.data.SetCell(0, c + 1, kLabels[c]);
    for (int r = 1; r <= 40; ++r) {
        const double close = 100 + (r * 37 % 11) - (r % 3 ? 0 : 7.5);
        const double values[7] = {950100.0 + r, close - 1,  close + 2, close - 3,
                                  close,        1000.0 * r, 50.0 + r};
        for (int c = 0; c < 7; ++c) {
            char buf[32];
            std::snprintf(buf, sizeof buf, c == 0 ? "%-6.0f" : "%-8.4f", values[c]);
            wb.data.SetCell(r, c + 1, buf);
        }
    }
    wb.data.SetCell(7, 5, "empty");
    wb.SyncCounts();
    wb.lastUsedColumn = 7;
    wb.roles = {0, -1, 1, 2, 3, 4, 5, 6};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find(std::string_view("\0\0", 2));
    const std::string_view library = bytes.substr(0, split);
    std::string_view rest =
        split == std::string_view::npos ? std::string_view() : bytes.substr(split + 2);
    // The fuzzer may end the process at any input: no file outlives one.
    struct RemoveAfter {
        ~RemoveAfter() { std::remove(LibraryPath().c_str()); }
    } removeAfter;
    if (!WriteLibrary(library)) return 0;
    const std::filesystem::path& path = LibraryPath();

    tavo::IndicatorCatalogue catalogue;
    if (tavo::IndicatorLibrary::LoadCatalogue(path, catalogue) != tavo::LibraryResult::Ok)
        __builtin_trap();
    if (catalogue.size() > tavo::kCatalogueMaxEntries) __builtin_trap();
    for (const std::string& line : catalogue)
        if (line.size() > tavo::kCatalogueMaxChars) __builtin_trap();
    if (catalogue.empty()) return 0;

    const std::size_t pick =
        rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) % catalogue.size();
    if (!rest.empty()) rest.remove_prefix(1);
    tavo::LibraryEntry entry;
    if (tavo::IndicatorLibrary::LoadEntry(path, static_cast<std::int32_t>(pick), entry) !=
        tavo::LibraryResult::Ok)
        __builtin_trap();
    // The lookup by keyword finds this entry or an earlier one of that name.
    if (!entry.keyword.empty()) {
        const std::int32_t found = tavo::IndicatorLibrary::FindKeyword(path, entry.keyword);
        if (found < 0 || found > static_cast<std::int32_t>(pick)) __builtin_trap();
    }
    if (!entry.Usable()) return 0;

    tavo::Workbook wb;
    FillPrices(wb);
    tavo::SilentMessages messages;
    tavo::InputBinding binding;
    std::int16_t activeSlot = -1;
    tavo::BeginIndicatorInput(wb, entry, binding);
    tavo::IndicatorInputDialogLogic input(wb, entry, messages, binding, activeSlot);
    input.Initialise();
    for (int s = 1; s <= input.InputCount(); ++s) {
        if (input.SlotColumnText(s) != "?") continue;
        input.SelectSlot(s);
        input.PickColumn(5, "close", wb.rowCount - 1);
    }
    for (int k = 1; k <= input.ParameterCount() && !rest.empty(); ++k) {
        const std::size_t lf = rest.find('\n');
        input.ParameterText(k) = std::string(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    }
    if (!input.Ok()) return 0;
    tavo::RunIndicator(wb, entry, binding, messages,
                       [&](tavo::IndicatorOutputDialogLogic& output) { output.Ok(binding); });
    // Whatever was written reads back.
    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.data.Rows(); ++r)
        for (std::int32_t c = 0; c < wb.data.Cols(); ++c)
            total += wb.data.Cell(r, c).size();
    return total > 0 ? 0 : -1;
}
