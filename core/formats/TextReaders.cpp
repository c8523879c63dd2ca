#include "formats/TextReaders.h"

#include "formats/FileDetect.h"
#include "formats/TextWriter.h"
#include "support/RegularFile.h"
#include "support/TextCase.h"
#include "support/WorkerThreads.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavo {
namespace {

constexpr int kHeaderLineLimit = 80;
constexpr std::uint32_t kProgressEvery = 16384; // lines between progress calls
// Rows are counted in 32 bits; stop well before the count could wrap.
constexpr std::int32_t kRowLimit = INT32_MAX - 16;

const char* kNoRowsSynaptrix = "Error - nReadRow less than 1,";
const char* kNoRowsTable = "Error - nReadRow less than 1.";
const char* kHeaderError =
    "Error in reading file.  Could be the wrong file type, or the DATA entry "
    "in the file header is missing.  Open to see an example file provided.";
const char* kLabelsDiffer =
    "Warning - numbers of columns and labels differ.  \n\nCheck the entries for COLUMN and LABEL. "
    "\n\nLabels should be separated by tabs. Remove extra tabs.";
const char* kOutOfMemory = "Not enough memory to load the file.";
const char* kReadFailed = "Error - The file could not be read to its end.";

// Closes the file on every path out of a reader.
struct FileCloser {
    std::FILE* f;
    ~FileCloser() {
        if (f) std::fclose(f);
    }
};

std::string Format(const char* format, long a) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}

// The row count grows in steps of five whenever a row index reaches it;
// the cell store grows its columns geometrically underneath, so this stays
// linear in the rows read.
void GrowRows(Workbook& wb, std::int32_t r) {
    if (r < wb.rowCount) return;
    wb.rowCount = r + 5;
    wb.data.SetRows(wb.rowCount);
}
void FitRows(Workbook& wb) {
    if (wb.data.Rows() != wb.rowCount) wb.data.SetRows(wb.rowCount);
}
void GrowCols(Workbook& wb, std::int32_t c) {
    if (c >= wb.columnCount) {
        wb.columnCount = c + 5;
        wb.data.SetCols(wb.columnCount);
    }
}

// Calls the request's progress hook every so many lines; false: cancelled.
class Progress {
public:
    Progress(const LoadRequest& request, const TextLines& lines)
        : request_(request), lines_(lines) {}
    bool Tick() {
        if (!request_.progress || ++count_ % kProgressEvery != 0) return true;
        return request_.progress(lines_.Consumed(), lines_.Total());
    }

private:
    const LoadRequest& request_;
    const TextLines& lines_;
    std::uint32_t count_ = 0;
};

// Writes one line's tokens into row r; returns the token count.
std::int32_t WriteRowTokens(Workbook& wb, std::int32_t r, std::string_view line) {
    std::int32_t c = 0;
    // A lambda rather than the function itself, so that the test of every
    // character is inlined into the scan.
    const auto delimiter = [](char ch) { return IsDataDelimiter(ch); };
    ForEachTokenIf(line, delimiter, [&](std::string_view token) {
        ++c;
        GrowCols(wb, c);
        wb.data.SetCell(r, c, token);
        return true;
    });
    return c;
}

// The rows of one chunk of whole lines, read apart from the table: token
// k of the chunk's row i is columns[k - 1] row i.
struct ChunkRows {
    std::vector<CellColumn> columns;
    std::int32_t rows = 0;
    std::int32_t lastTokens = -1; // tokens of the chunk's last row; -1: no row
    std::int32_t maxTokens = 0;
    std::int32_t firstCut = -1; // the chunk's first row cut at the line limit
};

