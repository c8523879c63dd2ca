#include "workbook/CellColumn.h"

#include "support/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>

namespace tavo {

// The numbers of a run of rows and their format; the texts made of them
// once asked for (under the lock, so that readers on several threads make
// them once).
struct CellColumn::Numbers {
    std::vector<float, BlockAllocator<float>> values;
    int decimals = 4;
    int width = 8;
    std::mutex lock;
    std::atomic<bool> shown{false};
    std::unique_ptr<CellColumn> texts;
    // Each value is what its text reads back as (numbers taken from texts
    // that their format gives back exactly): a series read copies them.
    bool exact = false;
};

namespace {

// Rows a worker thread takes at a time when texts or values of a whole
// column are worked out.
constexpr std::int32_t kRowsPerTask = std::int32_t{1} << 16;

int LengthBytes(std::size_t len) {
    int n = 1;
    while (len >= 0x80) {
        len >>= 7;
        ++n;
    }
    return n;
}

} // namespace

CellColumn::CellColumn() = default;
CellColumn::~CellColumn() = default;
CellColumn::CellColumn(CellColumn&&) noexcept = default;
CellColumn& CellColumn::operator=(CellColumn&&) noexcept = default;

CellColumn::CellColumn(std::int32_t rows, std::uint32_t pageLimit)
    : size_(rows), pageLimit_(pageLimit < 1 ? 1 : (pageLimit > kMaxPages ? kMaxPages : pageLimit)) {
}

ShownCell CellColumn::ShowNumber(std::int32_t row) const {
    const Numbers& num = *numbers_;
    if (num.shown.load(std::memory_order_acquire))
        return ShownCell(num.texts->Get(row - numFirst_));
    ShownCell cell;
    cell.size_ = static_cast<std::uint32_t>(
        FormatResultValue(cell.chars_, num.values[static_cast<std::size_t>(row - numFirst_)],
                          num.decimals, num.width));
    return cell;
}

CellColumn CellColumn::NumberTexts() const {
    const Numbers& num = *numbers_;
    const std::int32_t n = numCount_;
    const std::size_t tasks = static_cast<std::size_t>((n + kRowsPerTask - 1) / kRowsPerTask);
    std::vector<CellColumn> parts(tasks);
    RunParallel(tasks, tasks > 1 ? WorkerThreads() : 1, [&](std::size_t t) {
        const std::int32_t r0 = static_cast<std::int32_t>(t) * kRowsPerTask;
        const std::int32_t r1 = std::min(n, r0 + kRowsPerTask);
        CellColumn part(r1 - r0);
        part.ReserveText(static_cast<std::size_t>(r1 - r0) *
                         static_cast<std::size_t>(std::max(num.width, 10) + 1));
        char buf[kMaxResultChars];
        for (std::int32_t r = r0; r < r1; ++r) {
            const int len = FormatResultValue(buf, num.values[static_cast<std::size_t>(r)],
                                              num.decimals, num.width);
            part.Set(r - r0, std::string_view(buf, static_cast<std::size_t>(len)));
        }
        parts[t] = std::move(part);
    });
    CellColumn texts(n);
    texts.ReserveRows(n);
    for (std::size_t t = 0; t < tasks; ++t)
        texts.AdoptRows(static_cast<std::int32_t>(t) * kRowsPerTask, std::move(parts[t]));
    return texts;
}

std::string_view CellColumn::NumberText(std::int32_t row) const {
    Numbers& num = *numbers_;
    if (!num.shown.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> hold(num.lock);
        if (!num.shown.load(std::memory_order_relaxed)) {
            try {
                num.texts = std::make_unique<CellColumn>(NumberTexts());
            } catch (const std::bad_alloc&) {
                // No room for the texts: this one alone, valid until the
                // thread's next such text.
                thread_local char buf[kMaxResultChars];
                const int len =
                    FormatResultValue(buf, num.values[static_cast<std::size_t>(row - numFirst_)],
                                      num.decimals, num.width);
                return {buf, static_cast<std::size_t>(len)};
            }
            num.shown.store(true, std::memory_order_release);
        }
    }
    return num.texts->Get(row - numFirst_);
}

void CellColumn::DropNumbers() {
    numbers_.reset();
    numFirst_ = numCount_ = 0;
}

void CellColumn::DropSeriesNow() noexcept {
    decltype(series_)().swap(series_);
    seriesReady_ = false;
}

void CellColumn::Flatten() {
    if (!numbers_) return;
    CellColumn texts = numbers_->shown.load(std::memory_order_acquire) ? std::move(*numbers_->texts)
                                                                       : NumberTexts();
    const std::int32_t first = numFirst_;
    // Out of the way first, so that storing the texts does not come back
    // here; put back when storing them fails (the rows already stored then
    // hold the same texts).
    std::unique_ptr<Numbers> numbers = std::move(numbers_);
    const std::int32_t count = numCount_;
    numFirst_ = numCount_ = 0;
    try {
        AdoptRows(first, std::move(texts));
    } catch (...) {
        numbers_ = std::move(numbers);
        numbers_->shown.store(false, std::memory_order_relaxed);
        numbers_->texts.reset();
        numFirst_ = first;
        numCount_ = count;
        throw;
    }
}

void CellColumn::SetNumbers(std::int32_t first, const float* values, std::int32_t count,
                            int decimals, int width) {
    if (first < 0 || first >= size_) return;
    count = std::min(count, size_ - first);
    if (count <= 0) return;
    auto numbers = std::make_unique<Numbers>();
    numbers->values.assign(values, values + count);
    numbers->decimals = decimals;
    numbers->width = width;
    // Numbers of rows the new ones do not cover keep their texts.
    if (numCount_ && (first > numFirst_ || first + count < numFirst_ + numCount_)) Flatten();
    DropNumbers();
    DropSeries();
    const std::size_t r0 = static_cast<std::size_t>(first);
    const std::size_t r1 = r0 + static_cast<std::size_t>(count);
    if (refs_.size() <= r1) {
        if (r0 < refs_.size()) ReleaseRefsFrom(r0);
    } else {
        for (std::size_t r = r0; r < r1; ++r) {
            if (refs_[r] == kNone) continue;
            const std::uint32_t size = StoredSize(refs_[r]);
            liveBytes_ -= size;
            garbageBytes_ += size;
            refs_[r] = kNone;
        }
    }
    numbers_ = std::move(numbers);
    numFirst_ = first;
    numCount_ = count;
    if (liveBytes_ == 0) {
        pages_.clear();
        garbageBytes_ = 0;
    } else if (garbageBytes_ > liveBytes_ && garbageBytes_ > (4u << 20)) {
        TryCompact();
    }
}

float CellColumn::SeriesValue(std::int32_t row) const {
    if (!InNumbers(row)) return SeriesTextToFloat(StoredText(row));
    const Numbers& num = *numbers_;
    if (num.exact) return num.values[static_cast<std::size_t>(row - numFirst_)];
    if (num.shown.load(std::memory_order_acquire))
        return SeriesTextToFloat(num.texts->Get(row - numFirst_));
    // As the text would read back: rounded to the decimals shown.
    char buf[kMaxResultChars];
    const int len = FormatResultValue(buf, num.values[static_cast<std::size_t>(row - numFirst_)],
                                      num.decimals, num.width);
    return SeriesTextToFloat(std::string_view(buf, static_cast<std::size_t>(len)));
}

void CellColumn::ReadSeries(std::int32_t first, std::int32_t n, float* out) {
    if (n <= 0) return;
    if (!seriesReady_) {
        const std::int32_t rows = size_ > 1 ? size_ - 1 : 0;
        try {
            series_.resize(static_cast<std::size_t>(rows));
        } catch (const std::bad_alloc&) {
            // Nothing kept: this read alone.
            DropSeriesNow();
            for (std::int32_t i = 0; i < n; ++i)
                out[i] = SeriesValue(first + i);
            return;
        }
        const std::size_t tasks =
            static_cast<std::size_t>((rows + kRowsPerTask - 1) / kRowsPerTask);
        RunParallel(tasks, tasks > 1 ? WorkerThreads() : 1, [&](std::size_t t) {
            const std::int32_t r0 = static_cast<std::int32_t>(t) * kRowsPerTask;
            const std::int32_t r1 = std::min(rows, r0 + kRowsPerTask);
            for (std::int32_t r = r0; r < r1; ++r)
                series_[static_cast<std::size_t>(r)] = SeriesValue(r + 1);
        });
        seriesReady_ = true;
    }
    std::memcpy(out, series_.data() + (first - 1), static_cast<std::size_t>(n) * sizeof(float));
}

std::uint32_t CellColumn::StoredSize(std::uint32_t ref) const {
    std::string_view t = Decode(ref);
    return static_cast<std::uint32_t>(LengthBytes(t.size()) + t.size());
}

std::uint32_t CellColumn::AppendTo(std::vector<Page>& pages, std::string_view text,
                                   std::uint32_t pageLimit) {
    const std::size_t len = text.size();
    const std::size_t need = (len < 0x80 ? 1 : static_cast<std::size_t>(LengthBytes(len))) + len;
    if (pages.empty() || pages.back().capacity - pages.back().used < need) {
        if (need > 0xFFFFFFF0u || pages.size() >= pageLimit) throw std::bad_alloc();
        std::uint32_t size = pages.empty() ? kFirstPageSize : pages.back().capacity * 2;
        if (size > kPageSize) size = kPageSize;
        while (size < need && size < kPageSize)
            size *= 2;
        pages.reserve(pages.size() + 1);
        Page page;
        page.capacity = need > size ? static_cast<std::uint32_t>(need) : size;
        page.bytes.reset(static_cast<char*>(AllocateBlock(page.capacity)));
        pages.push_back(std::move(page));
    }
    Page& page = pages.back();
    const std::uint32_t offset = page.used;
    unsigned char* p = reinterpret_cast<unsigned char*>(page.bytes.get()) + offset;
    std::size_t rest = len;
    while (rest >= 0x80) {
        *p++ = static_cast<unsigned char>((rest & 0x7F) | 0x80);
        rest >>= 7;
    }
    *p++ = static_cast<unsigned char>(rest);
    if (len) std::memcpy(p, text.data(), len);
    page.used += static_cast<std::uint32_t>(need);
    return (static_cast<std::uint32_t>(pages.size() - 1) << kOffsetBits) | offset;
}

void CellColumn::MakeRoom(std::size_t need) {
    if (pages_.size() < pageLimit_) return;
    // Compacting copies every live text: only worth it when it gives back
    // a good part of the pages. Otherwise every later write would copy the
    // whole column again for next to nothing.
    std::uint64_t held = 0;
    for (const Page& page : pages_)
        held += page.capacity;
    if (garbageBytes_ < held / 4) throw std::bad_alloc();
    Compact();
    const bool fits = !pages_.empty() && pages_.back().capacity - pages_.back().used >= need;
    if (!fits && pages_.size() >= pageLimit_) throw std::bad_alloc();
}

std::uint32_t CellColumn::Append(std::string_view text) {
    const std::size_t len = text.size();
    const std::size_t need = (len < 0x80 ? 1 : static_cast<std::size_t>(LengthBytes(len))) + len;
    if (pages_.empty() || pages_.back().capacity - pages_.back().used < need) MakeRoom(need);
    const std::uint32_t ref = AppendTo(pages_, text, pageLimit_);
    liveBytes_ += need;
    return ref;
}

void CellColumn::Set(std::int32_t row, std::string_view text) {
    if (InNumbers(row)) Flatten();
    if (row > 0) DropSeries();
    const std::size_t r = static_cast<std::size_t>(row);
    if (r >= refs_.size()) {
        if (text.empty()) return;
        // The text first: a full store then changes nothing at all.
        const std::uint32_t ref = Append(text);
        if (r >= refs_.capacity()) {
            // Grow by half again at least, so that a column filled row by
            // row is copied a logarithmic number of times.
            std::size_t want = std::max(r + 1, refs_.capacity() + refs_.capacity() / 2);
            // When the column's own size leaves room enough, stop there:
            // a table sized up front ends without spare capacity.
            const std::size_t rows = static_cast<std::size_t>(size_);
            if (rows < want && rows >= r + 1 + (r + 1) / 4) want = rows;
            try {
                refs_.reserve(want);
            } catch (const std::bad_alloc&) {
                const std::uint32_t size = StoredSize(ref);
                liveBytes_ -= size;
                garbageBytes_ += size;
                throw;
            }
        }
        // Room was reserved above: neither of these allocates.
        if (r == refs_.size()) {
            refs_.push_back(ref); // the next row of a column filled in order
        } else {
            refs_.resize(r + 1, kNone);
            refs_[r] = ref;
        }
        return;
    }
    Replace(r, text);
}

void CellColumn::Replace(std::size_t r, std::string_view text) {
    const std::uint32_t old = refs_[r];
    if (old != kNone) {
        // Overwrite in place when the new text fits and its length prefix
        // keeps its size: the common case of a value replaced by a value.
        Page& page = pages_[old >> kOffsetBits];
        unsigned char* p =
            reinterpret_cast<unsigned char*>(page.bytes.get()) + (old & (kPageSize - 1));
        std::string_view was = Decode(old);
        if (was.size() < 0x80 && text.size() <= was.size() && !text.empty()) {
            *p = static_cast<unsigned char>(text.size());
            std::memcpy(p + 1, text.data(), text.size());
            const std::size_t freed = was.size() - text.size();
            liveBytes_ -= freed;
            garbageBytes_ += freed;
            return;
        }
    }
    // The new text is stored before the old one is let go, so that a
    // write that fails keeps the old text. Storing may compact, which
    // moves every reference: the row's is read again afterwards.
    const std::uint32_t fresh = text.empty() ? kNone : Append(text);
    if (refs_[r] != kNone) {
        const std::uint32_t size = StoredSize(refs_[r]);
        liveBytes_ -= size;
        garbageBytes_ += size;
    }
    refs_[r] = fresh;
    if (garbageBytes_ > liveBytes_ && garbageBytes_ > (4u << 20)) TryCompact();
}

void CellColumn::Compact() {
    // The new pages and references are built beside the old ones and only
    // then swapped in: a failed allocation part way leaves no reference to
    // a page that is gone.
    std::vector<Page> pages;
    decltype(refs_) refs;
    refs.reserve(refs_.size());
    std::uint64_t live = 0;
    for (const std::uint32_t ref : refs_) {
        if (ref == kNone) {
            refs.push_back(kNone);
            continue;
        }
        const std::string_view text = Decode(pages_, ref);
        refs.push_back(AppendTo(pages, text, pageLimit_));
        live += static_cast<std::uint64_t>(LengthBytes(text.size())) + text.size();
    }
    pages_.swap(pages);
    refs_.swap(refs);
    liveBytes_ = live;
    garbageBytes_ = 0;
}

void CellColumn::TryCompact() noexcept {
    try {
        Compact();
    } catch (const std::bad_alloc&) {
        // Nothing is lost: the garbage stays until a later try.
    }
}

void CellColumn::ReleaseRefsFrom(std::size_t n) {
    for (std::size_t r = n; r < refs_.size(); ++r) {
        if (refs_[r] != kNone) {
            const std::uint32_t size = StoredSize(refs_[r]);
            liveBytes_ -= size;
            garbageBytes_ += size;
        }
    }
    if (n >= refs_.size()) return;
    if (n < refs_.capacity() / 4 * 3 && refs_.capacity() > 65536) {
        // Give back the spare room of a column cut short.
        decltype(refs_) trimmed;
        trimmed.reserve(n);
        trimmed.assign(refs_.begin(), refs_.begin() + static_cast<std::ptrdiff_t>(n));
        refs_.swap(trimmed);
    } else {
        refs_.resize(n);
    }
}

void CellColumn::Resize(std::int32_t rows) {
    if (rows != size_) DropSeries();
    if (numCount_ && rows < numFirst_ + numCount_) {
        if (rows <= numFirst_) {
            DropNumbers();
        } else {
            numCount_ = rows - numFirst_;
            numbers_->values.resize(static_cast<std::size_t>(numCount_));
            if (numbers_->shown.load(std::memory_order_relaxed)) numbers_->texts->Resize(numCount_);
        }
    }
    size_ = rows;
    // Growing only moves the end: references follow the texts written.
    if (static_cast<std::size_t>(rows) >= refs_.size()) return;
    ReleaseRefsFrom(static_cast<std::size_t>(rows));
    if (liveBytes_ == 0) {
        pages_.clear();
        garbageBytes_ = 0;
    } else if (garbageBytes_ > liveBytes_ && garbageBytes_ > (4u << 20)) {
        TryCompact();
    }
}

void CellColumn::InsertRow(std::int32_t before) {
    // Numbers move down with their rows; a row inside them is a text.
    if (numCount_ && before > numFirst_ && before < numFirst_ + numCount_) Flatten();
    if (numCount_ && before <= numFirst_) ++numFirst_;
    DropSeries();
    if (static_cast<std::size_t>(before) < refs_.size())
        refs_.insert(refs_.begin() + before, kNone);
    ++size_;
}

void CellColumn::RemoveRow(std::int32_t row) {
    DropSeries();
    if (numCount_ && row < numFirst_) {
        --numFirst_;
    } else if (InNumbers(row)) {
        const std::int32_t i = row - numFirst_;
        Numbers& num = *numbers_;
        num.values.erase(num.values.begin() + i);
        if (num.shown.load(std::memory_order_relaxed)) num.texts->RemoveRow(i);
        if (--numCount_ == 0) DropNumbers();
    }
    --size_;
    const std::size_t r = static_cast<std::size_t>(row);
    if (r >= refs_.size()) return;
    if (refs_[r] != kNone) {
        const std::uint32_t size = StoredSize(refs_[r]);
        liveBytes_ -= size;
        garbageBytes_ += size;
    }
    refs_.erase(refs_.begin() + row);
}

CellColumn CellColumn::Clone() const {
    CellColumn copy;
    copy.size_ = size_;
    copy.refs_ = refs_;
    copy.pages_.reserve(pages_.size());
    for (const Page& p : pages_) {
        // Only the bytes in use: a copy kept for undo holds no spare room
        // (a full page simply takes no more texts).
        Page page;
        page.capacity = p.used ? p.used : 1;
        page.used = p.used;
        page.bytes.reset(static_cast<char*>(AllocateBlock(page.capacity)));
        if (p.used) std::memcpy(page.bytes.get(), p.bytes.get(), p.used);
        copy.pages_.push_back(std::move(page));
    }
    copy.liveBytes_ = liveBytes_;
    copy.looksAhead_ = looksAhead_;
    copy.lookAheadRows_ = lookAheadRows_;
    copy.garbageBytes_ = garbageBytes_;
    if (numbers_) {
        // The numbers alone: their texts are made again when asked for.
        auto numbers = std::make_unique<Numbers>();
        numbers->values = numbers_->values;
        numbers->decimals = numbers_->decimals;
        numbers->width = numbers_->width;
        numbers->exact = numbers_->exact;
        copy.numbers_ = std::move(numbers);
        copy.numFirst_ = numFirst_;
        copy.numCount_ = numCount_;
    }
    return copy;
}

void CellColumn::Clear() {
    size_ = 0;
    looksAhead_ = false;
    lookAheadRows_ = 0;
    refs_.clear();
    refs_.shrink_to_fit();
    pages_.clear();
    liveBytes_ = garbageBytes_ = 0;
    DropNumbers();
    DropSeriesNow();
}

void CellColumn::ReserveText(std::size_t bytes) {
    if (!pages_.empty()) return;
    Page page;
    page.capacity =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(bytes, kFirstPageSize, kPageSize));
    page.bytes.reset(static_cast<char*>(AllocateBlock(page.capacity)));
    pages_.push_back(std::move(page));
}

