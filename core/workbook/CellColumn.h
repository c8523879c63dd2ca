#pragma once
// The texts of one grid column, stored compactly: a 32-bit reference per
// row into pages of length-prefixed texts. No heap string per cell, so a
// table of millions of rows costs little more than its text. References are
// kept only up to the last row that ever held a text: the empty columns of
// a long table cost nothing.

#include "workbook/BlockAllocator.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tavo {

class CellColumn {
public:
    CellColumn() = default;
    CellColumn(CellColumn&&) noexcept = default;
    CellColumn& operator=(CellColumn&&) noexcept = default;
    // pageLimit: the most pages the column may hold (at most kMaxPages);
    // tests set a small one to reach the limit without gigabytes.
    explicit CellColumn(std::int32_t rows, std::uint32_t pageLimit = kMaxPages)
        : size_(rows),
          pageLimit_(pageLimit < 1 ? 1 : (pageLimit > kMaxPages ? kMaxPages : pageLimit)) {}

    std::int32_t Size() const { return size_; }
    // The text stays valid until the column is next changed.
    std::string_view Get(std::int32_t row) const {
        if (static_cast<std::size_t>(row) >= refs_.size()) return {};
        std::uint32_t ref = refs_[static_cast<std::size_t>(row)];
        if (ref == kNone) return {};
        return Decode(ref);
    }
    // Writes a text. When the column's pages are full and compacting them
    // would not free enough, throws std::bad_alloc and keeps every text as
    // it was (so does any other allocation that fails).
    void Set(std::int32_t row, std::string_view text);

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
    void InsertRow(std::int32_t before);
    void RemoveRow(std::int32_t row);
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
};

} // namespace tavo
