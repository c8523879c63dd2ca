// The CSV reader on in-memory files: the first two bytes choose the options
// (separator, marks, header, dates, thousands, missing values; or ask for
// them to be detected as the preview does), the rest is the file. The file
// is read record by record and again in small chunks on three threads,
// which must give the same workbook and messages; what was read is written
// as CSV, in one piece and in small blocks on three threads (the same
// bytes), and read back.

#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"
#include "support/RecordingMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// What a load left: every cell, the counts and roles, and the messages.
std::string Summary(const tavo::Workbook& wb, const tavo::RecordingMessages& m) {
    std::string out;
    for (const std::string& t : m.Texts())
        out += t + "\n";
    out += wb.loadResult ? "loaded\n" : "failed\n";
    if (!wb.loadResult) return out;
    out += std::to_string(wb.rowCount) + " " + std::to_string(wb.columnCount) + " " +
           std::to_string(wb.lastUsedColumn) + " " + std::to_string(wb.data.Rows()) + " " +
           std::to_string(wb.data.Cols());
    for (std::int16_t role : wb.roles)
        out += " " + std::to_string(role);
    out += "\n";
    for (std::int32_t r = 0; r < wb.data.Rows(); ++r)
        for (std::int32_t c = 0; c < wb.data.Cols(); ++c) {
            out += wb.data.Cell(r, c);
            out += '\x1f';
        }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t a = data[0], b = data[1];
    std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    // UTF-16 text is read as the UTF-8 it holds, as a file of it is.
    std::string converted;
    bool bigEndian = false;
    if (tavo::LooksUtf16(bytes, bigEndian)) {
        converted = tavo::Utf16ToUtf8(bytes, bigEndian);
        bytes = converted;
    }
    tavo::CsvOptions options;
    if (a & 0x80) {
        options = tavo::DetectCsvOptions(bytes, (a & 0x40) != 0);
    } else {
        static constexpr char kDelimiters[] = {',', ';', '\t', '|'};
        options.delimiter = kDelimiters[a & 3];
        options.decimalComma = (a & 4) != 0;
        options.header = (a & 8) != 0;
        options.dateFormat = static_cast<tavo::CsvDateFormat>((a >> 4) & 3);
        options.timeColumn = (a & 0x40) != 0;
        options.dateColumn = static_cast<std::int32_t>(b % 5) - 1;
        static constexpr char kThousands[] = {'\0', ',', '.', ' '};
        options.thousands = kThousands[(b >> 3) & 3];
        if (options.thousands == (options.decimalComma ? ',' : '.')) options.thousands = '\0';
        if (b & 0x20) options.naValues = {"?", "0", "x,y"};
    }
    const std::int32_t rowLimit = (b & 0x80) ? 50 : 0;
    tavo::SilentMessages messages;
    tavo::RecordingMessages oneMessages;
    tavo::Workbook wb;
    wb.fileType = tavo::kFileCsv;
    wb.InitialUpdate([&](tavo::Workbook& w) {
        return tavo::ReadCsvBytes(w, bytes, options, tavo::LoadRequest{}, oneMessages, rowLimit,
                                  tavo::RowLoading{1, 0, 0});
    });
    if (rowLimit == 0) {
        tavo::RecordingMessages chunkMessages;
        tavo::Workbook chunked;
        chunked.fileType = tavo::kFileCsv;
        const tavo::RowLoading loading{3, 1 + size % 37, 0};
        chunked.InitialUpdate([&](tavo::Workbook& w) {
            return tavo::ReadCsvBytes(w, bytes, options, tavo::LoadRequest{}, chunkMessages, 0,
                                      loading);
        });
        if (Summary(wb, oneMessages) != Summary(chunked, chunkMessages)) __builtin_trap();
    }
    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.rowCount; ++r)
        for (std::int32_t c = 0; c <= wb.lastUsedColumn && c < wb.columnCount; ++c)
            total += wb.data.Cell(r, c).size();
    const std::string written = tavo::CsvFileBytes(wb);
    std::string blocks;
    tavo::ProduceCsvFile(
        wb, nullptr,
        [&](std::string_view block) {
            blocks.append(block);
            return true;
        },
        3, 16 + size % 200);
    if (blocks != written) __builtin_trap();
    tavo::Workbook back;
    back.fileType = tavo::kFileCsv;
    back.InitialUpdate([&](tavo::Workbook& w) {
        return tavo::ReadCsvBytes(w, written, tavo::CsvOptions{}, tavo::LoadRequest{}, messages);
    });
    return total > size * 8 + 65536 ? -1 : 0;
}