void ReadChunk(std::string_view bytes, std::size_t lineLimit, ChunkRows& out) {
    TextLines lines(bytes, TextLines::Limits{.buffer = 0, .line = lineLimit});
    const auto delimiter = [](char ch) { return IsDataDelimiter(ch); };
    std::string_view line;
    while (lines.Next(line)) {
        if (!lines.HadText()) continue;
        const std::int32_t row = out.rows++;
        if (lines.LastCut() && out.firstCut < 0) out.firstCut = row;
        std::size_t c = 0;
        ForEachTokenIf(line, delimiter, [&](std::string_view token) {
            if (c == out.columns.size()) {
                // Room for what this column's share of the line suggests
                // the chunk holds, so that it mostly fills one page.
                out.columns.emplace_back();
                out.columns.back().ReserveText(
                    bytes.size() / (line.size() + 1) * (token.size() + 1) / 8 * 9 + 64);
            }
            out.columns[c].Set(row, token);
            ++c;
            return true;
        });
        out.lastTokens = static_cast<std::int32_t>(c);
        out.maxTokens = std::max(out.maxTokens, out.lastTokens);
    }
    for (CellColumn& column : out.columns) {
        column.Resize(out.rows);
        column.TrimText();
        // A column of plain numbers keeps them in place of their texts.
        column.TryNumbers();
    }
}

// Grows the table's rows and columns for a chunk's rows after row r, as
// reading them one by one would have; returns the rows it takes (fewer
// than the chunk's near the row limit, which the chunk is cut to).
std::int32_t MakeRoomFor(Workbook& wb, ChunkRows& chunk, std::int32_t r) {
    std::int32_t rows = std::min(chunk.rows, kRowLimit - r);
    if (rows <= 0) return 0;
    if (rows < chunk.rows) {
        for (CellColumn& column : chunk.columns)
            column.Resize(rows);
        chunk.lastTokens = 0;
        for (const CellColumn& column : chunk.columns)
            if (!column.Show(rows - 1).Text().empty()) ++chunk.lastTokens;
        chunk.rows = rows;
    }
    const std::int32_t first = r + 1;
    const std::int32_t last = r + rows;
    bool grew = false;
    for (std::int32_t next = std::max(wb.rowCount, first); next <= last; next = wb.rowCount) {
        wb.rowCount = next + 5;
        grew = true;
    }
    if (grew) wb.data.SetRows(wb.rowCount);
    grew = false;
    for (std::int32_t c = 1; c <= chunk.maxTokens; ++c) {
        if (c >= wb.columnCount) {
            wb.columnCount = c + 5;
            grew = true;
        }
    }
    if (grew) wb.data.SetCols(wb.columnCount);
    return rows;
}