void CellColumn::TrimText() noexcept {
    if (pages_.empty()) return;
    Page& page = pages_.back();
    // Small pages stay as they are: a column holds a limited number of
    // pages, and the room left in one may still take a later text.
    if (page.capacity < (std::uint32_t{64} << 10) || page.capacity - page.used < 4096) return;
    std::size_t held = page.capacity;
    char* bytes =
        static_cast<char*>(ShrinkBlock(page.bytes.get(), held, page.used ? page.used : 1));
    if (bytes != page.bytes.get()) {
        static_cast<void>(page.bytes.release()); // realloc took it
        page.bytes.reset(bytes);
    }
    page.capacity = static_cast<std::uint32_t>(held);
}

void CellColumn::ReserveRows(std::int32_t rows) {
    if (rows > 0 && static_cast<std::size_t>(rows) > refs_.capacity())
        refs_.reserve(static_cast<std::size_t>(rows));
}

bool CellColumn::AdoptNumbers(std::int32_t at, CellColumn& part) {
    Numbers& theirs = *part.numbers_;
    const std::size_t count = theirs.values.size();
    if (part.numFirst_ != 0 || !part.refs_.empty() || static_cast<std::size_t>(at) < refs_.size())
        return false;
    if (!numbers_) {
        // The first block of a number column: room for the rows the table
        // expects, which the texts' references no longer need.
        const std::size_t expect = std::max(refs_.capacity(), static_cast<std::size_t>(at) + count);
        theirs.values.reserve(expect - static_cast<std::size_t>(at));
        if (refs_.capacity() > refs_.size() + 65536) {
            decltype(refs_) trimmed(refs_.begin(), refs_.end());
            refs_.swap(trimmed);
        }
        numbers_ = std::move(part.numbers_);
        numFirst_ = at;
        numCount_ = static_cast<std::int32_t>(count);
        return true;
    }
    Numbers& mine = *numbers_;
    if (numFirst_ + numCount_ != at || mine.decimals != theirs.decimals ||
        mine.width != theirs.width || mine.exact != theirs.exact ||
        mine.shown.load(std::memory_order_relaxed))
        return false;
    mine.values.insert(mine.values.end(), theirs.values.begin(), theirs.values.end());
    numCount_ += static_cast<std::int32_t>(count);
    return true;
}

