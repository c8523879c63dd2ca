// MetaStock and Computrac data files (types 4 and 5): the .dop descriptor
// names the fields, the F<n>.dat records hold them as MBF singles.

#include "formats/MarketReaders.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace tavo {
namespace {

using market::AppendFixed;

constexpr std::size_t kDescriptorLine = 179; // longer lines read as several
constexpr std::array<std::string_view, 8> kFieldNames = {"date", "time",  "open", "high",
                                                         "low",  "close", "vol",  "oi"};
constexpr std::int16_t kHighField = 3;

struct CellFormat {
    int precision;
    int width;
};
// By field index: dates and volumes without decimals.
constexpr std::array<CellFormat, 8> kCellFormats = {
    {{0, 6}, {4, 8}, {4, 8}, {4, 8}, {4, 8}, {4, 8}, {0, 6}, {4, 8}}};

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Format(const char* format, long value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace

std::vector<DescriptorField> ParseDescriptor(std::string_view text) {
    std::vector<DescriptorField> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One line as a 180-byte line buffer reads it: up to and with its
        // line feed, at most 179 characters, text ending at a NUL byte.
        std::size_t end = pos;
        while (end < text.size() && end - pos < kDescriptorLine && text[end] != '\n')
            ++end;
        if (end < text.size() && text[end] == '\n' && end - pos < kDescriptorLine) ++end;
        std::string_view line = text.substr(pos, end - pos);
        pos = end;
        if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos)
            line = line.substr(0, nul);
        while (!line.empty() && IsSpace(line.back()))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        std::string_view quoted = line.substr(1);
        if (const std::size_t q = quoted.find('"'); q != std::string_view::npos)
            quoted = quoted.substr(0, q);
        std::string name;
        name.reserve(quoted.size());
        for (char c : quoted)
            name.push_back(Lower(c));
        for (std::size_t k = 0; k < kFieldNames.size(); ++k) {
            if (name == kFieldNames[k]) {
                fields.push_back({std::move(name), static_cast<std::int16_t>(k)});
                break;
            }
        }
    }
    return fields;
}

std::vector<DescriptorField> ConventionalFields(int fieldsPerRecord) {
    std::vector<std::int16_t> order;
    switch (fieldsPerRecord) {
    case 5:
        order = {0, 3, 4, 5, 6};
        break;
    case 6:
        order = {0, 2, 3, 4, 5, 6};
        break;
    case 7:
        order = {0, 2, 3, 4, 5, 6, 7};
        break;
    case 8:
        order = {0, 1, 2, 3, 4, 5, 6, 7};
        break;
    default:
        return {};
    }
    std::vector<DescriptorField> fields;
    for (std::int16_t f : order)
        fields.push_back({std::string(kFieldNames[static_cast<std::size_t>(f)]), f});
    return fields;
}