// The data rows of a long file: blocks of whole lines, each cut into
// chunks that worker threads tokenize and store into pages of their own;
// the chunks' columns then join the table in order.
bool ReadDataRowsParallel(Workbook& wb, TextLines& lines, const LoadRequest& request,
                          std::int32_t& r, std::int32_t& lastTokens, std::int32_t& cutRow,
                          const RowLoading& loading) {
    const unsigned threads = loading.threads;
    std::size_t chunkBytes = loading.chunkBytes;
    if (chunkBytes == 0) {
        const std::uint64_t share = lines.Remaining() / (std::uint64_t{threads} * 4);
        chunkBytes = static_cast<std::size_t>(
            std::clamp<std::uint64_t>(share, std::uint64_t{256} << 10, std::uint64_t{4} << 20));
    }
    std::vector<ChunkRows> chunks(threads);
    std::vector<std::string_view> pieces;
    std::vector<std::uint64_t> ends;
    std::vector<bool> pieceCut;
    std::string_view block;
    bool reserved = false;
    while (r < kRowLimit && lines.NextBlock(block, chunkBytes * threads)) {
        const std::uint64_t blockStart = lines.Consumed() - block.size();
        pieces.clear();
        ends.clear();
        pieceCut.clear();
        const bool blockCut = lines.LastCut();
        std::size_t at = 0;
        while (at < block.size()) {
            const std::string_view rest = block.substr(at);
            std::size_t cut = rest.size();
            bool lineCut = false;
            if (rest.size() > chunkBytes) {
                cut = LineBoundaryBefore(rest.data(), chunkBytes, rest.size(), true);
                if (cut == 0) cut = FirstLineBytes(rest, lines.LineLimit(), &lineCut);
            }
            pieces.push_back(rest.substr(0, cut));
            pieceCut.push_back(lineCut || (blockCut && at == 0));
            at += cut;
            ends.push_back(blockStart + at);
        }
        if (chunks.size() < pieces.size()) chunks.resize(pieces.size());
        RunParallel(pieces.size(), threads, [&](std::size_t i) {
            chunks[i] = ChunkRows{};
            ReadChunk(pieces[i], lines.LineLimit(), chunks[i]);
        });
        // Room for every chunk first; then each column takes its chunks'
        // pages in order, the columns side by side.
        std::vector<std::int32_t> firstRows(pieces.size());
        std::size_t taken = 0;
        std::int32_t maxTokens = 0;
        const std::int32_t blockFirst = r + 1;
        for (; taken < pieces.size() && r < kRowLimit; ++taken) {
            ChunkRows& chunk = chunks[taken];
            firstRows[taken] = r + 1;
            if (cutRow < 0 && chunk.rows > 0) {
                if (pieceCut[taken])
                    cutRow = r + 1;
                else if (chunk.firstCut >= 0)
                    cutRow = r + 1 + chunk.firstCut;
            }
            r += MakeRoomFor(wb, chunk, r);
            if (chunk.lastTokens >= 0) lastTokens = chunk.lastTokens;
            maxTokens = std::max(maxTokens, chunk.maxTokens);
        }
        if (!reserved && r > 0) {
            // The whole file's rows at this block's bytes per row, a little
            // over: references then never move while the table grows.
            const double perRow = static_cast<double>(lines.Consumed()) / r;
            const double estimate = r + static_cast<double>(lines.Remaining()) / perRow * 1.05 + 64;
            const std::int32_t rows =
                estimate > kRowLimit ? kRowLimit : static_cast<std::int32_t>(estimate);
            for (std::int32_t c = 1; c <= maxTokens; ++c)
                wb.data.ReserveRows(c, rows);
            reserved = true;
        }
        RunParallel(static_cast<std::size_t>(maxTokens), threads, [&](std::size_t k) {
            for (std::size_t i = 0; i < taken; ++i) {
                if (k >= chunks[i].columns.size()) continue;
                wb.data.AdoptRows(static_cast<std::int32_t>(k + 1), firstRows[i],
                                  std::move(chunks[i].columns[k]));
            }
        });
        if (r >= blockFirst) wb.data.CellsReplaced(blockFirst, 1, r, maxTokens);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            chunks[i] = ChunkRows{};
        for (std::size_t i = 0; i < taken; ++i)
            if (request.progress && !request.progress(ends[i], lines.Total())) return false;
    }
    return true;
}

// The data lines: each line with text is the next row after r, its tokens
// the row's cells. On return r is the last row written and lastTokens the
// token count of the last line. False when cancelled or the file could not
// be read to its end (reported).
bool ReadDataRows(Workbook& wb, TextLines& lines, const LoadRequest& request, Messages& messages,
                  std::int32_t& r, std::int32_t& lastTokens, const RowLoading& loading) {
    std::int32_t cutRow = -1;
    if (loading.threads > 1 && lines.Remaining() > 0 && lines.Remaining() >= loading.parallelFrom) {
        if (!ReadDataRowsParallel(wb, lines, request, r, lastTokens, cutRow, loading)) return false;
    } else {
        Progress progress(request, lines);
        std::string_view line;
        while (lines.Next(line)) {
            if (!lines.HadText()) continue;
            if (r >= kRowLimit) break;
            ++r;
            GrowRows(wb, r);
            if (lines.LastCut() && cutRow < 0) cutRow = r;
            lastTokens = WriteRowTokens(wb, r, line);
            if (!progress.Tick()) return false;
        }
    }
    FitRows(wb);
    if (cutRow >= 0) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "Warning - row %ld holds a line longer than the %zu characters a line may "
                      "hold.  The line was cut there and its rest read as the next row.",
                      static_cast<long>(cutRow), lines.LineLimit());
        messages.Inform(buf);
    }
    if (lines.Failed()) {
        messages.Inform(kReadFailed);
        return false;
    }
    return true;
}

