/*
 * Turns a workbook's grid into CSV text and a JSON description of its columns, and saves both to
 * disk. The formatting goes through ProduceCsv, which gives the header line to a sink, cuts the
 * rows into spans and has ProduceBlocks format them for the same sink. CsvFileBytes collects the
 * blocks in a string, while ProduceCsvFile hands them to its caller's sink. The formatters read
 * the workbook by const reference and append to a string passed in, so blocks share no changing
 * state here. Saving finishes every new file before it commits the first one.
 */
#include "formats/CsvWriter.h"

#include "formats/SaveFile.h"
#include "formats/TextReaders.h"
#include "support/AtomicFile.h"
#include "support/Calendar.h"
#include "support/DateCell.h"
#include "support/Progress.h"
#include "support/TextCase.h"
#include "support/WorkerThreads.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace tavo {
namespace {

// The empty test has to come first, because cell[0] is read after it. A leading '?' is enough, so
// "?12" is missing too, while "empty" must match whole and in lower case. Padding blanks would
// defeat both tests, so the cell is trimmed beforehand.
bool IsMissingCell(std::string_view cell) {
    return cell.empty() || cell == "empty" || cell[0] == '?';
}

// The length of the valid UTF-8 sequence at the start of s, 0 when there
// is none (overlong forms, surrogates and values past U+10FFFF are none).
std::size_t Utf8SequenceAt(std::string_view s) {
    // Byte 0 is read without a length check, so s must not be empty.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n;
    // These bounds apply to the second byte alone; the bytes after it have the plain 0x80 .. 0xBF
    // range.
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could start nothing but overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
        // would be a surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would
        // pass U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The size test stands first so that a sequence cut off by the end of the text is rejected
    // before its missing bytes are read.
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

// Quotes the field when it holds a comma, a quote or a line end, and converts it to UTF-8 either
// way. The text a"b goes out as "a""b".
void AppendField(std::string& out, std::string_view text) {
    bool quote = false;
    for (char c : text)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        AppendUtf8(out, text);
        return;
    }
    out.push_back('"');
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '"') {
            // The piece ends with the quote itself and the next line doubles it. Cutting here
            // cannot split a UTF-8 sequence, since its later bytes are all 0x80 or above.
            AppendUtf8(out, text.substr(from, i + 1 - from));
            out.push_back('"');
            from = i + 1;
        }
    AppendUtf8(out, text.substr(from));
    out.push_back('"');
}

// Empty text is not a number here, which is how PutClockTime turns down "9." with nothing after
// the point.
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The header text of a column: its label without the padding blanks, or
// its letters when it has none (pandas would call it "Unnamed: k").
std::string HeaderText(const Workbook& wb, std::int32_t c) {
    // Row 0 of the grid holds the labels; data rows start at 1.
    const std::string_view label = TrimBlanks(wb.data.Cell(0, c));
    return label.empty() ? ColumnLetters(c) : std::string(label);
}

// Indexed by role number in step with wb.roles, as ColumnsJson uses one index for both, so the
// order must stay that of the roles.
constexpr std::array<const char*, 8> kRoleNames = {"date", "time",  "open", "high",
                                                   "low",  "close", "vol",  "oi"};

} // namespace

// Alternates between copying the longest run that is already valid and widening the one byte that
// stopped it, then goes on right after that byte.
void AppendUtf8(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII and of valid sequences go over as they are.
        std::size_t j = i;
        while (j < text.size()) {
            if (static_cast<unsigned char>(text[j]) < 0x80) {
                ++j;
                continue;
            }
            const std::size_t n = Utf8SequenceAt(text.substr(j));
            if (n == 0) break;
            j += n;
        }
        out.append(text, i, j - i);
        if (j == text.size()) break;
        const auto c = static_cast<unsigned char>(text[j]);
        // The byte is 0x80 or above here and becomes the two-byte form of the same code point:
        // 0xE9 gives 0xC3 0xA9.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        i = j + 1;
    }
}

