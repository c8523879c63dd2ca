/*
 * Turns a workbook's table into text and saves it. FormatFor settles the cell count, the missing
 * mark and whether date and time are combined; Preamble builds whatever precedes the rows;
 * ProduceRows cuts the rows into blocks, which ProduceBlocks formats, on several threads if
 * allowed, and hands in order to a sink. TextFileBytes collects the blocks in a string, while
 * WriteTextFile passes them to an AtomicFile and commits it only once everything has been
 * accepted. A false from the sink or a cancelled progress report stops production and travels back
 * up as false. Row 0 of the table holds the labels, so data rows run from 1 to rowCount - 1.
 */
#include "formats/TextWriter.h"

#include "formats/FileTypes.h"
#include "formats/SaveFile.h"
#include "formats/TextReaders.h"
#include "support/AtomicFile.h"
#include "support/Progress.h"
#include "support/WorkerThreads.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tavo {
namespace {

constexpr std::string_view kEol = "\r\n";

// Only A to Z are changed, whatever the locale; other bytes, such as those of UTF-8 letters, pass
// through as they are.
void AppendLower(std::string& out, std::string_view text) {
    for (char c : HeaderSafe(text))
        out.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
}

std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Leaves its last COMMENT line without a line end, so whatever the caller appends next has to
// begin with kEol.
void AppendHeader(std::string& out, const Workbook& wb, const WriteOptions& options, std::int32_t n,
                  bool combine) {
    const ColumnRoles& roles = wb.roles;
    char buf[256];
    const FileTypeInfo* own = FindFileType(wb.fileType);
    if (own && own->ownHeader) {
        // The file's own header, as read: its first six rows.
        for (std::int32_t r = 0; r < 6; ++r) {
            out.append(HeaderSafe(wb.header.Cell(r, 0)));
            out.push_back('\t');
            out.append(HeaderSafe(wb.header.Cell(r, 1)));
            out.append(kEol);
        }
    } else {
        // Header positions count from 1, with 0 for no date column, whereas roles count from 0,
        // with -1 for none.
        int date, target;
        long columns;
        if (combine) {
            columns = static_cast<long>(n) - 1;
            date = 1;
            // Joining date and time moves later columns one place left, so the index from 0
            // already equals the new position from 1. With date 0, time 1 and close 5, close was
            // the sixth column and becomes the fifth.
            target = roles[kRoleClose] >= 0 ? roles[kRoleClose] : 2;
        } else {
            columns = n;
            date = roles[kRoleDate] >= 0   ? roles[kRoleDate] + 1
                   : roles[kRoleTime] >= 0 ? roles[kRoleTime] + 1
                                           : 0;
            // Without a close column the target is the one after the date. With date at index 0
            // that gives DATE 1 and TARGET 2; with neither date nor time, DATE 0 and TARGET 1.
            target = roles[kRoleClose] >= 0 ? roles[kRoleClose] + 1 : date + 1;
        }
        out.append("TITLE\t").append(HeaderSafe(wb.title)).append(kEol);
        out.append("TYPE\tTIME").append(kEol);
        std::snprintf(buf, sizeof buf, "COLUMNS\t%ld", columns);
        out.append(buf).append(kEol);
        std::snprintf(buf, sizeof buf, "DATE\t%d", date);
        out.append(buf).append(kEol);
        std::snprintf(buf, sizeof buf, "TARGET\t%d", target);
        out.append(buf).append(kEol);
    }
    const FileTypeInfo* source = FindFileType(options.currentFileType);
    const std::string_view name = source ? source->commentName : std::string_view("ascii");
    const std::tm tm = options.time ? *options.time : LocalNow();
    // The name is a string_view and need not end in a null, hence the explicit length; tm_mon
    // counts from 0.
    std::snprintf(buf, sizeof buf, "COMMENT\tfrom %.*s file, %02d/%02d/%02d, %02d%02dhr",
                  static_cast<int>(name.size()), name.data(), tm.tm_mon + 1, tm.tm_mday, tm.tm_year,
                  tm.tm_hour, tm.tm_min);
    out.append(buf);
    if (combine)
        out.append(kEol).append("COMMENT\tthe date and time have been combined into 1 column");
}

// What every data row is written with.
struct RowFormat {
    std::int32_t n = 0;        // cells per row
    std::int32_t dateRole = 0; // the date column's index, where the combined cell ends in ':'
    char mark = '0';           // written for a missing value
    bool combine = false;
};

// Rows k0 .. k1-1 of the table, appended to out.
void AppendRows(std::string& out, const Workbook& wb, const RowFormat& f, std::int32_t k0,
                std::int32_t k1) {
    const std::int32_t n = f.n;
    for (std::int32_t k = k0; k < k1; ++k) {
        // Remembered so that a row found to be empty can be cut off again after its cells were
        // appended.
        const std::size_t start = out.size();
        std::int32_t missing = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const ShownCell shown = wb.data.ShowCell(k, j + 1);
            const std::string_view cell = shown.Text();
            if (IsMissing(cell)) {
                out.push_back(f.mark);
                ++missing;
            } else {
                out.append(cell);
            }
            // Each cell, the last included, is followed by a separator. The ':' in place of a tab
            // after the date makes it and the next cell read as one, so a date D and time T come
            // out as "D:T".
            out.push_back(f.combine && j == f.dateRole ? ':' : '\t');
        }
        // A row without values is dropped, not written as a line of marks. When combining, one
        // filled cell is not enough either: with n = 6, five missing cells drop the row. With n =
        // 0 the test 0 == 0 drops every row, so no blank lines appear.
        const bool isVoid = f.combine ? missing >= n - 1 : missing == n;
        if (isVoid)
            out.resize(start);
        else
            out.append(kEol);
    }
}

