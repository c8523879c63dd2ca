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
    // is there to be written over, and the whole of it is usable.
    void* b = AllocateBlock(3 * kMiB);
    EXPECT_EQ(b, a);
    EXPECT_EQ(KeptBlockBytes(), 0u);
    std::memset(b, 2, 3 * kMiB);
    // A block too large for what is kept is mapped afresh.
    void* c = AllocateBlock(10 * kMiB);
    EXPECT_NE(c, b);
    FreeBlock(b);
    FreeBlock(c);
    EXPECT_EQ(KeptBlockBytes(), 4 * kMiB + 10 * kMiB);
    // Past the bound the oldest go back to the system first; a block
    // larger than the bound is never kept.
    void* huge = AllocateBlock(300 * kMiB);
    FreeBlock(huge);
    EXPECT_EQ(KeptBlockBytes(), 14 * kMiB);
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

// A block given back in parts serves several smaller ones from its pages,
// which keep what was written there; taken whole, nothing of it is left.
TEST(BlockAllocator, ABlockGivenBackInPartsServesSeveralSmallerOnes) {
    ReleaseKeptBlocks();
    void* buffer = AllocateBlock(10 * kMiB);
    std::memset(buffer, 7, 10 * kMiB);
    FreeBlockInParts(buffer);
    EXPECT_EQ(KeptBlockBytes(), 10 * kMiB);
    char* const base = static_cast<char*>(buffer);
    void* a = AllocateBlock(3 * kMiB); // 4 MiB of pages
    EXPECT_EQ(a, base);
    EXPECT_EQ(KeptBlockBytes(), 6 * kMiB);
    void* b = AllocateBlock(4 * kMiB);
    EXPECT_EQ(b, base + 4 * kMiB);
    void* c = AllocateBlock(2 * kMiB);
    EXPECT_EQ(c, base + 8 * kMiB);
    EXPECT_EQ(KeptBlockBytes(), 0u);
    EXPECT_EQ(static_cast<unsigned char*>(c)[2 * kMiB - 1], 7);
    std::memset(a, 1, 3 * kMiB);
    std::memset(b, 2, 4 * kMiB);
    std::memset(c, 3, 2 * kMiB);
    EXPECT_EQ(static_cast<unsigned char*>(b)[0], 2);
    EXPECT_EQ(static_cast<unsigned char*>(a)[3 * kMiB - 1], 1);
    // Each part is a block of its own, given back as any other: a smaller
    // block taken from it leaves nothing kept.
    FreeBlock(b);
    EXPECT_EQ(KeptBlockBytes(), 4 * kMiB);
    void* d = AllocateBlock(2 * kMiB);
    EXPECT_EQ(d, b);
    EXPECT_EQ(KeptBlockBytes(), 0u);
    for (void* p : {a, c, d})
        FreeBlock(p);
    EXPECT_EQ(KeptBlockBytes(), 4 * kMiB + 2 * kMiB + 2 * kMiB);
    ReleaseKeptBlocks();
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
