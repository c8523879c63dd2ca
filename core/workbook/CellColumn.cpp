#include "workbook/CellColumn.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tavo {
namespace {

int LengthBytes(std::size_t len) {
    int n = 1;
    while (len >= 0x80) {
        len >>= 7;
        ++n;
    }
    return n;
}

} // namespace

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
    if (static_cast<std::size_t>(before) < refs_.size())
        refs_.insert(refs_.begin() + before, kNone);
    ++size_;
}

void CellColumn::RemoveRow(std::int32_t row) {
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
}

void CellColumn::ReserveText(std::size_t bytes) {
    if (!pages_.empty()) return;
    Page page;
    page.capacity =
        static_cast<std::uint32_t>(std::clamp<std::size_t>(bytes, kFirstPageSize, kPageSize));
    page.bytes.reset(static_cast<char*>(AllocateBlock(page.capacity)));
    pages_.push_back(std::move(page));
}

void CellColumn::ReserveRows(std::int32_t rows) {
    if (rows > 0 && static_cast<std::size_t>(rows) > refs_.capacity())
        refs_.reserve(static_cast<std::size_t>(rows));
}

void CellColumn::AdoptRows(std::int32_t at, CellColumn&& part) {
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
    return bytes;
}

} // namespace tavo