// The text before the data rows: the Synaptrix header and the label line.
std::string Preamble(const Workbook& wb, const WriteOptions& options, const RowFormat& f) {
    // The result can be empty: a type other than Synaptrix and BrainMaker gets no label line, and
    // without a look-ahead note nothing else is added.
    const std::int16_t type = options.outputType;
    std::string out;
    const std::string ahead = options.lookAheadNote ? LookAheadColumns(wb) : std::string();
    if (!ahead.empty() && type != kFileSynaptrix)
        out.append(kLookAheadNoteStart).append(ahead).append(kEol);
    if (type == kFileSynaptrix) AppendHeader(out, wb, options, f.n, f.combine);
    // The leading kEol closes the COMMENT line that AppendHeader left open; the LABEL step below
    // does the same for this one.
    if (!ahead.empty() && type == kFileSynaptrix)
        out.append(kEol).append("COMMENT\tcolumns that look ahead: ").append(ahead);
    if (type == kFileBrainMaker || type == kFileSynaptrix) {
        if (type == kFileSynaptrix) out.append(kEol).append("LABEL").append(kEol);
        for (std::int32_t j = 0; j < f.n; ++j) {
            AppendLower(out, wb.data.Cell(0, j + 1));
            // Uses the same separators as AppendRows, so that labels and cells stay aligned when
            // date and time are combined.
            out.push_back(f.combine && j == f.dateRole ? ':' : '\t');
        }
        out.append(kEol);
        if (type == kFileSynaptrix) out.append("DATA").append(kEol);
    }
    return out;
}