// Label line of a Synaptrix header: labels into row 0 from column 1.
void ReadLabels(Workbook& wb, TextLines& lines, std::string_view rest, const LoadRequest& request,
                Messages& messages) {
    Step(request, messages, "Reading the labels.");
    wb.data.SetRow(0);
    std::int32_t k = 0;
    auto put = [&](std::string_view label) {
        ++k;
        GrowCols(wb, k);
        wb.data.SetCell(0, k, label);
        return true;
    };
    constexpr std::string_view kLabelDelims = "\t\r\n";
    FirstToken first = SplitFirstToken(rest, kLabelDelims);
    if (!first.token.empty()) {
        put(first.token);
        ForEachToken(first.rest, kLabelDelims, put);
    } else {
        std::string_view next;
        if (lines.Next(next)) {
            // The labels' own line: labels are split at tabs, so they may
            // hold blanks ("Close Price").
            FirstToken own = SplitFirstToken(next, "\t");
            if (!own.token.empty()) {
                put(own.token);
                ForEachToken(own.rest, kLabelDelims, put);
            }
        }
    }
    if (k == 0) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Total number of labels =%d (tab delimited)",
                  static_cast<int>(k));
    Step(request, messages, buf);
    if (k != wb.lastUsedColumn && request.stepMessages) messages.Inform(kLabelsDiffer);
}

// The header-grid row for one keyword line; the grid grows to keep rows
// past its six, so that nothing of the file's header is lost.
void PutHeaderRow(Workbook& wb, std::int32_t row, std::string_view keyword, std::string_view value,
                  const char* help) {
    if (row >= wb.header.Rows()) wb.header.SetRows(row + 1);
    wb.header.SetCell(row, 0, keyword);
    wb.header.SetCell(row, 1, value);
    if (help) wb.header.SetCell(row, 2, help);
}

bool ReadSynaptrixBody(Workbook& wb, TextLines& lines, const LoadRequest& request,
                       Messages& messages, const RowLoading& loading) {
    if (wb.header.Rows() < 6) wb.header.SetRows(6);
    if (wb.header.Cols() < 3) wb.header.SetCols(3);

    bool missingTitle = true, missingColumn = true, missingTarget = true, missingDate = true;
    int lineCount = 0;
    std::int32_t headerRow = 0;
    std::string_view line;
    while (lineCount < kHeaderLineLimit) {
        if (!lines.Next(line)) break;
        FirstToken first = SplitFirstToken(line, " \t\n\r");
        const std::string_view key = first.token;
        if (key.empty()) {
            ++lineCount;
            continue;
        }
        if (key.starts_with("DATA")) break;
        if (key.starts_with("LABE")) {
            ReadLabels(wb, lines, first.rest, request, messages);
            ++lineCount;
            continue;
        }
        std::string_view value;
        const bool comment = key.starts_with("COMME");
        if (comment) {
            value = first.rest;
            while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
                value.remove_suffix(1);
        } else {
            value = SplitFirstToken(first.rest, " \n\t").token;
        }
        if (value.empty()) break; // a keyword without a value ends the header

        const char* help = nullptr;
        if (key.starts_with("DATE") || key.starts_with("SERI")) {
            const long date = TokenToLong(value);
            wb.roles[kRoleDate] = static_cast<std::int16_t>(date);
            if (date == 1 || date == 0) missingDate = false;
            help = kHelpDate;
        } else if (key.starts_with("COLUM")) {
            wb.lastUsedColumn = static_cast<std::int32_t>(TokenToLong(value));
            if (wb.lastUsedColumn > 0) missingColumn = false;
            Step(request, messages, Format("Total number of columns =%ld", wb.lastUsedColumn));
            help = kHelpColumns;
        } else if (key.starts_with("TARGE")) {
            if (TokenToLong(value) > 0) missingTarget = false;
            help = kHelpTarget;
        } else if (key.starts_with("TYPE")) {
            help = kHelpType;
        } else if (key.starts_with("TITLE")) {
            missingTitle = false;
            help = kHelpTitle;
        }
        PutHeaderRow(wb, headerRow++, key, value, help);
        ++lineCount;
    }

    if (lineCount >= kHeaderLineLimit - 1) {
        messages.Inform(kHeaderError);
    } else {
        const char* missing = missingTitle    ? "TITLE"
                              : missingColumn ? "COLUMN"
                              : missingTarget ? "TARGET"
                              : missingDate   ? "DATE"
                                              : nullptr;
        if (missing)
            messages.Inform(std::string("Warning - File header's ") + missing +
                            " is missing. Open to see an example file provided.");
    }

    std::int32_t r = 0, lastTokens = 0;
    if (!ReadDataRows(wb, lines, request, messages, r, lastTokens, loading)) return false;
    if (r < 1) {
        messages.Inform(kNoRowsSynaptrix);
        return false;
    }
    if (lastTokens != wb.lastUsedColumn) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "Warning - %ld or %ld columns?  Check and update the COLUMNS entry.",
                      static_cast<long>(wb.lastUsedColumn), static_cast<long>(lastTokens));
        messages.Inform(buf);
        wb.lastUsedColumn = lastTokens;
    }
    return true;
}

