// Large blocks given back are kept mapped, up to a bound, and handed out
// again: the next table of the same size costs no fresh pages.

#include "workbook/BlockAllocator.h"

#include "workbook/CellColumn.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace tavo {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

TEST(BlockAllocator, GivenBackBlocksAreReusedWithinTheBound) {
    ReleaseKeptBlocks();
    void* a = AllocateBlock(6 * kMiB);
    std::memset(a, 1, 6 * kMiB);
    FreeBlock(a);
    EXPECT_EQ(KeptBlockBytes(), 6 * kMiB);
    // A smaller block takes the kept one, cut to its size; what it held
    // is there to be written over, and the whole of it is usable. The
    // rest stays kept and serves the next small block.
    void* b = AllocateBlock(3 * kMiB);
    EXPECT_EQ(b, a);
    EXPECT_EQ(KeptBlockBytes(), 2 * kMiB);
    std::memset(b, 2, 3 * kMiB);
    void* d = AllocateBlock(2 * kMiB);
    EXPECT_EQ(d, static_cast<char*>(a) + 4 * kMiB);
    EXPECT_EQ(KeptBlockBytes(), 0u);
    std::memset(d, 3, 2 * kMiB);
    EXPECT_EQ(static_cast<unsigned char*>(b)[3 * kMiB - 1], 2);
    // A block too large for what is kept is mapped afresh.
    void* c = AllocateBlock(10 * kMiB);
    EXPECT_NE(c, b);
    FreeBlock(b);
    FreeBlock(c);
    FreeBlock(d);
    EXPECT_EQ(KeptBlockBytes(), 4 * kMiB + 10 * kMiB + 2 * kMiB);
    // Past the bound the oldest go back to the system first; a block
    // larger than the bound is never kept.
    void* huge = AllocateBlock(300 * kMiB);
    FreeBlock(huge);
    EXPECT_EQ(KeptBlockBytes(), 16 * kMiB);
    void* blocks[20];
    for (void*& p : blocks)
        p = AllocateBlock(20 * kMiB);
    for (void* p : blocks)
        FreeBlock(p);
    EXPECT_LE(KeptBlockBytes(), 256 * kMiB);
    EXPECT_GE(KeptBlockBytes(), 240 * kMiB);
    ReleaseKeptBlocks();
    EXPECT_EQ(KeptBlockBytes(), 0u);
    // Small blocks come from the heap as before.
    void* small = AllocateBlock(100);
    FreeBlock(small);
    EXPECT_EQ(KeptBlockBytes(), 0u);
}

} // namespace
} // namespace tavo

namespace tavo {
namespace {

// A column filled apart gives back the room its guessed reserve left over,
// small page or large, and keeps every text and takes more afterwards.
TEST(CellColumnTrim, TrimmedPagesKeepTheirTextsAndTakeMore) {
    for (std::size_t reserve : {std::size_t{200000}, std::size_t{2} << 20}) {
        CellColumn column(3000);
        column.ReserveText(reserve);
        for (std::int32_t r = 0; r < 2000; ++r)
            column.Set(r, "text " + std::to_string(r));
        const std::size_t before = column.MemoryBytes();
        column.TrimText();
        EXPECT_LT(column.MemoryBytes(), before) << reserve;
        for (std::int32_t r = 2000; r < 3000; ++r)
            column.Set(r, "more " + std::to_string(r));
        for (std::int32_t r = 0; r < 3000; ++r)
            ASSERT_EQ(column.Get(r), (r < 2000 ? "text " : "more ") + std::to_string(r));
    }
}

} // namespace
} // namespace tavo
