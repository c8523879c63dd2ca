#pragma once
// The CSV reader (type 10): comma, semicolon or tab separated text with
// fields quoted as RFC 4180 has them, a decimal point or comma, an
// optional header row of labels and a date column in one of three forms.
// Dates become the workbook's own date cells (YYMMDD, a leading 1 from
// 2000 on) and the date role is set, so that the table is treated like
// market data. A file that is not sound throughout is read as far as it
// is, with one warning naming its first bad line.

#include "formats/CsvOptions.h"
#include "formats/LoadRequest.h"
#include "formats/TextReaders.h"
#include "support/Messages.h"
#include "workbook/Workbook.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// Column indexes are 16-bit: fields past this many are not read.
inline constexpr std::int32_t kCsvColumnLimit = 32766;
// How much of a file detection and the preview look at.
inline constexpr std::size_t kCsvSampleBytes = 256 * 1024;

// Guesses the options from the first bytes of a file. complete says the
// sample is the whole file (else its last, maybe cut, line is not used).
CsvOptions DetectCsvOptions(std::string_view sample, bool complete, const CsvChoice& fixed = {});

// What a user changed from the detected options (in the preview), as the
// choice a recipe records.
CsvChoice CsvChoiceOf(const CsvOptions& detected, const CsvOptions& chosen);

// The first bytes of a file (at most limit), as UTF-8 when the file is
// UTF-16. False when it cannot be read.
bool ReadFileStart(const std::filesystem::path& path, std::size_t limit, std::string& out,
                   bool* complete = nullptr);

struct CsvDate {
    int year = 0, month = 0, day = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
};
// A date (with an optional time) in the given form; nothing when the
// text is not one or the workbook cannot hold it.
std::optional<CsvDate> ParseCsvDate(std::string_view text, CsvDateFormat format);
// The same, telling a text that is no date in the form from a date the
// workbook cannot hold: a year outside 1900 to 2899, or a day its month
// does not have (2024-02-30).
enum class CsvDateStatus : std::uint8_t { Held, NotADate, OutsideYears, NoSuchDay };
CsvDateStatus ParseCsvDateStatus(std::string_view text, CsvDateFormat format, CsvDate& out);
inline constexpr int kCsvFirstYear = 1900;
inline constexpr int kCsvLastYear = 2899;

// Whether the bytes start as UTF-16 text (a byte-order mark, or a NUL in
// every other byte of a text that is ASCII otherwise); bigEndian tells
// which. Such a file is read as its UTF-8 equivalent.
bool LooksUtf16(std::string_view bytes, bool& bigEndian);
// UTF-16 bytes (with or without their mark) as UTF-8; a unit that is no
// character becomes U+FFFD. An odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
// The workbook's cell texts of a date ("%-6.0f" of YYMMDD with the
// century digit) and of its time ("HH.MM", seconds appended when not 0).
std::string WorkbookDateText(const CsvDate& date);
std::string WorkbookTimeText(const CsvDate& date);

// The most data rows a CSV file gives a workbook is the grid's limit; tests
// lower it (0 puts the grid's limit back) to see the reader stop there.
void SetCsvRowLimit(std::int32_t rows);

// The reader of ReadDataFile: the request's csv options, or those detected.
// A long file is read in chunks of records on the worker threads, with the
// workbook and messages of reading it record by record.
bool ReadCsv(Workbook& workbook, const LoadRequest& request, Messages& messages);
// The same with the threads and chunks given (tests make them small).
bool ReadCsvWith(Workbook& workbook, const LoadRequest& request, Messages& messages,
                 const RowLoading& loading);
// The same on bytes in memory (the preview, the fuzz target and tests).
// rowLimit > 0 stops after that many data rows (read record by record).
bool ReadCsvBytes(Workbook& workbook, std::string_view bytes, const CsvOptions& options,
                  const LoadRequest& request, Messages& messages, std::int32_t rowLimit = 0,
                  const RowLoading& loading = RowLoading::ForMachine());

} // namespace tavo