struct RoleLabel {
    Role role;
    std::string_view label;
};
constexpr RoleLabel kRoleLabels[] = {
    {kRoleDate, "date"},        {kRoleDate, "datetime"},   {kRoleDate, "timestamp"},
    {kRoleDate, "day"},         {kRoleTime, "time"},       {kRoleOpen, "open"},
    {kRoleHigh, "high"},        {kRoleLow, "low"},         {kRoleClose, "close"},
    {kRoleVol, "volume"},       {kRoleVol, "vol"},         {kRoleOi, "openint"},
    {kRoleOi, "open interest"}, {kRoleOi, "openinterest"}, {kRoleOi, "oi"},
    {kRoleClose, "adj close"},
};

// BrainMaker labels that name roles give them; a label line that names
// none keeps the fixed roles, as the files the writers produce bind.
void RolesFromLabels(Workbook& wb) {
    ColumnRoles named = kNoRoles;
    bool any = false;
    for (std::int32_t c = 1; c <= wb.lastUsedColumn && c < wb.data.Cols(); ++c) {
        const int role = RoleOfLabel(wb.data.Cell(0, c));
        if (role < 0 || named[role] >= 0) continue;
        named[role] = static_cast<std::int16_t>(c - 1);
        any = true;
    }
    if (any) wb.roles = named;
}

bool ReadTableBody(Workbook& wb, TextLines& lines, bool labelLine, const LoadRequest& request,
                   Messages& messages, const RowLoading& loading) {
    wb.lastUsedColumn = 0;
    std::int32_t r = labelLine ? -1 : 0;
    std::int32_t lastTokens = 0;
    // The writers' note on the columns that look ahead is neither the
    // labels nor a row.
    lines.SkipLineStarting(kLookAheadNoteStart);
    if (!ReadDataRows(wb, lines, request, messages, r, lastTokens, loading)) return false;
    wb.lastUsedColumn = lastTokens;
    if (labelLine && r < 1) {
        messages.Inform(kNoRowsTable);
        return false;
    }
    wb.roles[kRoleDate] = 0;
    wb.roles[kRoleClose] = 1;
    if (labelLine) RolesFromLabels(wb);
    return true;
}

// Runs a body on the request's file, or reports that it cannot be opened.
template <class Body>
bool WithRequestFile(const LoadRequest& request, Messages& messages, Body&& body) {
    std::FILE* f = OpenRegularFile(RequestPath(request));
    if (!f) {
        messages.Inform(kCannotOpenFile);
        return false;
    }
    FileCloser closer{f};
    struct stat st;
    if (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
        messages.Inform(kCannotOpenFile);
        return false;
    }
    TextLines lines(f);
    return body(lines);
}

// An allocation that fails ends the load with a message.
template <class Body> bool Guarded(Messages& messages, Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        messages.Inform(kOutOfMemory);
        return false;
    }
}

} // namespace