bool ReadMetaStockFrom(Workbook& wb, const LoadRequest& request, const std::string* descriptor,
                       ByteSource* data, Messages& messages) {
    Step(request, messages, "Loading Metastock or Computrac data file");
    const std::int32_t fields = request.fieldsPerRecord;
    const std::int32_t recordLength = request.recordLength;
    // Every field is 4 bytes inside its record; a master record that says
    // otherwise would have us read past the record.
    if (fields < 1 || recordLength < 4 * fields) {
        messages.Inform(kBadRecordLayout);
        return false;
    }

    // Real directories come without descriptors: their records then have
    // the usual layout for their field count.
    std::vector<DescriptorField> names;
    if (descriptor) {
        names = ParseDescriptor(*descriptor);
    } else {
        names = ConventionalFields(fields);
        if (names.empty()) {
            messages.InformAbout(kNoDopFile, FileLine(FindMarketFile(request.directory,
                                                                     request.descriptorFileName)));
            return false;
        }
    }
    // Names beyond the record's fields have no column to name.
    if (names.size() > static_cast<std::size_t>(fields))
        names.resize(static_cast<std::size_t>(fields));

    std::vector<std::int16_t> fieldOf(static_cast<std::size_t>(fields), 0);
    // Wide records have labels past the grid's first columns.
    market::GrowColsTo(wb, static_cast<std::int32_t>(names.size()));
    for (std::size_t p = 0; p < names.size(); ++p) {
        fieldOf[p] = names[p].field;
        wb.data.SetCell(0, static_cast<std::int32_t>(p) + 1, names[p].name);
    }
    wb.lastUsedColumn = fields;
    // Positions without a name count as dates; a later position wins.
    for (std::int32_t p = 0; p < fields; ++p)
        wb.roles[static_cast<std::size_t>(fieldOf[static_cast<std::size_t>(p)])] =
            static_cast<std::int16_t>(p);
    const bool hasHigh = std::find(fieldOf.begin(), fieldOf.end(), kHighField) != fieldOf.end();

    if (!data) {
        messages.InformAbout(kDataFileMissing,
                             FileLine(FindMarketFile(request.directory, request.dataFileName)));
        return false;
    }
    market::GrowColsTo(wb, fields);

    std::vector<unsigned char> record(static_cast<std::size_t>(recordLength));
    if (data->Read(record.data(), record.size()) != record.size()) {
        messages.Inform(kDataHeaderShort);
        return false;
    }
    std::int32_t total = ReadI16(record.data() + 2);
    Step(request, messages, Format("Total Rows in file=%ld", total));
    const std::uint64_t held = data->Size() / static_cast<std::uint64_t>(recordLength);
    if (total > 0 && static_cast<std::uint64_t>(total) > held) {
        // A header count beyond the file would make "Load Last" seek past
        // its end and find nothing.
        messages.Inform(kDataShorterThanHeader);
        total = static_cast<std::int32_t>(held);
    }

    const bool loadAll = request.loadAll;
    const std::int32_t wanted = request.rowsToLoad;
    std::int32_t blockRows = 50;
    std::int32_t next = 1; // the record read next
    if (loadAll) {
        if (wb.rowCount <= total) {
            wb.rowCount = total + 5;
            wb.data.SetRows(wb.rowCount);
        }
    } else {
        if (wb.rowCount <= wanted) {
            wb.rowCount = std::min(wanted, std::max(total, 0)) + 5;
            wb.data.SetRows(wb.rowCount);
        }
        if (total > wanted && wanted > 0) {
            next = total - wanted;
            data->Seek(static_cast<std::uint64_t>(recordLength) * static_cast<std::uint64_t>(next));
        }
        blockRows = std::min(50, wanted);
    }

    market::BlockDelivery delivery(wb, fields, blockRows);
    market::LoadProgress progress(request, *data);
    for (; next < total; ++next) {
        if (!loadAll && delivery.Delivered() >= wanted) break;
        if (data->Read(record.data(), record.size()) != record.size()) break;
        if (!progress.Tick()) return false;
        std::string& text = delivery.Text();
        const std::size_t rowStart = text.size();
        bool dropped = false;
        for (std::int32_t p = 0; p < fields; ++p) {
            const float v = MbfToFloat(record.data() + 4 * p);
            const std::int16_t field = fieldOf[static_cast<std::size_t>(p)];
            if (hasHigh && field == kHighField && v < 0.000001f) {
                dropped = true;
                break;
            }
            const CellFormat fmt = kCellFormats[static_cast<std::size_t>(field)];
            AppendFixed(text, v, fmt.precision, fmt.width);
        }
        if (dropped) {
            text.resize(rowStart);
            continue;
        }
        delivery.EndRow();
    }
    delivery.Finish();
    if (delivery.Delivered() < 1) {
        messages.Inform(kNoRowRead);
        return false;
    }
    return true;
}

bool ReadMetaStock(Workbook& wb, const LoadRequest& request, Messages& messages) {
    std::string descriptor;
    bool haveDescriptor = false;
    if (std::unique_ptr<FileSource> dop =
            FileSource::Open(FindMarketFile(request.directory, request.descriptorFileName))) {
        // A descriptor is a few short lines; a huge one is not a descriptor
        // and is read no further than this.
        constexpr std::uint64_t kDescriptorLimit = 1 << 20;
        descriptor.resize(static_cast<std::size_t>(std::min(dop->Size(), kDescriptorLimit)));
        descriptor.resize(
            dop->Read(reinterpret_cast<unsigned char*>(descriptor.data()), descriptor.size()));
        haveDescriptor = true;
    }
    std::unique_ptr<FileSource> data;
    // The data file is opened only once the descriptor has been read, as
    // the messages come in that order.
    if (haveDescriptor || !ConventionalFields(request.fieldsPerRecord).empty())
        data = FileSource::Open(FindMarketFile(request.directory, request.dataFileName));
    return ReadMetaStockFrom(wb, request, haveDescriptor ? &descriptor : nullptr, data.get(),
                             messages);
}

} // namespace tavo