// May put a question to the user, so it has to run before output starts. The question comes only
// for Synaptrix output with both a date and a time column, and only if options.combine is unset.
RowFormat FormatFor(const Workbook& wb, const WriteOptions& options, Messages& messages) {
    RowFormat f;
    f.n = wb.lastUsedColumn > 0 ? wb.lastUsedColumn : 0;
    f.dateRole = wb.roles[kRoleDate];
    if (options.outputType == kFileSynaptrix) {
        if (wb.roles[kRoleDate] >= 0 && wb.roles[kRoleTime] >= 0)
            f.combine = options.combine
                            ? *options.combine
                            : messages.Ask(kCombineQuestion, Buttons::YesNo) == Answer::Yes;
        f.mark = '?';
    }
    return f;
}

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Rows per block of about kBlockBytes, from a sample of the table's rows.
std::int32_t RowsPerBlock(const Workbook& wb, const RowFormat& f) {
    const std::int32_t rows = wb.rowCount;
    // Large tables are sampled at about a thousand evenly spaced rows: 100000 rows give a step of
    // 97 and 1031 samples.
    const std::int32_t step = rows > 4096 ? rows / 1024 : 1;
    std::size_t bytes = 0, sampled = 0;
    for (std::int32_t r = 1; r < rows; r += step, ++sampled)
        for (std::int32_t c = 1; c <= f.n; ++c)
            bytes += wb.data.ShowCell(r, c).Text().size() + 1;
    // Each cell was counted with its separator; the 2 is for the line end. Eight cells of 7
    // characters make 64 + 2 = 66 bytes, hence 1048576 / 66 = 15887 rows per block. Being at least
    // 2, perRow is a valid divisor even for a table without columns.
    const std::size_t perRow = sampled ? bytes / sampled + 2 : 2;
    const std::size_t n = kBlockBytes / perRow;
    return n < 64 ? 64 : (n > (1u << 24) ? (1 << 24) : static_cast<std::int32_t>(n));
}

// Produces the data rows in blocks, in order, to sink (false: stop). Blocks
// are formatted several at a time on worker threads while the blocks of
// the round before go to the sink; one thread formats them in turn.
template <class Sink>
bool ProduceRows(const Workbook& wb, const RowFormat& f, const WriteOptions& options,
                 unsigned threads, Sink&& sink) {
    const std::int32_t rows = wb.rowCount;
    // With only the label row there is nothing to write, which counts as success.
    if (rows <= 1) return true;
    const std::int32_t per = RowsPerBlock(wb, f);
    // The blocks: rows k0 .. k1-1 each, over every data row or the ranges
    // asked for.
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    const std::vector<RowRange> all = {RowRange{1, rows - 1}};
    for (const RowRange& range : options.rows ? *options.rows : all) {
        // Ranges include their last row, while spans exclude their end. Clamping to 1 .. rows - 1
        // keeps the label row out, and a range outside the table yields no span. Ranges are
        // written in the order given, without merging overlaps.
        const std::int32_t end = std::min(range.last, rows - 1) + 1;
        // The sum is taken in 64 bits because k0 + per could overflow 32 bits near the end of a
        // huge table. With 151 rows and per = 64, the spans are 1-65, 65-129 and 129-151.
        for (std::int32_t k0 = std::max(range.first, 1); k0 < end;
             k0 = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{k0} + per, end)))
            spans.emplace_back(k0, std::min<std::int64_t>(std::int64_t{k0} + per, end));
    }
    return ProduceBlocks(
        spans.size(), threads,
        [&](std::size_t b, std::string& out) {
            // May run on several threads at once: it only reads the workbook, which must not
            // change meanwhile, and writes to the string it was given.
            AppendRows(out, wb, f, spans[b].first, spans[b].second);
        },
        sink);
}

} // namespace