int RoleOfLabel(std::string_view label) {
    while (!label.empty() && (label.front() == ' ' || label.front() == '\t'))
        label.remove_prefix(1);
    while (!label.empty() && (label.back() == ' ' || label.back() == '\t'))
        label.remove_suffix(1);
    for (const RoleLabel& rl : kRoleLabels)
        if (EqualsIgnoringCase(label, rl.label)) return rl.role;
    return -1;
}

std::filesystem::path RequestPath(const LoadRequest& request) {
    if (request.directory.empty()) return request.fileName;
    return request.directory / request.fileName;
}

RowLoading RowLoading::ForMachine() {
    RowLoading loading;
    loading.threads = WorkerThreads();
    loading.parallelFrom = std::uint64_t{2} << 20;
    return loading;
}

bool ReadSynaptrixLines(Workbook& workbook, TextLines& lines, const LoadRequest& request,
                        Messages& messages, const RowLoading& loading) {
    return Guarded(messages,
                   [&] { return ReadSynaptrixBody(workbook, lines, request, messages, loading); });
}

bool ReadTableLines(Workbook& workbook, TextLines& lines, bool labelLine,
                    const LoadRequest& request, Messages& messages, const RowLoading& loading) {
    return Guarded(messages, [&] {
        return ReadTableBody(workbook, lines, labelLine, request, messages, loading);
    });
}

bool ReadSynaptrix(Workbook& workbook, const LoadRequest& request, Messages& messages) {
    Step(request, messages, "Loading Synaptrix data file.");
    return WithRequestFile(request, messages, [&](TextLines& lines) {
        return ReadSynaptrixLines(workbook, lines, request, messages);
    });
}

bool ReadBrainMaker(Workbook& workbook, const LoadRequest& request, Messages& messages) {
    Step(request, messages, "Loading BrainMaker data file.");
    return WithRequestFile(request, messages, [&](TextLines& lines) {
        return ReadTableLines(workbook, lines, true, request, messages);
    });
}

bool ReadAscii(Workbook& workbook, const LoadRequest& request, Messages& messages) {
    Step(request, messages, "Loading ASCII data file.");
    const bool ok = WithRequestFile(request, messages, [&](TextLines& lines) {
        return ReadTableLines(workbook, lines, false, request, messages);
    });
    if (ok) Step(request, messages, "OK - ASCII data file loaded.");
    return ok;
}

namespace {

// The keywords a Synaptrix header line starts with, by the characters the
// reader compares.
constexpr std::string_view kSynaptrixKeys[] = {"TITLE", "TYPE",  "COLUM", "DATE",
                                               "SERI",  "TARGE", "COMME", "LABE"};

bool HasDataLine(std::string_view head) {
    for (std::size_t pos = 0; pos < head.size();) {
        const std::size_t end = head.find('\n', pos);
        std::string_view line =
            head.substr(pos, end == std::string_view::npos ? head.npos : end - pos);
        const std::size_t a = line.find_first_not_of(" \t\r");
        if (a != std::string_view::npos && line.substr(a, 4) == "DATA") return true;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return false;
}

} // namespace

bool IsSynaptrixHead(std::string_view head) {
    if (head.size() >= 3 && head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    // A label line of upper-case names is no header: the DATA line that
    // ends a header must be there too (or the header runs past the bytes
    // looked at).
    if (head.size() < kDetectBytes && !HasDataLine(head)) return false;
    // The first line with text must be a keyword line with a value, and
    // the header must hold the DATA line that ends it or go on past here.
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t end = head.find('\n', pos);
        std::string_view line =
            head.substr(pos, end == std::string_view::npos ? head.npos : end - pos);
        pos = end == std::string_view::npos ? head.size() : end + 1;
        const std::size_t a = line.find_first_not_of(" \t\r");
        if (a == std::string_view::npos) continue;
        line = line.substr(a);
        for (std::string_view key : kSynaptrixKeys) {
            if (line.substr(0, key.size()) != key) continue;
            const std::size_t gap = line.find_first_of(" \t");
            return gap != std::string_view::npos &&
                   line.find_first_not_of(" \t\r", gap) != std::string_view::npos;
        }
        return false;
    }
    return false;
}

} // namespace tavo