void CellColumn::TryNumbers() noexcept {
    if (numbers_ || size_ <= 0 || static_cast<std::size_t>(size_) != refs_.size()) return;
    // Whole numbers only: telling whether a decimal text is what its float
    // prints as costs more than reading the file.
    float first = 0;
    if (!WholeNumber(StoredText(0), first)) return;
    std::unique_ptr<Numbers> numbers;
    try {
        numbers = std::make_unique<Numbers>();
        numbers->values.resize(static_cast<std::size_t>(size_));
    } catch (const std::bad_alloc&) {
        return; // the texts stay
    }
    numbers->decimals = 0;
    numbers->width = 0;
    numbers->exact = true;
    for (std::int32_t r = 0; r < size_; ++r) {
        // At most seven digits, no sign but '-' and no leading zero: a
        // float exactly, printed as the text itself.
        if (!WholeNumber(StoredText(r), numbers->values[static_cast<std::size_t>(r)])) return;
    }
    decltype(refs_)().swap(refs_);
    pages_.clear();
    liveBytes_ = garbageBytes_ = 0;
    DropSeries();
    numbers_ = std::move(numbers);
    numFirst_ = 0;
    numCount_ = size_;
}

void CellColumn::TakeWholeNumbers(std::vector<float, BlockAllocator<float>>&& values) {
    if (values.empty()) return;
    auto numbers = std::make_unique<Numbers>();
    numbers->values = std::move(values);
    numbers->decimals = 0;
    numbers->width = 0;
    numbers->exact = true;
    Clear();
    numCount_ = size_ = static_cast<std::int32_t>(numbers->values.size());
    numFirst_ = 0;
    numbers_ = std::move(numbers);
}

