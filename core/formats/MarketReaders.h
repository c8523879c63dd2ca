#pragma once
// The readers of the market-data formats, called by ReadDataFile:
// MetaStock and Computrac (types 4 and 5), CSI (3) and FutureSource (9).
// Each opens its files from the request's directory, whatever the letter
// case of their names, fills the workbook and reports its own failures.

#include "formats/LoadRequest.h"
#include "formats/MbfBytes.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

bool ReadMetaStock(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadCsi(Workbook& workbook, const LoadRequest& request, Messages& messages);
bool ReadFutureSource(Workbook& workbook, const LoadRequest& request, Messages& messages);

// Whether the first bytes of a file are a FutureSource header.
bool IsFutureSourceHead(std::string_view head);

// The same on sources already open (tests and fuzz targets feed memory).
// A null descriptor or data source stands for a file that cannot be opened.
bool ReadMetaStockFrom(Workbook& workbook, const LoadRequest& request,
                       const std::string* descriptor, ByteSource* data, Messages& messages);
bool ReadCsiFrom(Workbook& workbook, const LoadRequest& request, ByteSource* data,
                 Messages& messages);
bool ReadFutureSourceFrom(Workbook& workbook, const LoadRequest& request, ByteSource* file,
                          Messages& messages);

// One recognised line of a .dop descriptor: its lower-case name and the
// field it names (0 date, 1 time, 2 open, 3 high, 4 low, 5 close, 6 vol, 7 oi).
struct DescriptorField {
    std::string name;
    std::int16_t field;
};
// The recognised names of a descriptor, in record order. Comment lines,
// blank lines and unknown names take no position. A line without its
// closing quote takes the rest of the line as the name.
std::vector<DescriptorField> ParseDescriptor(std::string_view text);
// The usual field layout of a MetaStock record with this many fields (5 to
// 8), used when a directory has no descriptor; empty for other counts.
std::vector<DescriptorField> ConventionalFields(int fieldsPerRecord);

// A CSI price from its raw 16-bit field by the price code. Codes below -4
// have no fractional form and read as code 0 (the raw number).
float CsiPrice(std::uint16_t raw, std::int16_t priceCode);

// A FutureSource day number (day 1 = 1 January 1961) as YYMMDD text, the
// year counted from 1900 ("1000101" for 1 January 2000).
std::string FutureSourceDate(std::uint16_t dateCode);
// A FutureSource time code (2-second units since midnight) as "HH.MM".
std::string FutureSourceTime(std::uint16_t timeCode);

inline constexpr const char* kNoDopFile = "Error - Cannot find the dop file.  It could have been "
                                          "deleted or moved to another directory.";
inline constexpr const char* kDataFileMissing =
    "Sorry, the file could have been deleted or moved to another directory.";
inline constexpr const char* kNoRowRead = "Error - nReadRow less than 1.";
inline constexpr const char* kBadRecordLayout =
    "Error - The master file's record length for this security is too small for its fields.  "
    "The master file may be damaged.";
inline constexpr const char* kDataHeaderShort =
    "Error - The data file is shorter than its header record.  It may be damaged.";
inline constexpr const char* kDataShorterThanHeader =
    "Warning - The data file holds fewer records than its header says.  The records it holds "
    "are loaded.";
inline constexpr const char* kNotFutureSource =
    "Error - Not a FutureSource 3.0 binary data file.  Try to read as ASCII or other type.";
inline constexpr const char* kNoFutureSourceData = "Sorry - There is no data in this file.";
inline constexpr const char* kNoCsiClose =
    "Error - No record in the data file has a closing price.  The file may be empty or damaged.";

namespace market {

// Rows go to the data grid in blocks: each row's cells are collected as
// text (each cell ended by a tab, the row by a carriage return) and every
// blockRows rows, and once at the end, written with one Clip over columns
// 1 to lastColumn, starting at grid row 1.
class BlockDelivery {
public:
    BlockDelivery(Workbook& workbook, std::int32_t lastColumn, std::int32_t blockRows);
    // The row being built; append its cells, then call EndRow.
    std::string& Text() { return text_; }
    void EndRow();
    // Writes what is still collected.
    void Finish();
    std::int32_t Delivered() const { return delivered_; }

private:
    void Flush();

    Workbook& wb_;
    std::int32_t lastColumn_;
    std::int32_t blockRows_;
    std::int32_t delivered_ = 0;
    std::int32_t collected_ = 0;
    std::string text_;
};

// Appends the value as FormatFloat gives it ("%-W.Pf" padding), and a TAB.
void AppendFixed(std::string& out, float value, int precision, int width);
// Grows the grid as every reader does: a count that is not above the
// needed index becomes it plus 5.
void GrowRowsTo(Workbook& wb, std::int32_t rows);
void GrowColsTo(Workbook& wb, std::int32_t cols);
// Calls the request's progress hook now and then; false: the user cancelled.
class LoadProgress {
public:
    LoadProgress(const LoadRequest& request, const ByteSource& source)
        : request_(request), source_(source) {}
    bool Tick();

private:
    const LoadRequest& request_;
    const ByteSource& source_;
    std::uint32_t count_ = 0;
};

} // namespace market
} // namespace tavo
