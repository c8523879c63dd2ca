// The CSV reader on in-memory files: the first two bytes choose the options
// (separator, marks, header, dates, thousands, missing values; or ask for
// them to be detected as the preview does), the rest is the file. What was read is written as CSV
// and read back.

#include "formats/CsvReader.h"
#include "formats/CsvWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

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
    tavo::Workbook wb;
    wb.fileType = tavo::kFileCsv;
    wb.InitialUpdate([&](tavo::Workbook& w) {
        return tavo::ReadCsvBytes(w, bytes, options, tavo::LoadRequest{}, messages, rowLimit);
    });
    std::size_t total = 0;
    for (std::int32_t r = 0; r < wb.rowCount; ++r)
        for (std::int32_t c = 0; c <= wb.lastUsedColumn && c < wb.columnCount; ++c)
            total += wb.data.Cell(r, c).size();
    const std::string written = tavo::CsvFileBytes(wb);
    tavo::Workbook back;
    back.fileType = tavo::kFileCsv;
    back.InitialUpdate([&](tavo::Workbook& w) {
        return tavo::ReadCsvBytes(w, written, tavo::CsvOptions{}, tavo::LoadRequest{}, messages);
    });
    return total > size * 8 + 65536 ? -1 : 0;
}
