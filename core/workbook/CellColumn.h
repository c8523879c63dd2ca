#pragma once
// The texts of one grid column, stored compactly: a 32-bit reference per
// row into pages of length-prefixed texts. No heap string per cell, so a
// table of millions of rows costs little more than its text. References are
// kept only up to the last row that ever held a text: the empty columns of
// a long table cost nothing.
//
// A run of rows may instead hold numbers with the format they are shown in
// (the results of indicators and operations): four bytes a row, made into
// text only when a text is asked for. Their texts are byte for byte those
// that storing the formatted numbers would have kept.

#include "support/NumberText.h"
#include "workbook/BlockAllocator.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tavo {

// A cell's text by value (see CellColumn::Show): a view of a stored text,
// or the text of a number formatted into the value itself, so that it
// needs nothing kept in the column. A copy stays as valid as the original.
class ShownCell {
public:
    ShownCell() = default;
    explicit ShownCell(std::string_view stored)
        : stored_(stored.data()), size_(static_cast<std::uint32_t>(stored.size())) {}
    // Only the characters in use are copied.
    ShownCell(const ShownCell& other) : stored_(other.stored_), size_(other.size_) {
        if (!stored_ && size_) std::memcpy(chars_, other.chars_, size_);
    }
    ShownCell& operator=(const ShownCell& other) {
        if (this == &other) return *this;
        stored_ = other.stored_;
        size_ = other.size_;
        if (!stored_ && size_) std::memcpy(chars_, other.chars_, size_);
        return *this;
    }
    std::string_view Text() const { return {stored_ ? stored_ : chars_, size_}; }

private:
    friend class CellColumn;
    const char* stored_ = nullptr;
    std::uint32_t size_ = 0;
    char chars_[kMaxResultChars];
};