void CellColumn::AdoptRows(std::int32_t at, CellColumn&& part) {
    if (part.numbers_ && AdoptNumbers(at, part)) {
        DropSeries();
        part.Clear();
        return;
    }
    part.Flatten();
    const auto end = static_cast<std::int64_t>(at) + static_cast<std::int64_t>(part.refs_.size());
    if (numCount_ && at < numFirst_ + numCount_ && end > numFirst_) Flatten();
    if (!part.refs_.empty()) DropSeries();
    const std::size_t first = static_cast<std::size_t>(at);
    const std::size_t n = part.refs_.size();
    if (n == 0) {
        part.Clear();
        return;
    }
    // Parts read apart leave their pages part-filled: packed, the column
    // may have room for the part's pages after all.
    if (refs_.size() <= first && pages_.size() + part.pages_.size() > pageLimit_) TryCompact();
    if (refs_.size() > first || pages_.size() + part.pages_.size() > pageLimit_) {
        // Rows already written, or no room in the page table: one text at a time.
        for (std::size_t i = 0; i < n; ++i)
            if (part.refs_[i] != kNone)
                Set(static_cast<std::int32_t>(first + i), part.Decode(part.refs_[i]));
        part.Clear();
        return;
    }
    const std::size_t need = first + n;
    if (need > refs_.capacity())
        refs_.reserve(std::max(need, refs_.capacity() + refs_.capacity() / 2));
    pages_.reserve(pages_.size() + part.pages_.size());
    const std::uint32_t base = static_cast<std::uint32_t>(pages_.size()) << kOffsetBits;
    refs_.resize(first, kNone);
    for (std::uint32_t ref : part.refs_)
        refs_.push_back(ref == kNone ? kNone : ref + base);
    for (Page& page : part.pages_)
        pages_.push_back(std::move(page));
    liveBytes_ += part.liveBytes_;
    garbageBytes_ += part.garbageBytes_;
    part.Clear();
}