namespace {

// A time cell as HH:MM or HH:MM:SS into out (8 characters at most): its
// length, 0 when the cell is no time.
std::size_t PutClockTime(char* out, std::string_view cell) {
    const std::string_view t = TrimBlanks(cell);
    const std::size_t dot = t.find('.');
    // The point is required, with one or two digits before it, so "930" is no time and the caller
    // keeps the cell's own text.
    if (dot == std::string_view::npos || dot == 0 || dot > 2) return 0;
    const std::string_view whole = t.substr(0, dot), part = t.substr(dot + 1);
    if (!AllDigits(whole) || !AllDigits(part) || part.size() > 4) return 0;
    // Missing digits count as zeros on the right: "9.3" is 09:30, not 09:03, and "9.3015" is
    // 09:30:15. The size check above keeps the copy within the four characters.
    char digits[4] = {'0', '0', '0', '0'};
    std::memcpy(digits, part.data(), part.size());
    const int hour = whole.size() == 1 ? whole[0] - '0' : (whole[0] - '0') * 10 + (whole[1] - '0');
    const int minute = (digits[0] - '0') * 10 + (digits[1] - '0');
    const int second = (digits[2] - '0') * 10 + (digits[3] - '0');
    if (hour > 23 || minute > 59 || second > 59) return 0;
    out[0] = static_cast<char>('0' + hour / 10);
    out[1] = static_cast<char>('0' + hour % 10);
    out[2] = ':';
    out[3] = digits[0];
    out[4] = digits[1];
    // Zero seconds are dropped, so "9.3000" comes out as 09:30.
    if (!second) return 5;
    out[5] = ':';
    out[6] = digits[2];
    out[7] = digits[3];
    return 8;
}

} // namespace

std::optional<std::string> IsoDateOfCell(std::string_view cell) {
    const std::optional<CalendarDate> date = DateOfCell(cell);
    if (!date) return std::nullopt;
    char buf[kIsoDateChars];
    PutIsoDate(buf, *date);
    // The length is passed explicitly because the buffer has no room set aside for a terminator.
    return std::string(buf, sizeof buf);
}

std::optional<std::string> ClockTimeOfCell(std::string_view cell) {
    char buf[8];
    const std::size_t n = PutClockTime(buf, cell);
    if (!n) return std::nullopt;
    return std::string(buf, n);
}