class CellColumn {
    // memcpy of a text of 1 to 127 characters: the short ones, which most
    // cells are, in two overlapping moves instead of a call.
    static void CopyShort(char* to, const char* from, std::size_t n) {
        if (n > 16) {
            std::memcpy(to, from, n);
        } else if (n >= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else {
            for (std::size_t k = 0; k < n; ++k)
                to[k] = from[k];
        }
    }

public:
    CellColumn();
    ~CellColumn();
    CellColumn(CellColumn&&) noexcept;
    CellColumn& operator=(CellColumn&&) noexcept;
    // pageLimit: the most pages the column may hold (at most kMaxPages);
    // tests set a small one to reach the limit without gigabytes.
    explicit CellColumn(std::int32_t rows, std::uint32_t pageLimit = kMaxPages);

    std::int32_t Size() const { return size_; }
    // The text stays valid until the column is next changed. The first text
    // asked of rows held as numbers makes the texts of them all (on worker
    // threads), kept until the column changes; several threads may ask at
    // once. Show gives a text without that.
    std::string_view Get(std::int32_t row) const {
        if (InNumbers(row)) return NumberText(row);
        return StoredText(row);
    }
    // The same text by value, formatting a number in place of keeping its
    // text: what the writers and the grid view read.
    ShownCell Show(std::int32_t row) const {
        if (InNumbers(row)) return ShowNumber(row);
        return ShownCell(StoredText(row));
    }
    // Writes a text. When the column's pages are full and compacting them
    // would not free enough, throws std::bad_alloc and keeps every text as
    // it was (so does any other allocation that fails).
    void Set(std::int32_t row, std::string_view text);

    // Rows first .. first + count - 1 (clamped to the column) hold these
    // numbers from now on, shown as FormatResultValue gives them with
    // decimals and width; every other row keeps its text. Throws
    // std::bad_alloc with the column unchanged.
    void SetNumbers(std::int32_t first, const float* values, std::int32_t count, int decimals,
                    int width);
    // The rows held as numbers (none: count 0).
    std::int32_t NumbersFirst() const { return numFirst_; }
    std::int32_t NumbersCount() const { return numCount_; }
    // Rows first .. first + n - 1 (within 1 .. Size() - 1) by the series
    // rule (SeriesTextToFloat of each text), into out. The values of every
    // row are worked out once, on worker threads, and kept until the column
    // changes: a second read of the same column only copies them.
    void ReadSeries(std::int32_t first, std::int32_t n, float* out);

    void Resize(std::int32_t rows);
    // Moves the texts of part (a column filled apart, for instance on
    // another thread) to rows at, at + 1, ... of this column: its pages
    // become this column's, so no text is copied. Rows the part leaves
    // empty stay empty; part is left empty.
    void AdoptRows(std::int32_t at, CellColumn&& part);
    // Room for references up to row rows - 1, so that adopting rows up to
    // there moves none of them.
    void ReserveRows(std::int32_t rows);
    // Sizes the first page for about bytes of text, when there is none yet.
    void ReserveText(std::size_t bytes);
    // For a column filled apart from its first row on (a reader's block):
    // when every row holds a whole number of at most seven digits as its
    // float prints it (no '+', no leading zero, no blanks), the column keeps
    // the numbers in place of the texts, byte for byte the same texts.
    // Adopting it into a column whose numbers end where it starts keeps
    // them numbers. Without the memory for the numbers the texts stay.
    void TryNumbers() noexcept;
    // The rule TryNumbers keeps numbers by: text is such a whole number
    // (then value is it).
    static bool WholeNumber(std::string_view text, float& value) noexcept {
        // "-?[1-9][0-9]{0,6}" or "0"
        const std::size_t n = text.size();
        std::size_t i = n > 1 && text[0] == '-' ? 1 : 0;
        const std::size_t digits = n - i;
        if (digits == 0 || digits > 7 || (text[i] == '0' && (digits > 1 || i == 1))) return false;
        std::int32_t v = 0;
        for (; i < n; ++i) {
            const unsigned d = static_cast<unsigned char>(text[i]) - unsigned{'0'};
            if (d > 9) return false;
            v = v * 10 + static_cast<std::int32_t>(d);
        }
        value = static_cast<float>(text[0] == '-' ? -v : v);
        return true;
    }
    // Set for the next row of a column filled in order (a reader's
    // block): the same, a short text written in place while the last page
    // and the references have room for it.
    void SetNext(std::int32_t row, std::string_view text) {
        const std::size_t len = text.size();
        if (numCount_ == 0 && !seriesReady_ && static_cast<std::size_t>(row) == refs_.size() &&
            refs_.size() < refs_.capacity() && len - 1 < 0x7F && !pages_.empty()) {
            Page& page = pages_.back();
            if (page.capacity - page.used > len) {
                const std::uint32_t offset = page.used;
                char* p = page.bytes.get() + offset;
                *p = static_cast<char>(len);
                CopyShort(p + 1, text.data(), len);
                page.used += static_cast<std::uint32_t>(len + 1);
                liveBytes_ += len + 1;
                refs_.push_back((static_cast<std::uint32_t>(pages_.size() - 1) << kOffsetBits) |
                                offset);
                return;
            }
        }
        Set(row, text);
    }
    // For a column filled apart that holds nothing yet: rows 0 ..
    // values.size() - 1 hold these numbers, each a WholeNumber of the text
    // it stands for, as TryNumbers would have kept them had those texts
    // been written. Throws std::bad_alloc with the column unchanged.
    void TakeWholeNumbers(std::vector<float, BlockAllocator<float>>&& values);
    // Gives back the room left in the last page (a column filled apart,
    // whose reserve was a guess, before it is adopted).
    void TrimText() noexcept;
    void InsertRow(std::int32_t before);
    void RemoveRow(std::int32_t row);
    // Rows first .. first + count - 1 (clamped to the column) go; the rest
    // move up, copied once in order. Numbers stay numbers and the column
    // keeps its look-ahead mark. Throws std::bad_alloc with the column
    // unchanged.
    void RemoveRows(std::int32_t first, std::int32_t count);
    void Clear();
    // A copy of the column: its pages copied as they are (kept for undo).
    CellColumn Clone() const;
    // Whether the column was computed from later rows than its own (it
    // moves with the column; clearing the column clears it).
    bool LooksAhead() const { return looksAhead_; }
    // How many rows ahead it reads when that is known (a label H rows
    // ahead); 0 for a column that reads the whole series or none.
    std::int32_t LookAheadRows() const { return looksAhead_ ? lookAheadRows_ : 0; }
    void SetLooksAhead(bool on, std::int32_t rows = 0) {
        looksAhead_ = on;
        lookAheadRows_ = on && rows > 0 ? rows : 0;
    }

    // Bytes held: references, pages and their bookkeeping.
    std::size_t MemoryBytes() const;
    std::uint32_t Pages() const { return static_cast<std::uint32_t>(pages_.size()); }

    // Pages start small (a column of a few labels costs little) and double
    // up to 2 MiB; a text longer than that gets a page of its own.
    static constexpr int kOffsetBits = 21;
    static constexpr std::uint32_t kPageSize = 1u << kOffsetBits; // 2 MiB
    static constexpr std::uint32_t kFirstPageSize = 4096;
    // A reference is a page number and an offset in 32 bits, kNone aside.
    static constexpr std::uint32_t kMaxPages = (1u << (32 - kOffsetBits)) - 1;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Numbers;

    bool InNumbers(std::int32_t row) const {
        return static_cast<std::uint32_t>(row - numFirst_) < static_cast<std::uint32_t>(numCount_);
    }
    std::string_view StoredText(std::int32_t row) const {
        if (static_cast<std::size_t>(row) >= refs_.size()) return {};
        std::uint32_t ref = refs_[static_cast<std::size_t>(row)];
        if (ref == kNone) return {};
        return Decode(ref);
    }
    [[gnu::noinline]] std::string_view NumberText(std::int32_t row) const;
    ShownCell ShowNumber(std::int32_t row) const;
    // The texts of the rows held as numbers, as a column of their own.
    CellColumn NumberTexts() const;
    // Takes part's numbers after this column's own (see TryNumbers); false
    // when they do not join them.
    bool AdoptNumbers(std::int32_t at, CellColumn& part);
    // The rows held as numbers become stored texts (all or nothing).
    void Flatten();
    void DropNumbers();
    void DropSeries() {
        if (seriesReady_) DropSeriesNow();
    }
    void DropSeriesNow() noexcept;
    // A row's value by the series rule.
    float SeriesValue(std::int32_t row) const;

    struct BlockDeleter {
        void operator()(char* p) const noexcept { FreeBlock(p); }
    };
    struct Page {
        std::unique_ptr<char[], BlockDeleter> bytes;
        std::uint32_t capacity = 0;
        std::uint32_t used = 0;
    };

    std::string_view Decode(std::uint32_t ref) const { return Decode(pages_, ref); }
    static std::string_view Decode(const std::vector<Page>& pages, std::uint32_t ref) {
        const Page& page = pages[ref >> kOffsetBits];
        const unsigned char* p =
            reinterpret_cast<const unsigned char*>(page.bytes.get()) + (ref & (kPageSize - 1));
        std::uint32_t len = *p & 0x7F;
        if (*p++ & 0x80) { // longer texts: the length continues in 7-bit groups
            int shift = 7;
            for (;;) {
                len |= static_cast<std::uint32_t>(*p & 0x7F) << shift;
                if (!(*p++ & 0x80)) break;
                shift += 7;
            }
        }
        return {reinterpret_cast<const char*>(p), len};
    }
    std::uint32_t Append(std::string_view text);
    // Writes a text at the end of the pages, adding one when the last is
    // full; throws std::bad_alloc (pages unchanged) when that would pass
    // the page limit.
    static std::uint32_t AppendTo(std::vector<Page>& pages, std::string_view text,
                                  std::uint32_t pageLimit);
    // Adds a page, compacting first when the limit is reached and that
    // frees enough; else throws std::bad_alloc.
    [[gnu::noinline]] void MakeRoom(std::size_t need);
    // Set for a row that already has a reference: the slower path.
    [[gnu::noinline]] void Replace(std::size_t row, std::string_view text);
    // Rewrites the live texts into fresh pages. All or nothing: when an
    // allocation fails it throws and the column is as it was.
    void Compact();
    // Compaction to reclaim garbage: a failure only leaves the garbage.
    void TryCompact() noexcept;
    std::uint32_t StoredSize(std::uint32_t ref) const;

    void ReleaseRefsFrom(std::size_t row);

    std::int32_t size_ = 0;                                          // rows of the column
    std::vector<std::uint32_t, BlockAllocator<std::uint32_t>> refs_; // rows 0 .. refs_.size() - 1
    std::vector<Page> pages_;
    bool looksAhead_ = false;
    std::int32_t lookAheadRows_ = 0;
    std::uint64_t liveBytes_ = 0;
    std::uint64_t garbageBytes_ = 0;
    std::uint32_t pageLimit_ = kMaxPages;
    std::int32_t numFirst_ = 0, numCount_ = 0;
    std::unique_ptr<Numbers> numbers_;
    std::vector<float, BlockAllocator<float>> series_; // rows 1 .. size_ - 1, while seriesReady_
    bool seriesReady_ = false;
};

} // namespace tavo