std::size_t CellColumn::MemoryBytes() const {
    // As the blocks are really held: a large one in whole 2 MiB pages.
    std::size_t bytes =
        (refs_.capacity() ? BlockFootprint(refs_.capacity() * sizeof(std::uint32_t)) : 0) +
        pages_.capacity() * sizeof(Page);
    for (const Page& p : pages_)
        bytes += BlockFootprint(p.capacity);
    if (series_.capacity()) bytes += BlockFootprint(series_.capacity() * sizeof(float));
    if (numbers_) {
        bytes += sizeof(Numbers) + BlockFootprint(numbers_->values.capacity() * sizeof(float));
        if (numbers_->shown.load(std::memory_order_acquire))
            bytes += numbers_->texts->MemoryBytes();
    }
    return bytes;
}

void CellColumn::RemoveRows(std::int32_t first, std::int32_t count) {
    first = std::max(first, 0);
    count = std::min(count, size_ - first);
    if (count <= 0) return;
    const std::int32_t last = first + count - 1;
    CellColumn kept(size_ - count, pageLimit_);
    kept.looksAhead_ = looksAhead_;
    kept.lookAheadRows_ = lookAheadRows_;
    const std::int32_t stored = static_cast<std::int32_t>(refs_.size());
    kept.ReserveRows(std::min(stored, size_ - count));
    for (std::int32_t r = 0; r < stored; ++r)
        if ((r < first || r > last) && !InNumbers(r) && refs_[static_cast<std::size_t>(r)] != kNone)
            kept.Set(r > last ? r - count : r, StoredText(r));
    if (numbers_) {
        // The numbers outside the rows removed, as one run again.
        const std::int32_t n0 = numFirst_, n1 = numFirst_ + numCount_; // rows n0 .. n1-1
        const std::int32_t cut0 = std::clamp(first, n0, n1), cut1 = std::clamp(last + 1, n0, n1);
        const std::int32_t left = numCount_ - (cut1 - cut0);
        if (left > 0) {
            auto numbers = std::make_unique<Numbers>();
            const auto& values = numbers_->values;
            numbers->values.reserve(static_cast<std::size_t>(left));
            numbers->values.assign(values.begin(), values.begin() + (cut0 - n0));
            numbers->values.insert(numbers->values.end(), values.begin() + (cut1 - n0),
                                   values.end());
            numbers->decimals = numbers_->decimals;
            numbers->width = numbers_->width;
            numbers->exact = numbers_->exact;
            kept.numbers_ = std::move(numbers);
            kept.numFirst_ = n0 < first ? n0 : (n0 > last ? n0 - count : first);
            kept.numCount_ = left;
        }
    }
    *this = std::move(kept);
}

} // namespace tavo