namespace {

// What every row is written with: the columns 1 .. n, and the grid
// columns of the date and the time role (0 for none).
struct CsvRowFormat {
    std::int32_t n = 0;
    std::int32_t dateCol = 0, timeCol = 0;
};

// The roles count columns from 0 and the grid from 1. A role of -1 becomes 0, which matches no
// column because the loops over columns start at 1.
CsvRowFormat CsvFormatOf(const Workbook& wb) {
    CsvRowFormat f;
    f.n = wb.lastUsedColumn > 0 ? wb.lastUsedColumn : 0;
    f.dateCol = wb.roles[kRoleDate] + 1;
    f.timeCol = wb.roles[kRoleTime] + 1;
    return f;
}

std::string CsvHeaderLine(const Workbook& wb, const CsvRowFormat& f) {
    std::string out;
    for (std::int32_t c = 1; c <= f.n; ++c) {
        if (c > 1) out.push_back(',');
        AppendField(out, HeaderText(wb, c));
    }
    out.append("\r\n");
    return out;
}

// The bytes a field may hold and still go out as they are: ASCII other
// than the separator, quotes and line ends.
constexpr std::array<bool, 256> kPlainBytes = [] {
    // Bytes from 0x80 up stay false, which sends such cells through AppendField and its UTF-8
    // check.
    std::array<bool, 256> plain{};
    for (int c = 0; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != ',' && c != '"' && c != '\n' && c != '\r';
    return plain;
}();

bool PlainField(std::string_view text) {
    for (char c : text)
        if (!kPlainBytes[static_cast<unsigned char>(c)]) return false;
    return true;
}

// The last date cell seen and what it became: the rows of one day (minute
// bars) repeat it thousands of times.
struct DateMemo {
    char in[16];
    // No cell can have this size, so the first date cell misses the memo and gets parsed.
    std::size_t inSize = kNoText;
    char out[kIsoDateChars];
    bool ok = false;
    static constexpr std::size_t kNoText = ~std::size_t{0};
};

// Rows r0 .. r1-1, appended to out.
void AppendCsvRows(std::string& out, const Workbook& wb, const CsvRowFormat& f, std::int32_t r0,
                   std::int32_t r1) {
    const std::int32_t n = f.n;
    // The memo belongs to this call, so blocks formatted on different threads do not share it.
    DateMemo memo;
    char clock[8];
    for (std::int32_t r = r0; r < r1; ++r) {
        // Remembered so that a row that turns out to hold nothing can be cut off again, commas
        // included.
        const std::size_t start = out.size();
        bool any = false;
        for (std::int32_t c = 1; c <= n; ++c) {
            if (c > 1) out.push_back(',');
            const ShownCell shown = wb.data.ShowCell(r, c);
            const std::string_view cell = TrimBlanks(shown.Text());
            // The comma is already out, so skipping the cell leaves an empty field and the later
            // columns keep their places.
            if (IsMissingCell(cell)) continue;
            any = true;
            if (c == f.dateCol) {
                // The sizes are compared first: a match means at most 16 bytes, so memcmp stays
                // within memo.in.
                if (cell.size() != memo.inSize ||
                    std::memcmp(cell.data(), memo.in, cell.size()) != 0) {
                    const std::optional<CalendarDate> date = DateOfCell(cell);
                    memo.ok = date.has_value();
                    if (memo.ok) PutIsoDate(memo.out, *date);
                    // The key is voided before the new one is stored. A cell longer than memo.in
                    // leaves it void and is parsed afresh each time, though its result is still
                    // used just below.
                    memo.inSize = DateMemo::kNoText;
                    if (cell.size() <= sizeof memo.in) {
                        std::memcpy(memo.in, cell.data(), cell.size());
                        memo.inSize = cell.size();
                    }
                }
                // A cell that is no date falls through and is written as plain text. The failure
                // is remembered too, so repeats are not parsed again.
                if (memo.ok) {
                    out.append(memo.out, sizeof memo.out);
                    continue;
                }
            } else if (c == f.timeCol) {
                if (const std::size_t len = PutClockTime(clock, cell)) {
                    out.append(clock, len);
                    continue;
                }
            }
            if (PlainField(cell))
                out.append(cell);
            else
                AppendField(out, cell);
        }
        // With three columns and no values the row has added ",,", which the resize removes.
        if (any)
            out.append("\r\n");
        else
            out.resize(start);
    }
}

constexpr std::size_t kCsvBlockBytes = std::size_t{1} << 20;

// The blocks of rows (r0 .. r1-1 each) of about kCsvBlockBytes, over the
// rows asked for up to the last dated one, from a sample of the rows.
std::vector<std::pair<std::int32_t, std::int32_t>> CsvSpans(const Workbook& wb,
                                                            const CsvRowFormat& f,
                                                            const std::vector<RowRange>* rows,
                                                            std::size_t& blockBytes) {
    // blockBytes goes in as the wanted size (0 for the default) and comes out as the expected size
    // of a block, from which ProduceCsv reserves its buffers.
    const std::size_t want = blockBytes ? blockBytes : kCsvBlockBytes;
    const std::int32_t last = LastDatedRow(wb);
    std::size_t bytes = 0, sampled = 0;
    // Up to 4096 rows are all measured. Beyond that roughly a thousand are: 10000 rows give a step
    // of 9 and 1112 samples.
    const std::int32_t step = last > 4096 ? last / 1024 : 1;
    for (std::int32_t r = 1; r <= last; r += step, ++sampled)
        for (std::int32_t c = 1; c <= f.n; ++c)
            bytes += wb.data.ShowCell(r, c).Text().size() + 1;
    // The 2 is for CR LF. It also keeps the divisor below above zero when there are no rows or
    // columns.
    const std::size_t perRow = sampled ? bytes / sampled + 2 : 2;
    // At 50 bytes a row the default block holds 1048576 / 50 = 20971 rows. The default has a floor
    // of 64 rows, while an explicit size may go down to a single row.
    const std::size_t per =
        std::clamp<std::size_t>(want / perRow, blockBytes ? 1 : 64, std::size_t{1} << 24);
    blockBytes = per * perRow;
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    const std::vector<RowRange> all = {RowRange{1, last}};
    for (const RowRange& range : rows ? *rows : all) {
        // Computed in 64 bits so that adding 1 to the inclusive last row cannot overflow.
        const std::int64_t end = std::int64_t{std::min(range.last, last)} + 1;
        // Starting at 1 keeps the label row out of the data. With 100 rows a block and a last row
        // of 250 the spans are 1-101, 101-201 and 201-251, ends exclusive. Ranges are taken in the
        // order given, and overlapping ones repeat their rows.
        for (std::int64_t r0 = std::max(range.first, 1); r0 < end;) {
            const std::int64_t r1 =
                std::min<std::int64_t>(r0 + static_cast<std::int64_t>(per), end);
            spans.emplace_back(static_cast<std::int32_t>(r0), static_cast<std::int32_t>(r1));
            r0 = r1;
        }
    }
    return spans;
}

bool ProduceCsv(const Workbook& wb, const std::vector<RowRange>* rows, unsigned threads,
                std::size_t blockBytes, const std::function<bool(std::string_view)>& sink) {
    const CsvRowFormat f = CsvFormatOf(wb);
    if (!sink(CsvHeaderLine(wb, f))) return false;
    // Must run before the blocks are produced, since it replaces blockBytes with the value the
    // lambda reserves from.
    const auto spans = CsvSpans(wb, f, rows, blockBytes);
    return ProduceBlocks(
        spans.size(), threads,
        [&](std::size_t b, std::string& out) {
            // The extra quarter leaves room for blocks whose rows are longer than the sample
            // suggested.
            out.reserve(blockBytes + blockBytes / 4);
            AppendCsvRows(out, wb, f, spans[b].first, spans[b].second);
        },
        sink);
}

} // namespace

std::string CsvFileBytes(const Workbook& wb, const std::vector<RowRange>* rows) {
    std::string out;
    const CsvRowFormat f = CsvFormatOf(wb);
    std::size_t estimate = 64;
    // Measures one row in 97 and counts it 97 times, to reserve the string in one go. A wrong
    // estimate costs memory or a reallocation, not correctness.
    for (std::int32_t r = 0; r < wb.rowCount; r += 97)
        for (std::int32_t c = 1; c <= f.n; ++c)
            estimate += (wb.data.ShowCell(r, c).Text().size() + 1) * 97;
    out.reserve(estimate + static_cast<std::size_t>(wb.rowCount) * 2);
    ProduceCsv(wb, rows, 1, 0, [&](std::string_view block) {
        out.append(block);
        return true;
    });
    return out;
}

bool ProduceCsvFile(const Workbook& workbook, const std::vector<RowRange>* rows,
                    const std::function<bool(std::string_view)>& sink, unsigned threads,
                    std::size_t blockBytes) {
    return ProduceCsv(workbook, rows, threads ? threads : WorkerThreads(), blockBytes, sink);
}

std::filesystem::path ColumnsSidecarPath(const std::filesystem::path& csvPath) {
    std::filesystem::path p = csvPath;
    // Replaces the last extension: "a.b.csv" gives "a.b.columns.json". Tables that differ just in
    // extension therefore share one sidecar.
    return p.replace_extension(".columns.json");
}

std::string ColumnsJson(const Workbook& wb) {
    // The ordered variant keeps the keys in the order they are set below.
    nlohmann::ordered_json columns = nlohmann::ordered_json::array();
    for (std::int32_t c = 1; c <= wb.lastUsedColumn; ++c) {
        nlohmann::ordered_json column;
        column["column"] = ColumnLetters(c);
        std::string label;
        // The conversion is needed because dump throws on text that is not valid UTF-8.
        AppendUtf8(label, HeaderText(wb, c));
        column["label"] = label;
        column["role"] = nullptr;
        // The first matching role wins; a column without one keeps the null set above.
        for (std::size_t k = 0; k < kRoleNames.size(); ++k)
            if (wb.roles[k] + 1 == c) {
                column["role"] = kRoleNames[k];
                break;
            }
        column["lookAhead"] = wb.data.ColumnLooksAhead(c);
        if (const std::int32_t h = wb.data.ColumnLookAheadRows(c)) column["horizon"] = h;
        columns.push_back(std::move(column));
    }
    nlohmann::ordered_json doc;
    doc["columns"] = std::move(columns);
    return doc.dump(2) + "\n";
}

bool WriteCsvFile(const Workbook& workbook, const std::filesystem::path& path, Messages& messages,
                  const std::vector<RowRange>* rows, bool note) {
    WaitScope wait(messages);
    const std::filesystem::path sidecar = ColumnsSidecarPath(path);
    // An existing target that may not be written is refused before any formatting is done. One
    // that does not exist passes, and the sidecar counts only when it is wanted.
    for (const std::filesystem::path& p : {path, sidecar})
        if ((p == path || note) && ::access(p.c_str(), F_OK) == 0 &&
            ::access(p.c_str(), W_OK) != 0) {
            messages.Inform(SaveFailureMessage(p, UnwritableError()));
            return false;
        }
    // Both files are complete before either replaces anything.
    std::string error;
    AtomicFile csv, columns;
    try {
        bool opened = false;
        const bool written = ProduceCsvFile(workbook, rows,
                                            [&](std::string_view block) {
                                                // The file is opened at the first block, the header,
                                                // so a failed open stops production just as a failed
                                                // write does, with the reason left in error.
                                                if (!opened && !(opened = csv.Open(path, &error)))
                                                    return false;
                                                return csv.Write(block, &error);
                                            }) &&
                             csv.Finish(&error);
        if (!written) {
            // Cancelled: the earlier file stays, and there is nothing to say.
            if (!ProgressCancelled()) messages.Inform(SaveFailureMessage(path, error));
            return false;
        }
        // Comes before the table's commit, so a failure here returns with the earlier table still
        // in place.
        if (note) {
            const std::string json = ColumnsJson(workbook);
            if (!columns.Open(sidecar, &error) || !columns.Write(json, &error) ||
                !columns.Finish(&error)) {
                messages.Inform(SaveFailureMessage(sidecar, error) +
                                "\nThe table was not saved either.");
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to write the file.  The file was not saved.");
        return false;
    }
    // From here on the targets change. The table goes first, so if the sidecar's commit then fails
    // the table is already saved, as that message says.
    if (!csv.Commit(&error)) {
        messages.Inform(SaveFailureMessage(path, error));
        return false;
    }
    if (note && !columns.Commit(&error)) {
        messages.Inform(SaveFailureMessage(sidecar, error) + "\nThe table itself was saved.");
        return false;
    }
    return true;
}

} // namespace tavo