// The sink is called on the calling thread, in block order, but format may run for different
// blocks at the same time and must allow that. Returns false if the sink refuses or progress is
// cancelled; an exception from format reaches the caller.
bool ProduceBlocks(std::size_t blocks, unsigned threads,
                   const std::function<void(std::size_t, std::string&)>& format,
                   const std::function<bool(std::string_view)>& sink) {
    if (blocks == 0) return true;
    const auto serial = [&] {
        std::string out;
        out.reserve(kBlockBytes + kBlockBytes / 4);
        for (std::size_t b = 0; b < blocks; ++b) {
            out.clear();
            format(b, out);
            if (!ReportProgress(b, blocks) || !sink(std::string_view(out))) return false;
        }
        return true;
    };
    if (threads <= 1 || blocks == 1) return serial();

    // The workers take the blocks in order, each into the next free slot of
    // a ring, while this thread gives the finished ones to the sink in
    // order: no worker waits for the others, only for a free slot, and the
    // ring bounds the memory held. Each block is made in a string of its
    // worker's own and only then put in its slot: the slots lie side by
    // side, and threads appending to neighbours would fight over their
    // cache lines.
    const std::size_t workers = std::min<std::size_t>(threads, blocks);
    // Block b uses slot b % ring. At most ring blocks are between taken and written, so no two of
    // them share a slot. With 4 workers and 100 blocks the ring is 8, and block 8 waits until
    // block 0 is written.
    const std::size_t ring = std::min<std::size_t>(2 * workers, blocks);
    std::vector<std::string> slots(ring);
    std::vector<char> ready(ring, 0);
    std::mutex lock;
    std::condition_variable made, freed;
    // Both counters, the slots' ready flags, stop and failure are shared under lock. Only the
    // calling thread changes written, so it may read that one without the lock.
    std::size_t taken = 0, written = 0;
    bool stop = false;
    std::exception_ptr failure;
    const auto work = [&] {
        for (;;) {
            std::size_t b;
            std::string out;
            {
                std::unique_lock<std::mutex> hold(lock);
                freed.wait(hold, [&] { return stop || taken >= blocks || taken < written + ring; });
                if (stop || taken >= blocks) return;
                b = taken++;
                // Picks up the buffer the sink has finished with, so its memory is reused; it
                // still holds old text and must be cleared.
                out.swap(slots[b % ring]);
            }
            out.clear();
            if (out.capacity() == 0) out.reserve(kBlockBytes + kBlockBytes / 4);
            try {
                format(b, out);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(lock);
                // Only the first exception is kept. The calling thread may be waiting on made and
                // the other workers on freed, so both are woken.
                if (!failure) failure = std::current_exception();
                stop = true;
                made.notify_all();
                freed.notify_all();
                return;
            }
            const std::lock_guard<std::mutex> hold(lock);
            slots[b % ring].swap(out);
            ready[b % ring] = 1;
            made.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers);
    try {
        for (std::size_t t = 0; t < workers; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: the ones there share the work.
    }
    // With no thread started, nobody would fill the slots and the loop below would wait forever.
    if (pool.empty()) return serial();
    // Workers waiting for a slot leave at once, and a busy one finishes its current block first.
    // Every path out after this point has to join them, since destroying a joinable thread ends
    // the program.
    const auto finish = [&] {
        {
            const std::lock_guard<std::mutex> hold(lock);
            stop = true;
        }
        freed.notify_all();
        for (std::thread& t : pool)
            t.join();
    };
    bool ok = true;
    try {
        while (ok && written < blocks) {
            std::string text;
            {
                std::unique_lock<std::mutex> hold(lock);
                made.wait(hold, [&] { return failure || ready[written % ring]; });
                if (failure) break;
                text.swap(slots[written % ring]);
                ready[written % ring] = 0;
            }
            // Runs without the lock, so a slow sink does not keep workers from taking or
            // delivering blocks.
            ok = ReportProgress(written, blocks) && sink(std::string_view(text));
            {
                const std::lock_guard<std::mutex> hold(lock);
                // The buffer goes back before written advances, because that step is what allows a
                // worker to take the slot again.
                slots[written % ring].swap(text);
                ++written;
            }
            freed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // The workers have been joined, so failure can be read without the lock. It takes precedence
    // over a false from the sink.
    if (failure) std::rethrow_exception(failure);
    return ok;
}

std::string TextFileBytes(const Workbook& wb, const WriteOptions& options, Messages& messages) {
    const RowFormat f = FormatFor(wb, options, messages);
    std::string out = Preamble(wb, options, f);
    ProduceRows(wb, f, options, 1, [&](std::string_view block) {
        out.append(block);
        return true;
    });
    return out;
}

bool ProduceTextFile(const Workbook& workbook, const WriteOptions& options, Messages& messages,
                     const std::function<bool(std::string_view)>& sink) {
    // The question (if any) comes before anything is written.
    const RowFormat f = FormatFor(workbook, options, messages);
    // The sink is called with the preamble even if that is empty, so it gets at least one call; if
    // it refuses, no rows are formatted.
    return sink(Preamble(workbook, options, f)) &&
           ProduceRows(workbook, f, options, WorkerThreads(), sink);
}

bool WriteTextFile(const Workbook& workbook, const WriteOptions& options,
                   const std::filesystem::path& path, Messages& messages) {
    WaitScope wait(messages);
    // A target that exists but may not be written is refused as before,
    // even though the rename beside it could replace it.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        messages.Inform(SaveFailureMessage(path, UnwritableError()));
        return false;
    }
    std::string error;
    bool written = false;
    try {
        AtomicFile file;
        bool opened = false;
        written = ProduceTextFile(workbook, options, messages,
                                  [&](std::string_view block) {
                                      // Opened at the first block, so after any question. Since
                                      // the preamble counts as a block even when empty, a table
                                      // without rows still opens the file before Commit.
                                      if (!opened && !(opened = file.Open(path, &error)))
                                          return false;
                                      return file.Write(block, &error);
                                  }) &&
                  file.Commit(&error);
    } catch (const std::bad_alloc&) {
        messages.Inform("Not enough memory to write the file.  The file was not saved.");
        return false;
    }
    if (written) return true;
    // Cancelled: the earlier file stays, and there is nothing to say.
    if (ProgressCancelled()) return false;
    messages.Inform(SaveFailureMessage(path, error));
    return false;
}

// Sets currentFileType only when the workbook's type can be written; otherwise it stays as it was
// and the user is told to select a type.
std::optional<SavePlan> PlanSave(const Workbook& workbook, std::int16_t& currentFileType,
                                 Messages& messages) {
    if (!IsWritableType(workbook.fileType)) {
        messages.Inform(kSelectSaveType);
        messages.Beep();
        return std::nullopt;
    }
    currentFileType = workbook.fileType;
    return PlanSaveAs(workbook.fileType);
}

// For an unknown type, filter and directory keep their defaults.
SavePlan PlanSaveAs(std::int16_t outputType) {
    const FileTypeInfo* t = FindFileType(outputType);
    SavePlan plan;
    plan.outputType = outputType;
    if (t) {
        plan.filter = t->saveFilter;
        plan.directory = t->directory;
    }
    return plan;
}

// Gives a list separated by commas, each entry being the column's letters and, if it has one, its
// label: "  Lead 1 " adds " (Lead 1)". Empty if no column looks ahead.
std::string LookAheadColumns(const Workbook& workbook) {
    std::string out;
    for (std::int32_t c = 1; c <= workbook.lastUsedColumn; ++c)
        if (workbook.data.ColumnLooksAhead(c)) {
            if (!out.empty()) out += ", ";
            out += ColumnLetters(c);
            std::string_view label = workbook.data.Cell(0, c);
            while (!label.empty() && label.back() == ' ')
                label.remove_suffix(1);
            while (!label.empty() && label.front() == ' ')
                label.remove_prefix(1);
            if (!label.empty()) out += " (" + HeaderSafe(label) + ")";
        }
    return out;
}

// Searches upwards from the end for a filled date cell. Without a usable date column, or if no row
// has a date, the last row is returned; a table with only its label row gives 0.
std::int32_t LastDatedRow(const Workbook& workbook) {
    const std::int32_t last = workbook.rowCount - 1;
    const std::int32_t date = workbook.roles[kRoleDate] + 1;
    if (date < 1 || date > workbook.lastUsedColumn) return last;
    for (std::int32_t r = last; r >= 1; --r)
        if (!IsMissing(workbook.data.ShowCell(r, date).Text())) return r;
    return last;
}

// Replaces each tab, CR and LF by one space, because in a header line these would start a new
// field or line. The length stays the same, so a CR LF pair becomes two spaces.
std::string HeaderSafe(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return out;
}

// Makes the name a single path component: "a/b" becomes "a_b", and "." or ".." becomes empty. The
// cast to unsigned keeps bytes from 0x80 up, as in UTF-8 names, from comparing as negative and
// being replaced.
std::string SuggestedSaveName(const Workbook& workbook) {
    std::string name = workbook.fileName;
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name == "." || name == "..") name.clear();
    return name;
}

} // namespace tavo
